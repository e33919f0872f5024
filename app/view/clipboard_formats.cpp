/*
 * Moves pictures, object tokens and text between the editor's byte vectors and the Windows
 * clipboard. Writing decodes and flattens the picture before the clipboard is opened, then places
 * each format in a global block of its own. Reading copies each block while the clipboard is open
 * and turns to other programs' bitmaps only when there are no PNG bytes. A small guard object
 * closes the clipboard, so early returns need no call of their own. The text job works apart from
 * this: it replaces the clipboard with text alone and frees its record.
 */
#include "app/view/clipboard_formats.h"

#include "app/images/bitmap_conversions.h"
#include "app/images/flatten_image.h"
#include "app/images/image_bytes.h"

#include "platform/win/clipboard.h"
#include "platform/win/global_memory.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/text.h"

#include <cstring>

namespace {

constexpr const wchar_t* kPngFormatName = L"PNG";
constexpr const wchar_t* kObjectFormatName = L"KORVEL_VIMO_PICTRIX_OBJECT";

// Closes the clipboard on every way out.
struct OpenedClipboard {
    // Remembers whether opening worked, since only a clipboard that this object opened may be
    // closed by it.
    bool open;
    explicit OpenedClipboard(HWND owner) : open(::OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open) ::CloseClipboard();
    }
};

// A shared block with a copy of the bytes; null when memory can't be had.
HGLOBAL MakeBlock(const void* bytes, std::size_t size, UINT flags = GMEM_SHARE) {
    HGLOBAL block = ::GlobalAlloc(flags, size);
    if (!block) return nullptr;
    void* target = ::GlobalLock(block);
    if (!target) {
        ::GlobalFree(block);
        return nullptr;
    }
    // An empty vector may hand in a null pointer, which memcpy must not get even for zero bytes.
    if (size != 0) std::memcpy(target, bytes, size);
    ::GlobalUnlock(block);
    return block;
}

// Places one format on the open clipboard. A block that was accepted belongs to the system and
// must not be freed here; a refused one is still ours and is released.
void PutBlock(UINT format, const void* bytes, std::size_t size, UINT flags = GMEM_SHARE) {
    // Zero is what a failed format registration returns.
    if (format == 0) return;
    HGLOBAL block = MakeBlock(bytes, size, flags);
    if (block && !::SetClipboardData(format, block)) ::GlobalFree(block);
}

// The clipboard must be open. The handle stays the clipboard's property, so the bytes are copied
// out and the block is neither freed nor kept; an absent or unreadable format gives an empty
// vector.
CairoEditor::ByteVector ReadBlock(UINT format) {
    CairoEditor::ByteVector bytes;
    if (format == 0 || !::IsClipboardFormatAvailable(format)) return bytes;
    HANDLE block = ::GetClipboardData(format);
    std::vector<std::uint8_t> copy;
    if (block && platform::CopyGlobalBlock(static_cast<HGLOBAL>(block), copy)) bytes.assign(copy.begin(), copy.end());
    return bytes;
}

// The terminator is one UTF-16 unit, hence two zero bytes: "ab" becomes 61 00 62 00 00 00, six
// bytes.
std::vector<std::uint8_t> TextAsUtf16WithTerminator(const std::wstring& text) {
    std::vector<std::uint8_t> bytes = platform::WideToUtf16LeBytes(text);
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// UTF-16 up to its terminating zero or the end of the block.
std::string ReadUnicodeText(const CairoEditor::ByteVector& block) {
    // An odd last byte is dropped: 7 bytes count as 3 units.
    std::size_t units = block.size() / 2;
    for (std::size_t unit = 0; unit < units; ++unit) {
        // Both bytes of a unit must be zero, because plain Latin letters already have a zero high
        // byte. In 61 00 62 00 00 00 the search stops at unit 2 and four bytes are converted.
        if (block[2 * unit] == 0 && block[2 * unit + 1] == 0) {
            units = unit;
            break;
        }
    }
    const std::span<const std::uint8_t> bytes(block.data(), units * 2);
    return platform::WideToUtf8(platform::Utf16LeBytesToWide(bytes));
}

// Single-byte text ends at its first NUL, whatever the block's size, and
// is made valid UTF-8 before the editor sees it.
std::string ReadNarrowText(const CairoEditor::ByteVector& block) {
    std::size_t length = 0;
    while (length < block.size() && block[length] != 0) ++length;
    const std::string text(reinterpret_cast<const char*>(block.data()), length);
    // The round trip through wide text is what replaces or drops malformed bytes.
    return platform::WideToUtf8(platform::Utf8ToWide(text));
}

CairoEditor::ByteVector ReadClipboardText() {
    std::string text;
    // Unicode is asked for first; the single-byte text is read only when no Unicode text is
    // offered, not when that text turns out empty.
    if (::IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        text = ReadUnicodeText(ReadBlock(CF_UNICODETEXT));
    } else if (::IsClipboardFormatAvailable(CF_TEXT)) {
        text = ReadNarrowText(ReadBlock(CF_TEXT));
    }
    return CairoEditor::ByteVector(text.begin(), text.end());
}

// Tries the bitmap, then the two DIB formats, and stops converting at the first that yields PNG
// bytes. The clipboard must stay open throughout, as the handles belong to it.
CairoEditor::ByteVector ReadForeignPicture() {
    std::vector<std::uint8_t> png;
    if (::IsClipboardFormatAvailable(CF_BITMAP)) BitmapToPng(static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP)), png);
    for (UINT format : {CF_DIBV5, CF_DIB}) {
        if (!png.empty() || !::IsClipboardFormatAvailable(format)) continue;
        DibToPng(static_cast<HGLOBAL>(::GetClipboardData(format)), png);
    }
    return CairoEditor::ByteVector(png.begin(), png.end());
}

}  // namespace

// The static registers the format once; later calls return the same id, including a 0 after a
// failure.
UINT GetPngClipboardFormat() {
    static const UINT format = ::RegisterClipboardFormatW(kPngFormatName);
    return format;
}

UINT GetObjectClipboardFormat() {
    static const UINT format = ::RegisterClipboardFormatW(kObjectFormatName);
    return format;
}

bool SetClipboardContents(const CairoEditor::ByteVector& png, const CairoEditor::ByteVector& objects,
                          const CairoEditor::ByteVector& text) {
    if (png.empty()) return false;
    CImage image;
    HBITMAP bitmap = nullptr;
    // All decoding happens before the clipboard is opened and emptied, so a picture that fails
    // here leaves the old contents in place.
    if (!LoadImageFromBytes(png, image) || !FlattenImageToBitmap(image, bitmap) || !bitmap) return false;
    OpenedClipboard clipboard(nullptr);
    if (!clipboard.open) {
        ::DeleteObject(bitmap);
        return false;
    }
    ::EmptyClipboard();
    // The clipboard owns the bitmap once it took it.
    if (!::SetClipboardData(CF_BITMAP, bitmap)) ::DeleteObject(bitmap);
    PutBlock(GetPngClipboardFormat(), png.data(), png.size());
    if (objects.size() == kClipboardObjectTokenSize) PutBlock(GetObjectClipboardFormat(), objects.data(), objects.size());
    if (!text.empty()) {
        const std::wstring wide = platform::Utf8ToWide(std::string(text.begin(), text.end()));
        const std::vector<std::uint8_t> bytes = TextAsUtf16WithTerminator(wide);
        PutBlock(CF_UNICODETEXT, bytes.data(), bytes.size());
    }
    return true;
}

void GetClipboardContents(CairoEditor::ByteVector& png, CairoEditor::ByteVector& objects,
                          CairoEditor::ByteVector& text) {
    png.clear();
    objects.clear();
    text.clear();
    OpenedClipboard clipboard(nullptr);
    if (!clipboard.open) return;
    objects = ReadBlock(GetObjectClipboardFormat());
    // A block of another length is treated as no token at all.
    if (objects.size() != kClipboardObjectTokenSize) objects.clear();
    png = ReadBlock(GetPngClipboardFormat());
    text = ReadClipboardText();
    // Other programs' pictures are a fallback, so the editor's own PNG keeps its alpha instead of
    // coming back flattened.
    if (png.empty()) png = ReadForeignPicture();
}

bool ClipboardHasPasteableData() {
    for (UINT format : {GetObjectClipboardFormat(), GetPngClipboardFormat(), CF_BITMAP, CF_DIBV5, CF_DIB,
                        CF_UNICODETEXT, CF_TEXT}) {
        if (format != 0 && ::IsClipboardFormatAvailable(format)) return true;
    }
    return false;
}

// Takes ownership of the record and deletes it on success and failure alike, so the caller must
// not touch it afterwards.
bool CopyTextToClipboardJob(CopyTextToClipboardRecord* record) {
    if (!record) return false;
    const std::vector<std::uint8_t> bytes = TextAsUtf16WithTerminator(record->text);
    bool copied = false;
    {
        OpenedClipboard clipboard(record->owner);
        if (clipboard.open) {
            ::EmptyClipboard();
            HGLOBAL block = MakeBlock(bytes.data(), bytes.size(), GMEM_MOVEABLE);
            copied = block && ::SetClipboardData(CF_UNICODETEXT, block);
            // Ownership passes to the system only when SetClipboardData succeeds.
            if (block && !copied) ::GlobalFree(block);
        }
    }
    delete record;
    return copied;
}
