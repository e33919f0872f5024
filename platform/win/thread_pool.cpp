/*
 * Runs queued callbacks on worker threads that are started on demand and kept until the pool is
 * destroyed. Queue appends an item, adds a thread if too few are idle, and wakes one worker; Work
 * takes items from the front and runs them with the mutex released. The queue and both counters
 * change only under that mutex, which lets WaitIdle tell when everything is done.
 */
#include "platform/win/thread_pool.h"

#include "platform/win/error.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

class ThreadPool {
public:
    ~ThreadPool() {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex so that a worker about to sleep cannot miss the wake-up that
            // follows.
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    bool Queue(LPTHREAD_START_ROUTINE function, LPVOID context, bool longFunction) {
        std::lock_guard lock(mutex_);
        items_.push_back({function, context});
        const std::size_t wanted = longFunction ? kMaximumThreads : kUsualThreads;
        // With 4 threads all busy, an ordinary item waits its turn, while a long one starts a
        // fifth thread, up to 16.
        if (idle_ < items_.size() && threads_.size() < wanted) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // Existing threads will get to the item, so a failed start matters only when there
                // are none. The mutex is still held, so the last item is the one just added.
                if (threads_.empty()) {
                    items_.pop_back();
                    return false;
                }
            }
        }
        work_.notify_one();
        return true;
    }

    // Must not be called from a work item, which counts as running and would wait for itself.
    void WaitIdle() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return items_.empty() && running_ == 0; });
    }

private:
    static constexpr std::size_t kUsualThreads = 4;
    static constexpr std::size_t kMaximumThreads = 16;

    struct Item {
        LPTHREAD_START_ROUTINE function;
        LPVOID context;
    };

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            work_.wait(lock, [&] { return stopping_ || !items_.empty(); });
            --idle_;
            if (items_.empty()) return;  // stopping, and nothing left to run
            const Item item = items_.front();
            items_.pop_front();
            ++running_;
            // Released during the call so that other workers can proceed and the item can queue
            // more work.
            lock.unlock();
            item.function(item.context);
            lock.lock();
            --running_;
            if (items_.empty() && running_ == 0) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Item> items_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    std::size_t running_ = 0;
    bool stopping_ = false;
};

ThreadPool& Pool() {
    static ThreadPool pool;
    return pool;
}

}  // namespace

void WaitForQueuedWorkItems() { Pool().WaitIdle(); }

}  // namespace platform

BOOL QueueUserWorkItem(LPTHREAD_START_ROUTINE function, LPVOID context, ULONG flags) {
    if (!function) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!platform::Pool().Queue(function, context, (flags & WT_EXECUTELONGFUNCTION) != 0)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}
