/*
 * Lets a test drive a text object in a real window and then read from public fields what was asked
 * of the view. Open creates the window; the editor is set by the test and may stay empty, in which
 * case nothing is painted. Pump takes queued messages, and those that no filter or accelerator
 * takes reach the message map. A paint ends with a message to the child windows, so an edit
 * control can follow the picture beneath it.
 */
#pragma once

// A small view window for the text objects' tests: it hosts their edit
// controls, paints an editor when it has one, reflects notifications,
// answers the controls' colours by direct call, records scroll requests and
// the frame's commands, and pumps messages through its filters and the
// program's accelerators as the main loop does.

#include "app/main_message_filter.h"
#include "app/view/edit_control_impl.h"
#include "app/view/edit_control_messages.h"
#include "app/view/text_editor_host.h"
#include "editor/vector_editor.h"
#include "platform/win/accelerator.h"
#include "platform/win/cairo_dc_surface.h"
#include "platform/win/message.h"
#include "platform/win/module.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"
#include "platform/wtl/window_impl.h"

#include <algorithm>
#include <memory>
#include <vector>

class TextTestView : public CWindowImpl<TextTestView>, public TextEditorHost, public MainMessageFilter {
public:
    // Without CS_DBLCLKS Windows would send a second button press instead of a double click
    // message.
    DECLARE_WND_CLASS_EX(L"PictrixTextTestView", CS_DBLCLKS, COLOR_WINDOW)

    BEGIN_MSG_MAP(TextTestView)
        MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnColors)
        MESSAGE_HANDLER(kScrollRectIntoViewMessage, OnScrollRect)
        MESSAGE_HANDLER(WM_COMMAND, OnCommand)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnErase)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    HWND Open(RECT rect = RECT{50, 50, 650, 450}) {
        // WS_CLIPCHILDREN keeps the view's own painting from covering the edit control.
        return Create(nullptr, rect, L"view", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0);
    }

    // TextEditorHost
    HWND GetViewWindow() override { return m_hWnd; }
    // The control gets the editor as it is at this moment, and the view keeps no pointer to the
    // new control here.
    EditControlImpl* CreateEditControl() override { return new EditControlImpl(editor, this); }
    POINT GetLastDoubleClickPoint() override { return doubleClick; }
    void SetEditControlWindow(HWND window) override {
        editWindow = window;
        // The history also records null, so a test can check both the opening and the closing of a
        // control and their order.
        editWindowChanges.push_back(window);
    }
    bool RedrawDirtyRegion() override {
        ++redraws;
        // RDW_UPDATENOW paints within this call, so the picture is current when it returns.
        // Without an editor or a window only the counter changes.
        if (editor && m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return true;
    }

    // MainMessageFilter
    void AddMessageFilter(WTL::CMessageFilter* filter) override { filters.push_back(filter); }
    void RemoveMessageFilter(WTL::CMessageFilter* filter) override {
        auto it = std::find(filters.begin(), filters.end(), filter);
        if (it != filters.end()) filters.erase(it);
    }

    // The main loop: filters first, then the frame's accelerators.
    void Pump() {
        HACCEL accelerators = LoadAcceleratorsW(platform::ProgramModule(), MAKEINTRESOURCEW(128));
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const std::vector<WTL::CMessageFilter*> offered = filters;
            bool taken = false;
            for (WTL::CMessageFilter* filter : offered) {
                // An earlier filter may have removed this one while handling the same message.
                // With A and B in the copy, if A removes B, B may be gone already and must not be
                // called.
                if (std::find(filters.begin(), filters.end(), filter) == filters.end()) continue;
                if ((taken = filter->PreTranslateMessage(&message) != FALSE)) break;
            }
            // A dispatched message may have destroyed the window, hence the check of m_hWnd. A
            // translated accelerator arrives as WM_COMMAND with lParam 0 and so ends in
            // frameCommands.
            if (taken || (m_hWnd && TranslateAcceleratorW(m_hWnd, accelerators, &message))) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    std::shared_ptr<CairoEditor::VectorEditor> editor;
    POINT doubleClick{0, 0};
    HWND editWindow = nullptr;
    std::vector<HWND> editWindowChanges;
    std::vector<RECT> scrollRequests;
    std::vector<WORD> frameCommands;  // menu and accelerator commands the view received
    // Plain pointers that the view does not own; a filter must be removed before it is destroyed.
    std::vector<WTL::CMessageFilter*> filters;
    int redraws = 0;

private:
    LRESULT OnColors(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
        HBRUSH brush = EditControlImpl::ApplyColorsOf(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
        // Without a brush the message counts as unhandled and goes on to the reflection at the end
        // of the map.
        if (!brush) handled = FALSE;
        return reinterpret_cast<LRESULT>(brush);
    }
    LRESULT OnScrollRect(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
        scrollRequests.push_back(UnpackRectMessage(wParam, lParam));
        return 0;
    }
    LRESULT OnCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
        // Menus and accelerators send lParam 0, whereas a control sends its window handle there.
        if (lParam == 0) {
            frameCommands.push_back(LOWORD(wParam));
            return 0;
        }
        handled = FALSE;  // a control's notification: reflected below
        return 0;
    }
    // A nonzero result tells Windows that the background is done, so it is not filled before
    // OnPaint draws.
    LRESULT OnErase(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
        PAINTSTRUCT ps;
        // BeginPaint runs even without an editor because it validates the update region; otherwise
        // WM_PAINT would come again and again.
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        if (dc && editor) {
            cairo_surface_t* surface = platform::CreateCairoSurfaceForDC(dc);
            static_cast<void>(editor->PaintToSurface(surface, 0, 0));
            // The surface draws on the paint DC and must be gone before EndPaint releases it.
            cairo_surface_destroy(surface);
        }
        ::EndPaint(m_hWnd, &ps);
        // As the view does after each paint: the edit control takes the new picture.
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            ::SendMessageW(child, kRepaintCanvasBackgroundMessage, 0, 0);
        return 0;
    }
};
