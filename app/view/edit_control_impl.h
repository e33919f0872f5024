#pragma once

// The in-place text edit control of the view: a borderless multi-line EDIT
// over a text object that shows the picture under it as its background,
// grows with its text, keeps its caret in view and reports resizes and
// commits through callbacks. It deletes itself once its window is gone.
//
// The view reaches it by direct calls (ApplyColorsOf, FromWindow), never
// through a pointer in a message.

#include "app/main_message_filter.h"
#include "platform/win/types.h"
#include "platform/wtl/edit_commands.h"
#include "platform/wtl/message_loop.h"
#include "platform/wtl/window_impl.h"

#include <functional>
#include <memory>
#include <string>

namespace CairoEditor {
class VectorEditor;
}

class EditControlImpl : public CWindowImpl<EditControlImpl>,
                        public CEditCommands<EditControlImpl>,
                        public WTL::CMessageFilter {
public:
    DECLARE_WND_SUPERCLASS(nullptr, L"EDIT")

    using ResizeCallback = std::function<void(int width, int height)>;
    using CommitCallback = std::function<void()>;
    using ClosedCallback = std::function<void()>;

    // The characters a control takes, and its one tab stop in dialog units:
    // eight average characters, the stop that text drawing expands tabs to.
    static constexpr int kTextLimit = 800;
    static constexpr int kTabStopDialogUnits = 32;
    static constexpr UINT kResourceAcceleratorId = 128;

    EditControlImpl(std::shared_ptr<CairoEditor::VectorEditor> editor, MainMessageFilter* filterHost);
    ~EditControlImpl() override;
    EditControlImpl(const EditControlImpl&) = delete;
    EditControlImpl& operator=(const EditControlImpl&) = delete;

    void SetResizeCallback(ResizeCallback callback) { resize_ = std::move(callback); }
    void SetCommitCallback(CommitCallback callback) { commit_ = std::move(callback); }
    // Told once when the window is gone, however it went, before the
    // object deletes itself.
    void SetClosedCallback(ClosedCallback callback) { closed_ = std::move(callback); }

    // Creates the hidden window at (x, y) in the parent's client area with
    // the font (not owned). False when the window can't be made.
    [[nodiscard]] bool Create(HWND parent, int x, int y, HFONT font);
    std::wstring GetText() const;
    void SetText(const std::wstring& text);
    const std::wstring& OpeningText() const { return openingText_; }
    void SetTextColor(COLORREF color);
    // A point in the parent's client coordinates.
    void SetCaretFromPoint(POINT point);
    void UpdateSize();
    // The size the control needs for the text in its font and margins.
    RECT MeasureText(const std::wstring& text);
    void PaintCanvasBackground(const RECT& clientRect);
    void FollowCaret();
    void SetMessageFilterHost(MainMessageFilter* host);
    // Ends editing: the filter goes, the window is destroyed without a
    // further commit. Safe to call more than once and while the window is
    // being destroyed.
    void Close();
    void Show();
    void Move(int x, int y);
    // The text colour and transparent background on the DC; the brush of
    // the picture under the control (the system window brush before one
    // was painted).
    HBRUSH ApplyColors(HDC dc);

    // The view's WM_CTLCOLOREDIT for one of these controls: null when the
    // window is not one.
    static HBRUSH ApplyColorsOf(HWND control, HDC dc);
    static EditControlImpl* FromWindow(HWND window);

    BOOL PreTranslateMessage(MSG* message) override;

    BEGIN_MSG_MAP(EditControlImpl)
        MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
        MESSAGE_HANDLER(WM_CHAR, OnChar)
        MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, WM_MOUSELAST, OnInput)
        MESSAGE_RANGE_HANDLER(WM_KEYFIRST, WM_KEYLAST, OnInput)
        REFLECTED_COMMAND_CODE_HANDLER(EN_UPDATE_CODE, OnUpdate)
        MESSAGE_HANDLER(OCM_CTLCOLOREDIT, OnReflectedColors)
        MESSAGE_HANDLER(kRepaintBackground, OnRepaintBackground)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        CHAIN_MSG_MAP_ALT(CEditCommands<EditControlImpl>, 0)
    END_MSG_MAP()

private:
    static constexpr WORD EN_UPDATE_CODE = 0x0400;
    static constexpr UINT kRepaintBackground = WM_APP + 102;

    LRESULT OnSetCursor(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnChar(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnInput(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnUpdate(WORD, WORD, HWND, BOOL&);
    LRESULT OnReflectedColors(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnRepaintBackground(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    void OnFinalMessage(HWND) override;
    // The accelerator's command when a key is one of the control's own edit
    // commands; 0 otherwise.
    WORD EditCommandFor(const MSG& message) const;

    HBRUSH backgroundBrush_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HBITMAP backgroundBitmap_ = nullptr;
    HCURSOR cursor_ = nullptr;
    COLORREF textColor_ = 0;
    std::shared_ptr<CairoEditor::VectorEditor> editor_;
    POINT lastCaret_{-1, -1};
    MainMessageFilter* filterHost_ = nullptr;
    ResizeCallback resize_;
    CommitCallback commit_;
    ClosedCallback closed_;
    std::wstring openingText_;
    bool closing_ = false;
};
