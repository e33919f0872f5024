#pragma once

// The copy job of a saved picture: on a pool thread, the written file is
// copied under a unique name into the downloads folder (or onto the
// Desktop), and the frame hears the outcome through
// frame_commands::kSaveJobDoneMessage.
//
// The message carries the job's number, never a pointer: the frame takes
// back only the job it started, so a stray or forged message finds
// nothing, and a job whose frame is gone frees its own context.

#include "platform/win/types.h"
#include "services/browser_launch.h"

#include <functional>
#include <memory>
#include <string>

enum SaveJobResult : int {
    kSaveJobFailed = 0,
    kSaveJobCopied = 1,
    kSaveJobRunLater = 2,
};

struct SaveContext {
    HWND window = nullptr;       // receives the message that the job is done
    std::wstring sourcePath;     // the written picture
    std::wstring targetFolder;   // the downloads folder; empty means the Desktop
    int action = kBrowserUpload;
    int result = kSaveJobFailed;
    std::wstring resultPath;     // the copy; empty until one was made
};

// The copy itself, on whatever thread calls it: sets result and resultPath.
void RunSaveJob(SaveContext& context);

// The frame's one running copy job. One at a time: a second Start while a
// job runs is refused. Used on the user-interface thread only.
class SaveJobSlot {
public:
    // Runs `work` somewhere else and later; false when it could not be queued.
    using Runner = std::function<bool(std::function<void()> work)>;

    explicit SaveJobSlot(Runner runner = RunOnThreadPool);
    SaveJobSlot(const SaveJobSlot&) = delete;
    SaveJobSlot& operator=(const SaveJobSlot&) = delete;

    // For tests that hold jobs back; only while none runs.
    void SetRunner(Runner runner) {
        if (!Busy()) runner_ = std::move(runner);
    }

    bool Busy() const { return running_ != nullptr; }
    // Queues the job; false, with nothing started, when one runs already or
    // the pool refused it.
    [[nodiscard]] bool Start(std::shared_ptr<SaveContext> context);
    // The finished job named by the message's wParam; null for any other
    // number (a stray message, or a job already taken).
    std::shared_ptr<SaveContext> Finish(WPARAM jobNumber);

    // Queues on the system pool as a long function.
    static bool RunOnThreadPool(std::function<void()> work);

private:
    Runner runner_;
    std::shared_ptr<SaveContext> running_;
    WPARAM runningNumber_ = 0;
    WPARAM lastNumber_ = 0;
};
