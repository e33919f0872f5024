/*
 * Runs the in-place text editor: a multiline edit control that grows with its text and shows the
 * canvas behind it. Each text change measures the text, tells the owner the new size through a
 * callback, repaints the canvas into a pattern brush and resizes the window. Input goes to the
 * control first, and then the parent is asked to scroll the caret into view. Escape, or
 * destruction from outside, calls the commit callback, whereas Close drops that callback first.
 * The object belongs to its window and deletes itself after the last message, so callers must not
 * use it after it has closed.
 */
#include "app/view/edit_control_impl.h"

#include "app/view/edit_control_messages.h"
#include "editor/vector_editor.h"
#include "platform/controls/edit_control.h"
#include "platform/win/accelerator.h"
#include "platform/win/cairo_dc_surface.h"
#include "platform/win/caret.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi_bitmap.h"
#include "platform/win/gdi_brush_pen.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/module.h"
#include "platform/win/paint.h"
#include "platform/win/system_colors.h"
#include "platform/win/text_draw.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

// Without a word-wrap style, lines run on until a line break; MeasureText relies on this by
// measuring without wrapping.
constexpr DWORD kControlStyle =
    WS_CHILD | WS_CLIPSIBLINGS | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
constexpr wchar_t kEscape = 27;

// The live controls by window, for the view's direct calls.
std::unordered_map<HWND, EditControlImpl*>& Controls() {
    // Allocated once and not freed, so a control that goes away during program shutdown still
    // finds the map.
    static auto* controls = new std::unordered_map<HWND, EditControlImpl*>;
    return *controls;
}

// Commands outside this list give false, which lets their shortcuts travel on to the frame.
bool IsOwnEditCommand(WORD command) {
    switch (command) {
        case ID_EDIT_CLEAR:
        case ID_EDIT_CLEAR_ALL:
        case ID_EDIT_COPY:
        case ID_EDIT_CUT:
        case ID_EDIT_PASTE:
        case ID_EDIT_SELECT_ALL:
        case ID_EDIT_UNDO: return true;
        default: return false;
    }
}

bool EndsWithLineBreak(const std::wstring& text) {
    return !text.empty() && (text.back() == L'\n' || text.back() == L'\r');
}

// A point from one window's client area to another's; false when either is gone.
bool MapPoint(HWND from, HWND to, POINT& point) { return ClientToScreen(from, &point) && ScreenToClient(to, &point); }

}  // namespace

EditControlImpl::EditControlImpl(std::shared_ptr<CairoEditor::VectorEditor> editor, MainMessageFilter* filterHost)
    : editor_(std::move(editor)) {
    SetMessageFilterHost(filterHost);
}

// Reached through OnFinalMessage for a window that was created. The filter host holds a plain
// pointer to this object, so it has to be told before the memory goes.
EditControlImpl::~EditControlImpl() {
    if (filterHost_) filterHost_->RemoveMessageFilter(this);
    if (backgroundBrush_) DeleteObject(backgroundBrush_);
    if (backgroundBitmap_) DeleteObject(backgroundBitmap_);
}

bool EditControlImpl::Create(HWND parent, int x, int y, HFONT font) {
    if (!CWindowImpl<EditControlImpl>::Create(parent, ATL::rcDefault, nullptr, kControlStyle, 0)) return false;
    // Registered before the messages below, so colour requests that arrive during setup can
    // already find the control.
    Controls()[m_hWnd] = this;
    accelerators_ = LoadAcceleratorsW(platform::ProgramModule(), MAKEINTRESOURCEW(kResourceAcceleratorId));
    cursor_ = LoadCursorW(nullptr, IDC_IBEAM);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessage(EM_LIMITTEXT, kTextLimit, 0);
    const int tabStop = kTabStopDialogUnits;
    // A single value sets the distance between all tab stops, not just the first one.
    SendMessage(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
    // The font must already be set, as the measurement uses it; one letter gives an empty control
    // its starting size.
    const RECT size = MeasureText(L"x");
    const int width = size.right - size.left;
    const int height = size.bottom - size.top;
    if (resize_) resize_(width, height);
    // A window that went in the callback has told its owner through the closed callback.
    if (IsWindow()) SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOREDRAW);
    return true;
}

std::wstring EditControlImpl::GetText() const {
    if (!m_hWnd) return {};
    // One extra unit makes room for the terminator: "abc" needs a buffer of 4. The resize then
    // trims to the count really copied, 3, which may be less than the announced length.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

void EditControlImpl::SetText(const std::wstring& text) {
    openingText_ = text;
    ::SetWindowTextW(m_hWnd, text.c_str());
    UpdateSize();
}

void EditControlImpl::SetTextColor(COLORREF color) {
    textColor_ = color;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// The point is in the parent's client coordinates and is mapped to the control's own.
void EditControlImpl::SetCaretFromPoint(POINT point) {
    if (!m_hWnd || !MapPoint(GetParent(), m_hWnd, point)) return;
    const LRESULT found = SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y));
    // The low word of the answer is the character index, the high word the line.
    const WPARAM index = LOWORD(static_cast<DWORD_PTR>(found));
    // Equal start and end place the caret without selecting anything.
    SendMessage(EM_SETSEL, index, static_cast<LPARAM>(index));
}

// Gives the client size the text needs, margins included, as a rectangle starting at 0, 0. With an
// average character width of 7, a height of 16 and margins of 2 and 2, empty text gives 14 + 4 =
// 18 by 16. A final line break adds another 16 to the height.
RECT EditControlImpl::MeasureText(const std::wstring& text) {
    HDC dc = ::GetDC(m_hWnd);
    if (!dc) return RECT{0, 0, 0, 0};
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    const LRESULT margins = SendMessage(EM_GETMARGINS, 0, 0);
    const int left = LOWORD(static_cast<DWORD_PTR>(margins));
    const int right = HIWORD(static_cast<DWORD_PTR>(margins));
    const int minimumWidth = 2 * metrics.tmAveCharWidth;
    RECT r{0, 0, minimumWidth, metrics.tmHeight};
    // DT_NOPREFIX counts '&' as a character; otherwise text containing it would be measured too
    // narrow.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    int height = std::max<int>(r.bottom - r.top, metrics.tmHeight);
    // The caret stands on a line of its own after a final line break, which
    // text drawing does not count.
    if (EndsWithLineBreak(text)) height += metrics.tmHeight;
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return RECT{0, 0, left + right + std::max<int>(r.right - r.left, minimumWidth), height};
}

// The owner hears the size before the window takes it, and the background is painted for the new
// size before the window is resized and redrawn, so the redraw finds a matching brush.
void EditControlImpl::UpdateSize() {
    if (!m_hWnd) return;
    const RECT size = MeasureText(GetText());
    const int width = size.right - size.left;
    const int height = size.bottom - size.top;
    if (resize_) resize_(width, height);
    if (!IsWindow()) return;
    PaintCanvasBackground(RECT{0, 0, width, height});
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Rebuilds the brush that makes the control look transparent. For a control at 40, 25 in its
// parent, the client origin maps to 40, 25, and that is the canvas position handed to the editor.
void EditControlImpl::PaintCanvasBackground(const RECT& clientRect) {
    if (!editor_ || !m_hWnd) return;
    const int width = clientRect.right - clientRect.left;
    const int height = clientRect.bottom - clientRect.top;
    POINT origin{clientRect.left, clientRect.top};
    if (width <= 0 || height <= 0 || !MapPoint(m_hWnd, GetParent(), origin)) return;
    HDC dc = ::GetDC(m_hWnd);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HDC memory = CreateCompatibleDC(dc);
    ::ReleaseDC(m_hWnd, dc);
    // Leaving here keeps the previous brush and bitmap in use.
    if (!bitmap || !memory) {
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        return;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    cairo_surface_t* surface = platform::CreateCairoSurfaceForDCWithFormat(memory, CAIRO_FORMAT_RGB24);
    static_cast<void>(editor_->PaintToSurface(surface, origin.x, origin.y));
    cairo_surface_destroy(surface);
    SelectObject(memory, old);
    DeleteDC(memory);
    HBRUSH brush = CreatePatternBrush(bitmap);
    // The old pair is released only now that its replacement exists, and the members take
    // ownership of the new one.
    if (backgroundBrush_) DeleteObject(backgroundBrush_);
    if (backgroundBitmap_) DeleteObject(backgroundBitmap_);
    backgroundBitmap_ = bitmap;
    backgroundBrush_ = brush;
}

void EditControlImpl::FollowCaret() {
    POINT caret;
    if (!m_hWnd || !GetCaretPos(&caret)) return;
    // Input that leaves the caret in place sends no scroll request.
    if (caret.x == lastCaret_.x && caret.y == lastCaret_.y) return;
    lastCaret_ = caret;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    POINT topLeft = caret;
    if (!MapPoint(m_hWnd, GetParent(), topLeft)) return;
    // One average character wide and one line high, in parent coordinates: a caret at 10, 0 in a
    // control at 40, 25 with a 7 by 16 font gives 50, 25, 57, 41.
    const RECT box{topLeft.x, topLeft.y, topLeft.x + metrics.tmAveCharWidth, topLeft.y + metrics.tmHeight};
    const auto [wParam, lParam] = PackRectMessage(box);
    ::SendMessageW(GetParent(), kScrollRectIntoViewMessage, wParam, lParam);
}

// Leaves the old host before joining the new one, so the object is registered with one host at a
// time; null only detaches.
void EditControlImpl::SetMessageFilterHost(MainMessageFilter* host) {
    if (filterHost_) filterHost_->RemoveMessageFilter(this);
    filterHost_ = host;
    if (filterHost_) filterHost_->AddMessageFilter(this);
}

// Ends editing without a commit. The closed callback is kept, so OnFinalMessage still tells the
// owner that the control is gone.
void EditControlImpl::Close() {
    commit_ = nullptr;
    resize_ = nullptr;
    SetMessageFilterHost(nullptr);
    // A call that arrives while the window is already being destroyed must not destroy it again.
    if (closing_) return;
    closing_ = true;
    // Outside the control's own messages the object is deleted inside the
    // call, so nothing of it is touched afterwards.
    HWND window = m_hWnd;
    if (window && ::IsWindow(window)) ::DestroyWindow(window);
}

void EditControlImpl::Show() {
    if (m_hWnd) ShowWindow(SW_SHOW);
}

void EditControlImpl::Move(int x, int y) {
    if (m_hWnd) SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The returned brush stays owned by this object or, for the window colour, by the system; the
// caller must not delete it.
HBRUSH EditControlImpl::ApplyColors(HDC dc) {
    ::SetTextColor(dc, textColor_);
    SetBkMode(dc, TRANSPARENT);
    if (!backgroundBrush_) return GetSysColorBrush(COLOR_WINDOW);
    SelectObject(dc, backgroundBrush_);
    return backgroundBrush_;
}

// Null tells the caller that the window is not one of these controls.
HBRUSH EditControlImpl::ApplyColorsOf(HWND control, HDC dc) {
    EditControlImpl* found = FromWindow(control);
    return found ? found->ApplyColors(dc) : nullptr;
}

EditControlImpl* EditControlImpl::FromWindow(HWND window) {
    const auto it = Controls().find(window);
    return it == Controls().end() ? nullptr : it->second;
}

// Zero stands for no command, whether no accelerator matched or the match belongs to the frame.
WORD EditControlImpl::EditCommandFor(const MSG& message) const {
    const std::optional<WORD> command = platform::FindAcceleratorCommand(accelerators_, message);
    return command && IsOwnEditCommand(*command) ? *command : 0;
}

BOOL EditControlImpl::PreTranslateMessage(MSG* message) {
    // Only keys meant for the control, and only its own edit commands: the
    // frame's shortcuts (save, print, open, help, close...) pass on.
    if (!message || !m_hWnd || !accelerators_ || message->hwnd != m_hWnd) return FALSE;
    const WORD command = EditCommandFor(*message);
    if (!command) return FALSE;
    // The 1 in the high word marks the command as coming from an accelerator.
    SendMessage(WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return TRUE;
}

LRESULT EditControlImpl::OnSetCursor(UINT, WPARAM, LPARAM, BOOL&) {
    SetCursor(cursor_);
    return TRUE;
}

LRESULT EditControlImpl::OnChar(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    if (static_cast<wchar_t>(wParam) == kEscape) {
        // The callback runs from a copy because it may call Close, which clears the member during
        // the call.
        if (auto commit = commit_) commit();
        return 0;
    }
    return OnInput(message, wParam, lParam, handled);
}

LRESULT EditControlImpl::OnInput(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
    // The caret is followed where the message left it.
    const LRESULT result = DefWindowProc(message, wParam, lParam);
    // Handling the message may have closed the control, and then there is no caret left to follow.
    if (IsWindow() && !closing_) FollowCaret();
    return result;
}

LRESULT EditControlImpl::OnUpdate(WORD, WORD, HWND, BOOL&) {
    UpdateSize();
    return 0;
}

LRESULT EditControlImpl::OnReflectedColors(UINT, WPARAM wParam, LPARAM, BOOL&) {
    return reinterpret_cast<LRESULT>(ApplyColors(reinterpret_cast<HDC>(wParam)));
}

// Refreshes the brush at the current size, without measuring the text or resizing.
LRESULT EditControlImpl::OnRepaintBackground(UINT, WPARAM, LPARAM, BOOL&) {
    RECT client{};
    GetClientRect(&client);
    PaintCanvasBackground(client);
    return 0;
}

LRESULT EditControlImpl::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    // Set first, so a commit callback that calls Close returns early instead of destroying the
    // window again.
    closing_ = true;
    SetMessageFilterHost(nullptr);
    // A window destroyed from outside (its parent went) still hands in what
    // was typed; a Close took the callback away first, so nothing commits twice.
    if (auto commit = std::exchange(commit_, nullptr)) commit();
    // The base window procedure still has to see the message.
    handled = FALSE;
    return 0;
}

// Runs after the window's last message. The map entry goes first, so the closed callback can no
// longer look the control up, and deletion comes last because nothing may touch the members after
// it.
void EditControlImpl::OnFinalMessage(HWND window) {
    Controls().erase(window);
    if (auto closed = std::exchange(closed_, nullptr)) closed();
    delete this;
}
