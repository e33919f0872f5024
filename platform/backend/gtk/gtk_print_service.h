#pragma once

// Printing on the desktop through GTK's print jobs: pages are drawn with
// cairo onto the job's surface (PDF or PostScript, as the printer takes
// it) and the finished document is sent to the printer, or written to the
// chosen file by "Print to File". The printer is the one the print dialog
// chose, else the one named, else the desktop's default.

#include "platform/backend/backend_services.h"
#include "platform/backend/gtk/gtk_print_choice.h"

#include <chrono>
#include <filesystem>
#include <memory>

namespace platform {

class GtkPrintService final : public PrintService {
public:
    explicit GtkPrintService(std::shared_ptr<GtkPrintChoice> choice);

    PrintSettings DefaultSettings() override;
    std::unique_ptr<PrintJob> StartJob(const std::wstring& documentName, const PrintSettings& settings) override;

    // The longest Finish waits for the printer to take the document.
    void SetSendDeadline(std::chrono::milliseconds deadline) { sendDeadline_ = deadline; }

private:
    std::shared_ptr<GtkPrintChoice> choice_;
    std::chrono::milliseconds sendDeadline_{30000};
};

// The name GTK gives its printer that writes files.
std::wstring FilePrinterName();

}  // namespace platform
