#include "editor/history.h"

#include <vector>

namespace CairoEditor {

namespace {

// Marks an undo or redo as running for its whole length, also when a
// command throws.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

void TrimOldest(std::list<std::shared_ptr<HistoryCommand>>& list, std::size_t limit) {
    while (list.size() > limit) list.pop_front();
}

}  // namespace

void History::Push(std::shared_ptr<HistoryCommand> command, bool merge) {
    if (!command || running_) return;
    if (merge && TryMerge(*command)) {
        // The merged step no longer matches what the redo list would restore.
        if (redoList_.empty()) return;
        redoList_.clear();
        NotifyChanged();
        return;
    }
    TrimOldest(undoList_, Limit - 1);
    undoList_.push_back(std::move(command));
    redoList_.clear();
    NotifyChanged();
}

void History::Push(HistoryCommand* command, bool merge) { Push(std::shared_ptr<HistoryCommand>(command), merge); }

bool History::TryMerge(HistoryCommand& command) {
    if (undoList_.empty()) return false;
    const std::shared_ptr<HistoryCommandsMerger> merger = undoList_.back()->GetMerger();
    if (!merger) return false;
    std::shared_ptr<HistoryCommand> merged = command.AcceptMerger(merger);
    if (!merged) return false;
    undoList_.back() = std::move(merged);
    return true;
}

bool History::Undo() {
    if (undoList_.empty() || running_) return false;
    std::shared_ptr<HistoryCommand> command = std::move(undoList_.back());
    undoList_.pop_back();
    {
        RunningFlag running(running_);
        NotifyEvent(HistoryEventHandler::BeforeUndo);
        command->Undo();
        NotifyEvent(HistoryEventHandler::AfterUndo);
    }
    redoList_.push_back(std::move(command));
    TrimOldest(redoList_, Limit);
    return true;
}

bool History::Redo() {
    if (redoList_.empty() || running_) return false;
    std::shared_ptr<HistoryCommand> command = std::move(redoList_.back());
    redoList_.pop_back();
    {
        RunningFlag running(running_);
        NotifyEvent(HistoryEventHandler::BeforeRedo);
        command->Redo();
        NotifyEvent(HistoryEventHandler::AfterRedo);
    }
    // Undo and push keep the two lists at most fifty together, so the undo
    // list needs no trimming here.
    undoList_.push_back(std::move(command));
    return true;
}

void History::Clear() {
    undoList_.clear();
    redoList_.clear();
}

void History::AddObserver(HistoryEventHandler* handler) {
    if (handler) observers_.insert(handler);
}

void History::RemoveObserver(HistoryEventHandler* handler) { observers_.erase(handler); }

template <typename Notify>
void History::NotifyObservers(Notify notify) {
    // A handler may remove handlers from inside its callback; one removed
    // meanwhile is not told.
    const std::vector<HistoryEventHandler*> snapshot(observers_.begin(), observers_.end());
    for (HistoryEventHandler* handler : snapshot) {
        if (observers_.count(handler)) notify(*handler);
    }
}

void History::NotifyEvent(int kind) {
    NotifyObservers([kind](HistoryEventHandler& handler) { handler.OnHistoryEvent(kind); });
}

void History::NotifyChanged() {
    NotifyObservers([](HistoryEventHandler& handler) { handler.OnHistoryChanged(); });
}

}  // namespace CairoEditor
