/*
 * Reads the printer settings from the caller's blocks, lets the backend's dialogs change them and
 * writes the choice back into the caller's structure. CurrentSettings reads the blocks and
 * ReplaceBlocks swaps them for new ones; the swap comes after the checks for cancelling, so a
 * cancelled dialog leaves the old handles in place. Page measures are held in thousandths of a
 * millimetre and converted to and from the caller's unit at the edges.
 */
#include "platform/wtl/print_dialogs.h"

#include "platform/backend/backend.h"
#include "platform/win/global_memory.h"
#include "platform/wtl/common_dialog_owner.h"

#include <cmath>

namespace platform {
namespace {

// Thousandths of a millimetre per margin unit.
double MarginScale(DWORD flags) { return (flags & PSD_INHUNDREDTHSOFMILLIMETERS) ? 10.0 : 25.4; }

RECT ScaleRect(const RECT& r, double factor) {
    auto scale = [factor](LONG v) { return static_cast<LONG>(std::lround(v * factor)); };
    return RECT{scale(r.left), scale(r.top), scale(r.right), scale(r.bottom)};
}

PrintSettings CurrentSettings(HGLOBAL devModeBlock, HGLOBAL devNamesBlock) {
    PrintSettings settings = CurrentBackend().Printing().DefaultSettings();
    std::wstring device = ReadDevNamesDevice(devNamesBlock);
    // Set before the fallback is built, so that the fallback describes the named printer too.
    if (!device.empty()) settings.printerName = device;
    DEVMODEW fallback = DevModeFromSettings(settings);
    settings = SettingsFromDevMode(ReadDevModeBlock(devModeBlock, fallback), settings);
    // DEVNAMES names the printer in full; a DEVMODE keeps 31 characters of it.
    if (!device.empty()) settings.printerName = device;
    return settings;
}

// The old blocks go; new ones describe the choice.
void ReplaceBlocks(HGLOBAL& devMode, HGLOBAL& devNames, const PrintSettings& settings) {
    // The handles are references into the caller's structure; copies of the old ones held
    // elsewhere are dead after this.
    if (devMode) GlobalFree(devMode);
    if (devNames) GlobalFree(devNames);
    devMode = MakeDevModeBlock(DevModeFromSettings(settings));
    devNames = MakeDevNames(settings.printerName);
}

}  // namespace
}  // namespace platform

BOOL PageSetupDlgW(LPPAGESETUPDLGW setup) {
    using namespace platform;
    if (!setup || setup->lStructSize != sizeof(PAGESETUPDLGW)) return FALSE;
    PrintSettings settings = CurrentSettings(setup->hDevMode, setup->hDevNames);
    // Without a unit flag margins are in thousandths of an inch.
    if (!(setup->Flags & (PSD_INHUNDREDTHSOFMILLIMETERS | PSD_INTHOUSANDTHSOFINCHES)))
        setup->Flags |= PSD_INTHOUSANDTHSOFINCHES;
    // A margin of 1000 thousandths of an inch becomes 1000 * 25.4 = 25400 inside and goes back as
    // 1000.
    double scale = MarginScale(setup->Flags);
    if (setup->Flags & PSD_MARGINS) settings.page.margins = ScaleRect(setup->rtMargin, scale);
    // Seeded with the current page, so PSD_RETURNDEFAULT gets an answer without showing a dialog.
    std::optional<PageSettings> page = settings.page;
    if (!(setup->Flags & PSD_RETURNDEFAULT)) {
        CommonDialogOwner owner(setup->hwndOwner);
        page = CurrentBackend().Dialogs().ShowPageSetupDialog(settings.page, owner.Get());
    }
    if (!page) return FALSE;
    settings.page = *page;
    setup->rtMargin = ScaleRect(page->margins, 1.0 / scale);
    // A paper width of 210000 gives 210000 / 25.4 = 8267.7, rounded to 8268 thousandths of an
    // inch.
    setup->ptPaperSize = POINT{static_cast<LONG>(std::lround(page->paperWidth / scale)),
                               static_cast<LONG>(std::lround(page->paperHeight / scale))};
    ReplaceBlocks(setup->hDevMode, setup->hDevNames, settings);
    return TRUE;
}

HRESULT PrintDlgExW(LPPRINTDLGEXW print) {
    using namespace platform;
    if (!print || print->lStructSize != sizeof(PRINTDLGEXW)) return E_INVALIDARG;
    PrintSettings settings = CurrentSettings(print->hDevMode, print->hDevNames);
    std::optional<PrintSettings> chosen;
    {
        CommonDialogOwner owner(print->hwndOwner);
        chosen = CurrentBackend().Dialogs().ShowPrintDialog(settings, owner.Get());
    }
    // Cancelling is also S_OK, so callers must look at dwResultAction.
    if (!chosen) {
        print->dwResultAction = PD_RESULT_CANCEL;
        return S_OK;
    }
    ReplaceBlocks(print->hDevMode, print->hDevNames, *chosen);
    print->nCopies = static_cast<DWORD>(chosen->copies);
    // Applying returns before PD_PRINTTOFILE and hDC are touched.
    if (chosen->applyOnly) {
        print->dwResultAction = PD_RESULT_APPLY;
        return S_OK;
    }
    print->dwResultAction = PD_RESULT_PRINT;
    if (chosen->printToFile) {
        print->Flags |= PD_PRINTTOFILE;
    } else {
        // Clears a flag the caller may have passed in, so that afterwards it tells the choice
        // made.
        print->Flags &= ~PD_PRINTTOFILE;
    }
    if (print->Flags & PD_RETURNDC) {
        DEVMODEW devMode = DevModeFromSettings(*chosen);
        print->hDC = CreateDCW(L"WINSPOOL", chosen->printerName.c_str(), nullptr, &devMode);
    }
    return S_OK;
}
