#include "platform/wtl/dialog_resource_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Writes templates the way a resource compiler lays them out.
class TemplateWriter {
public:
    std::vector<std::uint8_t> bytes;

    void Word(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void Dword(std::uint32_t v) {
        Word(static_cast<std::uint16_t>(v & 0xFFFF));
        Word(static_cast<std::uint16_t>(v >> 16));
    }
    void Text(const std::u16string& text) {
        for (char16_t c : text) Word(static_cast<std::uint16_t>(c));
        Word(0);
    }
    void Ordinal(std::uint16_t v) {
        Word(0xFFFF);
        Word(v);
    }
    void Bytes(std::uint8_t a, std::uint8_t b) {
        bytes.push_back(a);
        bytes.push_back(b);
    }
    void Align() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
};

// The start dialog's shape: an extended template with a font and three
// items, one of a predefined class, one by name, one with creation data.
std::vector<std::uint8_t> ExtendedTemplate() {
    TemplateWriter w;
    w.Word(1);
    w.Word(0xFFFF);
    w.Dword(0);                        // help id
    w.Dword(0x00000100);               // ex style
    w.Dword(0x80C800C8);               // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS
    w.Word(3);
    for (short v : {0, 0, 316, 217}) w.Word(static_cast<std::uint16_t>(v));
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.Text(u"Caption \U0001F600");
    w.Word(8);
    w.Word(400);
    w.Bytes(0, 1);  // not italic, DEFAULT_CHARSET
    w.Text(u"MS Shell Dlg");
    // Item 1: a button by ordinal.
    w.Align();
    w.Dword(0);
    w.Dword(0);
    w.Dword(0x50010001);
    for (short v : {7, 190, 50, 14}) w.Word(static_cast<std::uint16_t>(v));
    w.Dword(1015);
    w.Ordinal(0x0080);
    w.Text(u"Area");
    w.Word(0);
    // Item 2: a static with a bitmap ordinal as its title.
    w.Align();
    w.Dword(0);
    w.Dword(0);
    w.Dword(0x5000000E);
    for (short v : {21, 41, 20, 20}) w.Word(static_cast<std::uint16_t>(v));
    w.Dword(1019);
    w.Ordinal(0x0082);
    w.Ordinal(579);
    w.Word(0);
    // Item 3: a class by name with two bytes of creation data.
    w.Align();
    w.Dword(0);
    w.Dword(0);
    w.Dword(0x50000000);
    for (short v : {1, 2, 3, 4}) w.Word(static_cast<std::uint16_t>(v));
    w.Dword(1020);
    w.Text(u"msctls_trackbar32");
    w.Text(u"");
    w.Word(2);
    w.bytes.push_back(0xAB);
    w.bytes.push_back(0xCD);
    return w.bytes;
}

TEST(WtlDialogResourceTest, AnExtendedTemplateReadsBackFieldByField) {
    auto parsed = platform::ParseDialogResource(ExtendedTemplate());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->style, 0x80C800C8u);
    EXPECT_EQ(parsed->dwExtendedStyle, 0x100u);
    EXPECT_EQ(parsed->cx, 316);
    EXPECT_EQ(parsed->cy, 217);
    EXPECT_EQ(parsed->title, L"Caption \U0001F600");
    EXPECT_EQ(parsed->pointSize, 8);
    EXPECT_EQ(parsed->weight, 400);
    EXPECT_EQ(parsed->charset, 1);
    EXPECT_EQ(parsed->fontFace, L"MS Shell Dlg");
    ASSERT_EQ(parsed->items.size(), 3u);
    EXPECT_EQ(parsed->items[0].windowClass, L"BUTTON");
    EXPECT_EQ(parsed->items[0].title, L"Area");
    EXPECT_EQ(parsed->items[0].id, 1015u);
    EXPECT_EQ(parsed->items[0].y, 190);
    EXPECT_EQ(parsed->items[1].windowClass, L"STATIC");
    EXPECT_EQ(parsed->items[1].titleOrdinal, 579);
    EXPECT_EQ(parsed->items[2].windowClass, L"msctls_trackbar32");
    EXPECT_EQ(parsed->items[2].cy, 4);
}

TEST(WtlDialogResourceTest, EveryCutOfTheBlockIsRefusedAndNeverReadPast) {
    auto full = ExtendedTemplate();
    for (std::size_t size = 0; size < full.size(); ++size) {
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(platform::ParseDialogResource(cut)) << size;
    }
}

TEST(WtlDialogResourceTest, DamagedCountsAndClassesAreRefused) {
    auto more = ExtendedTemplate();
    more[16] = 200;  // item count far beyond the items present
    EXPECT_FALSE(platform::ParseDialogResource(more));
    auto unknown = ExtendedTemplate();
    // The first item's class ordinal becomes one no dialog knows.
    std::vector<std::uint8_t> pattern = {0xFF, 0xFF, 0x80, 0x00};
    auto at = std::search(unknown.begin(), unknown.end(), pattern.begin(), pattern.end());
    ASSERT_NE(at, unknown.end());
    at[2] = 0x99;
    EXPECT_FALSE(platform::ParseDialogResource(unknown));
}

TEST(WtlDialogResourceTest, AClassicTemplateHasNoWeightAndWordIds) {
    TemplateWriter w;
    w.Dword(0x80C80040);  // style, DS_SETFONT
    w.Dword(0);
    w.Word(1);
    for (short v : {10, 20, 100, 50}) w.Word(static_cast<std::uint16_t>(v));
    w.Word(0);
    w.Word(0);
    w.Text(u"Classic");
    w.Word(9);
    w.Text(u"Segoe UI");
    w.Align();
    w.Dword(0x50010000);
    w.Dword(0);
    for (short v : {1, 2, 30, 12}) w.Word(static_cast<std::uint16_t>(v));
    w.Word(1);
    w.Ordinal(0x0080);
    w.Text(u"OK");
    w.Word(0);
    auto parsed = platform::ParseDialogResource(w.bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->style, 0x80C80040u);
    EXPECT_EQ(parsed->x, 10);
    EXPECT_EQ(parsed->pointSize, 9);
    EXPECT_EQ(parsed->fontFace, L"Segoe UI");
    ASSERT_EQ(parsed->items.size(), 1u);
    EXPECT_EQ(parsed->items[0].id, 1u);
    EXPECT_EQ(parsed->items[0].style, 0x50010000u);
    EXPECT_EQ(parsed->items[0].title, L"OK");
}

}  // namespace
