/*
 * Answers null for each command type, so a merger overrides just the overloads for the newer
 * commands it can absorb, and other pairs stay unmerged.
 */
#include "editor/history_commands_merger.h"

#include "editor/history_command.h"

namespace CairoEditor {

std::shared_ptr<HistoryCommand> HistoryCommandsMerger::Merge(PositionCommand*) { return {}; }
std::shared_ptr<HistoryCommand> HistoryCommandsMerger::Merge(AutoCropCommand*) { return {}; }
std::shared_ptr<HistoryCommand> HistoryCommandsMerger::Merge(AddCommand*) { return {}; }
// An override in a derived merger hides the other overloads by name, but AcceptMerger calls
// through the base type, so these still answer.
std::shared_ptr<HistoryCommand> HistoryCommandsMerger::Merge(OptionCommand<Color>*) { return {}; }
std::shared_ptr<HistoryCommand> HistoryCommandsMerger::Merge(OptionCommand<int>*) { return {}; }
std::shared_ptr<HistoryCommand> HistoryCommandsMerger::Merge(OptionCommand<bool>*) { return {}; }
std::shared_ptr<HistoryCommand> HistoryCommandsMerger::Merge(OptionCommand<double>*) { return {}; }
std::shared_ptr<HistoryCommand> HistoryCommandsMerger::Merge(OptionCommand<std::string>*) { return {}; }
std::shared_ptr<HistoryCommand> HistoryCommandsMerger::Merge(OptionCommand<ColorList>*) { return {}; }

}  // namespace CairoEditor
