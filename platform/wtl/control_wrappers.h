/*
 * Turns method calls into control messages: a method packs its arguments into wParam and lParam,
 * sends them synchronously through the base class and casts the result back. The window wrappers
 * are templates over their base, with CWindow as the usual one, and share one creation path
 * through CControlCreate. Image lists aren't windows, so CImageList calls the ImageList functions
 * directly on its handle. Lists, icons and bitmaps passed to a control stay the caller's to free,
 * and setters that return the previous handle give the caller the chance to do so.
 */
#pragma once

// The WTL wrappers of the standard controls: handles with the calls the
// program makes on them, each a message to the control. They own nothing
// (CImageListManaged destroys its list); calls on a stale handle fail as
// the message does.

#include "platform/controls/button_control.h"
#include "platform/controls/image_list.h"
#include "platform/controls/static_control.h"
#include "platform/controls/toolbar_control.h"
#include "platform/controls/tooltip_control.h"
#include "platform/controls/trackbar_control.h"
#include "platform/win/icon_resource.h"
#include "platform/wtl/atl_window.h"
#include "platform/wtl/window_impl.h"

namespace WTL {

// Creation shared by the wrappers: the control's class with the usual
// arguments of a child window.
template <class TBase>
class CControlCreate : public TBase {
public:
    using TBase::TBase;

protected:
    // Names TBase::Create outright because the derived wrappers' own Create hides it.
    // menuOrId.m_hMenu carries a child window's control id in the menu argument, as
    // CreateWindowExW expects.
    HWND CreateControl(LPCWSTR className, HWND parent, const RECT& rect, LPCWSTR name, DWORD style, DWORD exStyle,
                       ATL::_U_MENUorID menuOrId, LPVOID param) {
        return TBase::Create(className, parent, rect, name, style, exStyle, menuOrId.m_hMenu, param);
    }
};

// A class such as CBitmapButtonImpl can take this as its base and gets the window class to build
// on from GetWndClassName.
template <class TBase>
class CButtonT : public CControlCreate<TBase> {
public:
    // Set in the body through this-> because m_hWnd lives in a base that depends on the template
    // argument.
    CButtonT(HWND window = nullptr) { this->m_hWnd = window; }
    CButtonT& operator=(HWND window) {
        this->m_hWnd = window;
        return *this;
    }
    static LPCWSTR GetWndClassName() { return WC_BUTTONW; }
    // The style goes through unchanged, so callers must pass WS_CHILD and WS_VISIBLE themselves.
    // The default rect is empty and makes a window of zero size, to be placed later.
    HWND Create(HWND parent, RECT rect = RECT{}, LPCWSTR name = nullptr, DWORD style = 0, DWORD exStyle = 0,
                ATL::_U_MENUorID menuOrId = ATL::_U_MENUorID(), LPVOID param = nullptr) {
        return this->CreateControl(GetWndClassName(), parent, rect, name, style, exStyle, menuOrId, param);
    }
    UINT GetState() const { return static_cast<UINT>(this->SendMessage(BM_GETSTATE)); }
    // Changes just the pushed look; the parent gets no BN_CLICKED.
    void SetState(BOOL highlight) { this->SendMessage(BM_SETSTATE, highlight); }
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE, so test against the constant rather than
    // for nonzero where three states are possible.
    int GetCheck() const { return static_cast<int>(this->SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { this->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // The button's own bits are in the low word and the general window bits in the high one:
    // 0x50010009 gives 0x0009.
    UINT GetButtonStyle() const { return static_cast<UINT>(this->GetStyle()) & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { this->SendMessage(BM_SETSTYLE, style, redraw); }
    // Acts as a user's click, and the parent's BN_CLICKED handler has run before this returns.
    void Click() { this->SendMessage(BM_CLICK); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(this->SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
    // Returns the icon shown before, or null; neither icon is destroyed here.
    HICON SetIcon(HICON icon) {
        return reinterpret_cast<HICON>(this->SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(this->SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
    // The image type in wParam tells the control how to read the handle, so it must match the kind
    // passed.
    HBITMAP SetBitmap(HBITMAP bitmap) {
        return reinterpret_cast<HBITMAP>(this->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
};
using CButton = CButtonT<ATL::CWindow>;

template <class TBase>
class CStaticT : public CControlCreate<TBase> {
public:
    CStaticT(HWND window = nullptr) { this->m_hWnd = window; }
    CStaticT& operator=(HWND window) {
        this->m_hWnd = window;
        return *this;
    }
    static LPCWSTR GetWndClassName() { return WC_STATICW; }
    HWND Create(HWND parent, RECT rect = RECT{}, LPCWSTR name = nullptr, DWORD style = 0, DWORD exStyle = 0,
                ATL::_U_MENUorID menuOrId = ATL::_U_MENUorID(), LPVOID param = nullptr) {
        return this->CreateControl(GetWndClassName(), parent, rect, name, style, exStyle, menuOrId, param);
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(this->SendMessage(STM_GETICON)); }
    // STM_SETICON takes the icon in wParam, unlike STM_SETIMAGE below, which has the type there
    // and the handle in lParam.
    HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(this->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(this->SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
    // Returns the previous bitmap, which the wrapper doesn't delete.
    HBITMAP SetBitmap(HBITMAP bitmap) {
        return reinterpret_cast<HBITMAP>(this->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
};
using CStatic = CStaticT<ATL::CWindow>;

// Copies share the same list: Destroy on one clears that copy's handle and leaves the others
// pointing at a list that is gone.
class CImageList {
public:
    HIMAGELIST m_hImageList = nullptr;

    CImageList(HIMAGELIST list = nullptr) : m_hImageList(list) {}
    // Doesn't destroy the list held before; CImageListManaged below does.
    CImageList& operator=(HIMAGELIST list) {
        m_hImageList = list;
        return *this;
    }
    operator HIMAGELIST() const { return m_hImageList; }
    bool IsNull() const { return m_hImageList == nullptr; }
    void Attach(HIMAGELIST list) { m_hImageList = list; }
    HIMAGELIST Detach() {
        HIMAGELIST list = m_hImageList;
        m_hImageList = nullptr;
        return list;
    }

    // Overwrites the handle, so a list already held must be destroyed or detached first. cx and cy
    // are the size of one image; initial and grow are image counts.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
        m_hImageList = ::ImageList_Create(cx, cy, flags, initial, grow);
        return m_hImageList != nullptr;
    }
    BOOL Destroy() {
        // Makes a second call harmless: the handle is cleared below even if the destruction fails,
        // and FALSE comes back from then on.
        if (!m_hImageList) return FALSE;
        BOOL destroyed = ::ImageList_Destroy(m_hImageList);
        m_hImageList = nullptr;
        return destroyed;
    }
    int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
    BOOL GetIconSize(int& cx, int& cy) const { return ::ImageList_GetIconSize(m_hImageList, &cx, &cy); }
    BOOL GetIconSize(SIZE& size) const {
        int cx = 0, cy = 0;
        BOOL got = ::ImageList_GetIconSize(m_hImageList, &cx, &cy);
        // Written even when the call fails, so check the result before using the size.
        size = SIZE{cx, cy};
        return got;
    }
    BOOL SetIconSize(int cx, int cy) { return ::ImageList_SetIconSize(m_hImageList, cx, cy); }
    // A bitmap may be a strip of images: one 64 wide in a list of 16-wide images adds four.
    // Returns the index of the first, or -1 on failure.
    int Add(HBITMAP bitmap, HBITMAP mask = nullptr) { return ::ImageList_Add(m_hImageList, bitmap, mask); }
    // Builds the mask from a colour: pixels of that colour become transparent.
    int Add(HBITMAP bitmap, COLORREF mask) { return ::ImageList_AddMasked(m_hImageList, bitmap, mask); }
    int AddIcon(HICON icon) { return ::ImageList_AddIcon(m_hImageList, icon); }
    // An index of -1 appends instead of replacing.
    int ReplaceIcon(int index, HICON icon) { return ::ImageList_ReplaceIcon(m_hImageList, index, icon); }
    // Later images move down by one, so indices kept elsewhere must be adjusted: after Remove(1),
    // image 2 is image 1.
    BOOL Remove(int index) { return ::ImageList_Remove(m_hImageList, index); }
    // -1 stands for all images.
    BOOL RemoveAll() { return ::ImageList_Remove(m_hImageList, -1); }
    // The device context comes before the index here, the reverse of ImageList_Draw and of DrawEx
    // below.
    BOOL Draw(HDC dc, int index, int x, int y, UINT style) const {
        return ::ImageList_Draw(m_hImageList, index, dc, x, y, style);
    }
    BOOL Draw(HDC dc, int index, POINT point, UINT style) const {
        return ::ImageList_Draw(m_hImageList, index, dc, point.x, point.y, style);
    }
    // dx and dy give the part to draw; zero for both draws the whole image.
    BOOL DrawEx(int index, HDC dc, int x, int y, int dx, int dy, COLORREF background, COLORREF foreground,
                UINT style) const {
        return ::ImageList_DrawEx(m_hImageList, index, dc, x, y, dx, dy, background, foreground, style);
    }
    // Makes a new icon that the caller must free with DestroyIcon.
    HICON GetIcon(int index, UINT flags = ILD_NORMAL) const { return ::ImageList_GetIcon(m_hImageList, index, flags); }
    // Returns the previous colour. CLR_NONE makes images draw through their masks instead of on a
    // solid ground.
    COLORREF SetBkColor(COLORREF color) { return ::ImageList_SetBkColor(m_hImageList, color); }
    COLORREF GetBkColor() const { return ::ImageList_GetBkColor(m_hImageList); }
};

// An image list destroyed with its wrapper.
class CImageListManaged : public CImageList {
public:
    // Takes ownership of the list from here on; Detach gives it up again.
    CImageListManaged(HIMAGELIST list = nullptr) : CImageList(list) {}
    ~CImageListManaged() { Destroy(); }
    // Two copies would destroy the same list twice.
    CImageListManaged(const CImageListManaged&) = delete;
    CImageListManaged& operator=(const CImageListManaged&) = delete;
    CImageListManaged& operator=(HIMAGELIST list) {
        // Assigning the handle already held must not destroy it, or the wrapper would keep a dead
        // list.
        if (list != m_hImageList) Destroy();
        m_hImageList = list;
        return *this;
    }
};

template <class TBase>
class CToolTipCtrlT : public CControlCreate<TBase> {
public:
    CToolTipCtrlT(HWND window = nullptr) { this->m_hWnd = window; }
    CToolTipCtrlT& operator=(HWND window) {
        this->m_hWnd = window;
        return *this;
    }
    static LPCWSTR GetWndClassName() { return TOOLTIPS_CLASSW; }
    HWND Create(HWND parent, RECT rect = RECT{}, LPCWSTR name = nullptr, DWORD style = 0, DWORD exStyle = 0,
                ATL::_U_MENUorID menuOrId = ATL::_U_MENUorID(), LPVOID param = nullptr) {
        // A tip must float above its parent without being clipped by it or showing on the taskbar,
        // so these bits are added to whatever the caller asks for.
        return this->CreateControl(GetWndClassName(), parent, rect, name, style | WS_POPUP,
                                   exStyle | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, menuOrId, param);
    }
    BOOL AddTool(const TTTOOLINFOW* tool) {
        return static_cast<BOOL>(this->SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(tool)));
    }
    // Registers either an area of a window or a whole window. With a rect, the caller's id names
    // the area; without one, id is ignored and the window's handle becomes the id. The default
    // text makes the tip ask the window for its text when it is about to show.
    BOOL AddTool(HWND window, LPCWSTR text = LPSTR_TEXTCALLBACKW, const RECT* rect = nullptr, UINT_PTR id = 0) {
        TTTOOLINFOW tool;
        tool.hwnd = window;
        tool.uId = id;
        // The field isn't const because other messages fill it; adding a tool just reads it.
        tool.lpszText = const_cast<LPWSTR>(text);
        if (rect) tool.rect = *rect;
        else tool.uFlags = TTF_IDISHWND;
        // TTF_IDISHWND tells the tip to read uId as a window handle, so both must be set together.
        if (!rect) tool.uId = reinterpret_cast<UINT_PTR>(window);
        return AddTool(&tool);
    }
    // A tool is found by window and id together. One added without a rect has the window's handle
    // as its id, so that handle must be passed here.
    void DelTool(HWND window, UINT_PTR id = 0) {
        TTTOOLINFOW tool;
        tool.hwnd = window;
        tool.uId = id;
        this->SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Finds the tool as DelTool does; CBitmapButtonImpl passes its handle for both window and id.
    void UpdateTipText(LPCWSTR text, HWND window, UINT_PTR id = 0) {
        TTTOOLINFOW tool;
        tool.hwnd = window;
        tool.uId = id;
        tool.lpszText = const_cast<LPWSTR>(text);
        this->SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // For tools added with a rect; call it when the area moves, since the tip keeps the rect it
    // was given.
    void SetToolRect(HWND window, UINT_PTR id, const RECT& rect) {
        TTTOOLINFOW tool;
        tool.hwnd = window;
        tool.uId = id;
        tool.rect = rect;
        this->SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    void Activate(BOOL activate) { this->SendMessage(TTM_ACTIVATE, activate); }
    // The time travels in the low 16 bits: 500 arrives whole, while 70000 would arrive as 4464.
    void SetDelayTime(DWORD which, int milliseconds) { this->SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(milliseconds, 0)); }
    // Needed for tools registered without TTF_SUBCLASS, whose mouse messages the tip doesn't see
    // by itself.
    void RelayEvent(LPMSG message) { this->SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message)); }
    // Setting a width also lets long text break into lines; -1 removes the limit. Returns the
    // previous width.
    int SetMaxTipWidth(int width) { return static_cast<int>(this->SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
    int GetToolCount() const { return static_cast<int>(this->SendMessage(TTM_GETTOOLCOUNT)); }
    void Pop() { this->SendMessage(TTM_POP); }
    void Update() { this->SendMessage(TTM_UPDATE); }
};
using CToolTipCtrl = CToolTipCtrlT<ATL::CWindow>;

// Some calls name a button by position and others by command id; the parameter name, index or id,
// tells which, and CommandToIndex goes from id to position.
template <class TBase>
class CToolBarCtrlT : public CControlCreate<TBase> {
public:
    CToolBarCtrlT(HWND window = nullptr) { this->m_hWnd = window; }
    CToolBarCtrlT& operator=(HWND window) {
        this->m_hWnd = window;
        return *this;
    }
    static LPCWSTR GetWndClassName() { return TOOLBARCLASSNAMEW; }
    HWND Create(HWND parent, RECT rect = RECT{}, LPCWSTR name = nullptr, DWORD style = 0, DWORD exStyle = 0,
                ATL::_U_MENUorID menuOrId = ATL::_U_MENUorID(), LPVOID param = nullptr) {
        return this->CreateControl(GetWndClassName(), parent, rect, name, style, exStyle, menuOrId, param);
    }
    // Must be sent before buttons are added, since the control tells the structure's version from
    // its size. Create doesn't send it.
    void SetButtonStructSize(int size = sizeof(TBBUTTON)) { this->SendMessage(TB_BUTTONSTRUCTSIZE, static_cast<WPARAM>(size)); }
    // buttons must point to at least count entries.
    BOOL AddButtons(int count, LPCTBBUTTON buttons) {
        return static_cast<BOOL>(this->SendMessage(TB_ADDBUTTONSW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons)));
    }
    BOOL InsertButton(int index, LPCTBBUTTON button) {
        return static_cast<BOOL>(this->SendMessage(TB_INSERTBUTTONW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    // Buttons to the right move down one position, while their command ids stay the same.
    BOOL DeleteButton(int index) { return static_cast<BOOL>(this->SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index))); }
    int GetButtonCount() const { return static_cast<int>(this->SendMessage(TB_BUTTONCOUNT)); }
    BOOL GetButton(int index, LPTBBUTTON button) const {
        return static_cast<BOOL>(this->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    // -1 when no button has the id, so check before passing the result to a call that takes an
    // index.
    int CommandToIndex(UINT id) const { return static_cast<int>(this->SendMessage(TB_COMMANDTOINDEX, id)); }
    BOOL GetItemRect(int index, LPRECT rect) const {
        return static_cast<BOOL>(this->SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    BOOL GetRect(int id, LPRECT rect) const {
        return static_cast<BOOL>(this->SendMessage(TB_GETRECT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(rect)));
    }
    // The caller sets cbSize and dwMask first; the mask selects which fields are read. Returns the
    // button's index, or -1 on failure.
    int GetButtonInfo(int id, LPTBBUTTONINFOW info) const {
        return static_cast<int>(this->SendMessage(TB_GETBUTTONINFOW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(info)));
    }
    BOOL SetButtonInfo(int id, LPTBBUTTONINFOW info) {
        return static_cast<BOOL>(this->SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(info)));
    }
    // Width goes in the low word and height in the high one: 24 by 22 is sent as 0x00160018.
    BOOL SetButtonSize(int cx, int cy) { return static_cast<BOOL>(this->SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(cx, cy))); }
    BOOL SetButtonSize(SIZE size) { return SetButtonSize(size.cx, size.cy); }
    DWORD GetButtonSize() const { return static_cast<DWORD>(this->SendMessage(TB_GETBUTTONSIZE)); }
    void GetButtonSize(SIZE& size) const {
        const DWORD value = GetButtonSize();
        // Undoes that packing: 0x00160018 gives cx 24 and cy 22.
        size = SIZE{LOWORD(value), HIWORD(value)};
    }
    BOOL SetBitmapSize(int cx, int cy) { return static_cast<BOOL>(this->SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(cx, cy))); }
    BOOL SetBitmapSize(SIZE size) { return SetBitmapSize(size.cx, size.cy); }
    void AutoSize() { this->SendMessage(TB_AUTOSIZE); }
    // Returns the previous list in a wrapper that doesn't destroy it, so dropping the result of a
    // replaced list leaves that list alive. The toolbar doesn't take ownership of the new one
    // either.
    CImageList SetImageList(HIMAGELIST list, int index = 0) {
        return CImageList(reinterpret_cast<HIMAGELIST>(
            this->SendMessage(TB_SETIMAGELIST, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(list))));
    }
    CImageList GetImageList() const { return CImageList(reinterpret_cast<HIMAGELIST>(this->SendMessage(TB_GETIMAGELIST))); }
    CImageList SetHotImageList(HIMAGELIST list) {
        return CImageList(reinterpret_cast<HIMAGELIST>(this->SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(list))));
    }
    CImageList SetDisabledImageList(HIMAGELIST list) {
        return CImageList(
            reinterpret_cast<HIMAGELIST>(this->SendMessage(TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(list))));
    }
    // The toolbar's own TBSTYLE_ and CCS_ bits (the low word of the window style).
    DWORD GetStyle() const { return static_cast<DWORD>(this->SendMessage(TB_GETSTYLE)); }
    // Replaces all the toolbar's style bits; to change one, start from GetStyle.
    void SetStyle(DWORD style) { this->SendMessage(TB_SETSTYLE, 0, static_cast<LPARAM>(style)); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(this->SendMessage(TB_GETEXTENDEDSTYLE)); }
    // Replaces the extended bits as a whole and returns the old ones.
    DWORD SetExtendedStyle(DWORD style) {
        return static_cast<DWORD>(this->SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(style)));
    }
    BOOL EnableButton(int id, BOOL enable = TRUE) { return StateCall(TB_ENABLEBUTTON, id, enable); }
    BOOL CheckButton(int id, BOOL check = TRUE) { return StateCall(TB_CHECKBUTTON, id, check); }
    BOOL PressButton(int id, BOOL press = TRUE) { return StateCall(TB_PRESSBUTTON, id, press); }
    BOOL HideButton(int id, BOOL hide = TRUE) { return StateCall(TB_HIDEBUTTON, id, hide); }
    // The control answers -1 for an unknown id, which would count as true; comparing with zero
    // turns it into FALSE. The next three tests rely on the same comparison.
    BOOL IsButtonEnabled(int id) const { return this->SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(id)) > 0; }
    BOOL IsButtonChecked(int id) const { return this->SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id)) > 0; }
    BOOL IsButtonPressed(int id) const { return this->SendMessage(TB_ISBUTTONPRESSED, static_cast<WPARAM>(id)) > 0; }
    BOOL IsButtonHidden(int id) const { return this->SendMessage(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(id)) > 0; }
    // Returns the TBSTATE_ bits, or -1 for an unknown id.
    int GetState(int id) const { return static_cast<int>(this->SendMessage(TB_GETSTATE, static_cast<WPARAM>(id))); }
    // Sets all the state bits at once, so TBSTATE_CHECKED without TBSTATE_ENABLED also disables
    // the button.
    BOOL SetState(int id, UINT state) { return StateCall(TB_SETSTATE, id, static_cast<BOOL>(state)); }
    CToolTipCtrl GetToolTips() const { return CToolTipCtrl(reinterpret_cast<HWND>(this->SendMessage(TB_GETTOOLTIPS))); }
    void SetToolTips(HWND tooltip) { this->SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tooltip)); }
    int GetHotItem() const { return static_cast<int>(this->SendMessage(TB_GETHOTITEM)); }
    // Returns the previous hot index; -1 leaves no button hot.
    int SetHotItem(int index) { return static_cast<int>(this->SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(index))); }
    BOOL GetMaxSize(SIZE* size) const {
        return static_cast<BOOL>(this->SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(size)));
    }
    // height chooses the dimension asked for: TRUE for the height, FALSE for the width.
    BOOL GetIdealSize(BOOL height, SIZE& size) const {
        return static_cast<BOOL>(this->SendMessage(TB_GETIDEALSIZE, height, reinterpret_cast<LPARAM>(&size)));
    }
    // Returns the previous padding packed the same way, width in the low word.
    DWORD SetPadding(int cx, int cy) { return static_cast<DWORD>(this->SendMessage(TB_SETPADDING, 0, MAKELPARAM(cx, cy))); }
    // Zero rows hides the text.
    BOOL SetMaxTextRows(int rows) { return static_cast<BOOL>(this->SendMessage(TB_SETMAXTEXTROWS, static_cast<WPARAM>(rows))); }

private:
    // Common form of the button state messages: the command id in wParam and the new value in the
    // low word of lParam.
    BOOL StateCall(UINT message, int id, BOOL value) {
        return static_cast<BOOL>(this->SendMessage(message, static_cast<WPARAM>(id), MAKELPARAM(value, 0)));
    }
};
using CToolBarCtrl = CToolBarCtrlT<ATL::CWindow>;

// Setters put the redraw flag in wParam and the value in lParam, so a position or a single range
// end keeps its full int width.
template <class TBase>
class CTrackBarCtrlT : public CControlCreate<TBase> {
public:
    CTrackBarCtrlT(HWND window = nullptr) { this->m_hWnd = window; }
    CTrackBarCtrlT& operator=(HWND window) {
        this->m_hWnd = window;
        return *this;
    }
    static LPCWSTR GetWndClassName() { return TRACKBAR_CLASSW; }
    HWND Create(HWND parent, RECT rect = RECT{}, LPCWSTR name = nullptr, DWORD style = 0, DWORD exStyle = 0,
                ATL::_U_MENUorID menuOrId = ATL::_U_MENUorID(), LPVOID param = nullptr) {
        return this->CreateControl(GetWndClassName(), parent, rect, name, style, exStyle, menuOrId, param);
    }
    int GetPos() const { return static_cast<int>(this->SendMessage(TBM_GETPOS)); }
    void SetPos(int position, BOOL redraw = TRUE) { this->SendMessage(TBM_SETPOS, redraw, position); }
    int GetRangeMin() const { return static_cast<int>(this->SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(this->SendMessage(TBM_GETRANGEMAX)); }
    // Asks for the two ends in separate messages, so neither is cut to 16 bits.
    void GetRange(int& minimum, int& maximum) const {
        minimum = GetRangeMin();
        maximum = GetRangeMax();
    }
    void SetRange(int minimum, int maximum, BOOL redraw = TRUE) {
        // Both ends share one lParam, so each has to fit in 16 bits: 0 to 100 is sent as
        // 0x00640000. For larger values use SetRangeMin and SetRangeMax.
        this->SendMessage(TBM_SETRANGE, redraw, MAKELPARAM(minimum, maximum));
    }
    // Doesn't redraw by default, so both ends can be set first and painted once by passing TRUE
    // with the second.
    void SetRangeMin(int minimum, BOOL redraw = FALSE) { this->SendMessage(TBM_SETRANGEMIN, redraw, minimum); }
    void SetRangeMax(int maximum, BOOL redraw = FALSE) { this->SendMessage(TBM_SETRANGEMAX, redraw, maximum); }
    int GetPageSize() const { return static_cast<int>(this->SendMessage(TBM_GETPAGESIZE)); }
    // The distance moved by Page Up, Page Down or a click in the channel; returns the previous
    // one.
    int SetPageSize(int size) { return static_cast<int>(this->SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int GetLineSize() const { return static_cast<int>(this->SendMessage(TBM_GETLINESIZE)); }
    // The distance moved by an arrow key; returns the previous one.
    int SetLineSize(int size) { return static_cast<int>(this->SendMessage(TBM_SETLINESIZE, 0, size)); }
    // The control fills the rect in its own client coordinates.
    void GetThumbRect(LPRECT rect) const { this->SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    void GetChannelRect(LPRECT rect) const { this->SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    // Takes effect with TBS_AUTOTICKS: a frequency of 10 on a range of 0 to 100 puts a tick at
    // every tenth position.
    void SetTicFreq(int frequency) { this->SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
    int GetThumbLength() const { return static_cast<int>(this->SendMessage(TBM_GETTHUMBLENGTH)); }
    // Takes effect with TBS_FIXEDLENGTH; otherwise the control chooses the thumb's length.
    void SetThumbLength(int length) { this->SendMessage(TBM_SETTHUMBLENGTH, static_cast<WPARAM>(length)); }
};
using CTrackBarCtrl = CTrackBarCtrlT<ATL::CWindow>;

}  // namespace WTL

using WTL::CButton;
using WTL::CImageList;
using WTL::CImageListManaged;
using WTL::CStatic;
using WTL::CToolBarCtrl;
using WTL::CToolTipCtrl;
using WTL::CTrackBarCtrl;
