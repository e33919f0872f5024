/*
 * Answers the Windows printer calls from the backend's print service. OpenPrinterW files a printer
 * name under a new handle in one mutex-guarded table, which DocumentPropertiesW and PrinterName
 * read and ClosePrinter erases from. Settings are held as PrintSettings and turned into a DEVMODE
 * only at the API's edge. CreateDCW lays a DEVMODE over the defaults, sizes the DC with CapsFor
 * and gives it a ServicePrintTarget, which starts a print job with the document and replays each
 * finished page into it.
 */
#include "platform/wtl/printer.h"

#include "platform/wtl/print_job.h"

#include "platform/backend/backend.h"
#include "platform/win/error.h"
#include "platform/win/gdi_print.h"
#include "platform/win/global_memory.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>

namespace platform {
namespace {

constexpr DWORD kInvalidPrinterName = 1801;

// Open printer handles and the names they stand for. Hold the mutex for every access; OpenPrinterW
// raises next before using it, so the first handle is 0x5001 and a closed handle stays unknown.
struct PrinterTable {
    std::mutex mutex;
    std::map<std::uintptr_t, std::wstring> printers;
    std::uintptr_t next = 0x5000;  // handle values are never reused
};

// The table is allocated once and not deleted, so a handle closed while static objects are being
// destroyed still finds it.
PrinterTable& Printers() {
    static PrinterTable* table = new PrinterTable;
    return *table;
}

// Copies the name out under the lock, so the caller keeps no reference into the map that a
// ClosePrinter on another thread could destroy. On an unknown handle name is left as it was.
bool FindPrinter(HANDLE printer, std::wstring& name) {
    auto& table = Printers();
    std::lock_guard lock(table.mutex);
    auto it = table.printers.find(reinterpret_cast<std::uintptr_t>(printer));
    if (it == table.printers.end()) return false;
    name = it->second;
    return true;
}

PrintSettings DefaultSettings() { return CurrentBackend().Printing().DefaultSettings(); }

// An empty name stands for the default printer. Any other name must equal the default's exactly,
// case included, and the default is asked for again on each call.
bool KnownPrinter(const std::wstring& name) { return name.empty() || name == DefaultSettings().printerName; }

// Paper sizes in PrintSettings are thousandths of a millimetre, in a DEVMODE tenths: 210000
// becomes 2100, rounded to the nearest.
short TenthsOfMillimetre(LONG thousandths) { return static_cast<short>(std::lround(thousandths / 100.0)); }

// Hands the pages a printer DC draws to a job of the print service: each
// page is recorded in points and drawn onto the job's page when it ends,
// so the service counts and sends every page.
class ServicePrintTarget final : public PrintTarget {
public:
    explicit ServicePrintTarget(PrintSettings settings) : settings_(std::move(settings)) {}

    cairo_surface_t* BeginDocument(std::wstring_view name, std::wstring_view, double width, double height) override {
        job_ = CurrentBackend().Printing().StartJob(std::wstring(name), settings_);
        if (!job_) return nullptr;
        paper_ = cairo_rectangle_t{0, 0, width, height};
        // What the DC draws outside its pages is not printed.
        return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &paper_);
    }
    cairo_surface_t* BeginPage(cairo_surface_t*) override {
        if (!job_) return nullptr;
        return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &paper_);
    }
    // Replays the recorded page onto the job's page. At 300 dpi the scale is 300 / 72, so 72
    // points of the recording cover 300 dots. The scale is set between save and restore, so it
    // does not stay on the job's context.
    bool EndPage(cairo_surface_t*, cairo_surface_t* page) override {
        if (!job_ || !page) return false;
        cairo_t* context = job_->BeginPage();
        if (!context) return false;
        // The job's page counts printer dots; the recording counts points.
        const double dotsPerPoint = (settings_.dpi > 0 ? settings_.dpi : 300) / 72.0;
        // As a source the recording is read in points, not in the DC's pixels.
        cairo_surface_set_device_scale(page, 1, 1);
        cairo_save(context);
        cairo_scale(context, dotsPerPoint, dotsPerPoint);
        cairo_set_source_surface(context, page, 0, 0);
        cairo_paint(context);
        cairo_restore(context);
        return job_->EndPage();
    }
    bool EndDocument(cairo_surface_t*, bool completed) override {
        if (!job_) return false;
        // Moving the job out ends the document for this target: a further BeginPage, EndPage or
        // EndDocument finds no job and fails until BeginDocument starts another.
        auto job = std::move(job_);
        if (!completed) {
            job->Abort();
            return false;
        }
        return job->Finish();
    }

private:
    PrintSettings settings_;
    std::unique_ptr<PrintJob> job_;
    cairo_rectangle_t paper_{};
};

// Works out the DC's size in dots. Paper sizes are stored upright and swapped here for landscape:
// 210000 by 297000 at 300 dpi gives 2480 by 3508 dots upright and 3508 by 2480 in landscape. The
// printable area is set to the whole sheet.
DeviceCaps CapsFor(const PrintSettings& settings) {
    DeviceCaps caps;
    int dpi = settings.dpi > 0 ? settings.dpi : 300;
    caps.logPixelsX = caps.logPixelsY = dpi;
    LONG width = settings.page.landscape ? settings.page.paperHeight : settings.page.paperWidth;
    LONG height = settings.page.landscape ? settings.page.paperWidth : settings.page.paperHeight;
    caps.physicalWidth = static_cast<int>(std::lround(width / 25400.0 * dpi));
    caps.physicalHeight = static_cast<int>(std::lround(height / 25400.0 * dpi));
    caps.horzRes = caps.physicalWidth;
    caps.vertRes = caps.physicalHeight;
    caps.isPrinter = true;
    return caps;
}

}  // namespace

// Takes from the DEVMODE what dmFields marks as set and keeps base for the rest; the device name
// has no such flag and counts when it isn't empty. Sizes, copies and quality must also be above
// zero, which passes over the negative quality codes Windows uses in place of a dpi. A width of
// 2100 becomes 210000.
PrintSettings SettingsFromDevMode(const DEVMODEW& devMode, const PrintSettings& base) {
    PrintSettings settings = base;
    if (devMode.dmDeviceName[0]) settings.printerName = devMode.dmDeviceName;
    if ((devMode.dmFields & DM_ORIENTATION) != 0) settings.page.landscape = devMode.dmOrientation == DMORIENT_LANDSCAPE;
    if ((devMode.dmFields & DM_PAPERWIDTH) && devMode.dmPaperWidth > 0)
        settings.page.paperWidth = devMode.dmPaperWidth * 100;
    if ((devMode.dmFields & DM_PAPERLENGTH) && devMode.dmPaperLength > 0)
        settings.page.paperHeight = devMode.dmPaperLength * 100;
    if ((devMode.dmFields & DM_COPIES) && devMode.dmCopies > 0) settings.copies = devMode.dmCopies;
    if ((devMode.dmFields & DM_PRINTQUALITY) && devMode.dmPrintQuality > 0) settings.dpi = devMode.dmPrintQuality;
    return settings;
}

DEVMODEW DevModeFromSettings(const PrintSettings& settings) {
    DEVMODEW devMode;
    // Copies at most 31 characters. The array starts zeroed, so the last element stays the
    // terminator even when the name is cut.
    std::wcsncpy(devMode.dmDeviceName, settings.printerName.c_str(), CCHDEVICENAME - 1);
    devMode.dmFields = DM_ORIENTATION | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION;
    devMode.dmOrientation = settings.page.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    devMode.dmPaperWidth = TenthsOfMillimetre(settings.page.paperWidth);
    devMode.dmPaperLength = TenthsOfMillimetre(settings.page.paperHeight);
    devMode.dmCopies = static_cast<short>(settings.copies);
    devMode.dmPrintQuality = static_cast<short>(settings.dpi);
    devMode.dmYResolution = static_cast<short>(settings.dpi);
    return devMode;
}

// The block is movable, so it has to be locked to get an address to copy to. It is handed to the
// caller, who owns it.
HGLOBAL MakeDevModeBlock(const DEVMODEW& devMode) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVMODEW));
    void* data = block ? GlobalLock(block) : nullptr;
    if (!data) return block;
    std::memcpy(data, &devMode, sizeof(DEVMODEW));
    GlobalUnlock(block);
    return block;
}

DEVMODEW ReadDevModeBlock(HGLOBAL block, const DEVMODEW& fallback) {
    // A block too small for a DEVMODE, or one that says it is another
    // size, is not read.
    if (!block || GlobalSize(block) < sizeof(DEVMODEW)) return fallback;
    auto* data = static_cast<const DEVMODEW*>(GlobalLock(block));
    if (!data) return fallback;
    // The DEVMODE is copied before the unlock, since the pointer holds only while the block is
    // locked.
    DEVMODEW devMode = data->dmSize == sizeof(DEVMODEW) ? *data : fallback;
    GlobalUnlock(block);
    devMode.dmDeviceName[CCHDEVICENAME - 1] = L'\0';
    return devMode;
}

// Lays out the DEVNAMES, then the driver, device and output strings, each with its terminator. For
// a six-letter printer name the device starts 9 characters after the driver ("winspool" and its
// zero) and the output 7 after that. The output string is empty: its single zero comes from
// GMEM_ZEROINIT.
HGLOBAL MakeDevNames(const std::wstring& printerName) {
    static const wchar_t kDriver[] = L"winspool";
    // The size of DEVNAMES in characters plus one, so the first string starts past the struct even
    // if the division rounds down.
    const std::size_t header = sizeof(DEVNAMES) / sizeof(WCHAR) + 1;
    const std::size_t driverLength = std::wcslen(kDriver) + 1;
    const std::size_t deviceLength = printerName.size() + 1;
    const std::size_t total = header + driverLength + deviceLength + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total * sizeof(WCHAR));
    auto* base = block ? static_cast<WCHAR*>(GlobalLock(block)) : nullptr;
    if (!base) return block;
    auto* names = reinterpret_cast<DEVNAMES*>(base);
    names->wDriverOffset = static_cast<WORD>(header);
    names->wDeviceOffset = static_cast<WORD>(header + driverLength);
    names->wOutputOffset = static_cast<WORD>(header + driverLength + deviceLength);
    std::wmemcpy(base + names->wDriverOffset, kDriver, driverLength);
    std::wmemcpy(base + names->wDeviceOffset, printerName.c_str(), deviceLength);
    GlobalUnlock(block);
    return block;
}

std::wstring ReadDevNamesDevice(HGLOBAL block) {
    SIZE_T size = block ? GlobalSize(block) : 0;
    if (size < sizeof(DEVNAMES)) return {};
    auto* base = static_cast<const WCHAR*>(GlobalLock(block));
    if (!base) return {};
    const std::size_t count = size / sizeof(WCHAR);
    const std::size_t offset = reinterpret_cast<const DEVNAMES*>(base)->wDeviceOffset;
    // An offset at or past the end of the block leaves the loop unentered and the name empty.
    std::wstring name;
    // The name must end inside the block.
    for (std::size_t i = offset; i < count && base[i]; ++i) name.push_back(base[i]);
    GlobalUnlock(block);
    return name;
}

std::wstring PrinterName(HANDLE printer) {
    std::wstring name;
    return FindPrinter(printer, name) ? name : std::wstring();
}

}  // namespace platform

BOOL GetDefaultPrinterW(LPWSTR buffer, DWORD* size) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::wstring name = platform::DefaultSettings().printerName;
    // A seven-letter name needs 8 characters. A null buffer takes the same path as a short one, so
    // a caller can ask for the size first.
    DWORD needed = static_cast<DWORD>(name.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::wmemcpy(buffer, name.c_str(), needed);
    *size = needed;
    return TRUE;
}

BOOL OpenPrinterW(LPCWSTR name, HANDLE* printer, PRINTER_DEFAULTSW*) {
    if (!printer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *printer = nullptr;
    // A null name is treated as an empty one, and the handle is then filed under the default
    // printer's actual name.
    std::wstring wanted = name ? name : L"";
    if (!platform::KnownPrinter(wanted)) {
        SetLastError(platform::kInvalidPrinterName);
        return FALSE;
    }
    auto& table = platform::Printers();
    std::lock_guard lock(table.mutex);
    std::uintptr_t handle = ++table.next;
    table.printers[handle] = wanted.empty() ? platform::DefaultSettings().printerName : wanted;
    *printer = reinterpret_cast<HANDLE>(handle);
    return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
    auto& table = platform::Printers();
    std::lock_guard lock(table.mutex);
    if (table.printers.erase(reinterpret_cast<std::uintptr_t>(printer)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// The handle is checked before the mode, so even asking for the size needs an open printer. The
// result is built in settings before output is written, so input and output may be the same
// DEVMODE.
LONG DocumentPropertiesW(HWND, HANDLE printer, LPWSTR, LPDEVMODEW output, LPDEVMODEW input, DWORD mode) {
    std::wstring name;
    if (!platform::FindPrinter(printer, name)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    if (mode == 0) return static_cast<LONG>(sizeof(DEVMODEW));
    if ((mode & DM_OUT_BUFFER) && output) {
        platform::PrintSettings settings = platform::DefaultSettings();
        settings.printerName = name;
        if ((mode & DM_IN_BUFFER) && input && input->dmSize == sizeof(DEVMODEW))
            settings = platform::SettingsFromDevMode(*input, settings);
        *output = platform::DevModeFromSettings(settings);
    }
    return 1;  // IDOK
}

HDC CreateDCW(LPCWSTR, LPCWSTR device, LPCWSTR, const DEVMODEW* devMode) {
    std::wstring name = device ? device : L"";
    if (!platform::KnownPrinter(name)) {
        SetLastError(platform::kInvalidPrinterName);
        return nullptr;
    }
    platform::PrintSettings settings = platform::DefaultSettings();
    // A DEVMODE whose dmSize differs from this struct's is passed over, and the defaults stand.
    if (devMode && devMode->dmSize == sizeof(DEVMODEW)) settings = platform::SettingsFromDevMode(*devMode, settings);
    // The device named is the printer: a DEVMODE holds at most 31
    // characters of a name, which would name no printer.
    if (!name.empty()) settings.printerName = name;
    return platform::CreatePrinterDC(platform::CapsFor(settings),
                                     std::make_shared<platform::ServicePrintTarget>(settings));
}
