/*
 * Applies the new or the old colour of every stored key, and takes either side of a merge:
 * GetMerger makes a merger with this command as the older one, while AcceptMerger hands it over as
 * the newer.
 */
#include "editor/color_option_command.h"

#include "editor/color_command_merger.h"
#include "editor/draw_object.h"
#include "editor/history_commands_merger.h"

namespace CairoEditor {

OptionCommand<Color>::OptionCommand(std::shared_ptr<DrawObject> object, const std::string& key,
                                    const Color& oldValue, const Color& newValue, OptionCommandObserver* observer)
    : object_(std::move(object)), observer_(observer) {
    changes_.emplace(key, std::make_pair(oldValue, newValue));
}

void OptionCommand<Color>::Redo() { Apply(true); }

void OptionCommand<Color>::Undo() { Apply(false); }

void OptionCommand<Color>::Apply(bool useNewValues) {
    if (!object_) return;
    for (const auto& [key, values] : changes_) {
        (void)object_->SetOption(key, useNewValues ? values.second : values.first);
        // Told once per key, after the value is set and whatever SetOption returned.
        if (observer_) observer_->OnOptionChanged(object_, key);
    }
}

std::shared_ptr<HistoryCommandsMerger> OptionCommand<Color>::GetMerger() {
    return std::make_shared<ColorCommandMerger>(this);
}

std::shared_ptr<HistoryCommand> OptionCommand<Color>::AcceptMerger(
    const std::shared_ptr<HistoryCommandsMerger>& merger) {
    if (!merger) return {};
    // The static type of this selects the colour overload of Merge.
    return merger->Merge(this);
}

}  // namespace CairoEditor
