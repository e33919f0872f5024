#pragma once

// The panels on the headless desktop: tools that only have a name and
// options, a frame that records what the panels ask of it, a parent window
// that hands its messages to a panel, and the PNG artefacts.

#include "app/editor_frame.h"
#include "app/editor_frame_event_subscriber.h"
#include "app/ordered_list.h"
#include "app/tools/tool.h"
#include "support/headless_fixture.h"

#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace panels_test {

// Options live in maps per tool, under the string that ToolKey makes of the key. Bools and ints
// share one map, so SetBool(key, true) reads back as 1 through GetInt. A number that was not set
// reads as 0 and a string as empty.
class FakeTool : public Tool {
public:
    explicit FakeTool(std::string name) : name_(std::move(name)) {}
    std::string GetName() override { return name_; }
    void SetBool(const char* key, bool value) override { ints_[ToolKey(key)] = value; }
    bool GetBool(const char* key) override { return ints_[ToolKey(key)] != 0; }
    void SetInt(const char* key, int value) override { ints_[ToolKey(key)] = value; }
    int GetInt(const char* key) override { return ints_[ToolKey(key)]; }
    void SetDouble(const char* key, double value) override { doubles_[ToolKey(key)] = value; }
    double GetDouble(const char* key) override { return doubles_[ToolKey(key)]; }
    void SetString(const char* key, const std::string& value) override { strings_[ToolKey(key)] = value; }
    std::string GetString(const char* key) override { return strings_[ToolKey(key)]; }
    void SetColor(const char* key, const CairoEditor::Color& value) override { colors_[ToolKey(key)] = value; }
    // An unset colour leaves the caller's value untouched, so the caller must initialise it.
    void GetColor(const char* key, CairoEditor::Color& value) override {
        auto found = colors_.find(ToolKey(key));
        if (found != colors_.end()) value = found->second;
    }
    void Deactivate() override {}
    void Activate() override {}

private:
    std::string name_;
    std::map<std::string, int> ints_;
    std::map<std::string, double> doubles_;
    std::map<std::string, std::string> strings_;
    std::map<std::string, CairoEditor::Color> colors_;
};

// The nine tools in the frame's order.
struct ToolSet {
    ToolSet();
    std::vector<Tool*> List();
    Tool* Named(const std::string& name);
    // Held by pointer, so the addresses given out by List and Named stay valid if the vector moves
    // its elements.
    std::vector<std::unique_ptr<FakeTool>> tools;
};

class FakeFrame : public EditorFrame {
public:
    HWND GetWindow() override { return window; }
    Tool* GetActiveTool() override { return active; }
    // Records the change but tells no subscriber; that takes a separate NotifyActiveToolChanged.
    void SetActiveTool(Tool* tool) override {
        calls.push_back("set " + (tool ? tool->GetName() : std::string()));
        active = tool;
    }
    void FinishEditing(Tool*) override { calls.push_back("finish"); }
    void OnToolNameChanged(const std::wstring&) override {}
    // Leaves no trace in calls, unlike SetActiveTool.
    void SelectToolQuietly(Tool* tool) override { active = tool; }
    // The sender is passed along and not filtered out here, so a subscriber has to recognise its
    // own notification.
    void NotifyActiveToolChanged(EditorFrameEventSubscriber* sender) override {
        calls.push_back("notify");
        subscribers.ForEach([&](EditorFrameEventSubscriber* s) { s->OnActiveToolChanged(sender); });
    }
    void NotifyToolOptionChanged(EditorFrameEventSubscriber* sender, bool flag) override {
        calls.push_back("option");
        subscribers.ForEach([&](EditorFrameEventSubscriber* s) { s->OnToolOptionChanged(sender, flag); });
    }
    void AddSubscriber(EditorFrameEventSubscriber* s) override { subscribers.Add(s); }
    void RemoveSubscriber(EditorFrameEventSubscriber* s) override { subscribers.RemoveFirst(s); }
    void FinishEditing() override { calls.push_back("finish"); }
    Tool* SelectToolByName(const std::wstring&) override { return nullptr; }
    void EnableFrame(bool) override {}
    int SubscriberCount() {
        int n = 0;
        subscribers.ForEach([&](EditorFrameEventSubscriber*) { ++n; });
        return n;
    }

    HWND window = nullptr;
    Tool* active = nullptr;
    // Grows until a test clears it, so clear it just before the action to be checked.
    std::vector<std::string> calls;
    OrderedList<EditorFrameEventSubscriber> subscribers;
};

class PanelTest : public headless::HeadlessTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void UseDensity(int dpi);
    // A visible popup at (100, 100) standing for the frame.
    HWND MakeParent(SIZE size);
    POINT OnScreen(HWND window, POINT client) const;
    void ClickAt(HWND window, POINT client);
    std::vector<int> CommandIds(HWND parent) const;
    // Paints everything and writes the window's pixels to
    // <build>/test-output/panels/<name>.png.
    void SaveArtefact(HWND top, const std::string& name);

    std::shared_ptr<std::ostringstream> log_;
};

}  // namespace panels_test
