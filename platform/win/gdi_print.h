#pragma once

// Printer DCs and print jobs. A printer DC draws in printer pixels at the
// printer's density (GetDeviceCaps), with device (0, 0) at the corner of
// the printable area, onto the pages of a print target: a PDF file, or
// whatever the desktop's print service gives.

#include "platform/win/gdi_device_caps.h"
#include "platform/win/types.h"

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string_view>

struct DOCINFOW {
    int cbSize = sizeof(DOCINFOW);
    LPCWSTR lpszDocName = nullptr;
    LPCWSTR lpszOutput = nullptr;
    LPCWSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};

constexpr int SP_ERROR = -1;

// A job number above 0, or SP_ERROR: a stale DC (ERROR_INVALID_HANDLE), a
// DC that is no printer DC or already prints (ERROR_INVALID_PARAMETER), or
// a target that could not start the document.
int StartDocW(HDC dc, const DOCINFOW* info);
// Above 0 on success, SP_ERROR outside a document.
int StartPage(HDC dc);
int EndPage(HDC dc);
// Finishes the document; SP_ERROR when the target could not write it.
int EndDoc(HDC dc);
// Drops the document; the target keeps nothing of it.
int AbortDoc(HDC dc);

namespace platform {

class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    // A surface for the document's pages, widthPoints × heightPoints in
    // 1/72 inch, as a new reference; null when the document cannot start.
    // output is the program's DOCINFO output ("FILE:" or empty in practice).
    virtual cairo_surface_t* BeginDocument(std::wstring_view name, std::wstring_view output, double widthPoints,
                                           double heightPoints) = 0;
    // After the last page (completed) or when the job is aborted or its DC
    // deleted (not completed); false when the output could not be written.
    virtual bool EndDocument(cairo_surface_t* document, bool completed) = 0;
    // The surface one page is drawn on, in points, as a new reference; null
    // when the page cannot start. The document's own surface by default.
    virtual cairo_surface_t* BeginPage(cairo_surface_t* document) { return cairo_surface_reference(document); }
    // The page drawn on that surface is complete; false when it could not
    // be kept. By default the document shows it as its next page.
    virtual bool EndPage(cairo_surface_t* document, cairo_surface_t* page);
};

// caps gives the density, the printable size (horzRes × vertRes), the paper
// size (physicalWidth × physicalHeight) and the printable area's offset; it
// is reported as a printer. Null for a missing target or a density below 1.
HDC CreatePrinterDC(const DeviceCaps& caps, std::shared_ptr<PrintTarget> target);

// Prints into a PDF file of that path (the program's output name is not
// used); an aborted document leaves no file.
std::shared_ptr<PrintTarget> CreatePdfPrintTarget(std::filesystem::path file);

}  // namespace platform
