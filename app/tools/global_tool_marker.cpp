/*
 * Sends width and colour to the marker's own settings fields and the other keys to the base class.
 * Loading must call the base first, since it writes the shared values under the same two keys.
 */
#include "app/tools/global_tool_marker.h"

#include "services/persistent_data.h"

void GlobalToolMarker::SaveToSettings(PersistentData* settings, const char* key, const std::string& text) {
    if (!settings) return;
    const std::string name = ToolKey(key);
    if (name == "width") {
        settings->MarkerWidth = text;
    } else if (name == "color") {
        settings->MarkerColor = text;
    } else {
        GlobalTool::SaveToSettings(settings, key, text);
    }
}

bool GlobalToolMarker::LoadFromSettings(PersistentData* settings,
                                        const std::shared_ptr<CairoEditor::VectorEditor>& store) {
    if (!settings || !store) return false;
    const CairoEditor::DefaultOptionMaps before = store->GetDefaultOptions();
    bool loaded = GlobalTool::LoadFromSettings(settings, store);
    // Width and colour are handled separately: an unreadable width is put back from the copy and
    // makes the result false, but the marker's colour is still loaded.
    if (!LoadInt(*store, "width", "MarkerWidth", settings->MarkerWidth)) {
        RestoreDefault<int>(*store, before, "width");
        loaded = false;
    }
    if (!LoadColor(*store, "color", "MarkerColor", settings->MarkerColor)) {
        RestoreDefault<CairoEditor::Color>(*store, before, "color");
        loaded = false;
    }
    return loaded;
}
