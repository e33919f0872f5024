#pragma once

#include "editor/history_command.h"
#include "editor/history_commands_merger.h"
#include "editor/point.h"

#include <memory>
#include <vector>

namespace CairoEditor {

class DrawObject;

// New control points of one object. The kind is a set of flags that says
// what the command may absorb next.
class PositionCommand : public HistoryCommand {
public:
    // Kind flags.
    static constexpr int MergesNextMove = 1;
    static constexpr int MergesAutoCrop = 2;
    static constexpr int MergesWidthChange = 4;

    class Merger : public HistoryCommandsMerger {
    public:
        explicit Merger(PositionCommand* older) : HistoryCommandsMerger(older) {}
        // The next move of the same object after an arrow-key move.
        std::shared_ptr<HistoryCommand> Merge(PositionCommand* newer) override;
        // The canvas growth the move caused.
        std::shared_ptr<HistoryCommand> Merge(AutoCropCommand* newer) override;
        // The width change that moved the points.
        std::shared_ptr<HistoryCommand> Merge(OptionCommand<int>* newer) override;

    private:
        PositionCommand& Older() const { return *static_cast<PositionCommand*>(GetOlderCommand()); }
    };

    PositionCommand(int kind, std::shared_ptr<DrawObject> object, std::vector<Point> oldPoints,
                    std::vector<Point> newPoints)
        : kind_(kind), object_(std::move(object)), oldPoints_(std::move(oldPoints)), newPoints_(std::move(newPoints)) {}
    PositionCommand(const PositionCommand&) = default;

    void Redo() override;
    void Undo() override;
    std::shared_ptr<HistoryCommandsMerger> GetMerger() override;
    std::shared_ptr<HistoryCommand> AcceptMerger(const std::shared_ptr<HistoryCommandsMerger>& merger) override;

    int GetKind() const { return kind_; }
    const std::shared_ptr<DrawObject>& GetObject() const { return object_; }
    const std::vector<Point>& GetOldPoints() const { return oldPoints_; }
    const std::vector<Point>& GetNewPoints() const { return newPoints_; }

private:
    bool IsFor(const std::shared_ptr<DrawObject>& object) const { return object_ && object == object_; }

    int kind_;
    std::shared_ptr<DrawObject> object_;
    std::vector<Point> oldPoints_;
    std::vector<Point> newPoints_;
};

}  // namespace CairoEditor
