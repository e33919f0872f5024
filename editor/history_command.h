#pragma once

#include <memory>

namespace CairoEditor {

class HistoryCommandsMerger;

// One undoable change. Whoever makes a command performs it before pushing it;
// the history only calls Undo and Redo later.
class HistoryCommand {
public:
    virtual ~HistoryCommand() = default;

    virtual void Redo() = 0;
    virtual void Undo() = 0;
    // A merger that may absorb the next command pushed after this one; none
    // by default.
    virtual std::shared_ptr<HistoryCommandsMerger> GetMerger() { return {}; }
    // Hands this command to the merger's Merge overload for its own type and
    // returns the merged command; commands that are never absorbed return none.
    virtual std::shared_ptr<HistoryCommand> AcceptMerger(const std::shared_ptr<HistoryCommandsMerger>& merger) {
        (void)merger;
        return {};
    }
};

}  // namespace CairoEditor
