#pragma once

// Every query of another program's window may fail: the window can vanish
// between any two requests. GDK's default handler ends the process on such
// an error, so each foreign query runs inside one of these traps.

#include <gdk/gdkx.h>

namespace platform::gtk {

class XErrorTrap {
public:
    XErrorTrap() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
    ~XErrorTrap() {
        if (!popped_) gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Ends the trap; true when no request inside it failed.
    [[nodiscard]] bool Succeeded() {
        popped_ = true;
        return gdk_x11_display_error_trap_pop(gdk_display_get_default()) == 0;
    }

private:
    bool popped_ = false;
};

}  // namespace platform::gtk
