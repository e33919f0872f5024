#pragma once

// A print job run synchronously over a printer DC: the job's callbacks
// (CPrintJobInfo) draw each page; a page that fails aborts the document.

#include "platform/wtl/printer.h"

namespace WTL {

class IPrintJobInfo {
public:
    virtual ~IPrintJobInfo() = default;
    virtual void BeginPrintJob(HDC dc) = 0;
    virtual void EndPrintJob(HDC dc, bool done) = 0;
    virtual void PrePrintPage(UINT page, HDC dc) = 0;
    virtual bool PrintPage(UINT page, HDC dc) = 0;
    virtual void PostPrintPage(UINT page, HDC dc) = 0;
    // A DEVMODE for a page that needs other settings, or null.
    virtual DEVMODEW* GetNewDevModeForPage(UINT lastPage, UINT page) = 0;
    virtual bool IsValidPage(UINT page) = 0;
};

class CPrintJobInfo : public IPrintJobInfo {
public:
    void BeginPrintJob(HDC) override {}
    void EndPrintJob(HDC, bool) override {}
    void PrePrintPage(UINT, HDC) override {}
    void PostPrintPage(UINT, HDC) override {}
    DEVMODEW* GetNewDevModeForPage(UINT, UINT) override { return nullptr; }
    bool IsValidPage(UINT) override { return true; }
};

class CPrintJob {
public:
    // Prints pages startPage to endPage of info on the printer (its name
    // from the handle) with devMode; output "FILE:" when printing to a
    // file. False when the DC or the document can't be started or a page
    // failed. The job always runs in the foreground.
    bool StartPrintJob(bool background, HANDLE printer, DEVMODEW* devMode, IPrintJobInfo* info, LPCWSTR docName,
                       unsigned long startPage, unsigned long endPage, bool printToFile = false,
                       LPCWSTR outputFile = nullptr);
};

}  // namespace WTL

using WTL::CPrintJob;
using WTL::CPrintJobInfo;
using WTL::IPrintJobInfo;

namespace platform {
// The printer's name behind a handle from OpenPrinterW; empty for a stale one.
std::wstring PrinterName(HANDLE printer);
}  // namespace platform
