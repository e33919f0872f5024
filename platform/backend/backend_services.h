#pragma once

// The common dialogs and printing as backend services: real dialogs on the
// desktop, scripted answers in tests. The window layer's dialog and
// printing calls are built on these.

#include "platform/win/types.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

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
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // None when the user cancelled.
    virtual std::optional<FileDialogAnswer> ShowFileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<PrintSettings> ShowPrintDialog(const PrintSettings& initial) = 0;
    virtual std::optional<PageSettings> ShowPageSetupDialog(const PageSettings& initial) = 0;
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
