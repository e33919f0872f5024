/*
 * Keeps timers as entries with an absolute due time in the calling thread's queue. Nothing fires
 * by itself: TakeDueTimer makes a WM_TIMER message when it is asked and an entry is due, and
 * NextTimerDeadline gives the time up to which a wait may last. SetTimer and KillTimer identify an
 * entry by its window and id together.
 */
#include "platform/win/timer.h"

#include "platform/win/clock.h"
#include "platform/win/error.h"
#include "platform/win/message_queue.h"

#include <algorithm>

namespace platform {

namespace {

std::uint64_t Now() { return CurrentClock().NowMilliseconds(); }

}  // namespace

bool TakeDueTimer(ThreadQueue& queue, HWND filter, bool remove, MSG& out) {
    const std::uint64_t now = Now();
    Timer* best = nullptr;
    for (auto& timer : queue.timers) {
        if (timer.due > now || !MatchesWindowFilter(timer.window, filter)) continue;
        // The longest overdue timer goes first, so one with a short period cannot starve the
        // others. On a tie the earlier entry wins.
        if (!best || timer.due < best->due) best = &timer;
    }
    if (!best) return false;
    out = MSG{};
    out.hwnd = best->window;
    out.message = WM_TIMER;
    out.wParam = best->id;
    out.lParam = reinterpret_cast<LPARAM>(best->procedure);
    out.time = static_cast<DWORD>(now);
    // Counts from now, not from the missed time: a period of 100 due at 1000 but taken at 1350 is
    // next due at 1450, with one message for the whole delay. Without remove the timer stays due
    // and is found again.
    if (remove) best->due = now + best->elapse;
    return true;
}

std::optional<std::uint64_t> NextTimerDeadline(ThreadQueue& queue, HWND filter) {
    std::optional<std::uint64_t> earliest;
    for (const auto& timer : queue.timers) {
        if (!MatchesWindowFilter(timer.window, filter)) continue;
        // The result may already lie in the past, when a timer is overdue.
        if (!earliest || timer.due < *earliest) earliest = timer.due;
    }
    return earliest;
}

void KillTimersOfWindow(ThreadQueue& queue, HWND window) {
    std::erase_if(queue.timers, [window](const Timer& t) { return t.window == window; });
}

}  // namespace platform

using namespace platform;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
    if (window && !LookupOwnWindow(window)) return 0;
    ThreadQueue& queue = CurrentQueue();
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    if (!window) {
        // Thread timers get ids of their own, never 0.
        do {
            // Skips 0 if the counter wraps, and ids still held by other timers without a window.
            id = ++queue.nextTimerId;
        } while (id == 0 || std::any_of(queue.timers.begin(), queue.timers.end(),
                                        [id](const Timer& t) { return !t.window && t.id == id; }));
    }
    const std::uint64_t due = Now() + elapse;
    for (auto& timer : queue.timers) {
        // Matches only window timers, since an id made above is not in use.
        if (timer.window == window && timer.id == id) {
            timer.elapse = elapse;
            timer.due = due;
            timer.procedure = procedure;
            return window ? (id ? id : 1) : id;
        }
    }
    queue.timers.push_back(Timer{window, id, elapse, due, procedure});
    // Windows returns a non-zero value for a window timer of id 0.
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    ThreadQueue& queue = CurrentQueue();
    auto it = std::find_if(queue.timers.begin(), queue.timers.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == queue.timers.end()) {
        // Tells a window that no longer exists from a timer that was never set or is already gone.
        SetLastError(window && !FindWindowNode(window) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    queue.timers.erase(it);
    return TRUE;
}
