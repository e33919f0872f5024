#pragma once

// The scrolling child window of the main frame in which the picture is
// edited. It holds no picture of its own: it turns window messages into
// editor calls, paints the editor's rendering through a back buffer, keeps
// the scroll bars and the editor's viewport in step, and is the editor's
// host (callbacks, telemetry, timers) and the frame's subscriber. Every
// input ends with a repaint of the rectangle the editor reports dirty.
//
// Files: pictrix_view.cpp (wiring and messages), pictrix_view_paint.cpp,
// pictrix_view_scroll.cpp, pictrix_view_input.cpp, pictrix_view_host.cpp.

#include "app/editor_frame.h"
#include "app/editor_frame_event_subscriber.h"
#include "app/main_message_filter.h"
#include "app/tools/global_tool.h"
#include "app/tools/image_object.h"
#include "app/tools/image_object_arrow.h"
#include "app/tools/image_object_crop.h"
#include "app/tools/image_object_text.h"
#include "app/view/image_drop_target.h"
#include "app/view/image_drop_target_callback.h"
#include "app/view/edit_control_messages.h"
#include "app/view/text_editor_host.h"

#include "editor/callback_interface.h"
#include "editor/telemetry_callback.h"
#include "editor/timer_event.h"
#include "editor/vector_editor.h"

#include "platform/win/cursor.h"
#include "platform/wtl/scroll_window.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CPictrixView : public CScrollWindowImpl<CPictrixView, CWindow,
                                              CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0>>,
                     public CairoEditor::TimerEvent::ProviderInterface,
                     public CairoEditor::CallbackInterface,
                     public CImageDropTargetCallback,
                     public EditorFrameEventSubscriber,
                     public CairoEditor::TelemetryCallback,
                     public TextEditorHost {
public:
    DECLARE_WND_CLASS_EX(nullptr, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW)

    using BaseScroll = CScrollImpl<CPictrixView>;

    // The clipboard as the view reaches it; tests put their own in.
    struct ClipboardAccess {
        std::function<void(CairoEditor::ByteVector&, CairoEditor::ByteVector&, CairoEditor::ByteVector&)> read;
        std::function<bool(const CairoEditor::ByteVector&, const CairoEditor::ByteVector&,
                           const CairoEditor::ByteVector&)>
            write;
        std::function<bool()> hasPasteable;
    };
    // Makes the text interfaces of new text objects; the view's own text
    // objects unless a test puts another in.
    using TextObjectFactory = std::function<std::unique_ptr<CairoEditor::TextObjectInterface>(CPictrixView&)>;

    CPictrixView();
    ~CPictrixView() override;
    CPictrixView(const CPictrixView&) = delete;
    CPictrixView& operator=(const CPictrixView&) = delete;

    // Creates the window as a child of the frame, composited to avoid flicker.
    HWND CreateView(HWND parent);

    // Subscribes to the frame once, however often it is called; a new frame
    // replaces the old subscription.
    void SetFrame(EditorFrame* frame);
    EditorFrame* GetFrame() const { return frame; }
    void SetMessageFilterHost(MainMessageFilter* host) { messageFilterHost = host; }
    MainMessageFilter* GetMessageFilterHost() const { return messageFilterHost; }
    void AttachEditor(std::shared_ptr<CairoEditor::VectorEditor> value);
    const std::shared_ptr<CairoEditor::VectorEditor>& GetEditor() const { return editor; }
    void LinkGlobalTools(const std::vector<GlobalTool*>& tools);
    // False when there is no editor or nothing is dirty.
    bool RedrawDirtyRegion() override;
    void InvalidateOnce();
    bool IsShown() const { return firstShown; }
    void EnsureBackBuffer(int width, int height);
    int GetClientWidth();
    int GetClientHeight();
    HWND GetEditControlWindow() const { return editControlWindow; }

    // Lets pictures and image files from other programs be dropped on the
    // window; the result of RegisterDragDrop. Revoked when the view goes.
    HRESULT RegisterDropTarget();
    void RevokeDropTarget();
    IDropTarget* GetDropTarget() { return imageDropTarget.GetDropTarget(); }

    // TextEditorHost: what the in-place text editor needs of the view.
    HWND GetViewWindow() override { return m_hWnd; }
    EditControlImpl* CreateEditControl() override;
    POINT GetLastDoubleClickPoint() override { return lastDoubleClick; }
    // Set while the in-place edit control is open; the frame sends its
    // edit commands there.
    void SetEditControlWindow(HWND window) override { editControlWindow = window; }
    // Scrolls so that a rectangle in client coordinates shows, left and top
    // edges first.
    void ScrollRectIntoView(const RECT& rect);

    // The frame's edit commands.
    void CopySelection();
    void CutSelection();
    void Paste();
    void Undo();
    void Redo();

    void SetClipboardAccess(ClipboardAccess access) { clipboard = std::move(access); }
    void SetTextObjectFactory(TextObjectFactory factory) { textObjectFactory = std::move(factory); }
    // Where usage events go; the program's usage store unless a test puts
    // another in.
    using UsageCounter = std::function<void(std::int32_t)>;
    void SetUsageCounter(UsageCounter counter) { countUsage = std::move(counter); }

    // The adapters in the order arrow, hide, crop, circle, line, pen,
    // rectangle, star, text.
    const std::vector<Tool*>& GetAdapters() const { return adapters; }
    ImageObjectCrop& GetCropAdapter() { return cropAdapter; }
    HCURSOR GetCurrentCursor() const { return currentCursor; }
    HBITMAP GetBackBuffer() const { return backBuffer; }
    cairo_surface_t* GetBackBufferSurface() const { return backBufferSurface; }

    // Message handlers.
    LRESULT OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnKeyDown(UINT virtualKey, bool pressed);
    void OnTimer(UINT_PTR timerId);
    void DoPaint(HDC dc);

    // TimerEvent::ProviderInterface
    int SetTimer(int periodMilliseconds) override;
    void KillTimer(int timerId) override;

    // CallbackInterface
    void OnObjectSelected(const std::string& typeName) override;
    void OnSelectionChanged(const std::string& newTypeName, const std::string& oldTypeName) override;
    void OnOptionChanged(const std::string& key) override;
    void RequestTool(const std::string& toolName) override;
    void OnCropApplied(int left, int top, int right, int bottom) override;
    void GetCursor(int kind) override;
    void SetContentSize(int width, int height) override;
    void SetScrollOrigin(int x, int y) override;
    void GetClipboard(CairoEditor::ByteVector& png, CairoEditor::ByteVector& objects,
                      CairoEditor::ByteVector& text) override;
    bool CanPaste() override;
    bool SetClipboard(const CairoEditor::ByteVector& png, const CairoEditor::ByteVector& objects,
                      const CairoEditor::ByteVector& text) override;
    std::unique_ptr<CairoEditor::TextObjectInterface> CreateTextObject() override;
    void OnAutoCropApplied() override;
    void OnEditorOptionChanged(const std::string& key) override;

    // CImageDropTargetCallback
    void OnImageDropped(CImage& image, int x, int y) override;

    // EditorFrameEventSubscriber
    void OnActiveToolChanged(EditorFrameEventSubscriber* sender) override;
    void OnToolOptionChanged(EditorFrameEventSubscriber* sender, bool flag) override;

    // TelemetryCallback
    void OnObjectCreated(const std::shared_ptr<CairoEditor::DrawObject>& object) override;
    void OnAutoStrokeApplied() override;

    BEGIN_MSG_MAP(CPictrixView)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouse)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnMouse)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnMouse)
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnMouse)
        MESSAGE_HANDLER(WM_RBUTTONDOWN, OnMouse)
        MESSAGE_HANDLER(WM_RBUTTONUP, OnMouse)
        MESSAGE_HANDLER(WM_MBUTTONDOWN, OnMouse)
        MESSAGE_HANDLER(WM_MBUTTONUP, OnMouse)
        MESSAGE_HANDLER(WM_MOUSEWHEEL, OnMouseWheelMessage)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyMessage)
        MESSAGE_HANDLER(WM_KEYUP, OnKeyMessage)
        MESSAGE_HANDLER(WM_TIMER, OnTimerMessage)
        MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnCtlColorEdit)
        MESSAGE_HANDLER(kScrollRectIntoViewMessage, OnScrollRectIntoView)
        CHAIN_MSG_MAP(BaseScroll)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled);
    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnSetFocus(UINT, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnSetCursor(UINT, WPARAM, LPARAM lParam, BOOL& handled);
    LRESULT OnMouse(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
        return OnMouseMessage(message, wParam, lParam);
    }
    LRESULT OnMouseWheelMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyMessage(UINT message, WPARAM wParam, LPARAM, BOOL&) {
        OnKeyDown(static_cast<UINT>(wParam), message == WM_KEYDOWN);
        return 0;
    }
    LRESULT OnTimerMessage(UINT, WPARAM wParam, LPARAM, BOOL&) {
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    }
    LRESULT OnCtlColorEdit(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnScrollRectIntoView(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
        ScrollRectIntoView(UnpackRectMessage(wParam, lParam));
        return 0;
    }

    // Painting.
    void ReleaseBackBuffer();
    void PaintBackBuffer(const RECT& clip);
    void LiftStartupDisable();
    void NotifyDescendantsPainted(HWND parent);
    RECT GetClientRectangle();

    // Scrolling and zoom.
    void ScrollTo(int x, int y);
    void ZoomBy(double step, const POINT* clientPoint);

    // Input.
    int ReadModifiers(WPARAM mouseFlags);
    void HandleKey(UINT virtualKey, bool pressed);
    Tool* AdapterForType(const std::string& typeName);
    void Count(std::int32_t event);

    POINT lastDoubleClick{0, 0};
    std::shared_ptr<CairoEditor::VectorEditor> editor;
    EditorFrame* frame = nullptr;
    ImageObjectArrow arrowAdapter;
    ImageObject hideAdapter;
    ImageObjectCrop cropAdapter;
    ImageObject circleAdapter;
    ImageObject lineAdapter;
    ImageObject penAdapter;
    ImageObject rectangleAdapter;
    ImageObject starAdapter;
    ImageObjectText textAdapter;
    std::vector<Tool*> adapters;
    MainMessageFilter* messageFilterHost = nullptr;
    int nextTimerId = 1;
    HCURSOR currentCursor = nullptr;
    bool firstShown = false;
    // The frame starts disabled until the picture has been painted; that
    // disable is lifted once, so a paint never re-enables a frame that a
    // modal dialog has disabled since.
    bool startupDisableLifted = false;
    CImageDropTarget imageDropTarget{this};
    // The window the target is registered for, kept past its destruction.
    HWND dropTargetWindow = nullptr;
    HWND editControlWindow = nullptr;
    HDC memoryDC = nullptr;
    HBITMAP backBuffer = nullptr;
    // What the memory DC held before the back buffer was selected into it.
    HGDIOBJ originalBitmap = nullptr;
    cairo_surface_t* backBufferSurface = nullptr;
    ClipboardAccess clipboard;
    TextObjectFactory textObjectFactory;
    UsageCounter countUsage;
};
