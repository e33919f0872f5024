/*
 * Keeps a tool's style in two forms: texts in the settings record and typed values in the editor's
 * default options. A setter formats its value, sends the text through the virtual SaveToSettings
 * and then sets the default, while the getters read the editor alone. Activate goes the other way:
 * the virtual LoadFromSettings parses the record's texts into the defaults. Record and store may
 * each be null, and the paths that use them check first.
 */
#include "app/tools/global_tool.h"

#include "app/images/color_conversions.h"
#include "app/tools/tool_value_text.h"

#include "services/log.h"
#include "services/persistent_data.h"

namespace {

constexpr std::size_t kLoggedTextLength = 64;

// Pairs an option key with a pointer to member, so one table serves whichever record is passed in.
struct FieldOfKey {
    const char* key;
    std::string PersistentData::*field;
};

// LoadFromSettings names the same keys one by one, so a new base key needs a row here for saving
// and a line there for loading.
const FieldOfKey kBaseFields[] = {
    {"color", &PersistentData::Color},
    {"font", &PersistentData::FontName},
    {"font_size", &PersistentData::FontSize},
    {"text_background", &PersistentData::TextBgColor},
    {"outline", &PersistentData::Outline},
    {"outline_color", &PersistentData::OutlineColor},
    {"type", &PersistentData::LineStyle},
    {"width", &PersistentData::Width},
    {"transparent_autocrop", &PersistentData::TransparentAutoCrop},
};

// Without a store the caller gets the type's zero value: false, 0 or an empty string.
template <typename Value>
Value ReadOption(const std::shared_ptr<CairoEditor::VectorEditor>& store, const char* key) {
    Value value{};
    if (store) static_cast<void>(store->GetOption(ToolKey(key), value));
    return value;
}

}  // namespace

// SaveToSettings is virtual, so a subclass can send the text to a field of its own while the
// default stays under the common key. The template is defined here, which means that a call from
// another source file can't instantiate it for a new value type.
template <typename Value>
void GlobalTool::StoreOption(const char* key, const std::string& text, const Value& value) {
    if (settings) SaveToSettings(settings, key, text);
    // SetDefaultOption also marks the defaults changed, so the preview follows.
    if (optionStore) optionStore->SetDefaultOption(ToolKey(key), value);
}

void GlobalTool::SetBool(const char* key, bool value) { StoreOption(key, FormatBoolText(value), value); }
void GlobalTool::SetInt(const char* key, int value) { StoreOption(key, FormatIntText(value), value); }
void GlobalTool::SetDouble(const char* key, double value) { StoreOption(key, FormatDoubleText(value), value); }
void GlobalTool::SetString(const char* key, const std::string& value) { StoreOption(key, value, value); }
void GlobalTool::SetColor(const char* key, const CairoEditor::Color& value) {
    StoreOption(key, FormatColorText(value), value);
}

bool GlobalTool::GetBool(const char* key) { return ReadOption<bool>(optionStore, key); }
int GlobalTool::GetInt(const char* key) { return ReadOption<int>(optionStore, key); }
double GlobalTool::GetDouble(const char* key) { return ReadOption<double>(optionStore, key); }
std::string GlobalTool::GetString(const char* key) { return ReadOption<std::string>(optionStore, key); }
// Unlike the other getters it fills the caller's variable, which keeps its value when there is no
// store.
void GlobalTool::GetColor(const char* key, CairoEditor::Color& value) {
    if (optionStore) static_cast<void>(optionStore->GetOption(ToolKey(key), value));
}

void GlobalTool::Activate() {
    if (!settings) return;
    // Set before the store is checked, so the choice of tool is recorded even while no editor
    // exists.
    settings->ActiveTool = name;
    // Without an editor there are no defaults to load into yet.
    if (!optionStore) return;
    // An exception from loading ends here, and the tool still counts as active. Defaults that were
    // set before the throw stay set.
    try {
        if (!LoadFromSettings(settings, optionStore)) Log("Error: some styles of the tool '" + name + "' kept their defaults");
    } catch (...) {
        Log("Error: the styles of the tool '" + name + "' could not be loaded");
    }
}

// The pointer leads into the record that was passed in, so it must not outlive that record.
std::string* GlobalTool::BaseSettingsField(PersistentData& settings, const std::string& key) {
    for (const FieldOfKey& entry : kBaseFields)
        if (key == entry.key) return &(settings.*entry.field);
    return nullptr;
}

void GlobalTool::SaveToSettings(PersistentData* record, const char* key, const std::string& text) {
    if (!record) return;
    if (std::string* field = BaseSettingsField(*record, ToolKey(key))) *field = text;
}

bool GlobalTool::LoadFromSettings(PersistentData* record, const std::shared_ptr<CairoEditor::VectorEditor>& store) {
    if (!record || !store) return false;
    CairoEditor::VectorEditor& editor = *store;
    bool loaded = LoadColor(editor, "color", "Color", record->Color);
    // The font name is taken as it stands; there is nothing to parse and so nothing to fail.
    editor.SetDefaultOption("font", record->FontName);
    // Each load stands to the left of && so that it runs even after an earlier failure. The other
    // way round, one bad value would skip all the fields after it.
    loaded = LoadDouble(editor, "font_size", "FontSize", record->FontSize) && loaded;
    // Loaded as a plain number here; GlobalToolText adds the matching colour after this base load.
    loaded = LoadInt(editor, "text_background", "TextBgColor", record->TextBgColor) && loaded;
    loaded = LoadBool(editor, "outline", "Outline", record->Outline) && loaded;
    loaded = LoadColor(editor, "outline_color", "OutlineColor", record->OutlineColor) && loaded;
    loaded = LoadInt(editor, "type", "LineStyle", record->LineStyle) && loaded;
    loaded = LoadInt(editor, "width", "Width", record->Width) && loaded;
    loaded = LoadBool(editor, "transparent_autocrop", "TransparentAutoCrop", record->TransparentAutoCrop) && loaded;
    return loaded;
}

void GlobalTool::LogUnreadable(const char* field, const std::string& text, const char* kind) {
    // Limits how much of a damaged value reaches the log: a text of 70 characters is shown as its
    // first 64 and three dots.
    const std::string shown = text.size() <= kLoggedTextLength ? text : text.substr(0, kLoggedTextLength) + "...";
    Log("Error: settings value " + std::string(field) + "='" + shown + "' is not " + kind + "; keeping the default");
}

bool GlobalTool::LoadColor(CairoEditor::VectorEditor& store, const char* key, const char* field,
                           const std::string& text) {
    const std::optional<std::uint32_t> value = ParseUnsignedText(text);
    if (!value) {
        LogUnreadable(field, text, "a colour");
        return false;
    }
    // The number is a COLORREF with red in the low byte, so 255 means pure red. The default is
    // touched only after the text has parsed.
    store.SetDefaultOption(key, ColorFromColorRef(static_cast<COLORREF>(*value)));
    return true;
}

bool GlobalTool::LoadInt(CairoEditor::VectorEditor& store, const char* key, const char* field,
                         const std::string& text) {
    const std::optional<int> value = ParseIntText(text);
    if (!value) {
        LogUnreadable(field, text, "a whole number");
        return false;
    }
    store.SetDefaultOption(key, *value);
    return true;
}

bool GlobalTool::LoadBool(CairoEditor::VectorEditor& store, const char* key, const char* field,
                          const std::string& text) {
    const std::optional<bool> value = ParseBoolText(text);
    // Tests whether a value was parsed, not what it is: a parsed false is a valid setting and gets
    // stored.
    if (!value) {
        LogUnreadable(field, text, "0 or 1");
        return false;
    }
    store.SetDefaultOption(key, *value);
    return true;
}

bool GlobalTool::LoadDouble(CairoEditor::VectorEditor& store, const char* key, const char* field,
                            const std::string& text) {
    const std::optional<double> value = ParseDoubleText(text);
    if (!value) {
        LogUnreadable(field, text, "a number");
        return false;
    }
    store.SetDefaultOption(key, *value);
    return true;
}
