#pragma once

// The common dialogs and printing as backend services: real dialogs on the
// desktop, scripted answers in tests. The window layer's dialog and
// printing calls are built on these.

#include "platform/win/types.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A native top-level window of ours (as in backend.h); 0 is none.
using NativeWindowId = std::uint64_t;

// Whose dialog it is: the native window it stays above and whose input it
// blocks (0 for none), and one turn of the layer's own message loop, which
// a desktop dialog runs while it waits for its user, so that timers,
// posted messages and painting go on. A turn answers false once the loop
// must end (the quit is left for the outer loop); the dialog is then
// cancelled. Without a turn the dialog waits as it can.
struct DialogOwner {
    NativeWindowId window = 0;
    std::function<bool()> pumpOnce;
};

struct FileTypeFilter {
    std::wstring name;      // "PNG image"
    std::wstring patterns;  // "*.png;*.jpg"
};

struct FileDialogRequest {
    bool save = false;
    std::wstring title;
    std::vector<FileTypeFilter> filters;
    int filterIndex = 0;  // zero-based
    std::filesystem::path initialFolder;
    std::wstring initialName;
    bool confirmOverwrite = true;
};

struct FileDialogAnswer {
    std::filesystem::path path;
    int filterIndex = 0;
};

// Paper and margins in thousandths of a millimetre.
struct PageSettings {
    LONG paperWidth = 210000;
    LONG paperHeight = 297000;
    bool landscape = false;
    RECT margins{10000, 10000, 10000, 10000};
};

struct PrintSettings {
    std::wstring printerName;
    int copies = 1;
    PageSettings page;
    int dpi = 300;
    // The user applied the settings without printing (dialogs that offer Apply).
    bool applyOnly = false;
    // The chosen printer writes a file the user named, not paper.
    bool printToFile = false;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // None when the user cancelled.
    virtual std::optional<FileDialogAnswer> ShowFileDialog(const FileDialogRequest& request,
                                                           const DialogOwner& owner = {}) = 0;
    virtual std::optional<PrintSettings> ShowPrintDialog(const PrintSettings& initial, const DialogOwner& owner = {}) = 0;
    virtual std::optional<PageSettings> ShowPageSetupDialog(const PageSettings& initial,
                                                            const DialogOwner& owner = {}) = 0;
};

// One print job: pages drawn with cairo at the settings' density (one
// device unit is one printer dot).
class PrintJob {
public:
    virtual ~PrintJob() = default;
    // Null when the page could not be started.
    virtual cairo_t* BeginPage() = 0;
    virtual bool EndPage() = 0;
    virtual bool Finish() = 0;
    virtual void Abort() = 0;
};

class PrintService {
public:
    virtual ~PrintService() = default;
    virtual PrintSettings DefaultSettings() = 0;
    // Null when the printer can't be opened.
    virtual std::unique_ptr<PrintJob> StartJob(const std::wstring& documentName, const PrintSettings& settings) = 0;
};

}  // namespace platform
