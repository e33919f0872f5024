/*
 * Plays the main frame for the view: it holds one active tool, switches tools and passes notices
 * on to its subscribers. SetActiveTool also switches the editor's tool, while SelectToolQuietly
 * leaves the editor alone and records the request. Selecting by name takes the first way and then
 * notifies.
 */
#include "fake_frame.h"

#include "app/tools/find_tool_by_name.h"

#include "platform/win/text.h"

#include <algorithm>

namespace view_testing {

FakeFrame::FakeFrame() {
    arrow.SetName("arrow");
    hide.SetName("hide");
    crop.SetName("crop");
    circle.SetName("circle");
    line.SetName("line");
    pen.SetName("pen");
    rectangle.SetName("rectangle");
    star.SetName("star");
    text.SetName("text");
    for (GlobalTool* tool : GlobalTools()) tool->SetSettings(&settings);
}

std::vector<GlobalTool*> FakeFrame::GlobalTools() {
    return {&generic, &arrow, &hide, &crop, &circle, &line, &pen, &rectangle, &star, &text};
}

void FakeFrame::SetActiveTool(Tool* tool) {
    // A null tool passes this test and selects lastGlobalTool below, even when that is already
    // active.
    if (tool == activeTool) return;
    activeTool->Deactivate();
    activeTool = tool ? tool : lastGlobalTool;
    activeTool->Activate();
    if (editor) editor->SetTool(activeTool->GetName());
}

void FakeFrame::SelectToolQuietly(Tool* tool) {
    // Recorded before the early return, so repeated requests count too.
    quietSelections.push_back(tool);
    if (tool == activeTool) return;
    activeTool->Deactivate();
    activeTool = tool ? tool : lastGlobalTool;
    activeTool->Activate();
}

void FakeFrame::NotifyActiveToolChanged(EditorFrameEventSubscriber* sender) {
    activeToolNotices.push_back(sender);
    // The sender is not left out. Subscribers must not be added or removed during the loop, as
    // that can invalidate its iterators.
    for (EditorFrameEventSubscriber* subscriber : subscribers) subscriber->OnActiveToolChanged(sender);
}

void FakeFrame::NotifyToolOptionChanged(EditorFrameEventSubscriber* sender, bool flag) {
    for (EditorFrameEventSubscriber* subscriber : subscribers) subscriber->OnToolOptionChanged(sender, flag);
}

void FakeFrame::RemoveSubscriber(EditorFrameEventSubscriber* subscriber) {
    const auto found = std::find(subscribers.begin(), subscribers.end(), subscriber);
    if (found != subscribers.end()) subscribers.erase(found);
}

Tool* FakeFrame::SelectToolByName(const std::wstring& toolName) {
    GlobalTool* tool = FindToolByName(GlobalTools(), platform::WideToUtf8(toolName));
    // An unknown name changes nothing and sends no notice.
    if (!tool) return nullptr;
    SetActiveTool(tool);
    NotifyActiveToolChanged(nullptr);
    return tool;
}

}  // namespace view_testing
