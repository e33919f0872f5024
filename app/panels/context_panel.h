#pragma once

// The strip under the tool strip that shows the style choices of the active
// tool (arrow type, shape, width, colour, font, text background) or the two
// crop buttons. It reads the tool's options when the active tool changes
// and writes them back when the user picks a choice.

#include "app/editor_frame_event_subscriber.h"
#include "app/panel.h"
#include "app/panels/context_panel_bundle.h"
#include "app/panels/crop_bundle.h"

#include <array>
#include <cstdint>
#include <functional>

class EditorFrame;
class Tool;

class ContextPanel : public Panel, public EditorFrameEventSubscriber {
public:
    using UsageCounter = std::function<void(std::int32_t)>;

    // Shape tools in the order circle, line, rectangle, star.
    ContextPanel(EditorFrame* frame, const std::array<Tool*, 4>& shapeTools);
    ~ContextPanel() override;
    ContextPanel(const ContextPanel&) = delete;
    ContextPanel& operator=(const ContextPanel&) = delete;

    // The dark patterned child window of the frame.
    HWND CreatePanel(HWND parent);
    // 34 px at 96 dpi.
    static int GetPanelHeight();
    void SetUsageCounter(UsageCounter counter) { countUsage_ = std::move(counter); }

    ContextPanelBundle& ArrowTypeRow() { return arrowType_; }
    ContextPanelBundle& FontRow() { return font_; }
    ContextPanelBundle& TextBackgroundRow() { return textBackground_; }
    ContextPanelBundle& ShapeRow() { return shape_; }
    ContextPanelBundle& ColorRow() { return color_; }
    ContextPanelBundle& WidthRow() { return width_; }
    CropBundle& CropRow() { return crop_; }

    void OnActiveToolChanged(EditorFrameEventSubscriber* sender) override;
    void OnToolOptionChanged(EditorFrameEventSubscriber*, bool) override {}
    void Layout();

    BEGIN_MSG_MAP(ContextPanel)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
        MESSAGE_HANDLER(WM_COMMAND, OnCommand)
        CHAIN_MSG_MAP(Panel)
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnGetMinMaxInfo(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void OnCropCommand(int command);

    void OnArrowTypeSelected(int index);
    void OnFontSelected(int index);
    void OnTextBackgroundSelected(int index);
    void OnShapeSelected(int index);
    void OnColorSelected(int index);
    void OnWidthSelected(int index);
    void NotifyOption();
    void Count(std::int32_t id);

    EditorFrame* frame_;
    std::array<Tool*, 4> shapeTools_;
    ContextPanelBundle arrowType_;
    ContextPanelBundle font_;
    ContextPanelBundle textBackground_;
    ContextPanelBundle shape_;
    ContextPanelBundle color_;
    ContextPanelBundle width_;
    CropBundle crop_;
    UsageCounter countUsage_;
};
