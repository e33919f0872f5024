#pragma once

// What the GTK backend keeps of one native window of ours.

#include "platform/backend/gtk/gtk_backend.h"

#include <gdk/gdkx.h>

#include <string>

namespace platform::gtk {

struct GtkBackend::Own {
    GtkBackend* backend = nullptr;
    NativeWindowId id = 0;
    NativeWindowSpec spec;
    GtkWidget* widget = nullptr;
    Window xid = None;
    GC gc = nullptr;
    RECT rect{};                       // layer coordinates, as last asked or reported
    bool visible = false;
    bool activateOnMap = false;
    bool awaitingMap = false;          // shown, not yet taken in by the window manager
    bool overrideRedirect = false;
    bool inputTransparent = false;
    bool alphaShaped = false;          // cut to its picture's visible pixels
    cairo_surface_t* shown = nullptr;  // what was presented, for exposures
    GtkIMContext* input = nullptr;
    std::wstring committed;            // text the input method gave during a key press
    bool inKeyPress = false;
    double scrollY = 0, scrollX = 0;   // smooth scrolling not yet a whole delta unit
    GdkCursor* cursor = nullptr;
    GdkGeometry limits{};              // the size limits last given to the window manager
    GdkWindowHints limitHints = static_cast<GdkWindowHints>(0);
};

}  // namespace platform::gtk
