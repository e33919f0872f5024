#pragma once

// The default style of one kind of new object. It reads and writes the
// editor's default-option maps and mirrors every change into the settings
// record, so that styles survive a restart. The subclasses differ only in
// which settings fields their keys use.

#include "app/tools/tool.h"

#include "editor/vector_editor.h"

#include <memory>
#include <string>

class PersistentData;

class GlobalTool : public Tool {
public:
    GlobalTool() = default;
    GlobalTool(const GlobalTool&) = delete;
    GlobalTool& operator=(const GlobalTool&) = delete;

    std::string GetName() override { return name; }
    void SetBool(const char* key, bool value) override;
    bool GetBool(const char* key) override;
    void SetInt(const char* key, int value) override;
    int GetInt(const char* key) override;
    void SetDouble(const char* key, double value) override;
    double GetDouble(const char* key) override;
    void SetString(const char* key, const std::string& value) override;
    std::string GetString(const char* key) override;
    void SetColor(const char* key, const CairoEditor::Color& value) override;
    void GetColor(const char* key, CairoEditor::Color& value) override;
    void Deactivate() override {}
    // Makes the tool the record's active tool and loads its style from the
    // record into the editor's defaults. A value that can't be read keeps
    // the editor's default and is logged.
    void Activate() override;

    // Puts a value text into the settings field that the key stands for; a
    // key without a field changes nothing.
    virtual void SaveToSettings(PersistentData* settings, const char* key, const std::string& text);
    // Loads every field of the tool's style; false when any of them could
    // not be read (those keep the store's value, and each is logged).
    [[nodiscard]] virtual bool LoadFromSettings(PersistentData* settings,
                                                const std::shared_ptr<CairoEditor::VectorEditor>& store);

    void SetOptionStore(std::shared_ptr<CairoEditor::VectorEditor> store) { optionStore = std::move(store); }
    const std::shared_ptr<CairoEditor::VectorEditor>& GetOptionStore() const { return optionStore; }
    // Not owned.
    void SetSettings(PersistentData* record) { settings = record; }
    PersistentData* GetSettings() const { return settings; }
    void SetName(const char* toolName) { name = ToolKey(toolName); }

protected:
    // The base field of a key, or null.
    static std::string* BaseSettingsField(PersistentData& settings, const std::string& key);
    // Writes the text through SaveToSettings, then the value into the defaults.
    template <typename Value>
    void StoreOption(const char* key, const std::string& text, const Value& value);
    // Each reads one settings text into the store's default under key;
    // false (logged, the default kept) when the text is not of the kind.
    static bool LoadColor(CairoEditor::VectorEditor& store, const char* key, const char* field, const std::string& text);
    static bool LoadInt(CairoEditor::VectorEditor& store, const char* key, const char* field, const std::string& text);
    static bool LoadBool(CairoEditor::VectorEditor& store, const char* key, const char* field, const std::string& text);
    static bool LoadDouble(CairoEditor::VectorEditor& store, const char* key, const char* field, const std::string& text);
    static void LogUnreadable(const char* field, const std::string& text, const char* kind);
    // A subclass field that can't be read keeps the default the store had
    // before the base fields were loaded, not the base field's value.
    template <typename Value>
    static void RestoreDefault(CairoEditor::VectorEditor& store, const CairoEditor::DefaultOptionMaps& before,
                               const char* key) {
        Value value{};
        if (before.Find(key, value)) store.SetDefaultOption(key, value);
    }

private:
    std::shared_ptr<CairoEditor::VectorEditor> optionStore;
    PersistentData* settings = nullptr;
    std::string name;
};
