#pragma once

#include "editor/history_command.h"
#include "editor/history_commands_merger.h"

#include <memory>

namespace CairoEditor {

// Two commands that undo and redo as one step: redo runs the first, then the
// second; undo the second, then the first.
class BatchCommand : public HistoryCommand {
public:
    // Lets the second command absorb an auto-crop that follows the batch.
    class Merger : public HistoryCommandsMerger {
    public:
        explicit Merger(BatchCommand* older) : HistoryCommandsMerger(older) {}
        std::shared_ptr<HistoryCommand> Merge(AutoCropCommand* newer) override;
    };

    BatchCommand(std::shared_ptr<HistoryCommand> first, std::shared_ptr<HistoryCommand> second)
        : first_(std::move(first)), second_(std::move(second)) {}
    BatchCommand(const BatchCommand&) = default;

    // Nothing without a first command.
    void Redo() override;
    // Nothing without a second command.
    void Undo() override;
    std::shared_ptr<HistoryCommandsMerger> GetMerger() override;

    const std::shared_ptr<HistoryCommand>& GetFirst() const { return first_; }
    const std::shared_ptr<HistoryCommand>& GetSecond() const { return second_; }

private:
    std::shared_ptr<HistoryCommand> first_;
    std::shared_ptr<HistoryCommand> second_;
};

}  // namespace CairoEditor
