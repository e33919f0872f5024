#pragma once

#include "editor/history_command.h"
#include "editor/history_commands_merger.h"
#include "editor/history_event_handler.h"

#include <list>
#include <memory>
#include <set>

namespace CairoEditor {

// The undo and redo lists of one picture. Each pushed command is first
// offered to the last one for merging, so that a change and its direct
// consequence undo as one step.
class History {
public:
    static constexpr unsigned Limit = 50;

    // Records a change that was already performed; with merge set, the last
    // command may absorb it. Any recorded change, merged or not, drops the
    // redo list. A null command, or one pushed while an undo or redo runs,
    // is ignored.
    void Push(std::shared_ptr<HistoryCommand> command, bool merge);
    // Takes ownership of the command.
    void Push(HistoryCommand* command, bool merge);

    // False when there was nothing to undo or redo, or when called from inside
    // another undo or redo.
    bool Undo();
    bool Redo();
    // Empties both lists without telling the observers.
    void Clear();

    void AddObserver(HistoryEventHandler* handler);
    void RemoveObserver(HistoryEventHandler* handler);

    unsigned GetUndoCount() const { return static_cast<unsigned>(undoList_.size()); }
    unsigned GetRedoCount() const { return static_cast<unsigned>(redoList_.size()); }

private:
    using CommandList = std::list<std::shared_ptr<HistoryCommand>>;

    bool TryMerge(HistoryCommand& command);
    void NotifyEvent(int kind);
    void NotifyChanged();
    template <typename Notify>
    void NotifyObservers(Notify notify);

    CommandList undoList_;
    CommandList redoList_;
    std::set<HistoryEventHandler*> observers_;
    // Set while a command undoes or redoes itself: the scene changes it makes
    // must not be recorded as new steps.
    bool running_ = false;
};

}  // namespace CairoEditor
