/*
 * Keeps the position, size and hide count of one caret per thread and asks for repaints where it
 * shows or stops showing. No drawing happens here: a change only invalidates the caret's
 * rectangle, and the owner reads CaretShapeOf when it paints. Calls that use the caret first pass
 * HasLiveCaret, which drops one whose window is gone.
 */
#include "platform/win/caret.h"

#include "platform/win/error.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"
#include "platform/win/window_node.h"

namespace {

constexpr int kDefaultCaretHeight = 16;
constexpr UINT kCaretBlinkMilliseconds = 530;

struct Caret {
    HWND owner = nullptr;
    POINT position{0, 0};
    SIZE size{1, kDefaultCaretHeight};
    // Zero means shown. Starting at 1 keeps a new caret hidden until the first ShowCaret.
    int hideCount = 1;
};

thread_local std::optional<Caret> caret;

// The caret of a window that has gone went with it.
bool HasLiveCaret() {
    if (caret && !IsWindow(caret->owner)) caret.reset();
    return caret.has_value();
}

void InvalidateCaret() {
    if (!caret) return;
    const RECT r{caret->position.x, caret->position.y, caret->position.x + caret->size.cx,
                 caret->position.y + caret->size.cy};
    InvalidateRect(caret->owner, &r, FALSE);
}

// Null stands for the caret's own window. A failure sets the last error, so callers just return
// FALSE.
bool MayTouch(HWND window) {
    if (!HasLiveCaret() || (window && window != caret->owner)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

}  // namespace

BOOL CreateCaret(HWND window, HBITMAP, int width, int height) {
    if (!platform::LookupWindow(window)) return FALSE;
    // Destroying the old caret first repaints its place if it was shown.
    if (HasLiveCaret()) DestroyCaret();
    caret = Caret{};
    caret->owner = window;
    caret->size = SIZE{width > 0 ? width : 1, height > 0 ? height : kDefaultCaretHeight};
    return TRUE;
}

BOOL DestroyCaret() {
    if (!MayTouch(nullptr)) return FALSE;
    // Must come before the reset, which forgets the owner and rectangle.
    if (caret->hideCount == 0) InvalidateCaret();
    caret.reset();
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    if (!MayTouch(nullptr)) return FALSE;
    if (caret->position.x == x && caret->position.y == y) return TRUE;
    // The old place is invalidated before the move and the new one after it, so both get
    // repainted.
    if (caret->hideCount == 0) InvalidateCaret();
    caret->position = POINT{x, y};
    if (caret->hideCount == 0) InvalidateCaret();
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    if (!point || !HasLiveCaret()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *point = caret->position;
    return TRUE;
}

BOOL ShowCaret(HWND window) {
    if (!MayTouch(window)) return FALSE;
    if (caret->hideCount == 0) return FALSE;
    // Only the step from 1 to 0 changes what is seen; from 2 to 1 the caret stays hidden.
    if (--caret->hideCount == 0) InvalidateCaret();
    return TRUE;
}

BOOL HideCaret(HWND window) {
    if (!MayTouch(window)) return FALSE;
    // Only the first hide, from 0 to 1, has anything to repaint.
    if (caret->hideCount++ == 0) InvalidateCaret();
    return TRUE;
}

UINT GetCaretBlinkTime() { return kCaretBlinkMilliseconds; }

namespace platform {

std::optional<CaretShape> CaretShapeOf(HWND window) {
    if (!window || !HasLiveCaret() || caret->owner != window || caret->hideCount > 0) return std::nullopt;
    return CaretShape{RECT{caret->position.x, caret->position.y, caret->position.x + caret->size.cx,
                           caret->position.y + caret->size.cy}};
}

}  // namespace platform
