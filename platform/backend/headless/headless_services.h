#pragma once

// Scripted common dialogs and a printer that writes PDF files (or keeps
// the pages in memory), for the headless backend.

#include "platform/backend/backend_services.h"

#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

class HeadlessDialogService final : public DialogService {
public:
    std::optional<FileDialogAnswer> ShowFileDialog(const FileDialogRequest& request, const DialogOwner& owner = {}) override;
    std::optional<PrintSettings> ShowPrintDialog(const PrintSettings& initial, const DialogOwner& owner = {}) override;
    std::optional<PageSettings> ShowPageSetupDialog(const PageSettings& initial, const DialogOwner& owner = {}) override;

    // Answers are used in order; with none left a dialog is cancelled.
    void QueueFileAnswer(std::optional<FileDialogAnswer> answer);
    void QueuePrintAnswer(std::optional<PrintSettings> answer);
    void QueuePageSetupAnswer(std::optional<PageSettings> answer);
    const std::vector<FileDialogRequest>& FileRequests() const { return fileRequests_; }
    int PrintDialogsShown() const { return printDialogs_; }
    // What each print and page-setup dialog was opened with, in order.
    const std::vector<PrintSettings>& PrintRequests() const { return printRequests_; }
    const std::vector<PageSettings>& PageSetupRequests() const { return pageRequests_; }
    // The owner of every dialog shown, in order.
    const std::vector<NativeWindowId>& Owners() const { return owners_; }
    // Runs while a dialog is up, before it answers (as its user would take
    // time), with the dialog's owner.
    void SetWhileShown(std::function<void(const DialogOwner&)> whileShown) { whileShown_ = std::move(whileShown); }

private:
    std::deque<std::optional<FileDialogAnswer>> fileAnswers_;
    std::deque<std::optional<PrintSettings>> printAnswers_;
    std::deque<std::optional<PageSettings>> pageAnswers_;
    std::vector<FileDialogRequest> fileRequests_;
    int printDialogs_ = 0;
    std::vector<PrintSettings> printRequests_;
    std::vector<PageSettings> pageRequests_;
    std::vector<NativeWindowId> owners_;
    std::function<void(const DialogOwner&)> whileShown_;

    void Shown(const DialogOwner& owner);
};

class HeadlessPrintService final : public PrintService {
public:
    PrintSettings DefaultSettings() override;
    std::unique_ptr<PrintJob> StartJob(const std::wstring& documentName, const PrintSettings& settings) override;

    // Where jobs are written as PDF; empty keeps them in memory only.
    void SetOutputFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    void SetAvailable(bool available) { available_ = available; }
    struct FinishedJob {
        std::wstring name;
        int pages = 0;
        std::filesystem::path file;
        std::wstring printer;
    };
    std::vector<FinishedJob> FinishedJobs();

private:
    friend class HeadlessPrintJob;
    void Record(FinishedJob job);
    std::mutex mutex_;
    std::filesystem::path folder_;
    bool available_ = true;
    int jobCount_ = 0;
    std::vector<FinishedJob> finished_;
};

}  // namespace platform
