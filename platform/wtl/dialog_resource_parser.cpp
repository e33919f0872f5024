/*
 * Turns the bytes of a packed dialog resource into a DLGTEMPLATE. ParseDialogResource reads the
 * header, decides between the two layouts and then calls ReadItem once per control, all through
 * one Reader whose position moves forward only. Fields must therefore be read in exactly their
 * stored order, even those that are thrown away. Read errors don't stop the parse at once: they
 * stay recorded in the Reader and are checked after the header and after each item.
 */
#include "platform/wtl/dialog_resource_parser.h"

#include "platform/win/text.h"

namespace platform {
namespace {

// Reads the packed template front to back; any read past the end marks it
// failed and answers zeros from then on.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Failed() const { return failed_; }
    std::uint16_t Word() {
        if (!Need(2)) return 0;
        std::uint16_t v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t Dword() {
        // Read in a statement of its own because the operands of | have no fixed order, and the
        // low word must come first.
        std::uint32_t low = Word();
        return low | (static_cast<std::uint32_t>(Word()) << 16);
    }
    std::uint8_t Byte() {
        if (!Need(1)) return 0;
        return bytes_[pos_++];
    }
    short Short() { return static_cast<short>(Word()); }
    void AlignDword() {
        // Rounds up to a multiple of 4 counted from the start of the block: 18 becomes 20, and 20
        // stays 20.
        std::size_t aligned = (pos_ + 3) & ~static_cast<std::size_t>(3);
        // Padding at the very end of the block may be missing.
        pos_ = aligned <= bytes_.size() ? aligned : bytes_.size();
    }
    void Skip(std::size_t count) {
        if (Need(count)) pos_ += count;
    }
    std::wstring String() {
        // Units are collected first and converted together, since a character outside the basic
        // plane takes two of them. After a failed read the partial text is returned, so callers
        // have to check Failed.
        std::u16string text;
        for (;;) {
            std::uint16_t unit = Word();
            if (failed_ || unit == 0) break;
            text.push_back(static_cast<char16_t>(unit));
        }
        return Utf16ToWide(text);
    }
    // A name or an ordinal (0xFFFF and a WORD); ordinal is 0 for a name.
    std::wstring NameOrOrdinal(std::uint16_t& ordinal) {
        ordinal = 0;
        if (!Need(2)) return {};
        // Looks at the first word without consuming it, because it may already be the first
        // character of a name that String has to read.
        std::uint16_t first = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        if (first == 0) {
            pos_ += 2;
            return {};
        }
        if (first == 0xFFFF) {
            pos_ += 2;
            ordinal = Word();
            return {};
        }
        return String();
    }

private:
    bool Need(std::size_t count) {
        // pos_ never passes the size, so the subtraction can't wrap; pos_ + count isn't computed,
        // so it can't overflow.
        if (failed_ || bytes_.size() - pos_ < count) {
            failed_ = true;
            return false;
        }
        return true;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

std::wstring PredefinedClass(std::uint16_t ordinal) {
    switch (ordinal) {
        case 0x0080: return L"BUTTON";
        case 0x0081: return L"EDIT";
        case 0x0082: return L"STATIC";
        case 0x0083: return L"LISTBOX";
        case 0x0084: return L"SCROLLBAR";
        case 0x0085: return L"COMBOBOX";
        // An unknown ordinal gives an empty name, which makes ReadItem reject the item and with it
        // the whole template.
        default: return {};
    }
}

bool ReadItem(Reader& in, bool extended, DLGITEMTEMPLATE& item) {
    in.AlignDword();
    if (extended) {
        // The extended layout puts a help id first and the extended style before the style; the
        // classic one has the style first.
        in.Dword();  // help id
        item.dwExtendedStyle = in.Dword();
        item.style = in.Dword();
    } else {
        item.style = in.Dword();
        item.dwExtendedStyle = in.Dword();
    }
    item.x = in.Short();
    item.y = in.Short();
    item.cx = in.Short();
    item.cy = in.Short();
    // Ids take 32 bits in the extended layout and 16 in the classic one, so an id of -1 arrives as
    // 0xFFFFFFFF or 0xFFFF.
    item.id = extended ? in.Dword() : in.Word();
    std::uint16_t classOrdinal = 0;
    item.windowClass = in.NameOrOrdinal(classOrdinal);
    if (classOrdinal) item.windowClass = PredefinedClass(classOrdinal);
    std::uint16_t titleOrdinal = 0;
    item.title = in.NameOrOrdinal(titleOrdinal);
    item.titleOrdinal = titleOrdinal;
    in.Skip(in.Word());  // creation data
    // An item must name a class we know.
    return !in.Failed() && !item.windowClass.empty();
}

}  // namespace

std::optional<DLGTEMPLATE> ParseDialogResource(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    DLGTEMPLATE dialog;
    std::uint16_t version = in.Word();
    std::uint16_t signature = in.Word();
    const bool extended = version == 1 && signature == 0xFFFF;
    if (extended) {
        in.Dword();  // help id
        dialog.dwExtendedStyle = in.Dword();
        dialog.style = in.Dword();
    } else {
        // In the classic layout the two words already read are the halves of the style: 0x00C0 and
        // 0x80C8 give 0x80C800C0, which includes DS_SETFONT.
        dialog.style = version | (static_cast<DWORD>(signature) << 16);
        dialog.dwExtendedStyle = in.Dword();
    }
    std::uint16_t count = in.Word();
    dialog.x = in.Short();
    dialog.y = in.Short();
    dialog.cx = in.Short();
    dialog.cy = in.Short();
    std::uint16_t ordinal = 0;
    in.NameOrOrdinal(ordinal);  // menu: dialogs of this program have none
    in.NameOrOrdinal(ordinal);  // class: always the dialog class here
    dialog.title = in.String();
    // The font fields are stored only when this style bit is set; reading them without it would
    // consume the first item's bytes.
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = in.Word();
        if (extended) {
            dialog.weight = in.Word();
            dialog.italic = in.Byte();
            dialog.charset = in.Byte();
        }
        dialog.fontFace = in.String();
    }
    // Needed even though ReadItem checks for itself: a header cut off before its count reads 0
    // items and would otherwise pass as an empty dialog.
    if (in.Failed()) return std::nullopt;
    for (std::uint16_t i = 0; i < count; ++i) {
        DLGITEMTEMPLATE item;
        if (!ReadItem(in, extended, item)) return std::nullopt;
        dialog.items.push_back(std::move(item));
    }
    return dialog;
}

}  // namespace platform
