// The window layer's functions that the program looks up by name in the
// system libraries (newer Windows calls it must do without on older ones).

#include "platform/win/module.h"
#include "platform/win/monitor.h"
#include "platform/win/screen_dwm.h"
#include "platform/win/window.h"
#include "platform/win/window_layered.h"

namespace platform {

namespace {

template <typename Function>
FARPROC AsProc(Function* function) {
    return reinterpret_cast<FARPROC>(function);
}

}  // namespace

bool RegisterWindowLayerExports() {
    AddModuleExport(L"user32", "SetThreadDpiAwarenessContext", AsProc(&SetThreadDpiAwarenessContext));
    AddModuleExport(L"user32", "GetThreadDpiAwarenessContext", AsProc(&GetThreadDpiAwarenessContext));
    AddModuleExport(L"user32", "LogicalToPhysicalPointForPerMonitorDPI", AsProc(&LogicalToPhysicalPointForPerMonitorDPI));
    AddModuleExport(L"user32", "PhysicalToLogicalPointForPerMonitorDPI", AsProc(&PhysicalToLogicalPointForPerMonitorDPI));
    AddModuleExport(L"user32", "UpdateLayeredWindowIndirect", AsProc(&UpdateLayeredWindowIndirect));
    AddModuleExport(L"user32", "GetDpiForWindow", AsProc(&GetDpiForWindow));
    AddModuleExport(L"dwmapi", "DwmGetWindowAttribute", AsProc(&DwmGetWindowAttribute));
    AddModuleExport(L"shcore", "GetDpiForMonitor", AsProc(&GetDpiForMonitor));
    return true;
}

}  // namespace platform
