/*
 * Joins a newer colour command into a copy of the older one, leaving both originals unchanged, or
 * answers null when they do not belong together.
 */
#include "editor/color_command_merger.h"

#include "editor/option_command.h"

#include <string>

namespace CairoEditor {

namespace {

bool IsColorKey(const std::string& key) { return key == "color" || key == "outline_color" || key == "shadow_color"; }

}  // namespace

ColorCommandMerger::ColorCommandMerger(OptionCommand<Color>* older) : HistoryCommandsMerger(older) {}

std::shared_ptr<HistoryCommand> ColorCommandMerger::Merge(OptionCommand<Color>* newer) {
    auto* older = static_cast<OptionCommand<Color>*>(GetOlderCommand());
    if (!newer || newer->GetChanges().empty() || !older->GetObject()) return {};
    if (newer->GetObject() != older->GetObject()) return {};
    if (newer->GetObserver() != older->GetObserver() && newer->GetChanges().size() != 1) return {};
    const std::string& key = newer->GetChanges().begin()->first;
    // AddChanges keeps an entry already held, so joining "color" from A to B with "color" from B
    // to C would lose C, and redo would stop at B.
    if (!IsColorKey(key) || older->GetChanges().count(key)) return {};
    auto merged = std::make_shared<OptionCommand<Color>>(*older);
    merged->AddChanges(newer->GetChanges());
    return merged;
}

}  // namespace CairoEditor
