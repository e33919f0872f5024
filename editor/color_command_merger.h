#pragma once

#include "editor/color.h"
#include "editor/history_commands_merger.h"

#include <memory>

namespace CairoEditor {

// Joins colour changes of different colour keys of one object into one step;
// a second change of a key already in the step starts a new one.
class ColorCommandMerger : public HistoryCommandsMerger {
public:
    explicit ColorCommandMerger(OptionCommand<Color>* older);
    std::shared_ptr<HistoryCommand> Merge(OptionCommand<Color>* newer) override;
};

}  // namespace CairoEditor
