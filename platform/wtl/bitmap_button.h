/*
 * Superclasses the button control and replaces its painting, choosing an image index from the
 * button's live state whenever it paints. Image list, picture indices and tooltip text may be set
 * before the window exists; Init applies them once there is one, reached from WM_CREATE for a
 * created window and from SubclassWindow for an adopted one. Creation, destruction and mouse
 * messages are passed on after handling, so the button class still works as usual, while erasing
 * and painting stop here.
 */
#pragma once

// CBitmapButton: a BUTTON that shows pictures of an image list for its
// normal, pushed, hot (or focused) and disabled looks instead of a face of
// its own. The button class does the pressing and clicking (BN_CLICKED to
// the parent); this paints the picture the state asks for, falling back to
// the normal one, over what its parent drew. With BMPBTN_AUTOSIZE the
// window takes the pictures' size. The image list is destroyed with the
// button unless BMPBTN_SHAREIMAGELISTS.

#include "platform/controls/control_paint.h"
#include "platform/wtl/control_wrappers.h"

#include <string>

// Single-bit flags, combined in m_dwExtendedStyle.
constexpr DWORD BMPBTN_HOVER = 0x00000001;
constexpr DWORD BMPBTN_AUTO3D_SINGLE = 0x00000002;
constexpr DWORD BMPBTN_AUTO3D_DOUBLE = 0x00000004;
constexpr DWORD BMPBTN_AUTOSIZE = 0x00000008;
constexpr DWORD BMPBTN_SHAREIMAGELISTS = 0x00000010;
constexpr DWORD BMPBTN_AUTOFIRE = 0x00000020;

namespace WTL {

// T is the final class, which lets OnPaint reach a DoPaint redefined there without a virtual call.
template <class T, class TBase = CButton, class TWinTraits = ATL::CControlWinTraits>
class CBitmapButtonImpl : public ATL::CWindowImpl<T, TBase, TWinTraits> {
public:
    DECLARE_WND_SUPERCLASS(nullptr, TBase::GetWndClassName())

    enum { _nImageNormal = 0, _nImagePushed, _nImageFocusOrHover, _nImageDisabled, _nImageCount };

    // The list passed here is destroyed by the destructor unless BMPBTN_SHAREIMAGELISTS is set, so
    // a list used by several buttons needs that flag.
    explicit CBitmapButtonImpl(DWORD extendedStyle = BMPBTN_AUTOSIZE, HIMAGELIST list = nullptr)
        : m_dwExtendedStyle(extendedStyle), m_ImageList(list) {}
    ~CBitmapButtonImpl() {
        // The flag is read at destruction, so changing the extended style later also changes who
        // owns the list.
        if (!(m_dwExtendedStyle & BMPBTN_SHAREIMAGELISTS)) m_ImageList.Destroy();
    }
    CBitmapButtonImpl(const CBitmapButtonImpl&) = delete;
    CBitmapButtonImpl& operator=(const CBitmapButtonImpl&) = delete;

    // An adopted window has already had its WM_CREATE, so OnCreate won't run and Init is called
    // here instead.
    BOOL SubclassWindow(HWND window) {
        if (!ATL::CWindowImpl<T, TBase, TWinTraits>::SubclassWindow(window)) return FALSE;
        Init();
        return TRUE;
    }

    DWORD GetBitmapButtonExtendedStyle() const { return m_dwExtendedStyle; }
    // A zero mask replaces the whole style; otherwise only the masked bits change. From 0x09,
    // style 0 with mask 0x01 gives 0x08. Returns the old style and doesn't resize or repaint.
    DWORD SetBitmapButtonExtendedStyle(DWORD style, DWORD mask = 0) {
        const DWORD old = m_dwExtendedStyle;
        m_dwExtendedStyle = mask == 0 ? style : (m_dwExtendedStyle & ~mask) | (style & mask);
        return old;
    }
    HIMAGELIST GetImageList() const { return m_ImageList; }
    // Hands the previous list back without destroying it, so the caller becomes responsible for
    // it. Before the window exists the sizing is left to Init.
    HIMAGELIST SetImageList(HIMAGELIST list) {
        HIMAGELIST old = m_ImageList;
        m_ImageList = list;
        if ((m_dwExtendedStyle & BMPBTN_AUTOSIZE) && ::IsWindow(this->m_hWnd)) SizeToImage();
        return old;
    }
    // -1 leaves an index as it was, so SetImages(0, 1) keeps the focus and disabled pictures set
    // earlier.
    void SetImages(int normal, int pushed = -1, int focusOrHover = -1, int disabled = -1) {
        if (normal != -1) m_nImage[_nImageNormal] = normal;
        if (pushed != -1) m_nImage[_nImagePushed] = pushed;
        if (focusOrHover != -1) m_nImage[_nImageFocusOrHover] = focusOrHover;
        if (disabled != -1) m_nImage[_nImageDisabled] = disabled;
    }
    // Fails without touching the window when there is no list to give a size.
    BOOL SizeToImage() {
        int cx = 0, cy = 0;
        if (!m_ImageList.GetIconSize(cx, cy)) return FALSE;
        return this->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bool SetToolTipText(LPCWSTR text) {
        // Kept in the object so that text set before creation survives until Init; null is stored
        // as empty.
        m_toolTipText = text ? text : L"";
        if (!::IsWindow(this->m_hWnd)) return true;
        EnsureToolTip();
        // The tool's id is the button's own handle, matching what AddTool registers when it gets
        // no rect.
        if (m_tip.m_hWnd) m_tip.UpdateTipText(m_toolTipText.c_str(), this->m_hWnd, reinterpret_cast<UINT_PTR>(this->m_hWnd));
        return true;
    }
    int GetToolTipTextLength() const { return static_cast<int>(m_toolTipText.size()); }

    // The picture for the button's state now.
    int CurrentImage() const {
        // Asked of the control at each call, so there is no copy of the state here to fall out of
        // step.
        const LRESULT state = ::SendMessageW(this->m_hWnd, BM_GETSTATE, 0, 0);
        const bool hover = (m_dwExtendedStyle & BMPBTN_HOVER) != 0;
        int image = -1;
        // Disabled wins over pushed, and pushed over hot or focused. With pictures 0 and 1 for
        // normal and pushed and -1 for the rest, a disabled button shows 0.
        if (!this->IsWindowEnabled()) image = m_nImage[_nImageDisabled];
        else if (state & BST_PUSHED) image = m_nImage[_nImagePushed];
        else if ((!hover && (state & BST_FOCUS)) || (hover && (state & BST_HOT))) image = m_nImage[_nImageFocusOrHover];
        return image == -1 ? m_nImage[_nImageNormal] : image;
    }

    void DoPaint(HDC dc) {
        const int image = CurrentImage();
        // The index is still -1 when no normal picture was set, and then nothing is drawn.
        if (image >= 0) m_ImageList.Draw(dc, image, 0, 0, ILD_NORMAL);
    }

    BEGIN_MSG_MAP(CBitmapButtonImpl)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
        MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, WM_MOUSELAST, OnMouseMessage)
    END_MSG_MAP()

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& handled) {
        Init();
        // Lets the button class see WM_CREATE too.
        handled = FALSE;
        return 0;
    }
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
        if (m_tip.IsWindow()) m_tip.DestroyWindow();
        // Also covers a tip window that was already gone, so OnMouseMessage stops relaying to a
        // dead handle.
        m_tip.m_hWnd = nullptr;
        handled = FALSE;
        return 0;
    }
    // Nonzero reports the background as erased, which keeps the class brush from being painted
    // over what lies beneath.
    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&) {
        // Serves WM_PAINT and WM_PRINTCLIENT alike; for the latter wParam carries the device
        // context to draw on.
        platform::ControlPaint paint(this->m_hWnd, wParam);
        if (paint.Dc()) static_cast<T*>(this)->DoPaint(paint.Dc());
        return 0;
    }
    LRESULT OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
        if (m_tip.m_hWnd) {
            // The tip is registered without TTF_SUBCLASS, so it learns of the mouse only through
            // these relayed messages.
            MSG relayed{};
            relayed.hwnd = this->m_hWnd;
            relayed.message = message;
            relayed.wParam = wParam;
            relayed.lParam = lParam;
            m_tip.RelayEvent(&relayed);
        }
        handled = FALSE;
        return 0;
    }

    DWORD m_dwExtendedStyle;
    CImageList m_ImageList;
    // -1 means no picture of its own for that state.
    int m_nImage[_nImageCount] = {-1, -1, -1, -1};
    CToolTipCtrl m_tip;
    std::wstring m_toolTipText;

private:
    void Init() {
        // The button type is a number within BS_TYPEMASK, not separate bits, so the whole field is
        // cleared first: a default push button, type 1, becomes 0xB.
        this->ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
        // Creates the tip for text that was stored before there was a window.
        if (!m_toolTipText.empty()) SetToolTipText(m_toolTipText.c_str());
        if (m_ImageList.m_hImageList && (m_dwExtendedStyle & BMPBTN_AUTOSIZE)) SizeToImage();
    }
    void EnsureToolTip() {
        // Makes the tip at most once at a time, and not for empty text.
        if (m_tip.m_hWnd || m_toolTipText.empty()) return;
        if (!m_tip.Create(this->m_hWnd)) return;
        m_tip.AddTool(this->m_hWnd, m_toolTipText.c_str());
    }
};

// The ready-made button, with a window class name of its own.
class CBitmapButton : public CBitmapButtonImpl<CBitmapButton> {
public:
    DECLARE_WND_SUPERCLASS(L"WTL_BitmapButton", CButton::GetWndClassName())

    explicit CBitmapButton(DWORD extendedStyle = BMPBTN_AUTOSIZE, HIMAGELIST list = nullptr)
        : CBitmapButtonImpl<CBitmapButton>(extendedStyle, list) {}
};

}  // namespace WTL

using WTL::CBitmapButton;
using WTL::CBitmapButtonImpl;
