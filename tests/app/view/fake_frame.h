#pragma once

// A small stand-in for the main frame that hosts the view in tests, on the
// headless desktop and on the real one alike.

#include "app/editor_frame.h"
#include "app/editor_frame_event_subscriber.h"
#include "app/tools/global_shape_tool.h"
#include "app/tools/global_tool.h"
#include "app/tools/global_tool_arrow.h"
#include "app/tools/global_tool_crop.h"
#include "app/tools/global_tool_marker.h"
#include "app/tools/global_tool_text.h"

#include "editor/vector_editor.h"
#include "services/persistent_data.h"

#include <memory>
#include <string>
#include <vector>

namespace view_testing {

// Records what the view asks of the frame, and selects tools as the frame
// does: global tools by name, applied to the editor; adapters quietly.
class FakeFrame : public EditorFrame {
public:
    FakeFrame();

    HWND GetWindow() override { return window; }
    Tool* GetActiveTool() override { return activeTool; }
    void SetActiveTool(Tool* tool) override;
    void FinishEditing(Tool*) override { FinishEditing(); }
    void OnToolNameChanged(const std::wstring& toolName) override { toolNamesChanged.push_back(toolName); }
    void SelectToolQuietly(Tool* tool) override;
    void NotifyActiveToolChanged(EditorFrameEventSubscriber* sender) override;
    void NotifyToolOptionChanged(EditorFrameEventSubscriber* sender, bool flag) override;
    void AddSubscriber(EditorFrameEventSubscriber* subscriber) override { subscribers.push_back(subscriber); }
    void RemoveSubscriber(EditorFrameEventSubscriber* subscriber) override;
    void FinishEditing() override {
        if (editor) editor->FinishEditing();
    }
    Tool* SelectToolByName(const std::wstring& toolName) override;
    void EnableFrame(bool enable) override { enableCalls.push_back(enable); }

    std::vector<GlobalTool*> GlobalTools();

    HWND window = nullptr;
    std::shared_ptr<CairoEditor::VectorEditor> editor;
    PersistentData settings;
    GlobalTool generic;
    GlobalToolArrow arrow;
    GlobalTool hide;
    GlobalToolCrop crop;
    GlobalShapeTool circle;
    GlobalShapeTool line;
    GlobalToolMarker pen;
    GlobalShapeTool rectangle;
    GlobalShapeTool star;
    GlobalToolText text;
    Tool* activeTool = &generic;
    Tool* lastGlobalTool = &generic;
    std::vector<EditorFrameEventSubscriber*> subscribers;
    std::vector<Tool*> quietSelections;
    std::vector<EditorFrameEventSubscriber*> activeToolNotices;
    std::vector<std::wstring> toolNamesChanged;
    std::vector<bool> enableCalls;
};

}  // namespace view_testing
