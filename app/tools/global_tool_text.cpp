/*
 * Stores the text colour in its own field and the background as a preset number, while the editor
 * receives real colours for both. SetColor therefore replaces the base version and writes the
 * record and the store itself. Loading runs the base first, then sets the text colour and turns
 * the number back into a colour.
 */
#include "app/tools/global_tool_text.h"

#include "app/images/color_conversions.h"
#include "app/tools/tool_value_text.h"

#include "services/persistent_data.h"

void GlobalToolText::SetColor(const char* key, const CairoEditor::Color& value) {
    const std::string name = ToolKey(key);
    std::string text;
    if (name == "color") {
        text = FormatColorText(value);
    } else if (name == "text_background") {
        // The record gets the preset's number, but the store below gets the colour itself.
        text = FormatIntText(TextBackgroundIndex(value));
    } else {
        return;
    }
    if (PersistentData* record = GetSettings()) SaveToSettings(record, key, text);
    if (const auto& store = GetOptionStore()) store->SetDefaultOption(name, value);
}

void GlobalToolText::SaveToSettings(PersistentData* settings, const char* key, const std::string& text) {
    if (!settings) return;
    if (ToolKey(key) == "color") {
        settings->FontColor = text;
        return;
    }
    GlobalTool::SaveToSettings(settings, key, text);
}

bool GlobalToolText::LoadFromSettings(PersistentData* settings,
                                      const std::shared_ptr<CairoEditor::VectorEditor>& store) {
    if (!settings || !store) return false;
    const CairoEditor::DefaultOptionMaps before = store->GetDefaultOptions();
    bool loaded = GlobalTool::LoadFromSettings(settings, store);
    if (!LoadColor(*store, "color", "FontColor", settings->FontColor)) {
        RestoreDefault<CairoEditor::Color>(*store, before, "color");
        loaded = false;
    }
    const std::optional<int> index = ParseIntText(settings->TextBgColor);
    // The base load has logged an unreadable index already.
    if (!index) return false;
    // The base load has set this key only as a number. Index 1 becomes white with alpha 0xCC.
    store->SetDefaultOption("text_background", TextBackgroundColor(*index));
    return loaded;
}

int GlobalToolText::TextBackgroundIndex(const CairoEditor::Color& value) {
    const std::uint32_t packed = PackColorWithAlpha(value);
    // Alpha takes part in the comparison: opaque white packs to 0xFFFFFFFF, differs from
    // 0xCCFFFFFF and so gives 0.
    for (std::size_t index = 0; index < kTextBackgrounds.size(); ++index)
        if (kTextBackgrounds[index] == packed) return static_cast<int>(index);
    return 0;
}

CairoEditor::Color GlobalToolText::TextBackgroundColor(int index) {
    const bool inTable = index >= 0 && index < static_cast<int>(kTextBackgrounds.size());
    const std::uint32_t preset = kTextBackgrounds[inTable ? static_cast<std::size_t>(index) : 0];
    // The low 24 bits are the colour and the top byte is the alpha.
    return ColorFromColorRefAndAlpha(static_cast<COLORREF>(preset & 0xFFFFFFu), static_cast<BYTE>(preset >> 24));
}
