#pragma once

#include "editor/color.h"

#include <memory>
#include <string>

namespace CairoEditor {

class HistoryCommand;
class PositionCommand;
class AutoCropCommand;
class AddCommand;
template <typename Value>
class OptionCommand;

// A merge visitor made by the older command of a pair: the newer command picks
// the overload for its own type, and the merger answers the command that
// replaces the older one, or none when the pair does not merge. The base
// merges nothing.
class HistoryCommandsMerger {
public:
    explicit HistoryCommandsMerger(HistoryCommand* older = nullptr) : older_(older) {}
    virtual ~HistoryCommandsMerger() = default;

    virtual std::shared_ptr<HistoryCommand> Merge(PositionCommand* newer);
    virtual std::shared_ptr<HistoryCommand> Merge(AutoCropCommand* newer);
    virtual std::shared_ptr<HistoryCommand> Merge(AddCommand* newer);
    virtual std::shared_ptr<HistoryCommand> Merge(OptionCommand<Color>* newer);
    virtual std::shared_ptr<HistoryCommand> Merge(OptionCommand<int>* newer);
    virtual std::shared_ptr<HistoryCommand> Merge(OptionCommand<bool>* newer);
    // Real-valued option commands never offer themselves for merging.
    virtual std::shared_ptr<HistoryCommand> Merge(OptionCommand<double>* newer);
    virtual std::shared_ptr<HistoryCommand> Merge(OptionCommand<std::string>* newer);
    virtual std::shared_ptr<HistoryCommand> Merge(OptionCommand<ColorList>* newer);

    // The command that made this merger; it outlives the merger, which lives
    // only for one push.
    HistoryCommand* GetOlderCommand() const { return older_; }

private:
    HistoryCommand* older_;
};

}  // namespace CairoEditor
