/*
 * Watches the frame's command and menu messages and counts a usage event for those that have one.
 * ProcessWindowMessage unpacks the message, the two free functions map it to an event id without
 * side effects, and CountIfAny passes any id but 0 to the usage counter.
 */
#include "services/telemetry_command_helper.h"

#include "services/usage_events.h"

namespace {

constexpr UINT kCommandMessage = 0x0111;     // WM_COMMAND
constexpr UINT kMenuSelectMessage = 0x011F;  // WM_MENUSELECT
constexpr UINT kMenuFlagPopup = 0x0010;      // MF_POPUP
constexpr UINT kMenuClosed = 0xFFFF;
constexpr WORD kAcceleratorNotification = 1;
constexpr std::int32_t kPopupMenuOpened = 26830;

struct CommandTelemetryRow {
    WORD command;
    std::int32_t event;         // sent with lParam 0: menus, posted messages
    std::int32_t controlEvent;  // sent by a control, 0 when no control sends it
};

// Searched from the top by command id, so an id belongs in one row only; a second row for it would
// never be reached.
constexpr CommandTelemetryRow kCommandTable[] = {
    {32791, 26831, 0},      // open
    {57603, 26832, 26822},  // save
    {32787, 26833, 26823},  // upload
    {32792, 26834, 26824},  // copy and close
    {57605, 26835, 0},      // page setup
    {57607, 26836, 0},      // print
    {32789, 26837, 0},
    {57665, 26838, 0},      // exit
    {57643, 26839, 26825},  // undo
    {57644, 26840, 26826},  // redo
    {57635, 26841, 0},      // cut
    {57634, 26842, 0},      // copy
    {57637, 26843, 0},      // paste
    {57632, 26844, 0},      // delete
    {1007, 26845, 26827},   // zoom in
    {1008, 26846, 26828},   // zoom out
    {32790, 26847, 0},      // help
    {57664, 26848, 0},      // about
};

void CountIfAny(std::int32_t event) {
    if (event != 0) CountUsageEvent(event);
}

}  // namespace

std::int32_t CommandTelemetryEvent(WORD commandId, WORD notifyCode, bool fromControl) {
    // Tested before the sender, so a control's notification with code 1 counts nothing either.
    if (notifyCode == kAcceleratorNotification) return 0;
    // Command 57603 gives 26832 from a menu and 26822 from a control; 32791 from a control gives
    // 0.
    for (const CommandTelemetryRow& row : kCommandTable)
        if (row.command == commandId) return fromControl ? row.controlEvent : row.event;
    return 0;
}

std::int32_t MenuSelectTelemetryEvent(UINT menuFlags) {
    // 0xFFFF, sent when a menu closes, also has the popup bit set, so it has to be ruled out
    // separately.
    return (menuFlags & kMenuFlagPopup) && menuFlags != kMenuClosed ? kPopupMenuOpened : 0;
}

BOOL CCommandTelemetryHelper::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&,
                                                    DWORD) {
    // The low word is the command and the high word the notify code; lParam is the control's
    // window, null for menus and accelerators.
    if (message == kCommandMessage) OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
    if (message == kMenuSelectMessage) OnMenuSelect(HIWORD(wParam));
    return FALSE;
}

void CCommandTelemetryHelper::OnCommand(WORD commandId, WORD notifyCode, HWND control) {
    CountIfAny(CommandTelemetryEvent(commandId, notifyCode, control != nullptr));
}

void CCommandTelemetryHelper::OnMenuSelect(UINT menuFlags) { CountIfAny(MenuSelectTelemetryEvent(menuFlags)); }
