#pragma once

// A recording stand-in for the window that hosts the editor: every call is
// kept with its arguments in order, the clipboard lives in memory, cursor
// requests are counted, and text objects are fakes with fixed metrics.

#include "editor/callback_interface.h"
#include "support/fake_text_object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CairoEditor::Testing {

struct HostCall {
    std::string name;
    std::vector<std::string> arguments;

    // "Name(a, b)": handy for comparing a whole sequence of calls.
    std::string ToString() const;
    bool operator==(const HostCall&) const = default;
};

// The three formats the editor exchanges, plus a bitmap put there by another
// program (pasteable, but it brings no bytes the editor reads).
struct FakeClipboard {
    ByteVector png;
    ByteVector objects;
    ByteVector text;
    bool foreignBitmap = false;
    // Simulates a clipboard that another program holds open: reads yield
    // nothing and writes are refused.
    bool unavailable = false;

    bool HoldsSomething() const;
};

class RecordingHost : public CallbackInterface {
public:
    RecordingHost();
    ~RecordingHost() override;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    void OnObjectSelected(const std::string& typeName) override;
    void OnSelectionChanged(const std::string& newTypeName, const std::string& oldTypeName) override;
    void OnOptionChanged(const std::string& key) override;
    void RequestTool(const std::string& toolName) override;
    void OnCropApplied(int left, int top, int right, int bottom) override;
    void GetCursor(int kind) override;
    void SetContentSize(int width, int height) override;
    void SetScrollOrigin(int x, int y) override;
    void GetClipboard(ByteVector& png, ByteVector& objects, ByteVector& text) override;
    bool CanPaste() override;
    bool SetClipboard(const ByteVector& png, const ByteVector& objects, const ByteVector& text) override;
    std::unique_ptr<TextObjectInterface> CreateTextObject() override;
    void OnAutoCropApplied() override;
    void OnEditorOptionChanged(const std::string& key) override;

    // Every call in order. Clipboard calls record the byte counts of the
    // three parts (for GetClipboard, what was handed out).
    const std::vector<HostCall>& GetCalls() const { return calls_; }
    std::vector<std::string> GetCallStrings() const;
    std::vector<HostCall> GetCallsNamed(const std::string& name) const;
    int CountCalls(const std::string& name) const;
    // The last call of that name, or none.
    std::optional<HostCall> GetLastCall(const std::string& name) const;
    void ClearCalls() { calls_.clear(); }

    FakeClipboard& Clipboard() { return clipboard_; }
    const FakeClipboard& Clipboard() const { return clipboard_; }

    int GetCursorRequestCount() const { return static_cast<int>(cursorRequests_.size()); }
    const std::vector<int>& GetCursorRequests() const { return cursorRequests_; }
    // The cursor a window would show: the last kind from 0 to 9; other kinds
    // keep it. None before the first valid request.
    std::optional<int> GetShownCursor() const { return shownCursor_; }

    // The last positive content size and the last scroll origin asked for.
    int GetContentWidth() const { return contentWidth_; }
    int GetContentHeight() const { return contentHeight_; }
    int GetScrollX() const { return scrollX_; }
    int GetScrollY() const { return scrollY_; }
    const std::string& GetSelectedType() const { return selectedType_; }

    // Metrics of the text objects made from now on.
    void SetTextMetrics(const FakeTextMetrics& metrics) { textMetrics_ = metrics; }
    int GetTextObjectsCreated() const;
    // Text objects not yet deleted by their owners, oldest first.
    const std::vector<FakeTextObject*>& GetLiveTextObjects() const;
    // The newest text object still alive, or null.
    FakeTextObject* GetLastTextObject() const;

    // A real host answers some calls by calling back into the editor: it
    // selects the requested tool, and after scrolling it tells the editor the
    // new scroll position. Tests plug those steps in here.
    std::function<void(const std::string& toolName)> onRequestTool;
    std::function<void(int x, int y)> onSetScrollOrigin;

private:
    void Record(const std::string& name, std::vector<std::string> arguments = {});

    std::vector<HostCall> calls_;
    FakeClipboard clipboard_;
    std::vector<int> cursorRequests_;
    std::optional<int> shownCursor_;
    int contentWidth_ = 0;
    int contentHeight_ = 0;
    int scrollX_ = 0;
    int scrollY_ = 0;
    std::string selectedType_;
    FakeTextMetrics textMetrics_;
    std::shared_ptr<FakeTextObjectRegistry> textObjects_;
};

}  // namespace CairoEditor::Testing
