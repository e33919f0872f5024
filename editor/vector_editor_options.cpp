/*
 * Applies typed option changes to the object being created or selected, and keeps a separate set
 * of defaults. The typed overloads forward to three templates, so the value's type picks the
 * object's accessor and the rule for merging undo steps. A change reaches the object first and is
 * pushed to the history afterwards. Defaults go straight to their store, with no target object and
 * no undo step.
 */
#include "editor/option_command.h"
#include "editor/vector_editor.h"

namespace CairoEditor {

// An object under creation takes precedence over the selection, so options set while drawing go to
// the new object.
std::shared_ptr<DrawObject> VectorEditor::GetActiveObject() const {
    if (creationEditor.GetObject()) return creationEditor.GetObject();
    return selectionEditor.GetObject();
}

// The result tells whether the object took the value, not whether an undo step was made: an
// accepted option whose old value could not be read still returns true. The change flag is raised
// and AutoCrop runs on every path, even without a target.
template <typename Value>
bool VectorEditor::SetActiveOption(const std::string& key, const Value& value, bool mergeCreated,
                                   bool mergeSelected) {
    optionsChanged = true;
    // Uses the same test as GetActiveObject, so the merge rule picked below matches the target. An
    // int change, for example, passes false for a created object and true for a selected one.
    const bool creating = creationEditor.GetObject() != nullptr;
    const std::shared_ptr<DrawObject> target = GetActiveObject();
    if (!target) {
        AutoCrop();
        return false;
    }
    Value oldValue{};
    // Without the old value an undo would set an invented one.
    const bool hasOldValue = target->GetOption(key, oldValue);
    if (!target->SetOption(key, value)) {
        AutoCrop();
        return false;
    }
    if (hasOldValue) {
        history.Push(std::make_shared<OptionCommand<Value>>(target, key, oldValue, value, this),
                     creating ? mergeCreated : mergeSelected);
    }
    AutoCrop();
    return true;
}

template <typename Value>
bool VectorEditor::ReadActiveOption(const std::string& key, Value& value) {
    // Without a target the caller's value is left untouched.
    const std::shared_ptr<DrawObject> target = GetActiveObject();
    return target && target->GetOption(key, value);
}

template <typename Value>
void VectorEditor::StoreDefaultOption(const std::string& key, const Value& value) {
    optionsChanged = true;
    defaultOptions.Set(key, value);
}

// Colours merge with the colour change before them, int changes of the
// selected object with their consequences; everything else stands alone.
bool VectorEditor::SetOption(const std::string& key, bool value) { return SetActiveOption(key, value, false, false); }
bool VectorEditor::SetOption(const std::string& key, int value) { return SetActiveOption(key, value, false, true); }
bool VectorEditor::SetOption(const std::string& key, double value) { return SetActiveOption(key, value, false, false); }
bool VectorEditor::SetOption(const std::string& key, const std::string& value) {
    return SetActiveOption(key, value, false, false);
}
bool VectorEditor::SetOption(const std::string& key, const Color& value) { return SetActiveOption(key, value, true, true); }

bool VectorEditor::GetActiveOption(const std::string& key, bool& value) { return ReadActiveOption(key, value); }
bool VectorEditor::GetActiveOption(const std::string& key, int& value) { return ReadActiveOption(key, value); }
bool VectorEditor::GetActiveOption(const std::string& key, double& value) { return ReadActiveOption(key, value); }
bool VectorEditor::GetActiveOption(const std::string& key, std::string& value) { return ReadActiveOption(key, value); }
bool VectorEditor::GetActiveOption(const std::string& key, Color& value) { return ReadActiveOption(key, value); }

void VectorEditor::SetDefaultOption(const std::string& key, bool value) { StoreDefaultOption(key, value); }
void VectorEditor::SetDefaultOption(const std::string& key, int value) { StoreDefaultOption(key, value); }
void VectorEditor::SetDefaultOption(const std::string& key, double value) { StoreDefaultOption(key, value); }
void VectorEditor::SetDefaultOption(const std::string& key, const std::string& value) { StoreDefaultOption(key, value); }
void VectorEditor::SetDefaultOption(const std::string& key, const Color& value) { StoreDefaultOption(key, value); }

}  // namespace CairoEditor
