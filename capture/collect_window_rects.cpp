/*
 * Lists window rectangles in two layers: the public call takes the visible pieces of the top-level
 * windows, and the general overload walks them with two callbacks that supply child and own
 * rectangles. Child windows are gathered flat by one enumeration and then sorted into depth rounds
 * through their parent links.
 */
#include "capture/collect_window_rects.h"

#include "capture/window_enumeration.h"
#include "capture/window_rects.h"
#include "platform/win/window.h"

#include <algorithm>
#include <set>

namespace Screenshot {
namespace {

struct ChildLink {
    HWND child;
    HWND parent;
};

BOOL CALLBACK CollectVisibleChildProc(HWND window, LPARAM data) {
    if (IsWindowVisible(window)) reinterpret_cast<std::vector<ChildLink>*>(data)->push_back({window, GetParent(window)});
    return TRUE;
}

}  // namespace

// EnumChildWindows reports descendants of every depth, so depth is rebuilt here: each round takes
// the links whose parent was reached in an earlier round. With A below the window and B below A, A
// comes in round one and B in round two.
std::vector<ScreenRectangle> EnumChildWindowRects(HWND window) {
    std::vector<ChildLink> links;
    EnumChildWindows(window, &CollectVisibleChildProc, reinterpret_cast<LPARAM>(&links));
    std::vector<ScreenRectangle> rects;
    std::set<HWND> reached{window};
    while (!links.empty()) {
        std::vector<HWND> round;
        std::erase_if(links, [&](const ChildLink& link) {
            if (!reached.count(link.parent)) return false;
            round.push_back(link.child);
            return true;
        });
        if (round.empty()) break;  // the rest hang below hidden parents
        for (HWND child : round) {
            ScreenRectangle rect;
            if (GetWindowFrameRectChecked(child, rect)) rects.push_back(rect);
            // Marked even when its frame was refused, or its own children would never be reached.
            reached.insert(child);
        }
    }
    return rects;
}

std::vector<ScreenRectangle> CollectWindowRects(const WindowPiecesList& pieces,
                                                const std::function<std::vector<ScreenRectangle>(HWND)>& children,
                                                const std::function<ScreenRectangle(HWND)>& own) {
    std::vector<ScreenRectangle> result;
    for (const auto& entry : pieces) {
        for (const auto& child : children(entry.window)) {
            // A child lying wholly under other windows touches none of its window's visible pieces
            // and is dropped.
            if (AnyRectIntersects(entry.pieces, child)) result.push_back(child);
        }
        result.push_back(own(entry.window));
    }
    return result;
}

std::vector<ScreenRectangle> CollectWindowRects(HWND excluded) {
    return CollectWindowRects(ComputeVisibleWindowPieces(excluded), &EnumChildWindowRects, [](HWND window) {
        RECT rect{};
        GetVisibleWindowRect(window, rect);
        return ScreenRectangle::FromRect(rect);
    });
}

}  // namespace Screenshot
