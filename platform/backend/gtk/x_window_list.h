#pragma once

// Every top-level window on the screen in true stacking order, top first:
// the window manager's clients (with their frames) and the override-redirect
// windows such as menus, tooltips and our own overlay. The requests for all
// windows go out together and their answers are collected afterwards, so
// a list costs a few round trips, not a few per window; a window that
// vanishes in the middle simply drops out. Other programs' windows are only
// read, never changed.

#include "platform/backend/backend.h"

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::gtk {

struct XWindowEntry {
    Window client = None;       // the window whose properties count
    Window topLevel = None;     // its ancestor just below the root (the frame)
    RECT rect{};                // root coordinates, frame included
    RECT frameBounds{};         // without invisible borders and shadows
    std::string title;          // UTF-8
    std::string className;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    bool overrideRedirect = false;
    DWORD processId = 0;
};

class XWindowList {
public:
    explicit XWindowList(Display* display);
    ~XWindowList();
    XWindowList(const XWindowList&) = delete;
    XWindowList& operator=(const XWindowList&) = delete;

    std::vector<XWindowEntry> List();
    // One window of that list by its id (a managed client, or an
    // override-redirect window below the root), asked about alone: a few
    // round trips however many windows there are. Nothing when it is gone
    // or not in the list.
    std::optional<XWindowEntry> Query(Window window);

private:
    struct Atoms;
    // Interned once: every list would otherwise wait for a dozen round trips.
    const Atoms& AtomsOf();
    std::vector<XWindowEntry> Describe(const std::vector<std::pair<Window, Window>>& windows);

    Display* display_;
    std::unique_ptr<Atoms> atoms_;
};

}  // namespace platform::gtk
