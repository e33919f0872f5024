/*
 * Checks what the program offers on the clipboard and what it makes of blocks put there by others.
 * The helpers build PNG and DIB bytes and reach the clipboard through the Win32 calls, so a test
 * can prepare or inspect one side without the function it checks on the other. A second thread
 * that keeps the clipboard open stands for a busy one. The last test goes the same way through the
 * view's copy, cut and paste.
 */
#include "app/view/clipboard_formats.h"
#include "app/images/flatten_image.h"
#include "app/images/image_bytes.h"
#include "view_test_support.h"

#include "platform/imaging/png_decoder.h"
#include "platform/imaging/png_encoder.h"
#include "platform/win/clipboard.h"
#include "platform/win/global_memory.h"
#include "platform/win/text.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace view_testing {
namespace {

using Bytes = CairoEditor::ByteVector;

// The picture is half-transparent red, which the flattening test depends on. A failed encoding
// gives empty bytes.
Bytes MakePng(int width, int height) {
    CairoEditor::Surface picture(width, height);
    cairo_t* context = cairo_create(picture.GetCairoSurface());
    cairo_set_source_rgba(context, 1, 0, 0, 0.5);
    cairo_paint(context);
    cairo_destroy(context);
    std::optional<std::vector<std::uint8_t>> png = platform::EncodePng(picture.GetCairoSurface());
    return png ? Bytes(png->begin(), png->end()) : Bytes();
}

Bytes Utf8(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A packed 24-bit top-down DIB of one colour.
Bytes MakeDib(int width, int height, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    // Rows are padded to a multiple of four bytes. At width 7 the 168 bits of pixels round up to
    // 192, so a row takes 24 bytes for 21 bytes of colour.
    const int stride = ((24 * width + 31) & ~31) / 8;
    // The 40 header bytes come first. Everything starts at zero, so header fields not set below,
    // such as the compression, read as zero.
    Bytes dib(40 + static_cast<std::size_t>(stride * height), 0);
    auto put32 = [&](std::size_t at, std::int32_t value) { std::memcpy(dib.data() + at, &value, 4); };
    put32(0, 40);
    put32(4, width);
    // A negative height marks the rows as running from top to bottom.
    put32(8, -height);
    // Planes and bit count are 16-bit fields; writing the low byte is enough because the high byte
    // is already zero.
    dib[12] = 1;
    dib[14] = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = dib.data() + 40 + y * stride + x * 3;
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
    }
    return dib;
}

// Replaces the clipboard with these blocks, as another program would.
void PutForeign(const std::vector<std::pair<UINT, Bytes>>& blocks) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    for (const auto& [format, bytes] : blocks) {
        // SetClipboardData needs movable global memory. Once it succeeds the system owns the
        // block, so nothing here frees it.
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (!bytes.empty()) std::memcpy(::GlobalLock(block), bytes.data(), bytes.size());
        ::GlobalUnlock(block);
        ASSERT_TRUE(::SetClipboardData(format, block));
    }
    ::CloseClipboard();
}

std::vector<UINT> OfferedFormats() {
    std::vector<UINT> formats;
    if (!::OpenClipboard(nullptr)) return formats;
    // Zero starts the enumeration and also marks its end. Formats come in the order they were
    // placed, which is what the tests on order compare.
    for (UINT format = ::EnumClipboardFormats(0); format != 0; format = ::EnumClipboardFormats(format))
        formats.push_back(format);
    ::CloseClipboard();
    return formats;
}

// The handle belongs to the clipboard, so the bytes are copied out before it is closed. A missing
// format and a clipboard that cannot be opened both give an empty result.
Bytes BlockOf(UINT format) {
    Bytes bytes;
    if (!::OpenClipboard(nullptr)) return bytes;
    std::vector<std::uint8_t> copy;
    if (HANDLE block = ::GetClipboardData(format)) {
        EXPECT_TRUE(platform::CopyGlobalBlock(static_cast<HGLOBAL>(block), copy));
    }
    ::CloseClipboard();
    return Bytes(copy.begin(), copy.end());
}

// Another thread holds the clipboard open for the object's lifetime.
class ClipboardHeldElsewhere {
public:
    ClipboardHeldElsewhere()
        : holder_([this] {
              std::unique_lock lock(mutex_);
              opened_ = ::OpenClipboard(nullptr) != FALSE;
              // Set even when opening failed, or the constructor would wait forever; Opened tells
              // the two outcomes apart.
              ready_ = true;
              changed_.notify_all();
              // Waiting gives up the mutex, which lets the constructor go on. The clipboard is
              // closed by the same thread that opened it, so the thread has to stay alive until
              // then.
              changed_.wait(lock, [this] { return done_; });
              if (opened_) ::CloseClipboard();
          }) {
        std::unique_lock lock(mutex_);
        // The test goes on only after the other thread has tried to open the clipboard. The
        // condition also covers a notice sent before this wait began.
        changed_.wait(lock, [this] { return ready_; });
    }
    ~ClipboardHeldElsewhere() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        // After the join the clipboard is closed again, so code following the object's scope can
        // open it.
        holder_.join();
    }
    // Needs no lock: opened_ is written before ready_, which the constructor waits for, and does
    // not change afterwards.
    bool Opened() const { return opened_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ready_ = false;
    bool opened_ = false;
    bool done_ = false;
    // Declared last because members are initialised in this order and the thread uses the others
    // as soon as it starts.
    std::thread holder_;
};

class ClipboardFormatsTest : public headless::HeadlessTest {};

TEST_F(ClipboardFormatsTest, APictureGoesOutAsBitmapThenPngThenObjectThenText) {
    const Bytes png = MakePng(30, 20);
    const Bytes token{1, 2, 3, 4};
    ASSERT_TRUE(SetClipboardContents(png, token, Utf8("Grüße")));
    const std::vector<UINT> formats = OfferedFormats();
    ASSERT_GE(formats.size(), 4u);
    EXPECT_EQ(formats[0], CF_BITMAP);
    EXPECT_EQ(formats[1], GetPngClipboardFormat());
    EXPECT_EQ(formats[2], GetObjectClipboardFormat());
    EXPECT_EQ(formats[3], CF_UNICODETEXT);
    EXPECT_EQ(BlockOf(GetPngClipboardFormat()), png);
    EXPECT_EQ(BlockOf(GetObjectClipboardFormat()), token);
    const Bytes text = BlockOf(CF_UNICODETEXT);
    // Five UTF-16 units and a terminator make 6 * 2 = 12 bytes. The third letter starts at byte 4
    // with 0xFC, and bytes 10 and 11 are the terminator.
    ASSERT_EQ(text.size(), 12u);
    EXPECT_EQ(text[4], 0xFC);
    EXPECT_EQ(text[10], 0);
    EXPECT_EQ(text[11], 0);

    Bytes readPng, readObjects, readText;
    GetClipboardContents(readPng, readObjects, readText);
    EXPECT_EQ(readPng, png);
    EXPECT_EQ(readObjects, token);
    EXPECT_EQ(readText, Utf8("Grüße"));
    EXPECT_TRUE(ClipboardHasPasteableData());
}

TEST_F(ClipboardFormatsTest, NothingIsWrittenForAPictureThatDoesNotDecode) {
    // Known contents are put there first, so the unchanged format list below shows that a refused
    // write did not empty the clipboard.
    PutForeign({{CF_UNICODETEXT, Bytes{'x', 0, 0, 0}}});
    for (const Bytes& png : {Bytes(), Bytes{0x89, 'P', 'N', 'G', 1, 2, 3}}) {
        EXPECT_FALSE(SetClipboardContents(png, Bytes{1, 2, 3, 4}, Utf8("text")));
        EXPECT_EQ(OfferedFormats(), std::vector<UINT>{CF_UNICODETEXT});
    }
    // An object token of another length is not ours and is left out.
    ASSERT_TRUE(SetClipboardContents(MakePng(4, 4), Bytes{1, 2, 3}, Bytes()));
    // The empty text adds no text format either.
    EXPECT_EQ(OfferedFormats(), (std::vector<UINT>{CF_BITMAP, GetPngClipboardFormat()}));
}

TEST_F(ClipboardFormatsTest, OtherProgramsPicturesAndTextsAreReadSafely) {
    const UINT object = GetObjectClipboardFormat();
    struct Case {
        const char* what;
        std::vector<std::pair<UINT, Bytes>> blocks;
        int pngWidth;  // 0: no picture
        bool object;
        std::string text;
    };
    // A row of 100 pixels takes 300 bytes, so one row of the promised hundred is left after the
    // header.
    Bytes truncatedDib = MakeDib(100, 100, 0, 0, 255);
    truncatedDib.resize(40 + 300);
    Bytes headerOnly = MakeDib(1, 1, 0, 0, 0);
    headerOnly.resize(40);
    // The header claims a width of 0x7FFFFFFF over the pixel bytes of a 2 by 2 picture.
    // Multiplying that width by 24 bits does not fit in 32 bits.
    Bytes hugeDib = MakeDib(2, 2, 0, 0, 0);
    const std::int32_t huge = 0x7FFFFFFF;
    std::memcpy(hugeDib.data() + 4, &huge, 4);
    // Different widths show which block was taken, for example 3 for the V5 DIB and 9 for the
    // plain one. A stray 0xFF becomes U+FFFD, which is EF BF BD in UTF-8; its literal is split
    // because the following b would otherwise be read as another hex digit. In the last case the
    // odd byte is half a UTF-16 unit and is dropped.
    const Case cases[] = {
        {"a DIB alone", {{CF_DIB, MakeDib(7, 5, 10, 200, 30)}}, 7, false, ""},
        {"a V5 DIB before a DIB", {{CF_DIBV5, MakeDib(3, 2, 0, 0, 0)}, {CF_DIB, MakeDib(9, 9, 0, 0, 0)}}, 3, false, ""},
        {"a header only", {{CF_DIB, headerOnly}}, 0, false, ""},
        {"pixels cut short", {{CF_DIB, truncatedDib}}, 0, false, ""},
        {"a width past any limit", {{CF_DIB, hugeDib}}, 0, false, ""},
        {"PNG preferred to a DIB", {{CF_DIB, MakeDib(9, 9, 0, 0, 0)}, {GetPngClipboardFormat(), MakePng(6, 4)}}, 6,
         false, ""},
        {"an old editor's token of another length", {{object, Bytes{1, 2, 3, 4, 5}}, {GetPngClipboardFormat(), MakePng(2, 2)}},
         2, false, ""},
        {"a token", {{object, Bytes{9, 8, 7, 6}}}, 0, true, ""},
        {"single-byte text stops at its NUL", {{CF_TEXT, Bytes{'a', 'b', 'c', 0, 'd', 'e', 'f', 0}}}, 0, false, "abc"},
        {"single-byte text with a stray byte", {{CF_TEXT, Bytes{'a', 0xFF, 'b', 0}}}, 0, false, "a\xEF\xBF\xBD" "b"},
        {"an empty Unicode text", {{CF_UNICODETEXT, Bytes{0, 0}}}, 0, false, ""},
        {"Unicode text without a terminator", {{CF_UNICODETEXT, Bytes{'h', 0, 'i', 0, '!'}}}, 0, false, "hi"},
    };
    for (const Case& c : cases) {
        PutForeign(c.blocks);
        // The outputs start non-empty, so a reader that leaves old contents in them is caught.
        Bytes png{1}, objects{1}, text{1};
        GetClipboardContents(png, objects, text);
        if (c.pngWidth == 0) {
            EXPECT_TRUE(png.empty()) << c.what;
        } else {
            std::optional<platform::DecodedImage> image = platform::DecodePng(png);
            ASSERT_TRUE(image) << c.what;
            EXPECT_EQ(image->Width(), c.pngWidth) << c.what;
        }
        EXPECT_EQ(objects.size(), c.object ? 4u : 0u) << c.what;
        EXPECT_EQ(std::string(text.begin(), text.end()), c.text) << c.what;
    }
}

TEST_F(ClipboardFormatsTest, ABitmapAloneIsReadAsAPictureComposedOverWhite) {
    CImage source;
    ASSERT_TRUE(LoadImageFromBytes(MakePng(12, 8), source));
    HBITMAP bitmap = nullptr;
    ASSERT_TRUE(FlattenImageToBitmap(source, bitmap));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // From here on the clipboard owns the bitmap, so the test does not delete it.
    ASSERT_TRUE(::SetClipboardData(CF_BITMAP, bitmap));
    ::CloseClipboard();
    EXPECT_TRUE(ClipboardHasPasteableData());
    Bytes png, objects, text;
    GetClipboardContents(png, objects, text);
    std::optional<platform::DecodedImage> image = platform::DecodePng(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 12);
    EXPECT_EQ(image->Height(), 8);
    cairo_surface_t* surface = image->surface.get();
    // The pixel is one 32-bit word with alpha on top, then red, green and blue.
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface))[0];
    // Half-transparent red over white, opaque.
    EXPECT_EQ(pixel >> 24, 0xFFu);
    EXPECT_EQ((pixel >> 16) & 0xFF, 0xFFu);
    // Green is 0 in the red and 255 in the white, so half of each gives about 128; the margin of 2
    // allows for rounding.
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 128, 2);
    PutForeign({});
    EXPECT_FALSE(ClipboardHasPasteableData());
}

TEST_F(ClipboardFormatsTest, AClipboardHeldByAnotherThreadIsLeftAlone) {
    // A readable picture is present, so the empty results below come from the clipboard being
    // held.
    PutForeign({{GetPngClipboardFormat(), MakePng(3, 3)}});
    {
        ClipboardHeldElsewhere held;
        ASSERT_TRUE(held.Opened());
        Bytes png{1}, objects{1}, text{1};
        GetClipboardContents(png, objects, text);
        EXPECT_TRUE(png.empty());
        EXPECT_TRUE(objects.empty());
        EXPECT_FALSE(SetClipboardContents(MakePng(2, 2), Bytes{1, 2, 3, 4}, Utf8("x")));
    }
    // A write that had gone through would have left a bitmap here.
    EXPECT_EQ(BlockOf(CF_BITMAP).size(), 0u);
}

class ViewClipboardTest : public ViewTest {};

TEST_F(ViewClipboardTest, ObjectsAndPicturesArePastedThroughTheClipboard) {
    OpenPicture(300, 200);
    Show();
    ASSERT_TRUE(frame.SelectToolByName(L"rectangle"));
    // The drag takes client coordinates, so the canvas corners are converted first.
    const CairoEditor::Point from = CanvasToClient(30, 30);
    const CairoEditor::Point to = CanvasToClient(120, 100);
    DragInView(static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x), static_cast<int>(to.y));
    ASSERT_EQ(editor->GetScene().GetCount(), 1u);
    view->CopySelection();
    EXPECT_EQ(BlockOf(GetObjectClipboardFormat()).size(), 4u);
    EXPECT_TRUE(view->CanPaste());
    view->Paste();
    ASSERT_EQ(editor->GetScene().GetCount(), 2u);
    // The newest object is at the front, so this is the pasted one.
    EXPECT_EQ(editor->GetScene().GetObjects().front()->GetTypeName(), "rectangle");

    // A picture from another program arrives as an image object.
    PutForeign({{CF_DIB, MakeDib(40, 30, 0, 0, 255)}});
    EXPECT_TRUE(view->CanPaste());
    view->Paste();
    ASSERT_EQ(editor->GetScene().GetCount(), 3u);
    EXPECT_EQ(editor->GetScene().GetObjects().front()->GetTypeName(), "image");

    // Cutting while another program holds the clipboard loses nothing.
    ASSERT_TRUE(editor->HasSelection());
    {
        ClipboardHeldElsewhere held;
        ASSERT_TRUE(held.Opened());
        view->CutSelection();
        // The cut cannot hand its copy over, so the object must stay in the scene.
        EXPECT_EQ(editor->GetScene().GetCount(), 3u);
    }
    // The holder thread has been joined by now, so this cut can write its copy and then remove the
    // object.
    view->CutSelection();
    EXPECT_EQ(editor->GetScene().GetCount(), 2u);
}

}  // namespace
}  // namespace view_testing
