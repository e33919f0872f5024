/*
 * Stands in for the common dialogs and the printer without showing any window. Each dialog call
 * logs its request and owner, runs the optional hook, and then takes the next answer from that
 * dialog type's queue. A print job draws through cairo onto a PDF file or an in-memory surface,
 * one context per page. It adds itself to the service's list of finished jobs only when Finish
 * succeeds. The service guards its job counter and that list with a mutex.
 */
#include "platform/backend/headless/headless_services.h"

#include "platform/win/text.h"

#include <cairo-pdf.h>

namespace platform {

namespace {

// Both an empty queue and a queued nullopt come back as nullopt, so a script can place a cancel
// between two real answers.
template <typename T>
std::optional<T> Next(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

// Points per printer dot at the job's density.
double PointsPerDot(const PrintSettings& settings) { return 72.0 / (settings.dpi > 0 ? settings.dpi : 300); }

}  // namespace

void HeadlessDialogService::Shown(const DialogOwner& owner) {
    // Logged before the hook runs, so the hook already finds this dialog in Owners.
    owners_.push_back(owner.window);
    if (whileShown_) whileShown_(owner);
}

std::optional<FileDialogAnswer> HeadlessDialogService::ShowFileDialog(const FileDialogRequest& request,
                                                                      const DialogOwner& owner) {
    fileRequests_.push_back(request);
    // The answer is taken after the hook returns, so the hook may still queue the answer for this
    // very dialog.
    Shown(owner);
    return Next(fileAnswers_);
}

std::optional<PrintSettings> HeadlessDialogService::ShowPrintDialog(const PrintSettings& initial,
                                                                    const DialogOwner& owner) {
    ++printDialogs_;
    printRequests_.push_back(initial);
    Shown(owner);
    return Next(printAnswers_);
}

std::optional<PageSettings> HeadlessDialogService::ShowPageSetupDialog(const PageSettings& initial,
                                                                      const DialogOwner& owner) {
    pageRequests_.push_back(initial);
    Shown(owner);
    return Next(pageAnswers_);
}

void HeadlessDialogService::QueueFileAnswer(std::optional<FileDialogAnswer> answer) { fileAnswers_.push_back(std::move(answer)); }
void HeadlessDialogService::QueuePrintAnswer(std::optional<PrintSettings> answer) { printAnswers_.push_back(std::move(answer)); }
void HeadlessDialogService::QueuePageSetupAnswer(std::optional<PageSettings> answer) { pageAnswers_.push_back(std::move(answer)); }

// One print job; pages go BeginPage, draw, EndPage, and then Finish or Abort ends the job. A job
// destroyed without Finish is never recorded.
class HeadlessPrintJob final : public PrintJob {
public:
    HeadlessPrintJob(HeadlessPrintService& service, std::wstring name, const PrintSettings& settings,
                     std::filesystem::path file)
        : service_(service), name_(std::move(name)), file_(std::move(file)), printer_(settings.printerName) {
        // Paper sizes count 25400 units to the inch, and PDF has 72 points to the inch: a width of
        // 210000 gives about 595.3 points.
        const double widthPoints = settings.page.paperWidth / 25400.0 * 72.0;
        const double heightPoints = settings.page.paperHeight / 25400.0 * 72.0;
        const double w = settings.page.landscape ? heightPoints : widthPoints;
        const double h = settings.page.landscape ? widthPoints : heightPoints;
        // Tests the member, because the parameter has been moved from by now. The recording
        // surface gets null extents, which makes it unbounded, so the page size matters only for
        // the PDF.
        surface_ = file_.empty() ? cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr)
                                 : cairo_pdf_surface_create(file_.string().c_str(), w, h);
        scale_ = PointsPerDot(settings);
    }
    ~HeadlessPrintJob() override {
        // The context holds a reference to the surface, so it goes first and the destroy below can
        // release the last one.
        EndContext();
        if (surface_) cairo_surface_destroy(surface_);
    }

    cairo_t* BeginPage() override {
        // Cairo reports a failed creation, such as an unwritable path, through the surface status
        // and not through a null pointer.
        if (!surface_ || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS || finished_) return nullptr;
        EndContext();
        context_ = cairo_create(surface_);
        // Callers draw in printer dots: at 600 dpi the scale is 0.12, so 600 dots cover 72 points,
        // one inch. A dpi of zero or less counts as 300.
        cairo_scale(context_, scale_, scale_);
        return context_;
    }
    bool EndPage() override {
        if (!context_) return false;
        // Emits the page, which needs the context still alive. Pages begun but not ended are not
        // counted.
        cairo_show_page(context_);
        EndContext();
        ++pages_;
        return true;
    }
    bool Finish() override {
        if (finished_) return false;
        finished_ = true;
        EndContext();
        // Finishing writes out the remaining PDF data, so the status is read afterwards to catch
        // late write errors.
        cairo_surface_finish(surface_);
        const bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
        if (ok) service_.Record({name_, pages_, file_, printer_});
        return ok;
    }
    void Abort() override {
        // Makes later BeginPage and Finish calls fail, so an aborted job never reaches the
        // finished list.
        finished_ = true;
        EndContext();
    }

private:
    void EndContext() {
        if (context_) cairo_destroy(context_);
        context_ = nullptr;
    }
    // Not owned; the service must outlive its jobs, since Finish calls back into it.
    HeadlessPrintService& service_;
    std::wstring name_;
    std::filesystem::path file_;
    std::wstring printer_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* context_ = nullptr;
    double scale_ = 1;
    int pages_ = 0;
    bool finished_ = false;
};

PrintSettings HeadlessPrintService::DefaultSettings() {
    PrintSettings settings;
    settings.printerName = L"Headless PDF";
    return settings;
}

std::unique_ptr<PrintJob> HeadlessPrintService::StartJob(const std::wstring& documentName, const PrintSettings& settings) {
    std::filesystem::path file;
    {
        std::lock_guard lock(mutex_);
        if (!available_) return nullptr;
        // Numbered under the lock so that concurrent jobs get different files, starting at
        // job-1.pdf. Jobs kept in memory use up no number.
        if (!folder_.empty()) file = folder_ / ("job-" + std::to_string(++jobCount_) + ".pdf");
    }
    return std::make_unique<HeadlessPrintJob>(*this, documentName, settings, file);
}

std::vector<HeadlessPrintService::FinishedJob> HeadlessPrintService::FinishedJobs() {
    std::lock_guard lock(mutex_);
    // Returns a copy, made under the lock, so the caller can read it while other jobs finish.
    return finished_;
}

void HeadlessPrintService::Record(FinishedJob job) {
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(job));
}

}  // namespace platform
