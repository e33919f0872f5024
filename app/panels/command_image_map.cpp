/*
 * Keeps the image-list indexes of each registered command's icons in one map shared by the
 * process. Registration loads the icons and fills an entry, and lookup picks an index by enabled
 * state and theme. Registration has to come first, as an unknown command yields -1.
 */
#include "app/panels/command_image_map.h"

#include "app/panels/panel_commands.h"
#include "res/resource_ids.h"

#include <map>

namespace {

std::map<int, CommandImages>& Map() {
    static std::map<int, CommandImages> map;
    return map;
}

}  // namespace

void RegisterCommandImages(ToolbarIconList& icons, int command, const std::array<UINT, 4>& iconIds) {
    CommandImages& entry = Map()[command];
    for (size_t i = 0; i < iconIds.size(); ++i) entry.indexes[i] = icons.Load(iconIds[i]);
}

void RegisterUndoRedoImages(ToolbarIconList& icons) {
    RegisterCommandImages(icons, panel_commands::kRedo, {IDI_REDO, IDI_REDO_DISABLED, IDI_REDO_DARK, IDI_REDO_DISABLED_DARK});
    RegisterCommandImages(icons, panel_commands::kUndo, {IDI_UNDO, IDI_UNDO_DISABLED, IDI_UNDO_DARK, IDI_UNDO_DISABLED_DARK});
}

int GetCommandImageIndex(int command, bool enabled, bool darkHighContrast) {
    const auto found = Map().find(command);
    if (found == Map().end()) return -1;
    // The slots follow the order of iconIds: a disabled button on a dark theme is 2 + 1 = 3.
    const int slot = (darkHighContrast ? 2 : 0) + (enabled ? 0 : 1);
    return found->second.indexes[static_cast<size_t>(slot)];
}

void ClearCommandImages() { Map().clear(); }
