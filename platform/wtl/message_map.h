/*
 * Turns a list of macros into one ProcessWindowMessage: a switch on the map id whose cases hold
 * plain if statements. The entries are tested from top to bottom, so their order is their
 * priority; a handler that leaves bHandled TRUE ends the search, and a declined message goes on to
 * the entries below. Chain entries ask the map of another class or member in the same way.
 * Notifications sent back to a child arrive in the child's own map under OCM_ numbers, where the
 * reflected entries look for them.
 */
#pragma once

// Message maps: a class lists the messages it handles between BEGIN_MSG_MAP
// and END_MSG_MAP; ProcessWindowMessage answers TRUE when a handler kept
// the message (a handler clears bHandled to pass it on). ALT_MSG_MAP starts
// an alternate map of the same class, chosen by the map id, for windows the
// class processes on behalf of others. Reflection sends a child's
// notification back to the child as OCM_BASE + the message number.

#include "platform/win/message_ids.h"
#include "platform/win/notify.h"
#include "platform/win/types.h"

// 0x400 + 0x1C00 = 0x2000, so WM_COMMAND (0x111) is reflected as 0x2111, clear of the messages
// below WM_USER.
constexpr UINT OCM_BASE = WM_USER + 0x1C00;
constexpr UINT OCM_COMMAND = OCM_BASE + WM_COMMAND;
constexpr UINT OCM_NOTIFY = OCM_BASE + WM_NOTIFY;
constexpr UINT OCM_PARENTNOTIFY = OCM_BASE + WM_PARENTNOTIFY;
constexpr UINT OCM_HSCROLL = OCM_BASE + WM_HSCROLL;
constexpr UINT OCM_VSCROLL = OCM_BASE + WM_VSCROLL;
constexpr UINT OCM_CTLCOLORBTN = OCM_BASE + WM_CTLCOLORBTN;
constexpr UINT OCM_CTLCOLORDLG = OCM_BASE + WM_CTLCOLORDLG;
constexpr UINT OCM_CTLCOLOREDIT = OCM_BASE + WM_CTLCOLOREDIT;
constexpr UINT OCM_CTLCOLORLISTBOX = OCM_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT OCM_CTLCOLORMSGBOX = OCM_BASE + WM_CTLCOLORMSGBOX;
constexpr UINT OCM_CTLCOLORSCROLLBAR = OCM_BASE + WM_CTLCOLORSCROLLBAR;
constexpr UINT OCM_CTLCOLORSTATIC = OCM_BASE + WM_CTLCOLORSTATIC;

namespace ATL {

class CMessageMap {
public:
    virtual ~CMessageMap() = default;
    // The map id has no default here, unlike in the macro's override: a call through this base
    // must name the map.
    virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                      DWORD dwMsgMapID) = 0;
};

}  // namespace ATL

using ATL::CMessageMap;

// Opens the function and the switch that END_MSG_MAP closes, so just map entries fit between the
// two. The casts to void keep a map that leaves some parameters unused free of warnings. Members
// declared after the map are public unless the class says otherwise.
#define BEGIN_MSG_MAP(theClass)                                                                        \
public:                                                                                                \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,    \
                              DWORD dwMsgMapID = 0) {                                                  \
        BOOL bHandled = TRUE;                                                                          \
        (void)hWnd;                                                                                    \
        (void)uMsg;                                                                                    \
        (void)wParam;                                                                                  \
        (void)lParam;                                                                                  \
        (void)lResult;                                                                                 \
        (void)bHandled;                                                                                \
        switch (dwMsgMapID) {                                                                          \
            case 0:

// The break keeps a message that the previous map declined from falling into this one. The id must
// be a constant other than 0 and unique within the map.
#define ALT_MSG_MAP(msgMapID) \
    break;                    \
    case msgMapID:

#define END_MSG_MAP() \
    break;            \
    default:          \
        break;        \
        }             \
        return FALSE; \
        }

// bHandled is set again for each call because an earlier handler may have cleared it. A declining
// handler still leaves its result in lResult: OnSize of CFrameWindowImpl returns 1 and clears the
// flag, so lResult is 1 while the entries below are tried.
#define PICTRIX_CALL_HANDLER(call)  \
    {                               \
        bHandled = TRUE;            \
        lResult = call;             \
        if (bHandled) return TRUE;  \
    }

#define MESSAGE_HANDLER(msg, func) \
    if (uMsg == (msg)) PICTRIX_CALL_HANDLER(func(uMsg, wParam, lParam, bHandled))

#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func) \
    if (uMsg >= (msgFirst) && uMsg <= (msgLast)) PICTRIX_CALL_HANDLER(func(uMsg, wParam, lParam, bHandled))

#define PICTRIX_COMMAND_CALL(func) \
    PICTRIX_CALL_HANDLER(func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled))

// Narrowing to WORD lets negative ids match: -1 becomes 0xFFFF, as in the low word of wParam.
#define COMMAND_HANDLER(id, code, func)                                                 \
    if (uMsg == WM_COMMAND && LOWORD(wParam) == static_cast<WORD>(id) &&               \
        HIWORD(wParam) == static_cast<WORD>(code))                                      \
    PICTRIX_COMMAND_CALL(func)

#define COMMAND_ID_HANDLER(id, func) \
    if (uMsg == WM_COMMAND && LOWORD(wParam) == static_cast<WORD>(id)) PICTRIX_COMMAND_CALL(func)

// Code 0 matches BN_CLICKED and menu commands alike, since both carry 0 in the high word.
#define COMMAND_CODE_HANDLER(code, func) \
    if (uMsg == WM_COMMAND && HIWORD(wParam) == static_cast<WORD>(code)) PICTRIX_COMMAND_CALL(func)

// Both ends are included and compared without narrowing, so they should be ids from 0 to 0xFFFF.
#define COMMAND_RANGE_HANDLER(idFirst, idLast, func)                                          \
    if (uMsg == WM_COMMAND && LOWORD(wParam) >= (idFirst) && LOWORD(wParam) <= (idLast))      \
    PICTRIX_COMMAND_CALL(func)

#define REFLECTED_COMMAND_CODE_HANDLER(code, func) \
    if (uMsg == OCM_COMMAND && HIWORD(wParam) == static_cast<WORD>(code)) PICTRIX_COMMAND_CALL(func)

#define PICTRIX_NOTIFY_CALL(func) \
    PICTRIX_CALL_HANDLER(func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled))

// The test of uMsg comes first because lParam needn't point to an NMHDR for other messages. Common
// control codes are negative; the cast turns -2 into the 0xFFFFFFFE that the unsigned code field
// holds.
#define NOTIFY_HANDLER(id, cd, func)                                                           \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->idFrom == static_cast<UINT_PTR>(id) && \
        reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(cd))                       \
    PICTRIX_NOTIFY_CALL(func)

#define NOTIFY_ID_HANDLER(id, func) \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->idFrom == static_cast<UINT_PTR>(id)) \
    PICTRIX_NOTIFY_CALL(func)

#define NOTIFY_CODE_HANDLER(cd, func) \
    if (uMsg == WM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(cd)) \
    PICTRIX_NOTIFY_CALL(func)

#define REFLECTED_NOTIFY_CODE_HANDLER(cd, func) \
    if (uMsg == OCM_NOTIFY && reinterpret_cast<LPNMHDR>(lParam)->code == static_cast<UINT>(cd)) \
    PICTRIX_NOTIFY_CALL(func)

// Naming the class makes the call non-virtual, so the base's own map runs; a virtual call would
// come back to the derived map and recurse.
#define CHAIN_MSG_MAP(theChainClass) \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0)) return TRUE;

#define CHAIN_MSG_MAP_ALT(theChainClass, msgMapID) \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID)) return TRUE;

#define CHAIN_MSG_MAP_MEMBER(theChainMember) \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0)) return TRUE;

#define CHAIN_MSG_MAP_ALT_MEMBER(theChainMember, msgMapID) \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID)) return TRUE;

// Needs the ReflectNotifications of the window implementation.
#define REFLECT_NOTIFICATIONS() PICTRIX_CALL_HANDLER(ReflectNotifications(uMsg, wParam, lParam, bHandled))

// A reflected message nobody handled gets the default treatment of the
// message it came from.
#define DEFAULT_REFLECTION_HANDLER() \
    if (platform::DefaultReflectionHandler(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;

namespace platform {

// The child a notification came from, or null when it names none.
HWND NotificationSource(UINT message, WPARAM wParam, LPARAM lParam, HWND parent);
// Sends the notification to its child as OCM_BASE + message; bHandled is
// cleared when there is no child to send it to.
LRESULT ReflectNotification(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
// Takes OCM_BASE up to, but not including, OCM_BASE + WM_USER and hands DefWindowProcW the
// original number, 0x2111 as 0x111; FALSE for the rest.
BOOL DefaultReflectionHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace platform
