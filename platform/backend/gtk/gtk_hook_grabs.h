#pragma once

// The low-level hooks' view of the whole desktop's input: passive,
// synchronous grabs on the root window. Each grabbed press freezes the
// device until it is decided: passed on (the layer forwards it: the server
// replays it to the program underneath) or swallowed (the layer did not
// forward it by the time it asks for the next event). A watchdog passes an
// event on by itself when no decision comes in time, so a stuck hook never
// freezes the desktop. Keys and buttons the window manager grabbed for
// itself are out of reach; the rest are grabbed one by one.

#include "platform/backend/backend.h"
#include "platform/backend/gtk/x_monitors.h"

#include <X11/Xlib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::gtk {

// True when `window` is one of ours or lies inside one (the focus child GDK uses).
bool IsOwnWindow(Display* display, Window window);

class HookGrabs {
public:
    explicit HookGrabs(Display* display);
    ~HookGrabs();
    HookGrabs(const HookGrabs&) = delete;
    HookGrabs& operator=(const HookGrabs&) = delete;

    bool SetKeyboard(bool grab);
    bool SetPointer(bool grab);
    // Takes the X events the grabs bring; true when `event` was one.
    bool Filter(const XEvent& event, const XMonitors& monitors, DWORD now, std::deque<BackendEvent>& out);
    void Forward(const BackendEvent& event);
    void Settle();

    static constexpr int kDecisionMilliseconds = 500;

private:
    void Release(int mode);
    void Watch();
    bool IsOwnFocus() const;

    Display* display_;
    bool keyboard_ = false;
    bool pointer_ = false;
    std::mutex mutex_;  // guards the pending decision, shared with the watchdog
    std::condition_variable changed_;
    bool pending_ = false;
    bool pendingKeyboard_ = false;
    Time pendingTime_ = CurrentTime;
    std::chrono::steady_clock::time_point pendingSince_;
    bool stopping_ = false;
    std::thread watchdog_;
};

}  // namespace platform::gtk
