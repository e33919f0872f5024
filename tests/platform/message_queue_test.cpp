/*
 * Checks how a thread's message queue orders, filters, waits and fails, using the fixture's
 * windows and virtual clock. Posted messages are retrieved ahead of a pending quit and of timers.
 * When nothing else is waiting, GetMessageW moves the virtual clock on to the next timer, so the
 * timer tests need no real time. The thread tests cover both ways across: a post wakes the
 * receiver and returns at once, while a sent message runs on the window's own thread and blocks
 * the sender until it is answered.
 */
#include "support/headless_fixture.h"

#include "platform/win/error.h"
#include "platform/win/timer.h"

#include <atomic>
#include <thread>

using headless::HeadlessTest;

namespace {

using MessageQueueTest = HeadlessTest;

TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndFiltersSelectThem) {
    HWND a = MakeWindow(WS_OVERLAPPEDWINDOW);
    HWND b = MakeWindow(WS_OVERLAPPEDWINDOW);
    HWND child = MakeWindow(WS_CHILD, a);
    // The message for b is posted first, but a filter on a passes over it and takes the child's
    // and then a's in posting order. What a filter skips stays queued, so b's message is the one
    // left at the end.
    PostMessageW(b, WM_APP + 1, 1, 0);
    PostMessageW(child, WM_APP + 2, 2, 0);
    PostMessageW(a, WM_APP + 3, 3, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_APP + 4, 4, 0);

    MSG m;
    // A window filter takes the window's own messages and its children's.
    ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP + 2u);
    ASSERT_TRUE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP + 3u);
    EXPECT_FALSE(PeekMessageW(&m, a, 0, 0, PM_REMOVE));
    // (HWND)-1 takes thread messages only.
    ASSERT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP + 4u);
    EXPECT_EQ(m.hwnd, nullptr);
    // A range filter; PM_NOREMOVE leaves it queued.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_APP + 2, WM_APP + 3, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_APP, WM_APP + 1, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP + 1u);
    EXPECT_EQ(m.hwnd, b);
}

TEST_F(MessageQueueTest, QuitEndsGetMessageAfterPostedMessages) {
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW);
    PostMessageW(w, WM_APP, 0, 0);
    PostQuitMessage(3);
    MSG m;
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_APP));
    // WM_QUIT makes GetMessageW return 0 and carries the exit code in wParam, which ends a loop
    // that runs while the result is above 0.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageQueueTest, APendingQuitIsRetrievedWhateverTheRangeAndOnlyOnce) {
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW);
    struct Case {
        const char* name;
        UINT low, high;
    };
    const Case cases[] = {{"everything", 0, 0}, {"keys only", WM_KEYFIRST, WM_KEYLAST}, {"one message", WM_APP, WM_APP}};
    for (const Case& c : cases) {
        // Quit is asked for before the post, yet in the unfiltered case the post comes out first:
        // quit is a pending state of the queue, not an entry in line.
        PostQuitMessage(4);
        PostMessageW(w, WM_APP + 7, 0, 0);  // outside every range but the first
        MSG m;
        // Looking does not take it; a posted message the range takes goes first.
        ASSERT_TRUE(PeekMessageW(&m, nullptr, c.low, c.high, PM_NOREMOVE)) << c.name;
        if (c.low == 0) {
            EXPECT_EQ(m.message, WM_APP + 7u) << c.name;
            ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
        }
        EXPECT_EQ(GetMessageW(&m, nullptr, c.low, c.high), 0) << c.name;
        EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT)) << c.name;
        EXPECT_EQ(m.wParam, 4u) << c.name;
        EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << c.name << ": retrieved once";
        // Drains the post that the narrow ranges left, which would otherwise show up in the next
        // case.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

TEST_F(MessageQueueTest, GetMessageWithAStaleWindowFilterReturnsMinusOne) {
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW);
    DestroyWindow(w);
    MSG m;
    // -1 counts as true in C++, so a loop that tests the bare result would go on after a failed
    // call; this is why the loops here compare with > 0.
    EXPECT_EQ(GetMessageW(&m, w, 0, 0), -1);
}

TEST_F(MessageQueueTest, ModalLoopsNestInsideAWindowProcedure) {
    HWND outer = MakeWindow(WS_OVERLAPPEDWINDOW);
    HWND inner = MakeWindow(WS_OVERLAPPEDWINDOW);
    std::vector<std::string> trace;
    // One handler plays both windows. WM_APP on outer starts a loop filtered to inner; the inner
    // message posts to outer and destroys inner, which ends the nested loop. The post to outer
    // does not match that filter, so Pump delivers it after the first handler has returned, and
    // "outer later" comes last.
    Handle([&](HWND w, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (w == outer && msg == WM_APP) {
            trace.push_back("outer begins");
            PostMessageW(inner, WM_APP + 1, 0, 0);
            MSG m;
            while (IsWindow(inner) && GetMessageW(&m, inner, 0, 0) > 0) DispatchMessageW(&m);
            trace.push_back("outer ends");
            return 0;
        }
        if (w == inner && msg == WM_APP + 1) {
            trace.push_back("inner " + std::to_string(wp));
            PostMessageW(outer, WM_APP + 5, 0, 0);  // waits for the outer loop
            DestroyWindow(inner);
            return 0;
        }
        if (w == outer && msg == WM_APP + 5) trace.push_back("outer later");
        return std::nullopt;
    });
    PostMessageW(outer, WM_APP, 0, 0);
    Pump();
    const std::vector<std::string> expected = {"outer begins", "inner 0", "outer ends", "outer later"};
    EXPECT_EQ(trace, expected);
}

TEST_F(MessageQueueTest, TimersFireOnTheVirtualClockWithoutRealWaiting) {
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW);
    ASSERT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
    ASSERT_EQ(SetTimer(w, 2, 250, nullptr), 2u);
    const auto start = clock_.clock.NowMilliseconds();
    std::vector<std::pair<UINT_PTR, std::uint64_t>> fired;
    MSG m;
    // Periods of 100 and 250 are due at 100, 200, 250, 300 and 400, so the first five messages
    // include a single one from timer 2. The times are exact because the wait moves the clock
    // straight to the next due time.
    while (fired.size() < 5 && GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_TIMER) fired.emplace_back(m.wParam, clock_.clock.NowMilliseconds() - start);
        DispatchMessageW(&m);
    }
    const std::vector<std::pair<UINT_PTR, std::uint64_t>> expected = {{1, 100}, {1, 200}, {2, 250}, {1, 300}, {1, 400}};
    EXPECT_EQ(fired, expected);
    EXPECT_TRUE(KillTimer(w, 1));
    EXPECT_FALSE(KillTimer(w, 1));
}

TEST_F(MessageQueueTest, ALoopFilteredToOneWindowWaitsPastPostsForAnother) {
    HWND modal = MakeWindow(WS_OVERLAPPEDWINDOW);
    HWND other = MakeWindow(WS_OVERLAPPEDWINDOW);
    PostMessageW(other, WM_APP, 0, 0);
    ASSERT_EQ(SetTimer(modal, 1, 100, nullptr), 1u);
    const auto start = clock_.clock.NowMilliseconds();
    MSG m;
    // The post for the other window must not keep the wait from moving the
    // clock on to the modal window's timer (it spun forever before).
    ASSERT_GT(GetMessageW(&m, modal, 0, 0), 0);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(clock_.clock.NowMilliseconds() - start, 100u);
    ASSERT_TRUE(PeekMessageW(&m, other, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_APP));
}

TEST_F(MessageQueueTest, TimerMessagesWaitForEverythingElseAndDoNotPileUp) {
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW);
    SetTimer(w, 7, 10, nullptr);
    // With a period of 10, advancing 1000 passes 100 due times. They collapse into one WM_TIMER,
    // which still comes after the message posted later.
    clock_.clock.Advance(1000);  // a hundred periods late
    PostMessageW(w, WM_APP, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_APP));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) << "a late timer fires once";
}

TEST_F(MessageQueueTest, TimerProcedureRunsOnDispatchAndDestroyKillsWindowTimers) {
    // A lambda passed as a timer procedure cannot capture, so the count is static; it is reset
    // because a static keeps its value if the test runs again.
    static int calls = 0;
    calls = 0;
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW);
    // With no window the requested id 0 is ignored and a new one is returned, which KillTimer
    // needs later.
    const UINT_PTR threadTimer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
    EXPECT_NE(threadTimer, 0u);
    SetTimer(w, 3, 50, nullptr);
    clock_.clock.Advance(60);
    Pump();
    EXPECT_EQ(calls, 1);
    DestroyWindow(w);
    KillTimer(nullptr, threadTimer);
    // Two steps of 60 make 120, past the second due time of both timers, so one that was still
    // alive would show a message.
    clock_.clock.Advance(60);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(SetTimer(w, 1, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(MessageQueueTest, PostsFromOtherThreadsWakeTheWaitAndNoneIsLost) {
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                if (!PostMessageW(w, WM_APP, static_cast<WPARAM>(t), i)) ++failures;
            }
        });
    }
    // The next number expected from each sender: wParam names the sender and lParam counts its
    // posts from 0. Just the receiving thread touches this, so it needs no lock.
    std::vector<int> next(kThreads, 0);
    int received = 0;
    MSG m;
    while (received < kThreads * kPerThread && GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (m.message != WM_APP) continue;
        // Each sender's posts arrive in the order it made them.
        EXPECT_EQ(m.lParam, next[m.wParam]++);
        ++received;
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(received, kThreads * kPerThread);
    // No wait was ended by the stall limit, so a post woke the receiver each time it had to wait.
    EXPECT_EQ(platform::MessageWaitStalls(), 0u);
}

TEST_F(MessageQueueTest, ThreadMessagesReachAWorkerThreadsLoop) {
    std::atomic<DWORD> workerId{0};
    std::atomic<int> sum{0};
    std::thread worker([&] {
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue, as on Windows
        // The id is published after the queue exists. Posting to a thread without a queue fails,
        // so with the two lines swapped the first post could be lost.
        workerId = GetCurrentThreadId();
        while (GetMessageW(&m, nullptr, 0, 0) > 0) sum += static_cast<int>(m.wParam);
    });
    while (!workerId) std::this_thread::yield();
    EXPECT_TRUE(PostThreadMessageW(workerId, WM_APP, 5, 0));
    EXPECT_TRUE(PostThreadMessageW(workerId, WM_APP, 6, 0));
    EXPECT_TRUE(PostThreadMessageW(workerId, WM_QUIT, 0, 0));
    worker.join();
    EXPECT_EQ(sum.load(), 11);
    EXPECT_FALSE(PostThreadMessageW(workerId, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(MessageQueueTest, SendMessageFromAnotherThreadRunsOnTheWindowsThread) {
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW);
    const DWORD uiThread = GetCurrentThreadId();
    DWORD ranOn = 0;
    Handle([&](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_APP + 9) return std::nullopt;
        ranOn = GetCurrentThreadId();
        PostQuitMessage(0);
        return static_cast<LRESULT>(wp * 2);
    });
    LRESULT answer = 0;
    // SendMessageW blocks until the window's thread handles the message while retrieving, so the
    // loop must run before the join. The handler doubles 21, and 42 comes back as the result.
    std::thread sender([&] { answer = SendMessageW(w, WM_APP + 9, 21, 0); });
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    sender.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(ranOn, uiThread);
}

TEST_F(MessageQueueTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    HWND ui = MakeWindow(WS_OVERLAPPEDWINDOW);
    std::atomic<HWND> workerWindow{nullptr};
    // Both windows use this handler, on their own threads. The worker sends 4 to ui, whose answer
    // needs WM_APP + 21 from the worker. The worker serves that while blocked in its own
    // SendMessageW: 4 * 10 = 40, and adding 1 makes 41.
    Handle([&](HWND w, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_APP + 20 && w == ui) {
            // Answering needs the worker, which is itself waiting for this answer.
            const LRESULT inner = SendMessageW(workerWindow.load(), WM_APP + 21, wp, 0);
            PostQuitMessage(0);
            return inner + 1;
        }
        if (msg == WM_APP + 21) return static_cast<LRESULT>(wp * 10);
        return std::nullopt;
    });
    LRESULT answer = 0;
    std::thread worker([&] {
        HWND own = MakeWindow(WS_POPUP, HWND_MESSAGE);
        // Must be stored before the send, because the ui handler reads it to reach back.
        workerWindow = own;
        answer = SendMessageW(ui, WM_APP + 20, 4, 0);
        DestroyWindow(own);
    });
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    worker.join();
    EXPECT_EQ(answer, 41);
}

TEST_F(MessageQueueTest, AWaitForWhatCanNeverArriveEndsInsteadOfHanging) {
    backend_->SetStallLimit(20);
    const auto before = platform::MessageWaitStalls();
    MSG m;
    // No message, timer or other thread can end this wait. Once the stall limit is reached the
    // call returns 0 with WM_QUIT, as after a real quit, so a caller's loop would end too.
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(platform::MessageWaitStalls(), before + 1);
}

TEST_F(MessageQueueTest, APostToAFullQueueFailsVisibly) {
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW);
    std::size_t accepted = 0;
    // Ten attempts go beyond the limit with nothing retrieved meanwhile, so those ten fail. The
    // last attempt is one of them, which leaves its error code to be read below.
    for (std::size_t i = 0; i < platform::kPostedMessageLimit + 10; ++i) {
        if (PostMessageW(w, WM_APP, 0, 0)) ++accepted;
    }
    EXPECT_EQ(accepted, platform::kPostedMessageLimit);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
}

}  // namespace
