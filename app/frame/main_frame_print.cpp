// Page setup and printing the picture on one page.

#include "app/frame/main_frame.h"

#include "platform/win/global_memory.h"
#include "platform/wtl/printer.h"

void CMainFrame::OnFilePageSetup() {}

void CMainFrame::OnFilePrint() {}

bool CMainFrame::PrintPage(UINT, HDC) { return false; }

bool CMainFrame::IsValidPage(UINT page) { return page == 0; }

std::array<int, 4> CMainFrame::MarginsToDeviceUnits(HDC) { return {0, 0, 0, 0}; }

void CMainFrame::ReleasePrinter() {
    if (printer) ::ClosePrinter(printer);
    printer = nullptr;
    if (devMode) ::GlobalFree(devMode);
    devMode = nullptr;
}
