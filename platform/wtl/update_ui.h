/*
 * Keeps one element per command and brings windows in line with it on request. The setters change
 * the stored state and mark the element dirty; nothing reaches a window until UIUpdateToolBar or
 * UIUpdateChildWindows is called. Those run Update, which drops destroyed windows, picks the
 * elements of its kind and sends their states. The elements come from the class's static map when
 * CUpdateUI is constructed, and the target windows are registered later, once they exist.
 */
#pragma once

// CUpdateUI: the enabled, checked and text states of commands, kept in a
// map the class declares (BEGIN_UPDATE_UI_MAP ... UPDATE_ELEMENT ...
// END_UPDATE_UI_MAP) and applied on request to registered tool bars (by
// command id) and child-window containers (by control id). A state is
// applied only when it changed since the last update, unless forced.

#include "platform/win/message.h"
#include "platform/win/window.h"

#include <string>
#include <vector>

// The low byte says where a command appears and the high byte, below, what state it is in. The
// kinds are bits and can be combined in one UPDATE_ELEMENT.
constexpr WORD UPDUI_MENUPOPUP = 0x0001;
constexpr WORD UPDUI_MENUBAR = 0x0002;
constexpr WORD UPDUI_CHILDWINDOW = 0x0004;
constexpr WORD UPDUI_TOOLBAR = 0x0008;
constexpr WORD UPDUI_STATUSBAR = 0x0010;

// Zero, so being enabled is the absence of UPDUI_DISABLED and can't be tested with &.
constexpr WORD UPDUI_ENABLED = 0x0000;
constexpr WORD UPDUI_DISABLED = 0x0100;
constexpr WORD UPDUI_CHECKED = 0x0200;
constexpr WORD UPDUI_CHECKED2 = 0x0400;
constexpr WORD UPDUI_RADIO = 0x0800;
constexpr WORD UPDUI_DEFAULT = 0x1000;
constexpr WORD UPDUI_TEXT = 0x2000;

namespace platform {

// The tool bar messages the update applies, with their Windows numbers.
inline constexpr UINT kToolbarEnableButton = WM_USER + 1;
inline constexpr UINT kToolbarCheckButton = WM_USER + 2;
inline constexpr UINT kToolbarIndeterminate = WM_USER + 5;
inline constexpr UINT kButtonSetCheck = 0x00F1;

}  // namespace platform

namespace WTL {

struct _AtlUpdateUIMap {
    WORD m_nID;
    WORD m_wType;
};

class CUpdateUIBase {
public:
    struct Element {
        WORD id = 0;
        WORD type = 0;
        WORD state = UPDUI_ENABLED;
        // Starts true, so the first update sends the initial state even if no setter was called.
        bool dirty = true;
        std::wstring text;
    };

    BOOL UIAddToolBar(HWND toolBar) { return AddTarget(toolBars_, toolBar); }
    BOOL UIAddChildWindowContainer(HWND container) { return AddTarget(containers_, container); }

    BOOL UIEnable(int id, BOOL enable, BOOL forceUpdate = FALSE) {
        // The flag stored is the opposite of the argument: enabling clears UPDUI_DISABLED.
        return SetFlag(id, UPDUI_DISABLED, !enable, forceUpdate);
    }
    // 0 clears, 1 checks, 2 is the indeterminate state.
    BOOL UISetCheck(int id, int check, BOOL forceUpdate = FALSE) {
        Element* e = Find(id);
        if (!e) return FALSE;
        WORD wanted = check == 1 ? UPDUI_CHECKED : check == 2 ? UPDUI_CHECKED2 : 0;
        // Both check bits are cleared before the wanted one is set, so they never stand together.
        // A disabled, indeterminate element at 0x0500 that gets check 1 becomes 0x0300, still
        // disabled.
        return Apply(*e, static_cast<WORD>((e->state & ~(UPDUI_CHECKED | UPDUI_CHECKED2)) | wanted), forceUpdate);
    }
    BOOL UISetCheck(int id, bool check, BOOL forceUpdate = FALSE) { return UISetCheck(id, check ? 1 : 0, forceUpdate); }
    // Changes this one command. The others of a radio group keep their flag until the caller
    // clears it.
    BOOL UISetRadio(int id, BOOL radio, BOOL forceUpdate = FALSE) {
        return SetFlag(id, UPDUI_RADIO, radio != FALSE, forceUpdate);
    }
    BOOL UISetDefault(int id, BOOL isDefault, BOOL forceUpdate = FALSE) {
        return SetFlag(id, UPDUI_DEFAULT, isDefault != FALSE, forceUpdate);
    }
    BOOL UISetText(int id, LPCWSTR text, BOOL forceUpdate = FALSE) {
        Element* e = Find(id);
        if (!e) return FALSE;
        std::wstring value = text ? text : L"";
        if (value != e->text || forceUpdate) e->dirty = true;
        e->text = std::move(value);
        // Set even for a null or empty text, so that an update can clear a control's caption.
        e->state |= UPDUI_TEXT;
        return TRUE;
    }
    // 0 for a command the map doesn't hold.
    DWORD UIGetState(int id) const {
        const Element* e = Find(id);
        return e ? e->state : 0;
    }
    LPCWSTR UIGetText(int id) const {
        const Element* e = Find(id);
        // The pointer is into the element's string and holds until the text is next set. Without a
        // UISetText the result is null.
        return e && (e->state & UPDUI_TEXT) ? e->text.c_str() : nullptr;
    }

    BOOL UIUpdateToolBar(BOOL forceUpdate = FALSE) { return Update(UPDUI_TOOLBAR, forceUpdate); }
    BOOL UIUpdateChildWindows(BOOL forceUpdate = FALSE) { return Update(UPDUI_CHILDWINDOW, forceUpdate); }
    // Menus are not built in this layer: only the texts and states are kept.
    BOOL UIUpdateMenuBar(BOOL = FALSE, BOOL = TRUE) { return TRUE; }

protected:
    void LoadMap(const _AtlUpdateUIMap* map) {
        // The entry with id 65535 closes the map, so no command can use that id. A null map leaves
        // the list empty.
        for (; map && map->m_nID != static_cast<WORD>(-1); ++map) {
            Element element;
            element.id = map->m_nID;
            element.type = map->m_wType;
            elements_.push_back(std::move(element));
        }
    }

private:
    std::vector<Element> elements_;
    std::vector<HWND> toolBars_;
    std::vector<HWND> containers_;

    static BOOL AddTarget(std::vector<HWND>& list, HWND window) {
        // Refuses a handle that isn't a live window, so register the windows after creating them.
        // The same window added twice is sent each change twice.
        if (!IsWindow(window)) return FALSE;
        list.push_back(window);
        return TRUE;
    }
    // Compares 16 bits, as the map holds WORD ids. If an id is in the map twice the first element
    // answers. The pointer holds as long as elements_ doesn't grow, which happens in LoadMap.
    Element* Find(int id) {
        for (auto& e : elements_)
            if (e.id == static_cast<WORD>(id)) return &e;
        return nullptr;
    }
    const Element* Find(int id) const { return const_cast<CUpdateUIBase*>(this)->Find(id); }

    BOOL SetFlag(int id, WORD flag, bool on, BOOL forceUpdate) {
        Element* e = Find(id);
        if (!e) return FALSE;
        return Apply(*e, static_cast<WORD>(on ? (e->state | flag) : (e->state & ~flag)), forceUpdate);
    }
    static BOOL Apply(Element& e, WORD state, BOOL forceUpdate) {
        // Only ever raises the flag: setting a state back to its old value before an update leaves
        // the element dirty, and the update sends it again.
        if (state != e.state || forceUpdate) e.dirty = true;
        e.state = state;
        return TRUE;
    }

    BOOL Update(WORD kind, BOOL forceUpdate) {
        // Windows destroyed since the last update are dropped first, so the loops below send to
        // live handles.
        std::erase_if(toolBars_, [](HWND w) { return !IsWindow(w); });
        std::erase_if(containers_, [](HWND w) { return !IsWindow(w); });
        for (auto& e : elements_) {
            if (!(e.type & kind) || (!e.dirty && !forceUpdate)) continue;
            if (kind == UPDUI_TOOLBAR) ApplyToToolBars(e);
            if (kind == UPDUI_CHILDWINDOW) ApplyToChildren(e);
            e.dirty = false;
        }
        return TRUE;
    }
    void ApplyToToolBars(const Element& e) const {
        for (HWND bar : toolBars_) {
            // The on and off values are both sent, so a state that was cleared is also undone in
            // the tool bar.
            SendMessageW(bar, platform::kToolbarEnableButton, e.id, MAKELPARAM(!(e.state & UPDUI_DISABLED), 0));
            SendMessageW(bar, platform::kToolbarCheckButton, e.id,
                         MAKELPARAM((e.state & (UPDUI_CHECKED | UPDUI_RADIO)) != 0, 0));
            SendMessageW(bar, platform::kToolbarIndeterminate, e.id, MAKELPARAM((e.state & UPDUI_CHECKED2) != 0, 0));
        }
    }
    void ApplyToChildren(const Element& e) const {
        for (HWND container : containers_) {
            HWND child = GetDlgItem(container, e.id);
            // A container need not hold each command, so an id without a control is passed over.
            if (!child) continue;
            EnableWindow(child, !(e.state & UPDUI_DISABLED));
            WPARAM check = (e.state & UPDUI_CHECKED) ? 1 : (e.state & UPDUI_CHECKED2) ? 2 : 0;
            SendMessageW(child, platform::kButtonSetCheck, check, 0);
            // Without a text set through UISetText the control keeps the caption it was created
            // with.
            if (e.state & UPDUI_TEXT) SetWindowTextW(child, e.text.c_str());
        }
    }
};

template <class T>
class CUpdateUI : public CUpdateUIBase {
public:
    // T isn't constructed yet when this runs, which is fine because GetUpdateUIMap is static. It
    // must be accessible from here, so the map belongs in a public part of T.
    CUpdateUI() { LoadMap(T::GetUpdateUIMap()); }
};

}  // namespace WTL

using WTL::CUpdateUI;
using WTL::CUpdateUIBase;

// Opens a function and an array that END_UPDATE_UI_MAP closes, so the macros work only together
// and in order, with nothing but UPDATE_ELEMENT lines between them.
#define BEGIN_UPDATE_UI_MAP(thisClass)                          \
    static const WTL::_AtlUpdateUIMap* GetUpdateUIMap() {       \
        static const WTL::_AtlUpdateUIMap theMap[] = {
#define UPDATE_ELEMENT(nID, wType) {static_cast<WORD>(nID), static_cast<WORD>(wType)},
#define END_UPDATE_UI_MAP()        \
    {static_cast<WORD>(-1), 0}}; \
    return theMap;                 \
    }
