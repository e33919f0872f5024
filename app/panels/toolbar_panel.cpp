/*
 * Runs the tool strip: a toolbar built from a fixed table whose tool commands switch the frame's
 * active tool. Create subscribes to the frame and collects the shape tools before it makes the
 * window, since the last step there already needs the active tool. A click goes through
 * ProcessWindowMessage to OnToolCommand, which changes the frame; changes made elsewhere arrive in
 * OnActiveToolChanged. Both paths call UpdateButtons while lastActiveTool_ still names the
 * previous tool, and only then move it on.
 */
#include "app/panels/toolbar_panel.h"

#include "app/editor_frame.h"
#include "app/panels/command_image_map.h"
#include "app/panels/panel_commands.h"
#include "app/tools/find_tool_by_name.h"
#include "app/tools/tool.h"
#include "platform/controls/toolbar_control.h"
#include "platform/win/message.h"
#include "platform/win/window.h"
#include "res/resource_ids.h"
#include "services/localization.h"
#include "services/log_events.h"

#include <algorithm>
#include <array>

namespace {

using namespace panel_commands;

constexpr int kToolbarControlId = 0x801C;
constexpr int kButtonPadding = 7;

// One row of the strip, in display order. A textId of 0 means that the strip sets no text for the
// row; command is also the id used to address the button later.
struct ToolStripButton {
    WORD command;
    BYTE state;
    BYTE style;
    int textId;
    UINT iconId;  // 0: none
};

constexpr std::array<ToolStripButton, 11> kToolStripButtons = {{
    {kArrowTool, TBSTATE_ENABLED, BTNS_BUTTON, 4368, IDI_TOOL_ARROW},
    {kTextTool, TBSTATE_ENABLED, BTNS_BUTTON, 4372, IDI_TOOL_TEXT},
    {kShapeTool, TBSTATE_ENABLED, BTNS_BUTTON, 4373, IDI_TOOL_SHAPES},
    {kPenTool, TBSTATE_ENABLED, BTNS_BUTTON, 4371, IDI_TOOL_MARKER},
    {kHideTool, TBSTATE_ENABLED, BTNS_BUTTON, 4369, IDI_TOOL_BLUR},
    {kCropTool, TBSTATE_ENABLED, BTNS_BUTTON, 4370, IDI_TOOL_CROP},
    {0, 0, BTNS_SEP, 0, 0},
    // The frame enables undo and redo and draws their pictures.
    {kUndo, 0, BTNS_BUTTON, 0, 0},
    {kRedo, 0, BTNS_BUTTON, 0, 0},
    {kToolStripGap, 0, BTNS_SEP, 0, 0},
    {kSettings, TBSTATE_ENABLED, BTNS_BUTTON, 4367, IDI_SETTINGS},
}};

// Pairs a command with a tool's name. It is read in both directions, by CommandForToolName and by
// ToolForCommand.
struct CommandTool {
    int command;
    const char* name;
};

// The Shapes button is not here: it stands for the current shape tool.
constexpr CommandTool kCommandTools[] = {
    {kArrowTool, "arrow"}, {kHideTool, "hide"}, {kCropTool, "crop"}, {kPenTool, "pen"}, {kTextTool, "text"},
};
constexpr const char* kShapeToolNames[] = {"circle", "line", "rectangle", "star"};

// All four shape names give kShapeTool, so several tools share one button. A name with no button
// gives 0, which SetToolButtonState skips.
int CommandForToolName(const std::string& name) {
    for (const CommandTool& entry : kCommandTools)
        if (name == entry.name) return entry.command;
    for (const char* shape : kShapeToolNames)
        if (name == shape) return kShapeTool;
    return 0;
}

RECT ItemRect(HWND toolbar, int index) {
    // Zeroed first, so a failed request gives an empty rectangle.
    RECT rect{};
    SendMessageW(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

int ButtonWidth(HWND toolbar, int command) {
    TBBUTTONINFOW info;
    info.dwMask = TBIF_SIZE;
    if (SendMessageW(toolbar, TB_GETBUTTONINFOW, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&info)) < 0)
        return 0;
    return info.cx;
}

}  // namespace

ToolbarPanel::~ToolbarPanel() {
    // The frame outlives the panel's window but must never call a panel
    // that is gone.
    if (frame_) frame_->RemoveSubscriber(this);
    // The list belongs to icons_, which is destroyed right after this body. The toolbar window may
    // live longer, so it has to let go of the list first. The parent may also have destroyed the
    // window already, hence the IsWindow test.
    if (toolbar_ && IsWindow(toolbar_)) SendMessageW(toolbar_, TB_SETIMAGELIST, 0, 0);
}

void ToolbarPanel::Create(const Params& params) {
    frame_ = params.frame;
    if (frame_) {
        frame_->AddSubscriber(this);
        // Read before the window is made, because CreateToolStripWindow ends with UpdateButtons.
        lastActiveTool_ = frame_->GetActiveTool();
    }
    tools_ = params.tools;
    shapeTools_.clear();
    for (const char* name : kShapeToolNames)
        if (Tool* tool = FindToolByName(tools_, name)) shapeTools_.push_back(tool);
    // Searched among the shape tools only, so a name such as "pen" is not accepted and falls back
    // to the rectangle. If the list has no rectangle either, the pointer stays null and the Shapes
    // button switches nothing.
    currentShapeTool_ = params.shapeToolName.empty() ? nullptr : FindToolByName(shapeTools_, params.shapeToolName);
    if (!currentShapeTool_) currentShapeTool_ = FindToolByName(tools_, "rectangle");
    CreateToolStripWindow(params.parent);
}

void ToolbarPanel::CreateToolStripWindow(HWND parent) {
    toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TBSTYLE_TOOLTIPS, 0, 0, 100,
                               100, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolbarControlId)),
                               nullptr, nullptr);
    if (!toolbar_) return;
    // The toolbar has to know the size of TBBUTTON before any button is added.
    SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    font_ = ToolbarFont(toolbar_);
    const int fontHeight = FontHeight(font_);

    // Rows without an icon keep I_IMAGECALLBACK, which makes the toolbar ask its parent for the
    // picture. Undo and redo rely on this.
    imageIndexes_.assign(kToolStripButtons.size(), I_IMAGECALLBACK);
    for (size_t i = 0; i < kToolStripButtons.size(); ++i)
        if (kToolStripButtons[i].iconId) imageIndexes_[i] = icons_.Load(kToolStripButtons[i].iconId);
    RegisterUndoRedoImages(icons_);
    // Comes after the loading, because the list does not exist until an icon has loaded.
    SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(icons_.List()));

    std::array<TBBUTTON, kToolStripButtons.size()> buttons{};
    for (size_t i = 0; i < kToolStripButtons.size(); ++i) {
        const ToolStripButton& row = kToolStripButtons[i];
        // A separator's image field is its width: 0 takes the default.
        buttons[i].iBitmap = row.style == BTNS_SEP ? 0 : imageIndexes_[i];
        buttons[i].idCommand = row.command;
        buttons[i].fsState = row.state;
        buttons[i].fsStyle = row.style;
    }
    SendMessageW(toolbar_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));

    // Icons of 32 px at 96 dpi whatever the font; taller fonts grow the buttons.
    SIZE icon = icons_.IconSize();
    // Without a list the icon size is 0 x 0, which would leave buttons with no room for a picture.
    if (!icons_.List()) icon = SIZE{32, 32};
    // With 32 px icons, a 12 px font gives a height of 32 and a button height of 39; a 40 px font
    // gives 40 and 47.
    const int height = std::max(static_cast<int>(icon.cy), fontHeight);
    SendMessageW(toolbar_, TB_SETBITMAPSIZE, 0, MAKELPARAM(icon.cx, height));
    SendMessageW(toolbar_, TB_SETBUTTONSIZE, 0, MAKELPARAM(icon.cx + kButtonPadding, height + kButtonPadding));
    SendMessageW(toolbar_, TB_SETSTYLE, 0, TBSTYLE_LIST | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP | CCS_NODIVIDER);
    const LRESULT extended = SendMessageW(toolbar_, TB_GETEXTENDEDSTYLE, 0, 0);
    // The current extended styles are read first and kept. In a list-style toolbar, mixed buttons
    // show text beside the picture only where BTNS_SHOWTEXT is set.
    SendMessageW(toolbar_, TB_SETEXTENDEDSTYLE, 0, extended | TBSTYLE_EX_MIXEDBUTTONS);

    for (const ToolStripButton& row : kToolStripButtons) {
        // Separators, undo and redo have no text id and are passed over.
        if (!row.textId) continue;
        std::wstring text = GetLocalizedString(row.textId);
        TBBUTTONINFOW info;
        info.dwMask = TBIF_TEXT | TBIF_STYLE;
        info.fsStyle = BTNS_SHOWTEXT;
        info.pszText = text.data();
        SendMessageW(toolbar_, TB_SETBUTTONINFOW, row.command, reinterpret_cast<LPARAM>(&info));
    }
    SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
    if (frame_) UpdateButtons();
}

BOOL ToolbarPanel::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD mapId) {
    // Only WM_COMMAND in the main message map is looked at. FALSE tells the caller that the
    // message was not handled here, which is also the answer for undo, redo and settings.
    if (mapId != 0 || message != WM_COMMAND) return FALSE;
    const int command = LOWORD(wParam);
    switch (command) {
    case kArrowTool:
    case kHideTool:
    case kCropTool:
    case kPenTool:
    case kShapeTool:
    case kTextTool:
        result = OnToolCommand(command);
        return TRUE;
    default:
        return FALSE;
    }
}

Tool* ToolbarPanel::ToolForCommand(int command) {
    // The Shapes button has no fixed tool: it gives the shape used last, which OnActiveToolChanged
    // keeps up to date.
    if (command == kShapeTool) return currentShapeTool_;
    for (const CommandTool& entry : kCommandTools)
        if (entry.command == command) return FindToolByName(tools_, entry.name);
    return nullptr;
}

LRESULT ToolbarPanel::OnToolCommand(int command) {
    Tool* tool = ToolForCommand(command);
    // A missing tool is a frame that passed an incomplete list: nothing to switch to.
    if (!tool || !frame_) return 0;
    const std::string name = tool->GetName();
    // Tools are compared by name, so choosing the active tool again neither finishes the editing
    // nor notifies anyone.
    if (lastActiveTool_ && lastActiveTool_->GetName() == name) return 0;
    LogToolChanging(name);
    // Editing is finished while the old tool is still the active one; the new tool is passed
    // along.
    frame_->FinishEditing(tool);
    frame_->SetActiveTool(tool);
    // Passing this as the sender makes OnActiveToolChanged ignore the panel's own change.
    frame_->NotifyActiveToolChanged(this);
    // Has to run between SetActiveTool and the assignment below: it takes the old tool from
    // lastActiveTool_ and the new one from the frame.
    UpdateButtons();
    lastActiveTool_ = tool;
    return 0;
}

void ToolbarPanel::OnActiveToolChanged(EditorFrameEventSubscriber* sender) {
    if (sender == this || !frame_) return;
    Tool* active = frame_->GetActiveTool();
    if (active) {
        // Remembers a shape chosen elsewhere, so the next click on Shapes brings back that one.
        // Other tools leave the remembered shape alone.
        if (Tool* shape = FindToolByName(shapeTools_, active->GetName())) currentShapeTool_ = shape;
    }
    UpdateButtons();
    lastActiveTool_ = active;
}

void ToolbarPanel::UpdateButtons() {
    // The old tool goes first. When circle gives way to line, both map to kShapeTool, and the last
    // request for that button must be the checked one.
    SetToolButtonState(lastActiveTool_, false);
    SetToolButtonState(frame_ ? frame_->GetActiveTool() : nullptr, true);
}

void ToolbarPanel::SetToolButtonState(Tool* tool, bool checked) {
    if (!tool || !toolbar_) return;
    const int command = CommandForToolName(tool->GetName());
    if (!command) return;
    TBBUTTONINFOW info;
    info.dwMask = TBIF_STATE;
    // The state byte is given as a whole, so the enabled flag has to go along with the check.
    info.fsState = static_cast<BYTE>(TBSTATE_ENABLED | (checked ? TBSTATE_CHECKED : 0));
    SendMessageW(toolbar_, TB_SETBUTTONINFOW, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&info));
}

int ToolbarPanel::GetIdealWidth() {
    if (!toolbar_) return 0;
    const int count = static_cast<int>(SendMessageW(toolbar_, TB_BUTTONCOUNT, 0, 0));
    if (count <= 0) return 0;
    const RECT first = ItemRect(toolbar_, 0);
    const RECT last = ItemRect(toolbar_, count - 1);
    // first.left is the margin before the first button; adding it repeats that margin on the
    // right.
    return last.right + first.left - ButtonWidth(toolbar_, kToolStripGap) + 4;
}

int ToolbarPanel::FitToWidth(int width) {
    const int ideal = GetIdealWidth();
    const int extra = width - ideal;
    // A width below the ideal one changes nothing. The ideal width is returned in either case, so
    // the caller can tell that the strip does not fit.
    if (!toolbar_ || extra < 0) return ideal;
    TBBUTTONINFOW info;
    info.dwMask = TBIF_SIZE;
    // The field is 16 bits wide. Without the limit, an extra width of 70000 would wrap to 4464.
    info.cx = static_cast<WORD>(std::min(extra, 0xFFFF));
    SendMessageW(toolbar_, TB_SETBUTTONINFOW, kToolStripGap, reinterpret_cast<LPARAM>(&info));
    SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
    return ideal;
}
