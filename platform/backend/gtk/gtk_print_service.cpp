/*
 * Finds a printer, opens a GTK print job on it and hands back a job object that collects pages.
 * Each page is drawn into a cairo recording between BeginPage and EndPage, and Finish replays the
 * recordings onto the job's surface, closes that surface and sends the document. Replaying is what
 * lets one drawing serve several copies, reverse order and collation. The printer, print settings
 * and page setup last chosen in a dialog come in through the shared choice object, which is only
 * read here.
 */
#include "platform/backend/gtk/gtk_print_service.h"

#include "platform/backend/gtk/gtk_io_wait.h"
#include "platform/backend/gtk/gtk_page_convert.h"
#include "platform/win/text.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

struct Printers {
    GtkPrinter* named = nullptr;
    GtkPrinter* fallback = nullptr;  // the default, else the file printer
    std::string wanted;
};

// Called once per printer. Both slots own a reference, which FindPrinter hands on or drops.
gboolean OnPrinter(GtkPrinter* printer, gpointer data) {
    auto* found = static_cast<Printers*>(data);
    const std::string name = gtk_printer_get_name(printer);
    if (!found->wanted.empty() && name == found->wanted && !found->named) found->named = GTK_PRINTER(g_object_ref(printer));
    // A default printer replaces any earlier fallback, while a virtual one only fills an empty
    // slot, so the listing order does not matter between the two.
    const bool better = gtk_printer_is_default(printer) || (!found->fallback && gtk_printer_is_virtual(printer));
    if (better) {
        if (found->fallback) g_object_unref(found->fallback);
        found->fallback = GTK_PRINTER(g_object_ref(printer));
    }
    return FALSE;  // go on listing
}

// The printer of that name, else the default one (a new reference, or null).
GtkPrinter* FindPrinter(const std::string& name) {
    Printers found;
    found.wanted = name;
    // The last argument makes the call wait until the listing is over, so `found` can live on the
    // stack.
    gtk_enumerate_printers(OnPrinter, &found, nullptr, TRUE);
    if (found.named) {
        if (found.fallback) g_object_unref(found.fallback);
        return found.named;
    }
    // A name that no printer bears gives null, and the fallback's reference is dropped; only an
    // empty name accepts the fallback.
    return name.empty() ? found.fallback : (found.fallback ? (g_object_unref(found.fallback), nullptr) : nullptr);
}

// The paper of one job in points: its portrait size and whether pages lie across it.
struct Paper {
    double width = 595.0;
    double height = 842.0;
    bool landscape = false;
};

Paper PaperOf(const PageSettings& page) {
    Paper paper;
    if (page.paperWidth > 0 && page.paperHeight > 0) {
        // 25400 thousandths of a millimetre make an inch of 72 points: an A4 width of 210000 gives
        // about 595.3.
        paper.width = page.paperWidth / 25400.0 * 72.0;
        paper.height = page.paperHeight / 25400.0 * 72.0;
    }
    paper.landscape = page.landscape;
    return paper;
}

// What the printer leaves to the program once GTK has prepared the job: a
// print server makes its copies itself, the file printer does not.
struct Replay {
    int copies = 1;
    bool collate = false;
    bool reverse = false;
    double scale = 1.0;
};

Replay ReplayOf(GtkPrintJob* job) {
    Replay replay;
    // At least one copy, or the loops in WritePages would write nothing.
    replay.copies = std::max(1, gtk_print_job_get_num_copies(job));
    replay.collate = gtk_print_job_get_collate(job);
    replay.reverse = gtk_print_job_get_reverse(job);
    const double scale = gtk_print_job_get_scale(job);
    if (scale > 0.0) replay.scale = scale;
    return replay;
}

// Pages are recorded as they are drawn and written onto the job's surface
// when the job finishes, as many times and in the order the job asks for.
class GtkJob final : public PrintJob {
public:
    // Takes over the caller's reference to the job. BeginPage divides by the resolution, so one of
    // zero or less becomes 300.
    GtkJob(GtkPrintJob* job, cairo_surface_t* surface, int dpi, Paper paper, std::chrono::milliseconds deadline)
        : job_(job), surface_(surface), dpi_(dpi > 0 ? dpi : 300), paper_(paper), deadline_(deadline) {}
    ~GtkJob() override {
        if (!finished_) Abort();
        for (cairo_surface_t* page : pages_) cairo_surface_destroy(page);
        g_object_unref(job_);
    }

    cairo_t* BeginPage() override {
        if (finished_ || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return nullptr;
        // A page begun but not ended is discarded here, since only EndPage stores a recording.
        EndContext();
        cairo_surface_t* page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        context_ = cairo_create(page);
        cairo_surface_destroy(page);  // the context holds it
        // One unit is one printer dot; the recording counts points.
        cairo_scale(context_, 72.0 / dpi_, 72.0 / dpi_);
        // The context stays the job's: EndContext destroys it, so the caller must not. At 300 dpi
        // the scale is 0.24, and 2480 dots span 595.2 points.
        return context_;
    }
    bool EndPage() override {
        if (!context_) return false;
        // The context holds the only reference to the recording, so another is taken before the
        // context goes.
        cairo_surface_t* page = cairo_surface_reference(cairo_get_target(context_));
        EndContext();
        if (cairo_surface_status(page) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(page);
            return false;
        }
        pages_.push_back(page);
        return true;
    }
    bool Finish() override {
        if (finished_) return false;
        EndContext();
        // Set before anything can fail, so a second Finish returns false and the destructor does
        // not abort a job already handled.
        finished_ = true;
        if (pages_.empty()) {
            cairo_surface_finish(surface_);
            return false;
        }
        WritePages();
        cairo_surface_finish(surface_);
        // Checked after finishing, because closing the surface writes the end of the document and
        // can still fail.
        if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
        return Send();
    }
    void Abort() override {
        EndContext();
        finished_ = true;
        // The surface's document is never sent; GTK drops its spool file with the job.
        cairo_surface_finish(surface_);
    }

private:
    struct Sent {
        bool done = false;
        bool ok = false;
    };
    static void OnSent(GtkPrintJob*, gpointer data, const GError* error) {
        auto* sent = static_cast<std::shared_ptr<Sent>*>(data);
        (*sent)->done = true;
        (*sent)->ok = error == nullptr;
    }
    static void Forget(gpointer data) { delete static_cast<std::shared_ptr<Sent>*>(data); }

    bool Send() {
        // The state is shared with the callback because the answer may come after the deadline,
        // when Send has returned. The callback's own shared pointer keeps it alive until Forget
        // deletes that pointer.
        auto sent = std::make_shared<Sent>();
        gtk_print_job_send(job_, OnSent, new std::shared_ptr<Sent>(sent), Forget);
        RunGtkUntil([&] { return sent->done; }, deadline_);
        // A missed deadline counts as failure, although GTK may still complete the job later.
        return sent->done && sent->ok;
    }
    void EndContext() {
        if (context_) cairo_destroy(context_);
        context_ = nullptr;
    }

    void WritePages() {
        const Replay replay = ReplayOf(job_);
        // Borrowed pointers; pages_ keeps the references.
        std::vector<cairo_surface_t*> order = pages_;
        if (replay.reverse) std::reverse(order.begin(), order.end());
        // Two copies of pages 1 and 2 come out as 1 2 1 2 when collated and as 1 1 2 2 otherwise.
        // Reversed, they are 2 1 2 1 and 2 2 1 1.
        if (replay.collate) {
            for (int copy = 0; copy < replay.copies; ++copy)
                for (cairo_surface_t* page : order) WritePage(page, replay.scale);
            return;
        }
        for (cairo_surface_t* page : order)
            for (int copy = 0; copy < replay.copies; ++copy) WritePage(page, replay.scale);
    }

    // One sheet. A printer that wants its sheets upright (GTK says so for
    // PostScript) gets the paper as it is and a landscape page turned onto
    // it; otherwise the sheet lies as the page does.
    void WritePage(cairo_surface_t* page, double scale) {
        const bool turn = paper_.landscape && gtk_print_job_get_rotate(job_);
        const bool across = paper_.landscape && !turn;
        const double width = across ? paper_.height : paper_.width;
        const double height = across ? paper_.width : paper_.height;
        // cairo takes a sheet's size only before anything is drawn on it, so it is set ahead of
        // the context.
        if (cairo_surface_get_type(surface_) == CAIRO_SURFACE_TYPE_PDF) cairo_pdf_surface_set_size(surface_, width, height);
        if (cairo_surface_get_type(surface_) == CAIRO_SURFACE_TYPE_PS) cairo_ps_surface_set_size(surface_, width, height);
        cairo_t* sheet = cairo_create(surface_);
        if (turn) {
            // Moves the origin to the bottom left and turns the page a quarter anticlockwise. A
            // page point (x, y) lands at (y, height - x), so on A4 the landscape page's top right
            // corner (842, 0) falls on the sheet's top left.
            cairo_translate(sheet, 0, paper_.height);
            cairo_rotate(sheet, -M_PI / 2);
        }
        cairo_scale(sheet, scale, scale);
        cairo_set_source_surface(sheet, page, 0, 0);
        cairo_paint(sheet);
        cairo_show_page(sheet);
        cairo_destroy(sheet);
    }

    GtkPrintJob* job_;
    cairo_surface_t* surface_;  // the job's own
    cairo_t* context_ = nullptr;
    int dpi_;
    Paper paper_;
    std::chrono::milliseconds deadline_;
    std::vector<cairo_surface_t*> pages_;  // recordings in points
    bool finished_ = false;
};

}  // namespace

std::wstring FilePrinterName() { return L"Print to File"; }

GtkPrintService::GtkPrintService(std::shared_ptr<GtkPrintChoice> choice) : choice_(std::move(choice)) {}

PrintSettings GtkPrintService::DefaultSettings() {
    PrintSettings settings;
    if (GtkPrinter* chosen = choice_->Printer()) {
        settings.printerName = Utf8ToWide(gtk_printer_get_name(chosen));
    } else if (GtkPrinter* printer = FindPrinter({})) {
        settings.printerName = Utf8ToWide(gtk_printer_get_name(printer));
        g_object_unref(printer);
    }
    if (choice_->Page()) {
        // Only paper and orientation come from the dialog's page; the margins stay the layer's
        // defaults.
        const RECT margins = settings.page.margins;
        settings.page = PageSettingsFrom(choice_->Page());
        settings.page.margins = margins;
    }
    return settings;
}

std::unique_ptr<PrintJob> GtkPrintService::StartJob(const std::wstring& documentName, const PrintSettings& settings) {
    const std::string wanted = WideToUtf8(settings.printerName);
    GtkPrinter* printer = nullptr;
    // The chosen printer serves an empty name as well as its own, without listing the printers
    // again.
    if (choice_->Printer() && (wanted.empty() || wanted == gtk_printer_get_name(choice_->Printer()))) {
        printer = GTK_PRINTER(g_object_ref(choice_->Printer()));
    } else {
        printer = FindPrinter(wanted);
    }
    if (!printer) return nullptr;
    // A copy, so that the printer and copy count set below do not change the shared choice.
    GtkPrintSettings* printSettings =
        choice_->Settings() ? gtk_print_settings_copy(choice_->Settings()) : gtk_print_settings_new();
    gtk_print_settings_set_printer(printSettings, gtk_printer_get_name(printer));
    gtk_print_settings_set_n_copies(printSettings, settings.copies > 0 ? settings.copies : 1);
    GtkPageSetup* page = PageSetupFor(settings.page, choice_->Page());
    GtkPrintJob* job = gtk_print_job_new(WideToUtf8(documentName).c_str(), printer, printSettings, page);
    // The job holds its own references to all three.
    g_object_unref(page);
    g_object_unref(printSettings);
    g_object_unref(printer);
    GError* error = nullptr;
    cairo_surface_t* surface = gtk_print_job_get_surface(job, &error);
    if (!surface) {
        if (error) g_error_free(error);
        g_object_unref(job);
        return nullptr;
    }
    return std::make_unique<GtkJob>(job, surface, settings.dpi, PaperOf(settings.page), sendDeadline_);
}

}  // namespace platform
