/*
 * Sends the keys for colour and width to the arrow's own settings fields and leaves the other keys
 * to the base class. Loading runs the base first, then puts the arrow's values over the shared
 * ones.
 */
#include "app/tools/global_tool_arrow.h"

#include "services/persistent_data.h"

void GlobalToolArrow::SaveToSettings(PersistentData* settings, const char* key, const std::string& text) {
    if (!settings) return;
    const std::string name = ToolKey(key);
    if (name == "color") {
        settings->ArrowColor = text;
    } else if (name == "width") {
        settings->ArrowWidth = text;
    } else {
        GlobalTool::SaveToSettings(settings, key, text);
    }
}

bool GlobalToolArrow::LoadFromSettings(PersistentData* settings,
                                       const std::shared_ptr<CairoEditor::VectorEditor>& store) {
    if (!settings || !store) return false;
    // A copy taken before the base load writes the shared values. With a shared width of 5 and an
    // unreadable ArrowWidth, the default returns to its earlier value, not to 5.
    const CairoEditor::DefaultOptionMaps before = store->GetDefaultOptions();
    bool loaded = GlobalTool::LoadFromSettings(settings, store);
    if (!LoadInt(*store, "width", "ArrowWidth", settings->ArrowWidth)) {
        RestoreDefault<int>(*store, before, "width");
        loaded = false;
    }
    if (!LoadColor(*store, "color", "ArrowColor", settings->ArrowColor)) {
        RestoreDefault<CairoEditor::Color>(*store, before, "color");
        loaded = false;
    }
    return loaded;
}
