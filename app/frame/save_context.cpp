#include "app/frame/save_context.h"

#include "app/frame/frame_commands.h"

#include "platform/win/message.h"
#include "platform/win/shell.h"
#include "platform/win/thread_pool.h"
#include "services/file_helpers.h"
#include "services/known_folders.h"

#include <utility>

namespace {

// The pool's work item: runs the job it was given and frees it.
DWORD SaveJobThreadProc(LPVOID parameter) {
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
    (*work)();
    return 0;
}

// The Desktop of a fresh account may not exist yet; it is made as the
// user directories are, rather than fail the copy that belongs there.
std::wstring DesktopFolderMadeIfMissing() {
    const std::wstring folder = GetDesktopFolder();
    if (folder.empty()) return folder;
    const int made = SHCreateDirectory(nullptr, folder.c_str());
    return made == ERROR_SUCCESS || made == ERROR_ALREADY_EXISTS ? folder : std::wstring();
}

}  // namespace

void RunSaveJob(SaveContext& context) {
    context.result = kSaveJobFailed;
    const std::wstring folder = context.targetFolder.empty() ? DesktopFolderMadeIfMissing() : context.targetFolder;
    if (folder.empty() || context.sourcePath.empty()) return;
    std::wstring written;
    if (!CopyFileWithUniqueName(context.sourcePath, folder, written)) return;
    context.resultPath = written;
    context.result = kSaveJobCopied;
}

SaveJobSlot::SaveJobSlot(Runner runner) : runner_(std::move(runner)) {}

bool SaveJobSlot::Start(std::shared_ptr<SaveContext> context) {
    if (Busy() || !context) return false;
    const WPARAM number = ++lastNumber_;
    const HWND window = context->window;
    // The job keeps its own reference: it outlives the frame when it must.
    auto work = [context, number, window] {
        RunSaveJob(*context);
        PostMessageW(window, frame_commands::kSaveJobDoneMessage, number, 0);
    };
    if (!runner_(std::move(work))) return false;
    running_ = std::move(context);
    runningNumber_ = number;
    return true;
}

std::shared_ptr<SaveContext> SaveJobSlot::Finish(WPARAM jobNumber) {
    if (!running_ || jobNumber != runningNumber_) return nullptr;
    runningNumber_ = 0;
    return std::move(running_);
}

bool SaveJobSlot::RunOnThreadPool(std::function<void()> work) {
    auto item = std::make_unique<std::function<void()>>(std::move(work));
    if (!QueueUserWorkItem(SaveJobThreadProc, item.get(), WT_EXECUTELONGFUNCTION)) return false;
    item.release();  // the work item frees it
    return true;
}
