#pragma once

// The selected object seen as a Tool: every getter and setter goes to the
// editor, which applies it to the object being created or the selected one
// (with undo), and every change also reaches the linked global tool, so new
// objects of the kind get the same style and the settings remember it.
// Without an editor the adapter changes nothing and reads empty values.

#include "app/tools/tool.h"

#include "editor/vector_editor.h"

#include <memory>

class ImageObject : public Tool {
public:
    ImageObject() = default;
    ImageObject(const ImageObject&) = delete;
    ImageObject& operator=(const ImageObject&) = delete;

    // The linked tool's name; empty when none is linked.
    std::string GetName() override { return linkedTool ? linkedTool->GetName() : std::string(); }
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
    // An object of the kind was selected: its style becomes the linked
    // tool's default.
    void Activate() override;

    void SetEditor(std::shared_ptr<CairoEditor::VectorEditor> value) { editor = std::move(value); }
    const std::shared_ptr<CairoEditor::VectorEditor>& GetEditor() const { return editor; }
    // Not owned.
    void SetLinkedTool(Tool* tool) { linkedTool = tool; }
    Tool* GetLinkedTool() const { return linkedTool; }

protected:
    // The active object's value, when it has the key.
    template <typename Value>
    bool ReadActive(const char* key, Value& value) {
        return editor && editor->GetActiveOption(ToolKey(key), value);
    }

private:
    template <typename Value>
    Value ReadActiveOr(const char* key) {
        Value value{};
        static_cast<void>(ReadActive(key, value));
        return value;
    }
    template <typename Value>
    void CopyToLinked(const char* key);

    std::shared_ptr<CairoEditor::VectorEditor> editor;
    Tool* linkedTool = nullptr;
};
