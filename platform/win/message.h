#pragma once

// The thread's message queue: sending, posting, retrieving and
// dispatching.
//
// Retrieval order, as on Windows: messages sent from other threads, then
// posted messages, then input, then WM_PAINT for an invalid window, then
// WM_TIMER. PostMessageW and PostThreadMessageW may be called from any
// thread; they wake the thread's wait. A queue holds at most
// kPostedMessageLimit posted messages: beyond that a post fails with
// ERROR_NOT_ENOUGH_QUOTA instead of growing without bound, so a post is
// either queued or reported, never dropped silently.
//
// Waiting (GetMessageW, WaitMessage) reads the clock of clock.h. Under the
// real clock it blocks in the backend until an event, a post or the next
// timer deadline. Under a virtual clock it never blocks for real time while
// a timer is pending: it moves the virtual clock forward to the earliest
// deadline and delivers that timer. With nothing pending at all it blocks
// for a post from another thread, at most the backend's stall limit; when
// that passes (a test waiting for something that can never come) the wait
// ends with WM_QUIT, so a broken test fails instead of hanging, and
// platform::MessageWaitStalls() counts it.

#include "platform/win/message_ids.h"
#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
    DWORD lPrivate = 0;  // the layer's: the character a key produces, plus one
};
using LPMSG = MSG*;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

constexpr DWORD ERROR_NOT_ENOUGH_QUOTA = 1816;
constexpr DWORD ERROR_MESSAGE_SYNC_ONLY = 1159;

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Filters: a window (and its descendants), (HWND)-1 for thread messages
// only, null for all; a message range, both 0 for all. A pending WM_QUIT
// is returned whatever the range, once no posted message or input the
// filters take is left; it stays pending until retrieved, so a modal loop
// started while one is pending ends at once (and posts it again for the
// loop outside it). Returns 0 for WM_QUIT, -1 for a window filter that is
// not a window of this thread.
BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
BOOL WaitMessage();
// Posts WM_CHAR (WM_SYSCHAR with Alt) for a key message that produces a character.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
DWORD GetMessageTime();
DWORD GetMessagePos();
BOOL InSendMessage();

namespace platform {

inline constexpr std::size_t kPostedMessageLimit = 10000;

// How many message waits ended because nothing could ever arrive.
std::uint64_t MessageWaitStalls();

}  // namespace platform
