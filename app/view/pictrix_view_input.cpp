/*
 * Turns mouse, keyboard and timer input, and the edit commands, into calls on the editor. Each
 * entry point does nothing without an editor, and otherwise ends in RedrawDirtyRegion so that the
 * change shows at once. Mouse messages and virtual keys are translated through two tables; the
 * modifier state is read afresh for each event rather than stored in the view.
 */
#include "app/view/pictrix_view.h"

#include "platform/win/input.h"

namespace {

// Added to the zoom factor, not multiplied: VK_ADD takes 1.0 to 1.1, VK_SUBTRACT takes it to 0.9.
constexpr double kZoomStep = 0.1;

struct MouseMapping {
    UINT message;
    int button;
    int type;
};

// WM_RBUTTONDBLCLK and WM_MBUTTONDBLCLK never reach the view; any other
// message counts as a move.
constexpr MouseMapping kMouseMappings[] = {
    {WM_LBUTTONDOWN, CairoEditor::MouseButton::Left, CairoEditor::MouseEventType::Press},
    {WM_LBUTTONUP, CairoEditor::MouseButton::Left, CairoEditor::MouseEventType::Release},
    {WM_LBUTTONDBLCLK, CairoEditor::MouseButton::Left, CairoEditor::MouseEventType::DoubleClick},
    {WM_RBUTTONDOWN, CairoEditor::MouseButton::Right, CairoEditor::MouseEventType::Press},
    {WM_RBUTTONUP, CairoEditor::MouseButton::Right, CairoEditor::MouseEventType::Release},
    {WM_MBUTTONDOWN, CairoEditor::MouseButton::Middle, CairoEditor::MouseEventType::Press},
    {WM_MBUTTONUP, CairoEditor::MouseButton::Middle, CairoEditor::MouseEventType::Release},
};

// Ctrl has no row, so it reaches the editor only as a modifier bit on other events.
struct KeyMapping {
    UINT virtualKey;
    int code;
};

constexpr KeyMapping kKeyMappings[] = {
    {VK_RETURN, CairoEditor::KeyCode::Enter}, {VK_ESCAPE, CairoEditor::KeyCode::Escape},
    {VK_SHIFT, CairoEditor::KeyCode::Shift},  {VK_MENU, CairoEditor::KeyCode::Alt},
    {VK_LEFT, CairoEditor::KeyCode::Left},    {VK_RIGHT, CairoEditor::KeyCode::Right},
    {VK_UP, CairoEditor::KeyCode::Up},        {VK_DOWN, CairoEditor::KeyCode::Down},
};

// The high bit means "down"; the low bit is the toggle state and must be masked out. GetKeyState
// reflects the moment of the message being handled, not the keyboard right now.
bool IsKeyDown(int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; }

// 0 stands for a key without a mapping, and HandleKey ignores such keys.
int MapKey(UINT virtualKey) {
    for (const KeyMapping& mapping : kKeyMappings)
        if (mapping.virtualKey == virtualKey) return mapping.code;
    return 0;
}

bool IsModifierCode(int code) {
    return code == CairoEditor::KeyCode::Shift || code == CairoEditor::KeyCode::Ctrl ||
           code == CairoEditor::KeyCode::Alt;
}

}  // namespace

int CPictrixView::ReadModifiers(WPARAM mouseFlags) {
    int modifiers = 0;
    if (mouseFlags & MK_SHIFT) modifiers |= CairoEditor::ModifierKey::Shift;
    if (mouseFlags & MK_CONTROL) modifiers |= CairoEditor::ModifierKey::Ctrl;
    // Mouse messages carry no Alt flag of their own.
    if (IsKeyDown(VK_MENU)) modifiers |= CairoEditor::ModifierKey::Alt;
    return modifiers;
}

// A message in the table sets both button and type: WM_RBUTTONUP becomes Right and Release.
// WM_MOUSEMOVE matches no row and keeps the starting values None and Move.
LRESULT CPictrixView::OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!editor) return 0;
    int button = CairoEditor::MouseButton::None;
    int type = CairoEditor::MouseEventType::Move;
    for (const MouseMapping& mapping : kMouseMappings) {
        if (mapping.message != message) continue;
        button = mapping.button;
        type = mapping.type;
    }
    // Signed: while the mouse is captured it may be left of or above the window.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Capture keeps moves and the release coming to this window when a drag leaves it; otherwise
    // the editor could miss the end of the drag.
    if (message == WM_LBUTTONDOWN) ::SetCapture(m_hWnd);
    // Released only if this window still holds the capture, so that another window's capture isn't
    // ended.
    if (message == WM_LBUTTONUP && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (message == WM_LBUTTONDBLCLK) lastDoubleClick = point;
    const CairoEditor::Point position(static_cast<double>(point.x), static_cast<double>(point.y));
    editor->OnMouseEvent(CairoEditor::MouseEvent(button, type, position, ReadModifiers(wParam)));
    RedrawDirtyRegion();
    return 0;
}

// The redraw sits here, outside HandleKey, so that it also follows each of that method's early
// returns.
void CPictrixView::OnKeyDown(UINT virtualKey, bool pressed) {
    if (!editor) return;
    HandleKey(virtualKey, pressed);
    RedrawDirtyRegion();
}

// Expects a non-null editor, which OnKeyDown has checked. Delete, Backspace and the numeric
// keypad's plus and minus are handled as commands and never become keyboard events.
void CPictrixView::HandleKey(UINT virtualKey, bool pressed) {
    if (virtualKey == VK_DELETE || virtualKey == VK_BACK) {
        // On the press only: the release must not delete what the press
        // left selected.
        if (pressed) static_cast<void>(editor->DeleteSelection());
        return;
    }
    if (virtualKey == VK_ADD || virtualKey == VK_SUBTRACT) {
        if (pressed) editor->SetZoom(editor->GetViewport().GetZoom() + (virtualKey == VK_ADD ? kZoomStep : -kZoomStep));
        return;
    }
    const int code = MapKey(virtualKey);
    // Unmapped keys also skip the removal of empty objects and the AutoCrop at the end.
    if (code == 0) return;
    int modifiers = 0;
    if (IsKeyDown(VK_SHIFT)) modifiers |= CairoEditor::ModifierKey::Shift;
    if (IsKeyDown(VK_CONTROL)) modifiers |= CairoEditor::ModifierKey::Ctrl;
    if (IsKeyDown(VK_MENU)) modifiers |= CairoEditor::ModifierKey::Alt;
    const CairoEditor::KeyboardEvent event(pressed ? 0 : 1, code, modifiers, std::string());
    // Set before the event is delivered, so the editor handles the key with the current state. It
    // runs on releases too: when Shift itself goes up, GetKeyState already reports it as up and
    // the state is cleared.
    editor->SetShiftState((modifiers & CairoEditor::ModifierKey::Shift) != 0);
    if (editor->GetCurrentTool() == "crop") {
        if (code == CairoEditor::KeyCode::Enter) editor->ApplyCrop();
        if (code == CairoEditor::KeyCode::Escape) editor->CancelCrop();
    }
    editor->OnKeyboardEvent(event);
    editor->RemoveEmptyObjects();
    // Modifier keys never grow the canvas.
    if (!IsModifierCode(code)) editor->AutoCrop();
}

void CPictrixView::OnTimer(UINT_PTR timerId) {
    if (!editor) return;
    // The id is narrowed to int, the type in which SetTimer of this view hands ids out.
    editor->DispatchTimerEvent(CairoEditor::TimerEvent(static_cast<int>(timerId)));
    RedrawDirtyRegion();
}

void CPictrixView::CopySelection() {
    if (!editor) return;
    static_cast<void>(editor->Copy());
    RedrawDirtyRegion();
}

void CPictrixView::CutSelection() {
    if (!editor) return;
    // The selection is deleted only if Copy reports success, so a failed copy doesn't lose the
    // objects.
    if (editor->Copy()) static_cast<void>(editor->DeleteSelection());
    RedrawDirtyRegion();
}

void CPictrixView::Paste() {
    if (!editor) return;
    // An open crop is cancelled before the paste changes the canvas.
    editor->CancelCrop();
    editor->Paste();
    RedrawDirtyRegion();
}

void CPictrixView::Undo() {
    if (!editor) return;
    // Editing in progress is ended first, so that the undo step isn't taken underneath an open
    // edit; Redo keeps the same order.
    editor->FinishEditing();
    static_cast<void>(editor->Undo());
    RedrawDirtyRegion();
}

void CPictrixView::Redo() {
    if (!editor) return;
    editor->FinishEditing();
    static_cast<void>(editor->Redo());
    RedrawDirtyRegion();
}
