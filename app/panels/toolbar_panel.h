#pragma once

// The tool strip at the top of the editor window: the six tool buttons, undo,
// redo and settings. A tool button switches the frame's tool; the checked
// button follows the frame's active tool, and the Shapes button stands for
// the shape the user picked last.

#include "app/editor_frame_event_subscriber.h"
#include "app/panels/toolbar_icons.h"
#include "platform/win/font_types.h"
#include "platform/wtl/message_map.h"

#include <string>
#include <vector>

class EditorFrame;
class Tool;

class ToolbarPanel : public ATL::CMessageMap, public EditorFrameEventSubscriber {
public:
    struct Params {
        EditorFrame* frame = nullptr;
        // Arrow, hide, crop, circle, line, pen, rectangle, star, text.
        std::vector<Tool*> tools;
        // UTF-8; empty or unknown names fall back to the rectangle.
        std::string shapeToolName;
        HWND parent = nullptr;
    };

    ToolbarPanel() = default;
    ~ToolbarPanel() override;
    ToolbarPanel(const ToolbarPanel&) = delete;
    ToolbarPanel& operator=(const ToolbarPanel&) = delete;

    void Create(const Params& params);
    HWND GetToolbarWindow() const { return toolbar_; }
    Tool* GetCurrentShapeTool() const { return currentShapeTool_; }

    // The width the buttons need with the stretchable gap taken out.
    int GetIdealWidth();
    // Stretches the gap so that Settings sits at the right edge; a narrower
    // strip keeps its gap. Returns the ideal width.
    int FitToWidth(int width);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId) override;

    void OnActiveToolChanged(EditorFrameEventSubscriber* sender) override;
    void OnToolOptionChanged(EditorFrameEventSubscriber*, bool) override {}

    LRESULT OnToolCommand(int command);

private:
    void CreateToolStripWindow(HWND parent);
    Tool* ToolForCommand(int command);
    void UpdateButtons();
    void SetToolButtonState(Tool* tool, bool checked);

    EditorFrame* frame_ = nullptr;
    std::vector<Tool*> tools_;
    std::vector<Tool*> shapeTools_;
    Tool* currentShapeTool_ = nullptr;
    Tool* lastActiveTool_ = nullptr;
    HWND toolbar_ = nullptr;
    LOGFONTW font_{};
    ToolbarIconList icons_;
    std::vector<int> imageIndexes_;
};
