/*
 * Does the integer arithmetic on rectangles that window code such as scrolling builds on. Null
 * pointers make a function return FALSE, except in the emptiness test, where null counts as empty.
 * The combining functions read their inputs before they store anything, so the result may be the
 * same object as an input.
 */
#include "platform/win/window_rect.h"

#include <algorithm>

namespace {
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
}  // namespace

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT destination, const RECT* source) {
    if (!destination || !source) return FALSE;
    *destination = *source;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) { return !rect || Empty(*rect) ? TRUE : FALSE; }

BOOL EqualRect(const RECT* a, const RECT* b) {
    if (!a || !b) return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT p) {
    if (!rect) return FALSE;
    return p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// Negative amounts shrink the rectangle, and nothing stops the edges from crossing: {0,0,10,10}
// inflated by -6 both ways becomes {6,6,4,4}, which the other functions treat as empty.
BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT result, const RECT* a, const RECT* b) {
    if (!result || !a || !b) return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that merely touch end up here: {0,0,10,10} and {10,0,20,10} give left 10 and
    // right 10.
    if (Empty(r)) {
        *result = RECT{};
        return FALSE;
    }
    *result = r;
    return TRUE;
}

BOOL UnionRect(LPRECT result, const RECT* a, const RECT* b) {
    if (!result || !a || !b) return FALSE;
    // Emptiness is settled first because an empty rectangle can still hold coordinates, such as
    // {50,50,50,50}, that would stretch the result.
    const bool emptyA = Empty(*a);
    const bool emptyB = Empty(*b);
    if (emptyA && emptyB) {
        *result = RECT{};
        return FALSE;
    }
    if (emptyA) {
        *result = *b;
    } else if (emptyB) {
        *result = *a;
    } else {
        *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                       std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

BOOL SubtractRect(LPRECT result, const RECT* a, const RECT* b) {
    if (!result || !a || !b) return FALSE;
    RECT r = *a;
    RECT overlap;
    if (IntersectRect(&overlap, a, b)) {
        const bool fullWidth = overlap.left == a->left && overlap.right == a->right;
        const bool fullHeight = overlap.top == a->top && overlap.bottom == a->bottom;
        // The remainder is a rectangle only if the overlap spans one full dimension and touches an
        // edge. Taking {0,0,10,4} from {0,0,10,10} moves top to 4; a band through the middle
        // matches no branch and leaves r equal to a.
        if (fullWidth && fullHeight) {
            r = RECT{};
        } else if (fullWidth && overlap.top == a->top) {
            r.top = overlap.bottom;
        } else if (fullWidth && overlap.bottom == a->bottom) {
            r.bottom = overlap.top;
        } else if (fullHeight && overlap.left == a->left) {
            r.left = overlap.right;
        } else if (fullHeight && overlap.right == a->right) {
            r.right = overlap.left;
        }
    }
    *result = r;
    return Empty(r) ? FALSE : TRUE;
}
