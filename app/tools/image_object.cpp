/*
 * Sends each option change to the editor and then, with the same key and value, to the linked
 * tool, so that the tool takes over the style the user gives the object. Activate does this for a
 * whole set of options at once, reading them from the object. Editor and linked tool may each be
 * null.
 */
#include "app/tools/image_object.h"

namespace {

// These overloads let CopyToLinked choose the right setter from the value's type. A new kind of
// value needs its own overload here.
void SetOnTool(Tool& tool, const char* key, bool value) { tool.SetBool(key, value); }
void SetOnTool(Tool& tool, const char* key, int value) { tool.SetInt(key, value); }
void SetOnTool(Tool& tool, const char* key, double value) { tool.SetDouble(key, value); }
void SetOnTool(Tool& tool, const char* key, const std::string& value) { tool.SetString(key, value); }
void SetOnTool(Tool& tool, const char* key, const CairoEditor::Color& value) { tool.SetColor(key, value); }

}  // namespace

void ImageObject::SetBool(const char* key, bool value) {
    // The result is dropped on purpose: the linked tool gets the value even when the editor does
    // not accept the option.
    if (editor) static_cast<void>(editor->SetOption(ToolKey(key), value));
    if (linkedTool) linkedTool->SetBool(key, value);
}

void ImageObject::SetInt(const char* key, int value) {
    if (editor) static_cast<void>(editor->SetOption(ToolKey(key), value));
    if (linkedTool) linkedTool->SetInt(key, value);
}

void ImageObject::SetDouble(const char* key, double value) {
    if (editor) static_cast<void>(editor->SetOption(ToolKey(key), value));
    if (linkedTool) linkedTool->SetDouble(key, value);
}

void ImageObject::SetString(const char* key, const std::string& value) {
    if (editor) static_cast<void>(editor->SetOption(ToolKey(key), value));
    if (linkedTool) linkedTool->SetString(key, value);
}

void ImageObject::SetColor(const char* key, const CairoEditor::Color& value) {
    if (editor) static_cast<void>(editor->SetOption(ToolKey(key), value));
    if (linkedTool) linkedTool->SetColor(key, value);
}

bool ImageObject::GetBool(const char* key) { return ReadActiveOr<bool>(key); }
int ImageObject::GetInt(const char* key) { return ReadActiveOr<int>(key); }
double ImageObject::GetDouble(const char* key) { return ReadActiveOr<double>(key); }
std::string ImageObject::GetString(const char* key) { return ReadActiveOr<std::string>(key); }
void ImageObject::GetColor(const char* key, CairoEditor::Color& value) { static_cast<void>(ReadActive(key, value)); }

// An option that can't be read leaves the tool's value alone instead of overwriting it with zero.
// The linked tool is used unchecked, so the caller must make sure that there is one.
template <typename Value>
void ImageObject::CopyToLinked(const char* key) {
    Value value{};
    if (ReadActive(key, value)) SetOnTool(*linkedTool, key, value);
}

void ImageObject::Activate() {
    if (!linkedTool || !editor) return;
    // The shadow colour, the corner rounding and the circle switch stay
    // with the object.
    CopyToLinked<CairoEditor::Color>("color");
    CopyToLinked<std::string>("font");
    CopyToLinked<double>("font_size");
    // Copied as a colour, not as a number: GlobalToolText::SetColor works out the preset number
    // for the record.
    CopyToLinked<CairoEditor::Color>("text_background");
    CopyToLinked<bool>("outline");
    CopyToLinked<CairoEditor::Color>("outline_color");
    // The type given must be the one the option is held under; line style and width are whole
    // numbers, as in GlobalTool::LoadFromSettings.
    CopyToLinked<int>("type");
    CopyToLinked<int>("width");
}
