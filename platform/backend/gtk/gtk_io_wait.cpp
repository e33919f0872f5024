/*
 * Waits by running the default GLib main context, so GTK's callbacks can change what done() reads.
 */
#include "platform/backend/gtk/gtk_io_wait.h"

#include <glib.h>

namespace platform {

bool RunGtkUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    using SteadyClock = std::chrono::steady_clock;
    const auto end = SteadyClock::now() + deadline;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
        // A remainder under one millisecond truncates to zero and counts as passed.
        if (left <= 0) return false;
        // A timer of our own ends the blocking iteration at the deadline.
        bool fired = false;
        const guint timer = g_timeout_add(static_cast<guint>(left), [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        }, &fired);
        g_main_context_iteration(nullptr, TRUE);
        // A fired timer has already removed itself; an unfired one must go before `fired` leaves
        // scope.
        if (!fired) g_source_remove(timer);
    }
    return true;
}

}  // namespace platform
