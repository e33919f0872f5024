// Cut, copy, paste and clear of an EDIT control, through the clipboard as
// Unicode text (UTF-16 with its terminator).

#include "platform/controls/edit_control_state.h"
#include "platform/win/clipboard.h"
#include "platform/win/global_memory.h"
#include "platform/win/text.h"

#include <cstring>
#include <vector>

namespace platform {

namespace {

// The clipboard stays open only for the life of this holder.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

bool PutText(HWND owner, const std::wstring& text) {
    std::vector<std::uint8_t> bytes = WideToUtf16LeBytes(text);
    bytes.push_back(0);
    bytes.push_back(0);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block) return false;
    void* memory = GlobalLock(block);
    if (!memory) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(memory, bytes.data(), bytes.size());
    GlobalUnlock(block);
    OpenedClipboard clipboard(owner);
    if (!clipboard.IsOpen() || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

// The clipboard's text up to its first terminator; nothing when it holds none.
std::optional<std::wstring> TakeText(HWND owner) {
    OpenedClipboard clipboard(owner);
    if (!clipboard.IsOpen()) return std::nullopt;
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    std::vector<std::uint8_t> bytes;
    if (!block || !CopyGlobalBlock(static_cast<HGLOBAL>(block), bytes)) return std::nullopt;
    std::size_t end = 0;
    while (end + 1 < bytes.size() && (bytes[end] || bytes[end + 1])) end += 2;
    return Utf16LeBytesToWide(std::span<const std::uint8_t>(bytes.data(), end));
}

// A single-line control takes the first line only.
std::wstring_view FirstLine(std::wstring_view text) {
    const std::size_t end = text.find_first_of(L"\r\n");
    return end == std::wstring_view::npos ? text : text.substr(0, end);
}

}  // namespace

bool EditControl::Copy() {
    if (text_.Selection().Empty()) return false;
    return PutText(window_, text_.SelectedText());
}

bool EditControl::Cut() {
    if (ReadOnly() || !Copy()) return false;
    return Clear();
}

bool EditControl::Clear() {
    if (ReadOnly() || text_.Selection().Empty()) return false;
    return Insert({}, EditText::Kind::Other);
}

bool EditControl::Paste() {
    if (ReadOnly()) return false;
    const std::optional<std::wstring> text = TakeText(window_);
    if (!text || text->empty()) return false;
    return Insert(Multiline() ? std::wstring_view(*text) : FirstLine(*text), EditText::Kind::Other);
}

}  // namespace platform
