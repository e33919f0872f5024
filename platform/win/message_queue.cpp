/*
 * Gives each thread a message queue and implements sending, posting, retrieving and dispatching on
 * top of it. A global registry maps thread ids to queues, so other threads can add to `posted` and
 * `sent` under the queue's mutex, while `input`, the quit flag and the current message are handled
 * without it and belong to the owning thread. Retrieve is the core of GetMessageW, PeekMessageW
 * and WaitMessage: it scans the sources in a fixed order and, if allowed to wait, sleeps in
 * WaitForWork and scans again. One thread at a time holds the claim on the backend, and it sleeps
 * there instead of on the queue's condition variable.
 */
#include "platform/win/message_queue.h"

#include "platform/win/clock.h"
#include "platform/win/error.h"

#include <atomic>
#include <chrono>
#include <map>

namespace platform {

namespace {

// The mutex guards the map alone; each queue has its own. Shared ownership lets a poster finish
// with a queue whose thread is just ending.
struct QueueRegistry {
    std::mutex mutex;
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

// Allocated once and never deleted, so a thread that ends during process shutdown can still lock
// it from ~QueueHolder.
QueueRegistry& Registry() {
    static QueueRegistry* registry = new QueueRegistry;
    return *registry;
}

// Removes the thread's queue when the thread ends.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue) return;
        auto& registry = Registry();
        std::lock_guard lock(registry.mutex);
        registry.queues.erase(queue->threadId);
    }
};

std::atomic<std::uint64_t> stallCount{0};
// Id of the thread that drives the backend; 0 means that nobody has claimed it.
std::atomic<DWORD> backendThread{0};

// Two zeros mean no range at all; otherwise both ends are included.
bool InRange(UINT message, UINT low, UINT high) {
    if (low == 0 && high == 0) return true;
    return message >= low && message <= high;
}

}  // namespace

// Makes and registers the queue on the thread's first call. Until then the thread cannot be posted
// to: PostToThread fails with ERROR_INVALID_THREAD_ID.
ThreadQueue& CurrentQueue() {
    thread_local QueueHolder holder;
    if (!holder.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        queue->threadId = CurrentThreadId();
        auto& registry = Registry();
        std::lock_guard lock(registry.mutex);
        registry.queues[queue->threadId] = queue;
        holder.queue = queue;
    }
    return *holder.queue;
}

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId) {
    auto& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.queues.find(threadId);
    return it == registry.queues.end() ? nullptr : it->second;
}

// The thread that drives the backend: the first one that makes a window
// or waits for messages.
void ClaimBackendForCurrentThread() {
    DWORD expected = 0;
    // The exchange succeeds just while the claim is free, so a later thread leaves the owner in
    // place and gets usesBackend false.
    backendThread.compare_exchange_strong(expected, CurrentThreadId());
    CurrentQueue().usesBackend = backendThread.load() == CurrentThreadId();
}

void ReleaseBackendClaim() { backendThread.store(0); }

// Waiting claims the backend only for a thread with windows, so a worker
// thread's loop never takes it from the user-interface thread.
void ClaimBackendIfWindowOwner() {
    ThreadQueue& queue = CurrentQueue();
    if (backendThread.load() == 0) {
        for (const NodePtr& node : OwnTopLevelWindows()) {
            if (node->threadId == queue.threadId) {
                ClaimBackendForCurrentThread();
                break;
            }
        }
    }
    // Refreshed on each call, because the claim may have been released or taken since the last
    // one.
    queue.usesBackend = backendThread.load() == queue.threadId;
}

// Must be called without queue.mutex held, as it locks it itself. The backend's thread may be
// asleep in the backend's Wait, where the condition variable cannot reach it, so that one is woken
// as well.
void WakeThread(ThreadQueue& queue) {
    {
        std::lock_guard lock(queue.mutex);
        queue.signal.notify_all();
    }
    if (backendThread.load() == queue.threadId) {
        WakeInstalledBackend();
    }
}

bool PostToThread(DWORD threadId, const MSG& message) {
    auto queue = QueueOfThread(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return false;
    }
    {
        // The limit check and the push share one lock, so several posters at once cannot exceed
        // the limit. The scope ends before WakeThread, which takes the same mutex.
        std::lock_guard lock(queue->mutex);
        if (queue->posted.size() >= kPostedMessageLimit) {
            SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            return false;
        }
        queue->posted.push_back(message);
    }
    WakeThread(*queue);
    return true;
}

// Consecutive moves over one window collapse into the newest, but a move never passes another
// message: move, move, press, move leaves three entries. No lock is taken, so this must run on the
// queue's own thread.
void QueueInput(ThreadQueue& queue, const MSG& message) {
    if (message.message == WM_MOUSEMOVE && !queue.input.empty()) {
        MSG& last = queue.input.back();
        if (last.message == WM_MOUSEMOVE && last.hwnd == message.hwnd) {
            last = message;
            return;
        }
    }
    // Input beyond the limit is dropped oldest-first, as a stuck program
    // on Windows loses input rather than memory.
    if (queue.input.size() >= kPostedMessageLimit) queue.input.pop_front();
    queue.input.push_back(message);
}

// Answers the senders waiting for this thread, oldest first, until none is left. The queue's mutex
// is released before the window procedure runs, since that may itself send, post or come back
// here.
void ProcessSentMessages(ThreadQueue& queue) {
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard lock(queue.mutex);
            if (queue.sent.empty()) return;
            sent = queue.sent.front();
            queue.sent.pop_front();
        }
        LRESULT result = 0;
        // If the window is gone the result stays 0, but the message is still marked done, so its
        // sender does not go on waiting.
        if (NodePtr node = FindWindowNode(sent->message.hwnd)) {
            ++queue.sendDepth;
            result = CallWindowNode(node, sent->message.message, sent->message.wParam, sent->message.lParam);
            --queue.sendDepth;
        }
        std::lock_guard lock(sent->mutex);
        sent->result = result;
        sent->done = true;
        sent->doneSignal.notify_all();
    }
}

// Sent messages are left in place, because a sender waits for each; ProcessSentMessages answers
// them with 0 once the window cannot be found.
void DropMessagesOfWindow(ThreadQueue& queue, HWND window) {
    const auto ofWindow = [window](const MSG& message) { return message.hwnd == window; };
    {
        std::lock_guard lock(queue.mutex);
        std::erase_if(queue.posted, ofWindow);
    }
    std::erase_if(queue.input, ofWindow);
}

bool MatchesWindowFilter(HWND hwnd, HWND filter) {
    if (!filter) return true;
    // The special filter -1 takes just messages without a window, such as those from
    // PostThreadMessageW.
    if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
    if (hwnd == filter) return true;
    NodePtr node = FindWindowNode(hwnd);
    NodePtr parent = FindWindowNode(filter);
    return node && parent && IsAncestorOf(parent.get(), node.get());
}

namespace {

// Takes the oldest message that passes both filters and leaves those it skips in their order.
// Without `remove` the same message is found again next time.
bool TakeFrom(std::deque<MSG>& messages, HWND filter, UINT low, UINT high, bool remove, MSG& out) {
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        if (!InRange(it->message, low, high) || !MatchesWindowFilter(it->hwnd, filter)) continue;
        out = *it;
        if (remove) messages.erase(it);
        return true;
    }
    return false;
}

bool TakePosted(ThreadQueue& queue, HWND filter, UINT low, UINT high, bool remove, MSG& out) {
    std::lock_guard lock(queue.mutex);
    return TakeFrom(queue.posted, filter, low, high, remove, out);
}

// Messages made on retrieval, such as WM_PAINT and WM_QUIT, carry no time of their own.
void StampMessage(MSG& message) {
    if (message.time == 0) message.time = GetTickCount();
}

// As on Windows, a pending quit is retrieved whatever message range the
// caller filters for: a loop that looks only for some messages still ends.
bool TakeQuit(ThreadQueue& queue, bool remove, MSG& out) {
    if (!queue.quitPosted) return false;
    out = MSG{};
    out.message = WM_QUIT;
    out.wParam = static_cast<WPARAM>(queue.quitCode);
    if (remove) queue.quitPosted = false;
    return true;
}

// Takes no `remove` flag because WM_PAINT is not stored: it is made anew as long as
// FindWindowToPaint reports a window.
bool TakePaint(ThreadQueue& queue, HWND filter, UINT low, UINT high, MSG& out) {
    if (!InRange(WM_PAINT, low, high)) return false;
    HWND window = FindWindowToPaint(queue.threadId, filter);
    if (!window) return false;
    out = MSG{};
    out.hwnd = window;
    out.message = WM_PAINT;
    return true;
}

// A sent message is always handled; a posted one counts only when the
// current filter would take it. A modal loop filtered to one window must not
// spin while a post for another window waits its turn.
bool AnythingFor(const ThreadQueue& queue, HWND filter, UINT low, UINT high) {
    // Reads `sent` and `posted`, so the caller must hold queue.mutex.
    if (!queue.sent.empty()) return true;
    for (const MSG& message : queue.posted) {
        if (InRange(message.message, low, high) && MatchesWindowFilter(message.hwnd, filter)) return true;
    }
    return false;
}

bool SomethingPending(ThreadQueue& queue, HWND filter, UINT low, UINT high) {
    std::lock_guard lock(queue.mutex);
    return AnythingFor(queue, filter, low, high);
}

// Blocks (in real time) at most `timeout` milliseconds for a post, a sent
// message or backend input; false when the time passed without any.
bool BlockFor(ThreadQueue& queue, HWND filter, UINT low, UINT high, std::optional<std::uint32_t> timeout) {
    // The backend's thread checks for messages first and then sleeps in the backend, where both
    // native events and WakeThread can end the wait.
    if (queue.usesBackend) {
        if (SomethingPending(queue, filter, low, high)) return true;
        return CurrentBackend().Wait(timeout);
    }
    std::unique_lock lock(queue.mutex);
    // As the wait's predicate this is checked before sleeping and after each wake, so an earlier
    // post is not missed and a post the filter refuses does not end the wait.
    auto ready = [&] { return AnythingFor(queue, filter, low, high); };
    if (!timeout) {
        queue.signal.wait(lock, ready);
        return true;
    }
    return queue.signal.wait_for(lock, std::chrono::milliseconds(*timeout), ready);
}

// Waits for something to retrieve; true when the wait stalled under a
// virtual clock with nothing that could ever arrive.
bool WaitForWork(ThreadQueue& queue, HWND filter, UINT low, UINT high) {
    // Damage is presented before the thread sleeps, or the last drawing would stay unshown until
    // something woke it.
    if (queue.usesBackend) PresentAllDamage();
    Clock& clock = CurrentClock();
    std::optional<std::uint64_t> deadline;
    // A timer the range excludes could not be retrieved, so its deadline must not end the wait, or
    // the caller would spin.
    if (InRange(WM_TIMER, low, high)) deadline = NextTimerDeadline(queue, filter);
    if (deadline) {
        const std::uint64_t now = clock.NowMilliseconds();
        if (*deadline <= now) return false;
        if (clock.IsVirtual()) {
            // Time jumps straight to the deadline: at 100 with a timer due at 116 the clock moves
            // on by 16, and the next scan finds the timer due. If a message is pending the clock
            // stays, so the message is delivered first. The cast needs IsVirtual to be true for
            // VirtualClock alone.
            if (!SomethingPending(queue, filter, low, high)) static_cast<VirtualClock&>(clock).Advance(*deadline - now);
            return false;
        }
        // Clamped before narrowing, so a distant deadline does not wrap to a short wait; the loop
        // simply waits again.
        BlockFor(queue, filter, low, high, static_cast<std::uint32_t>(std::min<std::uint64_t>(*deadline - now, 0x7FFFFFFF)));
        return false;
    }
    if (!clock.IsVirtual()) {
        BlockFor(queue, filter, low, high, std::nullopt);
        return false;
    }
    const std::uint32_t limit = CurrentBackend().StallLimitMilliseconds();
    // Under a virtual clock without a timer, just a post, a sent message or a backend event can
    // end the wait, so passing the limit counts as a stall.
    if (BlockFor(queue, filter, low, high, limit)) return false;
    ++stallCount;
    return true;
}

// Stalled is kept apart from None because GetMessageW turns it into WM_QUIT.
enum class Found { None, Message, Stalled };

// The order of the steps is the retrieval priority, and each wake starts again at the top, so a
// message that came during the wait still takes its proper place. Sent messages are answered even
// when the caller just peeks, since their senders are blocked. The wait itself returns no message;
// it is the next scan that finds one.
Found Retrieve(ThreadQueue& queue, MSG& out, HWND filter, UINT low, UINT high, bool remove, bool wait) {
    for (;;) {
        ProcessSentMessages(queue);
        if (queue.usesBackend) PumpBackendEvents(queue, filter);
        if (TakePosted(queue, filter, low, high, remove, out)) return Found::Message;
        if (TakeFrom(queue.input, filter, low, high, remove, out)) return Found::Message;
        if (TakeQuit(queue, remove, out)) return Found::Message;
        if (TakePaint(queue, filter, low, high, out)) return Found::Message;
        if (InRange(WM_TIMER, low, high) && TakeDueTimer(queue, filter, remove, out)) return Found::Message;
        if (!wait) {
            // A loop built on PeekMessageW may never reach WaitForWork, so its damage is presented
            // here when nothing is left to take.
            if (queue.usesBackend) PresentAllDamage();
            return Found::None;
        }
        if (WaitForWork(queue, filter, low, high)) return Found::Stalled;
    }
}

bool CheckFilter(HWND filter) {
    if (!filter || filter == reinterpret_cast<HWND>(-1)) return true;
    return LookupOwnWindow(filter) != nullptr;
}

// Fills in a missing time and position and keeps a copy for GetMessageTime and GetMessagePos. A
// position of (0, 0) is treated as not set.
void Remember(ThreadQueue& queue, MSG& message) {
    StampMessage(message);
    if (message.pt.x == 0 && message.pt.y == 0 && queue.usesBackend) {
        message.pt = CurrentBackend().CursorPosition();
    }
    queue.current = message;
}

}  // namespace

std::uint64_t MessageWaitStalls() { return stallCount.load(); }

}  // namespace platform

using namespace platform;

namespace platform {
void NoteKeyMessageRetrieved(ThreadQueue& queue, const MSG& message);  // input.cpp
}

BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!CheckFilter(window)) return -1;
    // Must come before Retrieve, which reads usesBackend to decide whether to pump the backend.
    ClaimBackendIfWindowOwner();
    ThreadQueue& queue = CurrentQueue();
    const Found found = Retrieve(queue, *message, window, filterMin, filterMax, true, true);
    // The stall's WM_QUIT skips Remember, so GetMessageTime and GetMessagePos still describe the
    // previous message.
    if (found == Found::Stalled) {
        *message = MSG{};
        message->message = WM_QUIT;
        return 0;
    }
    Remember(queue, *message);
    NoteKeyMessageRetrieved(queue, *message);
    return message->message == WM_QUIT ? 0 : 1;
}

BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!CheckFilter(window)) return FALSE;
    ClaimBackendIfWindowOwner();
    ThreadQueue& queue = CurrentQueue();
    const bool take = (remove & PM_REMOVE) != 0;
    if (Retrieve(queue, *message, window, filterMin, filterMax, take, false) != Found::Message) return FALSE;
    // A message left in the queue will be retrieved again, so its effects wait until it is
    // removed; otherwise one press of Caps Lock would toggle the key twice.
    if (take) {
        Remember(queue, *message);
        NoteKeyMessageRetrieved(queue, *message);
    }
    return TRUE;
}

BOOL WaitMessage() {
    ClaimBackendIfWindowOwner();
    ThreadQueue& queue = CurrentQueue();
    MSG message;
    // Looks without removing or blocking, so whatever is ready stays for the caller's next
    // GetMessageW or PeekMessageW.
    if (Retrieve(queue, message, nullptr, 0, 0, false, false) == Found::Message) return TRUE;
    WaitForWork(queue, nullptr, 0, 0);
    return TRUE;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG posted;
    posted.hwnd = window;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    posted.time = GetTickCount();
    // Without a window the message goes to the calling thread's own queue, as with
    // PostThreadMessageW.
    if (!window) return PostToThread(CurrentThreadId(), posted) ? TRUE : FALSE;
    NodePtr node = LookupWindow(window);
    if (!node || node->foreign || node->destroyed) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The queue is that of the thread owning the window, which need not be the caller's.
    return PostToThread(node->threadId, posted) ? TRUE : FALSE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG posted;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    posted.time = GetTickCount();
    return PostToThread(threadId, posted) ? TRUE : FALSE;
}

// Sets a flag instead of queuing a message, so posted messages and input are retrieved first. A
// second call before retrieval just replaces the exit code.
void PostQuitMessage(int exitCode) {
    ThreadQueue& queue = CurrentQueue();
    queue.quitPosted = true;
    queue.quitCode = exitCode;
}

namespace {

LRESULT SendAcrossThreads(const NodePtr& node, UINT message, WPARAM wParam, LPARAM lParam) {
    ThreadQueue& own = CurrentQueue();  // made first: the receiver may send back at once
    auto target = QueueOfThread(node->threadId);
    if (!target) return 0;
    // Shared by both threads: if the sender gives up below, the receiver can still write its
    // result into a live object.
    auto sent = std::make_shared<SentMessage>();
    sent->message.hwnd = node->handle;
    sent->message.message = message;
    sent->message.wParam = wParam;
    sent->message.lParam = lParam;
    {
        std::lock_guard lock(target->mutex);
        target->sent.push_back(sent);
    }
    WakeThread(*target);
    // While it waits, the sender answers what is sent to it (two threads
    // sending to each other must not deadlock), and checks now and then
    // that the window still exists, so it never waits for a thread that
    // is gone.
    for (int slice = 0;; ++slice) {
        {
            std::unique_lock lock(sent->mutex);
            if (sent->doneSignal.wait_for(lock, std::chrono::milliseconds(5), [&] { return sent->done; })) break;
        }
        ProcessSentMessages(own);
        // Each slice waits 5 ms, so the window and its thread are looked up about every 100 ms; if
        // either is gone the send returns 0.
        if (slice % 20 == 19 && (!FindWindowNode(node->handle) || !QueueOfThread(node->threadId))) return 0;
    }
    std::lock_guard lock(sent->mutex);
    return sent->result;
}

}  // namespace

namespace platform {
// On the window's own thread this is a plain call that bypasses the queue and leaves sendDepth
// alone, so InSendMessage does not count it.
LRESULT SendToNode(const NodePtr& node, UINT message, WPARAM wParam, LPARAM lParam) {
    if (node->threadId != CurrentThreadId()) return SendAcrossThreads(node, message, wParam, lParam);
    return CallWindowNode(node, message, wParam, lParam);
}
}  // namespace platform

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    NodePtr node = LookupWindow(window);
    if (!node) return 0;
    // Windows of other programs and the desktop have no procedure to call here, so the send
    // answers 0.
    if (node->foreign || node.get() == DesktopNode().get()) return 0;
    return SendToNode(node, message, wParam, lParam);
}

namespace platform {
void NoteWindowPainted(HWND window);
bool WasPaintedSince(HWND window, std::uint64_t mark);
std::uint64_t PaintMark();
void ValidateWholeWindow(const NodePtr& node);
}

LRESULT DispatchMessageW(const MSG* message) {
    if (!message) return 0;
    // A WM_TIMER with an lParam carries the address of its callback, which is called instead of
    // the window procedure and needs no window.
    if (message->message == WM_TIMER && message->lParam) {
        auto procedure = reinterpret_cast<TIMERPROC_>(message->lParam);
        procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
    }
    if (!message->hwnd) return 0;
    NodePtr node = LookupOwnWindow(message->hwnd);
    if (!node) return 0;
    if (message->message != WM_PAINT) return CallWindowNode(node, message->message, message->wParam, message->lParam);
    // A handler that never begins painting would get WM_PAINT forever;
    // the area counts as painted once it had its chance.
    const std::uint64_t mark = PaintMark();
    const LRESULT result = CallWindowNode(node, WM_PAINT, message->wParam, message->lParam);
    // The handler may have destroyed the window; `node` keeps the object alive, so the flag can
    // still be read.
    if (!node->destroyed && !WasPaintedSince(node->handle, mark)) ValidateWholeWindow(node);
    return result;
}

DWORD GetMessageTime() { return CurrentQueue().current.time; }

DWORD GetMessagePos() {
    const POINT p = CurrentQueue().current.pt;
    // x goes into the low word and y into the high one: (10, 20) gives 0x0014000A.
    return static_cast<DWORD>(MAKELPARAM(p.x, p.y));
}

// A depth and not a flag, because a handler may answer further sent messages while it is itself
// waiting for a send.
BOOL InSendMessage() { return CurrentQueue().sendDepth > 0 ? TRUE : FALSE; }
