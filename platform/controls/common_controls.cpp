/*
 * Registers the window classes of the control layer a single time and keeps the joint result. Both
 * public entries lead to the same function-local static, so a later call only reads what the first
 * one found.
 */
#include "platform/controls/common_controls.h"

#include "platform/controls/button_control.h"
#include "platform/controls/edit_control.h"
#include "platform/controls/static_control.h"
#include "platform/controls/toolbar_control.h"
#include "platform/controls/tooltip_control.h"
#include "platform/controls/trackbar_control.h"
#include "platform/win/error.h"

namespace platform {

bool RegisterStandardControlClasses() {
    static const bool registered = [] {
        RegisterEditControlClass();
        bool all = true;
        // The registration stands left of the && so that it runs even when an earlier class
        // failed; the edit class returns no result and does not count.
        all = RegisterButtonControlClass() && all;
        all = RegisterStaticControlClass() && all;
        all = RegisterToolbarControlClass() && all;
        all = RegisterTrackbarControlClass() && all;
        all = RegisterTooltipControlClass() && all;
        return all;
    }();
    return registered;
}

}  // namespace platform

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls) {
    if (!controls || controls->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return platform::RegisterStandardControlClasses() ? TRUE : FALSE;
}

void InitCommonControls() { platform::RegisterStandardControlClasses(); }
