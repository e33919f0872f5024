/*
 * Builds a frame's class info from the shared window-class values of MakeClassInfo, then adds the
 * common resource id.
 */
#include "platform/wtl/frame_window.h"

namespace platform {

WTL::CFrameWndClassInfo MakeFrameClassInfo(LPCWSTR className, UINT resourceId, UINT style, int background) {
    WTL::CFrameWndClassInfo info;
    static_cast<ATL::CWndClassInfo&>(info) = MakeClassInfo(className, style, background, nullptr);
    info.m_uCommonResourceID = resourceId;
    return info;
}

}  // namespace platform
