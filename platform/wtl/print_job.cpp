/*
 * Prints a page range as one document on a new printer DC, with the drawing left to the job's
 * callbacks. StartPrintJob owns the DC and the document; PrintPages runs the pages, and its result
 * decides between EndDoc and AbortDoc. BeginPrintJob and EndPrintJob enclose the document, even
 * one that fails to start.
 */
#include "platform/wtl/print_job.h"

#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_print.h"

namespace WTL {
namespace {

bool PrintPages(HDC dc, IPrintJobInfo& info, unsigned long startPage, unsigned long endPage) {
    for (unsigned long page = startPage; page <= endPage; ++page) {
        // An invalid page ends the run as a success, so endPage may lie beyond the last page.
        if (!info.IsValidPage(page)) break;
        info.PrePrintPage(page, dc);
        if (StartPage(dc) <= 0) return false;
        bool drawn = info.PrintPage(page, dc);
        // EndPage is called even after failed drawing, to close the page StartPage opened.
        if (EndPage(dc) <= 0 || !drawn) return false;
        info.PostPrintPage(page, dc);
        if (page == endPage) break;  // endPage may be the largest value
    }
    return true;
}

}  // namespace

bool CPrintJob::StartPrintJob(bool, HANDLE printer, DEVMODEW* devMode, IPrintJobInfo* info, LPCWSTR docName,
                              unsigned long startPage, unsigned long endPage, bool printToFile, LPCWSTR outputFile) {
    if (!info || startPage > endPage) return false;
    std::wstring name = platform::PrinterName(printer);
    if (name.empty()) return false;
    HDC dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, devMode);
    if (!dc) return false;
    info->BeginPrintJob(dc);
    DOCINFOW doc;
    doc.lpszDocName = docName;
    doc.lpszOutput = printToFile ? (outputFile ? outputFile : L"FILE:") : nullptr;
    bool done = false;
    if (StartDocW(dc, &doc) > 0) {
        done = PrintPages(dc, *info, startPage, endPage);
        if (done) {
            done = EndDoc(dc) > 0;
        } else {
            AbortDoc(dc);
        }
    }
    info->EndPrintJob(dc, done);
    DeleteDC(dc);
    return done;
}

}  // namespace WTL
