#pragma once

// The main frame's command telemetry: sees the frame's WM_COMMAND and
// WM_MENUSELECT messages before the frame does, counts their usage events
// and never marks a message handled.

#include "platform/win/types.h"

#include <cstdint>

class CCommandTelemetryHelper {
public:
    // In the shape of a message map, so the frame can chain it first.
    // Always FALSE: the message goes on to the frame's own handlers.
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0);

    void OnCommand(WORD commandId, WORD notifyCode, HWND control);
    void OnMenuSelect(UINT menuFlags);
};

// The usage event of a command, 0 for none: commands from an accelerator
// (notify code 1) and commands outside the table count nothing; a control
// sending a command that has no event of its own counts nothing either.
std::int32_t CommandTelemetryEvent(WORD commandId, WORD notifyCode, bool fromControl);
// The event of a WM_MENUSELECT, 0 for none: a popup menu opening counts.
std::int32_t MenuSelectTelemetryEvent(UINT menuFlags);
