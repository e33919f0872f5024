/*
 * Exercises the clipboard calls and the global memory blocks that carry their data, against a
 * headless backend. The backend plays the other programs: OfferedClipboard shows what they would
 * receive once the clipboard is closed, and SetForeignClipboard supplies what they have put there.
 * Data is written between OpenClipboard and CloseClipboard, after EmptyClipboard, and the
 * clipboard owns each block or bitmap it accepts.
 */
#include "support/headless_fixture.h"

#include "platform/win/clipboard.h"
#include "platform/win/error.h"
#include "platform/win/gdi.h"
#include "platform/win/global_memory.h"
#include "platform/win/text.h"

#include <cairo.h>

#include <cstring>
#include <thread>

using headless::HeadlessTest;

namespace {

using ClipboardTest = HeadlessTest;

// The returned block is handed to SetClipboardData, which owns it once the call succeeds, so the
// tests do not free it.
HGLOBAL Block(const std::vector<std::uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_SHARE, bytes.size());
    if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// Copies the bytes out and leaves the block alone, since it still belongs to the clipboard. A
// stale handle has size 0 and gives an empty array.
std::vector<std::uint8_t> Read(HANDLE block) {
    std::vector<std::uint8_t> bytes(GlobalSize(block));
    if (!bytes.empty()) std::memcpy(bytes.data(), GlobalLock(block), bytes.size());
    GlobalUnlock(block);
    return bytes;
}

// CF_UNICODETEXT is zero-terminated UTF-16, so two zero bytes follow the text.
std::vector<std::uint8_t> Utf16Z(const std::wstring& text) {
    auto bytes = platform::WideToUtf16LeBytes(text);
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

TEST_F(ClipboardTest, StandardIdsHaveWindowsValues) {
    const std::vector<std::pair<UINT, UINT>> ids = {{CF_TEXT, 1}, {CF_BITMAP, 2}, {CF_DIB, 8}, {CF_UNICODETEXT, 13},
                                                    {CF_HDROP, 15}, {CF_DIBV5, 17}};
    for (auto [id, value] : ids) EXPECT_EQ(id, value);
}

TEST_F(ClipboardTest, RegisteredFormatsAreStableByName) {
    const UINT png = RegisterClipboardFormatW(L"PNG");
    // Windows gives registered formats ids from 0xC000 up, clear of the standard ones.
    EXPECT_GE(png, 0xC000u);
    // Names are matched without regard to case, but the spelling first registered is the one read
    // back below.
    EXPECT_EQ(RegisterClipboardFormatW(L"png"), png);
    EXPECT_NE(RegisterClipboardFormatW(L"KORVEL_VIMO_PICTRIX_OBJECT"), png);
    wchar_t name[8];
    // The return value counts the characters without the terminator.
    EXPECT_EQ(GetClipboardFormatNameW(png, name, 8), 3);
    EXPECT_STREQ(name, L"PNG");
    EXPECT_EQ(RegisterClipboardFormatW(L""), 0u);
}

TEST_F(ClipboardTest, WrittenDataIsReadBackAndOfferedToOtherPrograms) {
    const UINT png = RegisterClipboardFormatW(L"PNG");
    const std::vector<std::uint8_t> pngBytes = {0x89, 'P', 'N', 'G', 1, 2, 3};
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(png, Block(pngBytes)));
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, Block(Utf16Z(L"héllo 😀"))));
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    // From here the clipboard owns the bitmap, so the test never deletes it and later checks that
    // EmptyClipboard did.
    ASSERT_TRUE(SetClipboardData(CF_BITMAP, bitmap));
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(png));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "text stands in for the other text format";
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    auto offered = backend_->OfferedClipboard();
    ASSERT_TRUE(offered);
    // Both a PNG and a bitmap were put; the PNG bytes given by the program go out unchanged, not a
    // fresh encoding of the bitmap.
    EXPECT_EQ(offered->PngBytes(), pngBytes);
    EXPECT_EQ(offered->Utf8Text(), std::optional<std::string>("h\xC3\xA9llo \xF0\x9F\x98\x80"));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(Read(GetClipboardData(png)), pngBytes);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
    const auto narrow = Read(GetClipboardData(CF_TEXT));
    // Narrow text is UTF-8 here: é becomes C3 A9 and the emoji takes four bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(narrow.data())), "h\xC3\xA9llo \xF0\x9F\x98\x80");
    EmptyClipboard();
    EXPECT_EQ(GetClipboardData(png), nullptr);
    CloseClipboard();
    BITMAP description;
    EXPECT_EQ(GetObjectW(bitmap, sizeof description, &description), 0) << "emptying frees the bitmap the clipboard owned";
}

// Other programs read pictures as PNG: a bitmap put alone goes out as one,
// with the pixels it had when the clipboard closed.
TEST_F(ClipboardTest, ABitmapPutAloneIsOfferedToOtherProgramsAsPng) {
    HBITMAP bitmap = CreateBitmap(3, 2, 1, 32, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(RGB(200, 40, 10));
    RECT all{0, 0, 3, 2};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    // The bitmap is taken out of the DC before the clipboard gets it, because a bitmap still
    // selected cannot be deleted by its new owner.
    SelectObject(memory, old);
    DeleteDC(memory);
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(CF_BITMAP, bitmap));
    ASSERT_TRUE(CloseClipboard());

    auto offered = backend_->OfferedClipboard();
    ASSERT_TRUE(offered);
    ASSERT_TRUE(offered->HasPng());
    struct Reader {
        std::vector<std::uint8_t> bytes;
        // Cairo asks for the PNG in pieces; this offset remembers how far the previous calls have
        // read.
        std::size_t at = 0;
    } reader{offered->PngBytes()};
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            // A request past the end is refused whole, so a truncated PNG shows up as a bad
            // surface status.
            if (r->at + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->bytes.data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    ASSERT_EQ(cairo_surface_status(decoded), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(decoded), 3);
    EXPECT_EQ(cairo_image_surface_get_height(decoded), 2);
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(decoded));
    // RGB(200, 40, 10) is C8 28 0A in hexadecimal. Cairo keeps each pixel as one 32-bit number
    // with red above green above blue, and the mask drops the top byte.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xC8280Au);
    cairo_surface_destroy(decoded);
    // A monochrome bitmap (no picture of its own colours) offers nothing.
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(CF_BITMAP, CreateBitmap(4, 4, 1, 1, nullptr)));
    ASSERT_TRUE(CloseClipboard());
    offered = backend_->OfferedClipboard();
    EXPECT_TRUE(!offered || !offered->HasPng());
}

TEST_F(ClipboardTest, CallsNeedTheClipboardOpenAndOneThreadHoldsIt) {
    SetLastError(0);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_EQ(SetClipboardData(CF_TEXT, Block({'a', 0})), nullptr);
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Starting from true, the check below passes only if the other thread really tried and was
    // refused.
    bool otherOpened = true;
    // The clipboard belongs to the thread that opened it. The join comes before CloseClipboard, so
    // the attempt surely happens while this thread holds it.
    std::thread other([&] { otherOpened = OpenClipboard(nullptr); });
    other.join();
    EXPECT_FALSE(otherOpened);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, AnotherProgramsClipboardIsRead) {
    platform::ForeignClipboard foreign;
    foreign.utf8Text = "from elsewhere";
    foreign.png = {1, 2, 3};
    backend_->SetForeignClipboard(foreign);
    const UINT png = RegisterClipboardFormatW(L"PNG");
    EXPECT_TRUE(IsClipboardFormatAvailable(png));
    ASSERT_TRUE(OpenClipboard(nullptr));
    const auto text = Read(GetClipboardData(CF_UNICODETEXT));
    // The last two bytes are the terminator and are cut off before converting.
    EXPECT_EQ(platform::Utf16LeBytesToWide(std::span<const std::uint8_t>(text.data(), text.size() - 2)), L"from elsewhere");
    EXPECT_EQ(Read(GetClipboardData(png)), (std::vector<std::uint8_t>{1, 2, 3}));
    CloseClipboard();
    EXPECT_EQ(GetClipboardOwner(), nullptr);
}

TEST_F(ClipboardTest, AnotherProgramsFormatsAreReadOnlyWhenAskedForAndOnlyOnce) {
    const UINT object = RegisterClipboardFormatW(L"KORVEL_VIMO_PICTRIX_OBJECT");
    const UINT png = RegisterClipboardFormatW(L"PNG");
    platform::ForeignClipboard foreign;
    foreign.utf8Text = "words";
    foreign.png = {1, 2, 3};
    // The first name is in small letters to show that it still matches the format registered in
    // capitals; the second is never registered by this test.
    foreign.named = {{L"korvel_vimo_pictrix_object", {9, 9, 9, 9}}, {L"text/html", {'<', 'b', '>'}}};
    backend_->SetForeignClipboard(foreign);
    using F = platform::ForeignFormat;

    for (UINT format : {object, png, static_cast<UINT>(CF_UNICODETEXT), static_cast<UINT>(CF_TEXT)}) {
        EXPECT_TRUE(IsClipboardFormatAvailable(format)) << format;
    }
    EXPECT_TRUE(backend_->ForeignFormatReads().empty()) << "asking what is there reads nothing";
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The three are the registered object, PNG and text, which counts once although both text
    // formats are available.
    EXPECT_EQ(CountClipboardFormats(), 3) << "targets the program never registered are left out";
    EXPECT_EQ(Read(GetClipboardData(object)), (std::vector<std::uint8_t>{9, 9, 9, 9}));
    EXPECT_EQ(Read(GetClipboardData(object)), (std::vector<std::uint8_t>{9, 9, 9, 9}));
    const auto narrow = Read(GetClipboardData(CF_TEXT));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(narrow.data())), "words");
    // Two requests for the object caused one read, and the narrow text caused one more. PNG was
    // available but never requested, so it is not in the list.
    EXPECT_EQ(backend_->ForeignFormatReads(), (std::vector<F>{F::Named, F::Utf8Text}));
    CloseClipboard();

    // A format that is offered but can't be had is gone once asked for.
    backend_->SetForeignReadsFail(true);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(object));
    // The object was read successfully before the clipboard was closed, so a null here also shows
    // that those old bytes are not served again after reopening.
    EXPECT_EQ(GetClipboardData(object), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(object));
    CloseClipboard();
}

TEST_F(ClipboardTest, GlobalMemoryBlocksAndStaleHandles) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalSize(block), 16u);
    auto* p = static_cast<std::uint8_t*>(GlobalLock(block));
    ASSERT_TRUE(p);
    EXPECT_EQ(p[15], 0) << "blocks start cleared";
    // GlobalUnlock returns FALSE when the lock count reaches zero; ERROR_SUCCESS as the last error
    // tells this from a failure.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(GlobalReAlloc(block, 32, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalSize(block), 32u);
    // GlobalFree returns null on success and the handle itself on failure, so the second call
    // reports that the block is already gone.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    // A block of zero bytes still locks to a non-null pointer, so a null from GlobalLock means
    // failure and not emptiness.
    EXPECT_TRUE(GlobalLock(empty));
    GlobalUnlock(empty);
    GlobalFree(empty);
}

}  // namespace
