/*
 * Answers the editor's host calls from memory and logs each one by name with its arguments as
 * text. The CallbackInterface overrides go through Record into calls_, and many also update state
 * that tests read back, such as the shown cursor, the content size or the clipboard. The query
 * methods filter or copy that one log, so ClearCalls empties their answers but leaves the other
 * state alone. Text objects made here belong to the caller; a registry shared with them tells the
 * host which are still alive.
 */
#include "support/fake_host.h"

#include <algorithm>

namespace CairoEditor::Testing {

namespace {

std::string Count(const ByteVector& bytes) { return std::to_string(bytes.size()); }

}  // namespace

std::string HostCall::ToString() const {
    std::string result = name + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) result += ", ";
        result += arguments[i];
    }
    return result + ")";
}

bool FakeClipboard::HoldsSomething() const {
    if (unavailable) return false;
    // A foreign bitmap counts although it has no bytes here, so CanPaste can answer true while
    // GetClipboard hands out three empty parts.
    return !objects.empty() || !png.empty() || foreignBitmap || !text.empty();
}

// The registry is shared rather than owned outright, so a text object destroyed after the host can
// still take itself off the live list.
RecordingHost::RecordingHost() : textObjects_(std::make_shared<FakeTextObjectRegistry>()) {}

RecordingHost::~RecordingHost() = default;

void RecordingHost::Record(const std::string& name, std::vector<std::string> arguments) {
    calls_.push_back({name, std::move(arguments)});
}

void RecordingHost::OnObjectSelected(const std::string& typeName) {
    Record("OnObjectSelected", {typeName});
    selectedType_ = typeName;
}

void RecordingHost::OnSelectionChanged(const std::string& newTypeName, const std::string& oldTypeName) {
    Record("OnSelectionChanged", {newTypeName, oldTypeName});
}

void RecordingHost::OnOptionChanged(const std::string& key) { Record("OnOptionChanged", {key}); }

void RecordingHost::RequestTool(const std::string& toolName) {
    Record("RequestTool", {toolName});
    // Runs after the request is logged, so calls the hook provokes from the editor come later in
    // the log.
    if (onRequestTool) onRequestTool(toolName);
}

void RecordingHost::OnCropApplied(int left, int top, int right, int bottom) {
    Record("OnCropApplied", {std::to_string(left), std::to_string(top), std::to_string(right), std::to_string(bottom)});
}

void RecordingHost::GetCursor(int kind) {
    Record("GetCursor", {std::to_string(kind)});
    cursorRequests_.push_back(kind);
    // An out-of-range kind still counts as a request: kinds 3 and then 12 give two requests and a
    // shown cursor of 3.
    if (kind >= CursorKind::Arrow && kind <= CursorKind::Last) shownCursor_ = kind;
}

void RecordingHost::SetContentSize(int width, int height) {
    Record("SetContentSize", {std::to_string(width), std::to_string(height)});
    // One bad side rejects both: (800, 0) after (640, 480) is logged but keeps 640 by 480.
    if (width <= 0 || height <= 0) return;
    contentWidth_ = width;
    contentHeight_ = height;
}

void RecordingHost::SetScrollOrigin(int x, int y) {
    Record("SetScrollOrigin", {std::to_string(x), std::to_string(y)});
    scrollX_ = x;
    scrollY_ = y;
    // Called last, so a hook that reads GetScrollX or GetScrollY gets the new origin.
    if (onSetScrollOrigin) onSetScrollOrigin(x, y);
}

void RecordingHost::GetClipboard(ByteVector& png, ByteVector& objects, ByteVector& text) {
    // Cleared before the availability test, so an unavailable clipboard yields empty parts instead
    // of whatever the caller's vectors held.
    png.clear();
    objects.clear();
    text.clear();
    if (!clipboard_.unavailable) {
        png = clipboard_.png;
        objects = clipboard_.objects;
        text = clipboard_.text;
    }
    Record("GetClipboard", {Count(png), Count(objects), Count(text)});
}

bool RecordingHost::CanPaste() {
    const bool answer = clipboard_.HoldsSomething();
    Record("CanPaste", {answer ? "true" : "false"});
    return answer;
}

bool RecordingHost::SetClipboard(const ByteVector& png, const ByteVector& objects, const ByteVector& text) {
    Record("SetClipboard", {Count(png), Count(objects), Count(text)});
    // A refused write is already logged with its byte counts, and the old contents stay.
    if (clipboard_.unavailable) return false;
    // Like emptying the system clipboard before writing: nothing of what was
    // there before survives.
    clipboard_.png = png;
    clipboard_.objects = objects;
    clipboard_.text = text;
    clipboard_.foreignBitmap = false;
    return true;
}

std::unique_ptr<TextObjectInterface> RecordingHost::CreateTextObject() {
    Record("CreateTextObject");
    return std::make_unique<FakeTextObject>(textMetrics_, textObjects_);
}

void RecordingHost::OnAutoCropApplied() { Record("OnAutoCropApplied"); }

void RecordingHost::OnEditorOptionChanged(const std::string& key) { Record("OnEditorOptionChanged", {key}); }

std::vector<std::string> RecordingHost::GetCallStrings() const {
    std::vector<std::string> result;
    for (const HostCall& call : calls_) result.push_back(call.ToString());
    return result;
}

std::vector<HostCall> RecordingHost::GetCallsNamed(const std::string& name) const {
    std::vector<HostCall> result;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(result),
                 [&name](const HostCall& call) { return call.name == name; });
    return result;
}

int RecordingHost::CountCalls(const std::string& name) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&name](const HostCall& call) { return call.name == name; }));
}

std::optional<HostCall> RecordingHost::GetLastCall(const std::string& name) const {
    // Searches from the newest call back and returns a copy, which stays valid after ClearCalls.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->name == name) return *it;
    }
    return std::nullopt;
}

int RecordingHost::GetTextObjectsCreated() const { return textObjects_->created; }

// This is the registry's own list, which shrinks whenever a text object dies; copy it before a
// loop that may destroy some.
const std::vector<FakeTextObject*>& RecordingHost::GetLiveTextObjects() const { return textObjects_->live; }

FakeTextObject* RecordingHost::GetLastTextObject() const {
    return textObjects_->live.empty() ? nullptr : textObjects_->live.back();
}

}  // namespace CairoEditor::Testing
