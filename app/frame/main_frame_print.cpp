// Page setup and printing the picture on one page.

#include "app/frame/main_frame.h"

#include "app/frame/print_layout.h"
#include "app/frame/print_picture.h"

#include "platform/controls/message_box.h"
#include "services/localization.h"
#include "services/log.h"
#include "services/usage_events.h"

#include "platform/win/global_memory.h"
#include "platform/wtl/print_dialogs.h"
#include "platform/wtl/print_job.h"
#include "platform/wtl/printer.h"

#include <optional>
#include <string>

namespace {

constexpr std::int32_t kPrintEvent = 26860;
constexpr const wchar_t* kDocumentName = L"Pictrix Document";
constexpr int kErrorCaptionId = 4393;
constexpr int kPrintFailedId = 4477;

// Frees the dialogs' blocks that nobody took over.
struct DialogBlocks {
    // References to the dialog structure's own fields, not copies: a block the dialog swapped is
    // freed under its new handle, and one that ReplaceDevMode took over reads as null and is left
    // alone.
    HGLOBAL& devMode;
    HGLOBAL& devNames;
    ~DialogBlocks() {
        if (devMode) GlobalFree(devMode);
        if (devNames) GlobalFree(devNames);
    }
};

// The first call only asks for the length, which includes the closing null. For "Laser" it is 6;
// the second call fills the buffer and the name is cut back to 5 characters.
std::optional<std::wstring> DefaultPrinterName() {
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0) return std::nullopt;
    std::wstring name(size, L'\0');
    if (!GetDefaultPrinterW(name.data(), &size)) return std::nullopt;
    name.resize(size > 0 ? size - 1 : 0);
    return name;
}

// Returns null for an empty name or a failed open. The caller owns the handle and must close it
// with ClosePrinter.
HANDLE OpenNamedPrinter(const std::wstring& name, DEVMODEW* devMode) {
    if (name.empty()) return nullptr;
    PRINTER_DEFAULTSW defaults;
    defaults.pDevMode = devMode;
    HANDLE printer = nullptr;
    return OpenPrinterW(name.c_str(), &printer, &defaults) ? printer : nullptr;
}

RECT ToRect(const std::array<int, 4>& margins) { return RECT{margins[0], margins[1], margins[2], margins[3]}; }

}  // namespace

// Fetches only what is missing, so it can run before each dialog without undoing earlier choices.
// With no default printer both members stay null and the dialogs start without presets.
void CMainFrame::PreparePrinter() {
    if (!printer) {
        if (const std::optional<std::wstring> name = DefaultPrinterName()) printer = OpenNamedPrinter(*name, nullptr);
    }
    if (devMode || !printer) return;
    DEVMODEW mode{};
    if (DocumentPropertiesW(m_hWnd, printer, nullptr, &mode, nullptr, DM_OUT_BUFFER) < 0) return;
    devMode = platform::MakeDevModeBlock(mode);
}

// The dialogs may free or replace the block they are given, so they get a copy; cancelling then
// leaves the frame's own settings untouched.
HGLOBAL CMainFrame::CopyOfDevMode() const {
    if (!devMode) return nullptr;
    return platform::MakeDevModeBlock(platform::ReadDevModeBlock(devMode, DEVMODEW{}));
}

// Takes ownership and sets the caller's handle to null, which keeps DialogBlocks from freeing the
// block again. A null choice keeps the present settings.
void CMainFrame::ReplaceDevMode(HGLOBAL& chosen) {
    if (!chosen) return;
    if (devMode) GlobalFree(devMode);
    devMode = std::exchange(chosen, nullptr);
}

// Call it after ReplaceDevMode, since the printer is opened with the settings held in devMode. The
// names block is only read and remains the caller's.
void CMainFrame::ReopenPrinter(HGLOBAL devNames) {
    const std::wstring name = platform::ReadDevNamesDevice(devNames);
    if (name.empty()) return;
    DEVMODEW mode = platform::ReadDevModeBlock(devMode, DEVMODEW{});
    HANDLE reopened = OpenNamedPrinter(name, devMode ? &mode : nullptr);
    if (!reopened) return;
    // The old handle is closed only once the new one is open, so a failed open keeps the former
    // printer usable.
    if (printer) ClosePrinter(printer);
    printer = reopened;
}

void CMainFrame::OnFilePageSetup() {
    PreparePrinter();
    PAGESETUPDLGW setup;
    setup.hwndOwner = ::GetActiveWindow();
    setup.hDevMode = CopyOfDevMode();
    setup.hDevNames = printer ? platform::MakeDevNames(platform::PrinterName(printer)) : nullptr;
    DialogBlocks blocks{setup.hDevMode, setup.hDevNames};
    setup.rtMargin = ToRect(pageMargins);
    // The margins go in, and come back, in the units they are kept in.
    setup.Flags = PSD_MARGINS | PSD_ENABLEPAGESETUPHOOK | PSD_ENABLEPAGEPAINTHOOK |
                  (marginsInMetric ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES);
    // Cancelling or a failure returns before any member is changed; DialogBlocks frees both
    // blocks.
    if (!PageSetupDlgW(&setup)) return;
    ReplaceDevMode(setup.hDevMode);
    ReopenPrinter(setup.hDevNames);
    pageMargins = {setup.rtMargin.left, setup.rtMargin.top, setup.rtMargin.right, setup.rtMargin.bottom};
    // The flags are read back so that the stored unit matches the margins the dialog returned.
    marginsInMetric = (setup.Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
}

void CMainFrame::OnFilePrint() {
    PreparePrinter();
    PRINTDLGEXW print;
    print.hwndOwner = ::GetActiveWindow();
    // There is a single page, so every way of choosing pages is switched off. The number of copies
    // travels in the device mode.
    print.Flags = PD_NOPAGENUMS | PD_NOSELECTION | PD_NOCURRENTPAGE | PD_USEDEVMODECOPIESANDCOLLATE;
    print.nStartPage = START_PAGE_GENERAL;
    print.hDevMode = CopyOfDevMode();
    print.hDevNames = printer ? platform::MakeDevNames(platform::PrinterName(printer)) : nullptr;
    DialogBlocks blocks{print.hDevMode, print.hDevNames};
    if (PrintDlgExW(&print) != S_OK) return;
    // Print and Apply both keep the chosen settings, but only Print goes on to start a job. Cancel
    // drops them.
    if (print.dwResultAction != PD_RESULT_PRINT && print.dwResultAction != PD_RESULT_APPLY) return;
    ReplaceDevMode(print.hDevMode);
    if (print.dwResultAction != PD_RESULT_PRINT) return;
    ReopenPrinter(print.hDevNames);
    DEVMODEW mode = platform::ReadDevModeBlock(devMode, DEVMODEW{});
    CPrintJob job;
    // The job runs from page 0 to page 0 and calls back into this frame for the drawing.
    if (!job.StartPrintJob(false, printer, devMode ? &mode : nullptr, this, kDocumentName, 0, 0,
                           (print.Flags & PD_PRINTTOFILE) != 0)) {
        Log("Error: the picture could not be printed");
        // Nothing else tells the user: no file was written, no paper came out.
        MessageBoxW(m_hWnd, GetLocalizedString(kPrintFailedId).c_str(), GetLocalizedString(kErrorCaptionId).c_str(),
                    MB_ICONHAND);
    }
    CountUsageEvent(kPrintEvent);
}

// Pages count from 0 and only the first exists. The margins go along with their unit, because the
// numbers mean nothing without it.
bool CMainFrame::PrintPage(UINT page, HDC dc) {
    if (page != 0) return false;
    return PrintEditorPicture(dc, editor.get(), ToRect(pageMargins), marginsInMetric);
}

bool CMainFrame::IsValidPage(UINT page) { return page == 0; }

std::array<int, 4> CMainFrame::MarginsToDeviceUnits(HDC dc) {
    // The leading :: is needed: without it the member of the same name would hide the free
    // function.
    const RECT margins = ::MarginsToDeviceUnits(dc, ToRect(pageMargins), marginsInMetric);
    return {margins.left, margins.top, margins.right, margins.bottom};
}

// The handles are set to null, so a second call does nothing and PreparePrinter can fetch them
// again.
void CMainFrame::ReleasePrinter() {
    if (printer) ::ClosePrinter(printer);
    printer = nullptr;
    if (devMode) ::GlobalFree(devMode);
    devMode = nullptr;
}
