/*
 * Connects one child window to the editor, the frame, the tool adapters, the clipboard and OLE
 * drag and drop, and answers its destroy, focus, cursor and edit colour messages. The constructor
 * sets up the adapters and default services; AttachEditor then gives every adapter the same
 * editor, and LinkGlobalTools pairs each with a global tool. The window can go before the object
 * does, so both OnDestroy and the destructor give up the drop registration and the back buffer.
 */
#include "app/view/pictrix_view.h"

#include "app/images/color_conversions.h"
#include "app/tools/find_tool_by_name.h"
#include "app/view/edit_control_impl.h"
#include "app/view/text_object_impl.h"
#include "app/view/clipboard_formats.h"

#include "services/usage_events.h"

#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/version.h"

namespace {

// RGB(199, 210, 223): the area around the picture.
constexpr COLORREF kOuterBackground = 0xDFD2C7;

// Must keep the order of the adapters list filled in the constructor, because LinkGlobalTools
// matches the two by index.
constexpr const char* kAdapterNames[] = {"arrow", "hide", "crop", "circle", "line", "pen", "rectangle", "star", "text"};

// Vista is major version 6. Later systems may report 6.2 to a program whose manifest doesn't name
// them, which still passes. A failed query counts as older.
bool IsVistaOrLater() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    return ::GetVersionExW(&info) && info.dwMajorVersion >= 6;
}

}  // namespace

CPictrixView::CPictrixView() {
    adapters.reserve(9);
    // These point at members of the view, each an ImageObject or derived from it, which the
    // static_casts elsewhere rely on.
    adapters = {&arrowAdapter, &hideAdapter,      &cropAdapter, &circleAdapter, &lineAdapter,
                &penAdapter,   &rectangleAdapter, &starAdapter, &textAdapter};
    currentCursor = ::LoadCursorW(nullptr, IDC_CROSS);
    // Child windows, such as an open edit control, scroll along with the picture.
    SetScrollExtendedStyle(SCRL_SCROLLCHILDREN | SCRL_ERASEBACKGROUND);
    clipboard.read = [](CairoEditor::ByteVector& png, CairoEditor::ByteVector& objects,
                        CairoEditor::ByteVector& text) { GetClipboardContents(png, objects, text); };
    clipboard.write = [](const CairoEditor::ByteVector& png, const CairoEditor::ByteVector& objects,
                         const CairoEditor::ByteVector& text) { return SetClipboardContents(png, objects, text); };
    clipboard.hasPasteable = [] { return ClipboardHasPasteableData(); };
    countUsage = [](std::int32_t event) { CountUsageEvent(event); };
    textObjectFactory = [](CPictrixView& view) -> std::unique_ptr<CairoEditor::TextObjectInterface> {
        return std::make_unique<TextObjectImpl>(&view);
    };
}

CPictrixView::~CPictrixView() {
    RevokeDropTarget();
    if (frame) frame->RemoveSubscriber(this);
    ReleaseBackBuffer();
    for (Tool* adapter : adapters) static_cast<ImageObject*>(adapter)->SetEditor(nullptr);
    editor.reset();
    // Comes last, while the members still exist: DestroyWindow sends WM_DESTROY, so OnDestroy runs
    // on this object once more, by now without editor or frame subscription.
    if (m_hWnd) ::DestroyWindow(m_hWnd);
}

HWND CPictrixView::CreateView(HWND parent) {
    const DWORD exStyle = IsVistaOrLater() ? WS_EX_COMPOSITED : 0;
    return Create(parent, rcDefault, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, exStyle, 0U);
}

void CPictrixView::SetFrame(EditorFrame* value) {
    // The frame opens one picture after another into the same view; each
    // open passes the frame again, and a second subscription would make the
    // view hear every change twice.
    if (value == frame) return;
    // Null is a valid new frame and just ends the subscription. The destructor calls the frame
    // too, so a frame that goes first must be cleared here beforehand.
    if (frame) frame->RemoveSubscriber(this);
    if (value) value->AddSubscriber(this);
    frame = value;
}

// Null detaches: the adapters lose their editor and nothing else is set up.
void CPictrixView::AttachEditor(std::shared_ptr<CairoEditor::VectorEditor> value) {
    editor = std::move(value);
    for (Tool* adapter : adapters) static_cast<ImageObject*>(adapter)->SetEditor(editor);
    if (!editor) return;
    editor->EnableCentering();
    editor->SetBackgroundColor(ColorFromColorRef(kOuterBackground));
    editor->SetTimerProvider(this);
}

void CPictrixView::LinkGlobalTools(const std::vector<GlobalTool*>& tools) {
    for (std::size_t index = 0; index < adapters.size(); ++index) {
        // Index 2, for example, looks up "crop" and links the result to cropAdapter.
        GlobalTool* tool = FindToolByName(tools, kAdapterNames[index]);
        static_cast<ImageObject*>(adapters[index])->SetLinkedTool(tool);
    }
}

HRESULT CPictrixView::RegisterDropTarget() {
    imageDropTarget.SetWindow(m_hWnd);
    const HRESULT result = ::RegisterDragDrop(m_hWnd, imageDropTarget.GetDropTarget());
    // Remembered only on success, so RevokeDropTarget undoes only a registration that took place.
    // OLE must be initialized on this thread, or registering fails.
    if (result == S_OK) dropTargetWindow = m_hWnd;
    return result;
}

// OLE keeps a pointer to a member of this view until this call. Clearing the handle makes a second
// call do nothing.
void CPictrixView::RevokeDropTarget() {
    if (!dropTargetWindow) return;
    static_cast<void>(::RevokeDragDrop(dropTargetWindow));
    dropTargetWindow = nullptr;
}

// The caller gets a control without a window; it shares the editor and deletes itself after its
// window is gone.
EditControlImpl* CPictrixView::CreateEditControl() { return new EditControlImpl(editor, messageFilterHost); }

// A client rectangle starts at (0, 0), so right and bottom are the width and height; both are 0
// without a window.
int CPictrixView::GetClientWidth() { return GetClientRectangle().right; }
int CPictrixView::GetClientHeight() { return GetClientRectangle().bottom; }

RECT CPictrixView::GetClientRectangle() {
    RECT rect{0, 0, 0, 0};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rect);
    return rect;
}

LRESULT CPictrixView::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    RevokeDropTarget();
    ReleaseBackBuffer();
    // Lets the scrolling base class see the message as well.
    handled = FALSE;
    return 0;
}

LRESULT CPictrixView::OnSetFocus(UINT, WPARAM wParam, LPARAM, BOOL&) {
    // Passes the focus on to an open in-place edit control.
    HWND child = ::FindWindowExW(m_hWnd, nullptr, nullptr, nullptr);
    HWND previous = reinterpret_cast<HWND>(wParam);
    // When the focus comes from that child it stays here; otherwise the child could never give it
    // up to the view.
    if (child && ::IsWindow(child) && child != previous) ::SetFocus(child);
    return 0;
}

LRESULT CPictrixView::OnSetCursor(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    // Only the client area gets the tool's cursor; over the scroll bars the default handling picks
    // one.
    if (LOWORD(lParam) == HTCLIENT && currentCursor) {
        ::SetCursor(currentCursor);
        return 1;
    }
    handled = FALSE;
    return 0;
}

LRESULT CPictrixView::OnCtlColorEdit(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    // The control's colours by a direct call on the control object found
    // for the window, never through a pointer the message carries.
    HDC dc = reinterpret_cast<HDC>(wParam);
    // wParam carries the DC and lParam the control's window. Windows paints with the returned
    // brush but doesn't delete it.
    HBRUSH brush = EditControlImpl::ApplyColorsOf(reinterpret_cast<HWND>(lParam), dc);
    if (brush) ::SelectObject(dc, brush);
    return reinterpret_cast<LRESULT>(brush);
}
