#pragma once

// Per-thread state of the window system: the posted and input queues,
// messages sent from other threads, the quit flag, timers, and the input
// state (focus, activation, capture, key states) that Windows keeps per
// thread. Other threads reach a queue only through PostToThread and
// SendFromOtherThread, under the queue's lock.

#include "platform/win/message.h"
#include "platform/win/window_node.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

using TIMERPROC_ = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    std::uint64_t due = 0;
    TIMERPROC_ procedure = nullptr;
};

struct SentMessage {
    MSG message;
    LRESULT result = 0;
    bool done = false;
    std::mutex mutex;
    std::condition_variable doneSignal;
};

struct ThreadQueue {
    DWORD threadId = 0;

    // Under mutex (any thread).
    std::mutex mutex;
    std::condition_variable signal;  // for threads that wait without the backend
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;

    // Owner thread only.
    std::deque<MSG> input;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 0x7FF0;
    MSG current;           // the message being processed, for GetMessageTime and GetKeyState
    int sendDepth = 0;     // inside SendMessageW from another thread
    bool usesBackend = false;

    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    BYTE keyState[256] = {};  // GetKeyState: as of the message being processed
};

// The calling thread's queue, made on first use.
ThreadQueue& CurrentQueue();
// A thread's queue when it has one.
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);

// False with ERROR_NOT_ENOUGH_QUOTA when the queue is full.
bool PostToThread(DWORD threadId, const MSG& message);
// Adds an input message on the owner thread; mouse moves replace an
// unretrieved mouse move of the same window.
void QueueInput(ThreadQueue& queue, const MSG& message);
// Runs the messages other threads sent to this thread.
void ProcessSentMessages(ThreadQueue& queue);
// Forgets which thread drives the backend (a new backend was installed).
void ReleaseBackendClaim();
// Wakes whatever the thread waits in.
void WakeThread(ThreadQueue& queue);

// Windows of this thread that need WM_PAINT, and presenting finished areas.
HWND FindWindowToPaint(DWORD threadId, HWND filter);
void PresentAllDamage();

// Backend events turned into messages (input.cpp), for a retrieval with
// this window filter.
void PumpBackendEvents(ThreadQueue& queue, HWND filter = nullptr);

// Timers (timer.cpp).
bool TakeDueTimer(ThreadQueue& queue, HWND filter, bool remove, MSG& out);
std::optional<std::uint64_t> NextTimerDeadline(ThreadQueue& queue, HWND filter);
void KillTimersOfWindow(ThreadQueue& queue, HWND window);

// Forgets the posted and input messages of a window being destroyed: none
// can be retrieved any more, and a post left behind would hold back the
// input that waits for the queue to empty.
void DropMessagesOfWindow(ThreadQueue& queue, HWND window);

// True when a message for `hwnd` passes the window filter.
bool MatchesWindowFilter(HWND hwnd, HWND filter);

}  // namespace platform
