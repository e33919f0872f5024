#include "platform/backend/gtk/gtk_print_service.h"

#include "platform/backend/gtk/gtk_io_wait.h"
#include "platform/backend/gtk/gtk_page_convert.h"
#include "platform/win/text.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cairo.h>

namespace platform {

namespace {

struct Printers {
    GtkPrinter* named = nullptr;
    GtkPrinter* fallback = nullptr;  // the default, else the file printer
    std::string wanted;
};

gboolean OnPrinter(GtkPrinter* printer, gpointer data) {
    auto* found = static_cast<Printers*>(data);
    const std::string name = gtk_printer_get_name(printer);
    if (!found->wanted.empty() && name == found->wanted && !found->named) found->named = GTK_PRINTER(g_object_ref(printer));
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
    gtk_enumerate_printers(OnPrinter, &found, nullptr, TRUE);
    if (found.named) {
        if (found.fallback) g_object_unref(found.fallback);
        return found.named;
    }
    return name.empty() ? found.fallback : (found.fallback ? (g_object_unref(found.fallback), nullptr) : nullptr);
}

class GtkJob final : public PrintJob {
public:
    GtkJob(GtkPrintJob* job, cairo_surface_t* surface, int dpi, std::chrono::milliseconds deadline)
        : job_(job), surface_(surface), dpi_(dpi > 0 ? dpi : 300), deadline_(deadline) {}
    ~GtkJob() override {
        if (!finished_) Abort();
        g_object_unref(job_);
    }

    cairo_t* BeginPage() override {
        if (finished_ || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return nullptr;
        EndContext();
        context_ = cairo_create(surface_);
        // One unit is one printer dot.
        cairo_scale(context_, 72.0 / dpi_, 72.0 / dpi_);
        return context_;
    }
    bool EndPage() override {
        if (!context_) return false;
        cairo_show_page(context_);
        EndContext();
        ++pages_;
        return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    }
    bool Finish() override {
        if (finished_) return false;
        EndContext();
        finished_ = true;
        cairo_surface_finish(surface_);
        if (pages_ == 0 || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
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
        auto sent = std::make_shared<Sent>();
        gtk_print_job_send(job_, OnSent, new std::shared_ptr<Sent>(sent), Forget);
        RunGtkUntil([&] { return sent->done; }, deadline_);
        return sent->done && sent->ok;
    }
    void EndContext() {
        if (context_) cairo_destroy(context_);
        context_ = nullptr;
    }

    GtkPrintJob* job_;
    cairo_surface_t* surface_;  // the job's own
    cairo_t* context_ = nullptr;
    int dpi_;
    std::chrono::milliseconds deadline_;
    int pages_ = 0;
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
        const RECT margins = settings.page.margins;
        settings.page = PageSettingsFrom(choice_->Page());
        settings.page.margins = margins;
    }
    return settings;
}

std::unique_ptr<PrintJob> GtkPrintService::StartJob(const std::wstring& documentName, const PrintSettings& settings) {
    const std::string wanted = WideToUtf8(settings.printerName);
    GtkPrinter* printer = nullptr;
    if (choice_->Printer() && (wanted.empty() || wanted == gtk_printer_get_name(choice_->Printer()))) {
        printer = GTK_PRINTER(g_object_ref(choice_->Printer()));
    } else {
        printer = FindPrinter(wanted);
    }
    if (!printer) return nullptr;
    GtkPrintSettings* printSettings =
        choice_->Settings() ? gtk_print_settings_copy(choice_->Settings()) : gtk_print_settings_new();
    gtk_print_settings_set_printer(printSettings, gtk_printer_get_name(printer));
    gtk_print_settings_set_n_copies(printSettings, settings.copies > 0 ? settings.copies : 1);
    GtkPageSetup* page = PageSetupFrom(settings.page);
    GtkPrintJob* job = gtk_print_job_new(WideToUtf8(documentName).c_str(), printer, printSettings, page);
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
    return std::make_unique<GtkJob>(job, surface, settings.dpi, sendDeadline_);
}

}  // namespace platform
