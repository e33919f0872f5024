#pragma once

// The view inside a small stand-in for the main frame on the headless
// desktop, with an editor holding a test picture.

#include "app/editor_frame.h"
#include "app/editor_frame_event_subscriber.h"
#include "app/tools/global_shape_tool.h"
#include "app/tools/global_tool.h"
#include "app/tools/global_tool_arrow.h"
#include "app/tools/global_tool_crop.h"
#include "app/tools/global_tool_marker.h"
#include "app/tools/global_tool_text.h"
#include "app/view/pictrix_view.h"

#include "editor/surface.h"
#include "services/persistent_data.h"
#include "support/fake_text_object.h"
#include "support/headless_fixture.h"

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

class ViewTest : public headless::HeadlessTest {
protected:
    static constexpr int ClientWidth = 400;
    static constexpr int ClientHeight = 300;

    void SetUp() override;
    void TearDown() override;

    // A picture of width × height: a dark blue left half, a yellow right half.
    static CairoEditor::Surface MakePicture(int width, int height);
    // A new editor on the picture, attached as the frame attaches one.
    void OpenPicture(int width, int height);
    // Shows the view as the frame does on its first show, and paints.
    void Show();
    // The pixel the frame presented, 0xAARRGGBB, in view client coordinates.
    std::uint32_t Presented(int x, int y);
    // The view's own back buffer pixel, 0x00RRGGBB.
    std::uint32_t BackBufferPixel(int x, int y);
    CairoEditor::Point CanvasToClient(double x, double y);
    POINT ClientToScreenPoint(int x, int y);
    // Mouse messages sent straight to the view, as the router would send them.
    void SendMouse(UINT message, int x, int y, WPARAM flags = 0);
    void DragInView(int x0, int y0, int x1, int y1);
    void SendKey(UINT virtualKey, bool down);
    // Keeps a PNG of what the frame shows in the build folder.
    std::string SaveScreenshot(const std::string& name);

    FakeFrame frame;
    std::unique_ptr<CPictrixView> view;
    std::shared_ptr<CairoEditor::VectorEditor> editor;
    HWND viewWindow = nullptr;
};

}  // namespace view_testing
