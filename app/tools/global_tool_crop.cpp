/*
 * Keeps the crop colour apart from the shared colour and leaves the other keys to the base class.
 * Loading lets the base fill the defaults first, then replaces the colour.
 */
#include "app/tools/global_tool_crop.h"

#include "app/images/color_conversions.h"
#include "app/tools/tool_value_text.h"

#include "services/persistent_data.h"

void GlobalToolCrop::SaveToSettings(PersistentData* settings, const char* key, const std::string& text) {
    if (!settings) return;
    if (ToolKey(key) == "color") {
        settings->CropColor = text;
        return;
    }
    GlobalTool::SaveToSettings(settings, key, text);
}

bool GlobalToolCrop::LoadFromSettings(PersistentData* settings,
                                      const std::shared_ptr<CairoEditor::VectorEditor>& store) {
    if (!settings || !store) return false;
    const CairoEditor::DefaultOptionMaps before = store->GetDefaultOptions();
    const bool loaded = GlobalTool::LoadFromSettings(settings, store);
    // Parsed here and not through LoadColor, because the number itself is needed for the test for
    // 0 below.
    const std::optional<std::uint32_t> number = ParseUnsignedText(settings->CropColor);
    if (!number) {
        LogUnreadable("CropColor", settings->CropColor, "a colour");
        RestoreDefault<CairoEditor::Color>(*store, before, "color");
        return false;
    }
    CairoEditor::Color color = ColorFromColorRef(static_cast<COLORREF>(*number));
    // Only the exact value 0 becomes fully transparent; 1, a nearly black red, keeps the alpha it
    // was given.
    if (*number == 0) color.alpha = 0.0;
    store->SetDefaultOption("color", color);
    return loaded;
}
