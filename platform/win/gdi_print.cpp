/*
 * Runs print jobs on printer DCs by swapping the surface a DC draws on. A DC starts on a recording
 * placeholder, moves to the document in StartDocW, to the page in StartPage, back to the document
 * in EndPage, and to a new placeholder in EndDoc or AbortDoc. The job's state sits in a PrintJob
 * attached to the DC, while a PrintTarget supplies the surfaces and writes the result. StartDocW
 * has to succeed before the page calls do, and a second StartPage fails until EndPage has run.
 */
#include "platform/win/gdi_print.h"

#include "platform/win/error.h"
#include "platform/win/gdi_dc_object.h"

#include <cairo-pdf.h>

#include <atomic>
#include <string>
#include <system_error>

namespace platform {
namespace {

// A printer DC's job: the target and, between StartDocW and EndDoc, the
// document surface the DC draws on.
class PrintJob final : public DcExtension {
public:
    explicit PrintJob(std::shared_ptr<PrintTarget> target) : target_(std::move(target)) {}
    // A DC deleted in the middle of a job aborts the document, so the target can discard its
    // partial output.
    ~PrintJob() override { End(false); }

    bool Printing() const { return document_.Get() != nullptr; }
    cairo_surface_t* Document() const { return document_.Get(); }
    bool Begin(std::wstring_view name, std::wstring_view output, double width, double height) {
        document_ = CairoSurfaceHolder(target_->BeginDocument(name, output, width, height));
        if (document_.IsValid()) return true;
        // A surface in an error state must not stay here, or Printing() would report a document
        // that never started.
        document_.Reset();
        return false;
    }
    bool End(bool completed) {
        // The destructor calls End again after a normal EndDoc; stopping here keeps it from
        // aborting a document that is already complete.
        if (!Printing()) return false;
        // An open page goes first, without the target's EndPage: a page that was not ended is not
        // handed over as finished. The local holder below then keeps the document alive until
        // EndDocument returns.
        page_.Reset();
        CairoSurfaceHolder document = std::move(document_);
        return target_->EndDocument(document.Get(), completed);
    }
    bool OnPage() const { return page_.Get() != nullptr; }
    cairo_surface_t* Page() const { return page_.Get(); }
    bool BeginPage() {
        page_ = CairoSurfaceHolder(target_->BeginPage(document_.Get()));
        if (page_.IsValid()) return true;
        page_.Reset();
        return false;
    }
    bool EndPage() {
        CairoSurfaceHolder page = std::move(page_);
        // Drawing that cairo still holds back must reach the page before the target takes it.
        cairo_surface_flush(page.Get());
        return target_->EndPage(document_.Get(), page.Get());
    }

private:
    std::shared_ptr<PrintTarget> target_;
    CairoSurfaceHolder document_;
    CairoSurfaceHolder page_;  // between StartPage and EndPage
};

// What a printer DC draws on outside a document: kept, never shown.
CairoSurfaceHolder Placeholder() {
    return CairoSurfaceHolder(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
}

struct PrinterDc {
    std::shared_ptr<DeviceContextObject> dc;
    // Belongs to the DC as its extension; dc beside it keeps it alive while a call uses it.
    PrintJob* job = nullptr;
};

// Callers need to test only job: it is null both for a stale handle and for a DC that has no print
// job attached.
PrinterDc LookupPrinter(HDC handle) {
    PrinterDc printer;
    printer.dc = LookupDc(handle);
    if (!printer.dc) return printer;
    printer.job = dynamic_cast<PrintJob*>(printer.dc->Extension());
    if (!printer.job) SetLastError(ERROR_INVALID_PARAMETER);
    return printer;
}

// Shared by the printer DCs of the process. The first document gets 1, and a failed start uses up
// no number.
std::atomic<int> nextJob{1};

class PdfPrintTarget final : public PrintTarget {
public:
    explicit PdfPrintTarget(std::filesystem::path file) : file_(std::move(file)) {}

    cairo_surface_t* BeginDocument(std::wstring_view, std::wstring_view, double width, double height) override {
        cairo_surface_t* surface = cairo_pdf_surface_create(file_.c_str(), width, height);
        // cairo reports a failed creation through the surface's status rather than a null pointer,
        // so the error surface is released and turned into the null that BeginDocument promises.
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
        cairo_surface_destroy(surface);
        return nullptr;
    }
    bool EndDocument(cairo_surface_t* document, bool completed) override {
        // Finishing writes the rest of the PDF and closes it, so the status is read only
        // afterwards, when late write errors show up too.
        cairo_surface_finish(document);
        const bool written = cairo_surface_status(document) == CAIRO_STATUS_SUCCESS;
        if (completed && written) return true;
        std::error_code error;
        // The overload with an error code does not throw for a file it cannot remove, which
        // matters because this also runs from PrintJob's destructor.
        std::filesystem::remove(file_, error);
        return false;
    }

private:
    std::filesystem::path file_;
};

// One unit on the page is one printer pixel.
void ScaleToPrinterPixels(cairo_surface_t* surface, const DeviceCaps& caps) {
    // At 600 dpi a pixel becomes 72 / 600 = 0.12 points. The call sets the scale rather than
    // multiplying it, so scaling the document again as its own page in StartPage changes nothing.
    cairo_surface_set_device_scale(surface, 72.0 / caps.logPixelsX, 72.0 / caps.logPixelsY);
}

}  // namespace

bool PrintTarget::EndPage(cairo_surface_t*, cairo_surface_t* page) {
    cairo_surface_show_page(page);
    return cairo_surface_status(page) == CAIRO_STATUS_SUCCESS;
}

HDC CreatePrinterDC(const DeviceCaps& caps, std::shared_ptr<PrintTarget> target) {
    // The densities are divisors in StartDocW and ScaleToPrinterPixels, so zero must be turned
    // away here.
    if (!target || caps.logPixelsX < 1 || caps.logPixelsY < 1 || caps.horzRes < 1 || caps.vertRes < 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const POINT origin{caps.physicalOffsetX, caps.physicalOffsetY};
    // In surface pixels, measured from the paper's corner: with an offset of 80 and horzRes 4800
    // the area runs from 80 to 4880.
    const RECT area{origin.x, origin.y, origin.x + caps.horzRes, origin.y + caps.vertRes};
    CairoSurfaceHolder placeholder = Placeholder();
    auto dc = DeviceContextObject::CreateOnSurface(placeholder.Get(), origin, area);
    if (!dc) return nullptr;
    dc->Caps() = caps;
    dc->Caps().isPrinter = true;
    dc->SetExtension(std::make_unique<PrintJob>(std::move(target)));
    return static_cast<HDC>(RegisterGdiObject(std::move(dc)));
}

std::shared_ptr<PrintTarget> CreatePdfPrintTarget(std::filesystem::path file) {
    return std::make_shared<PdfPrintTarget>(std::move(file));
}

}  // namespace platform

using platform::LookupPrinter;

int StartDocW(HDC dc, const DOCINFOW* info) {
    auto printer = LookupPrinter(dc);
    if (!printer.job) return SP_ERROR;
    if (printer.job->Printing()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    const platform::DeviceCaps& caps = printer.dc->Caps();
    // Without a paper size the margins are taken as equal on both sides: 4800 + 2 * 80 = 4960
    // pixels, which at 600 dpi is 595.2 points.
    const int paperWidth = caps.physicalWidth > 0 ? caps.physicalWidth : caps.horzRes + 2 * caps.physicalOffsetX;
    const int paperHeight = caps.physicalHeight > 0 ? caps.physicalHeight : caps.vertRes + 2 * caps.physicalOffsetY;
    const std::wstring_view name = info && info->lpszDocName ? info->lpszDocName : L"";
    const std::wstring_view output = info && info->lpszOutput ? info->lpszOutput : L"";
    if (!printer.job->Begin(name, output, paperWidth * 72.0 / caps.logPixelsX, paperHeight * 72.0 / caps.logPixelsY))
        return SP_ERROR;
    platform::ScaleToPrinterPixels(printer.job->Document(), caps);
    printer.dc->ReplaceSurface(printer.job->Document());
    return platform::nextJob++;
}

int StartPage(HDC dc) {
    auto printer = LookupPrinter(dc);
    if (!printer.job || !printer.job->Printing()) return SP_ERROR;
    if (printer.job->OnPage()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    if (!printer.job->BeginPage()) return SP_ERROR;
    platform::ScaleToPrinterPixels(printer.job->Page(), printer.dc->Caps());
    printer.dc->ReplaceSurface(printer.job->Page());
    return 1;
}

int EndPage(HDC dc) {
    auto printer = LookupPrinter(dc);
    if (!printer.job || !printer.job->Printing()) return SP_ERROR;
    // An EndPage without StartPage still ends a page: what was drawn on the
    // document, or an empty one where the target gives pages of their own.
    if (!printer.job->OnPage() && !printer.job->BeginPage()) return SP_ERROR;
    // The DC leaves the page before the job hands it over, so later drawing cannot land on a page
    // already given to the target.
    printer.dc->ReplaceSurface(printer.job->Document());
    return printer.job->EndPage() ? 1 : SP_ERROR;
}

namespace {

int FinishDocument(HDC dc, bool completed) {
    auto printer = LookupPrinter(dc);
    if (!printer.job || !printer.job->Printing()) return SP_ERROR;
    const bool written = printer.job->End(completed);
    printer.dc->ReplaceSurface(platform::Placeholder().Get());
    // The target returns false for an aborted document as well, so an abort counts as success
    // whatever End reports.
    return written || !completed ? 1 : SP_ERROR;
}

}  // namespace

int EndDoc(HDC dc) { return FinishDocument(dc, true); }

int AbortDoc(HDC dc) { return FinishDocument(dc, false); }
