#pragma once

// The common dialogs on the desktop: GTK's file chooser, print dialog and
// page-setup dialog. Each stays above its owner (transient-for), is shown
// without a loop of its own and waits for its answer by running the
// layer's message loop, so timers, posted messages and painting go on;
// the layer disables the owner meanwhile. A quit that arrives while one is
// up cancels it and is left for the outer loop.
//
// Printers are GTK's: the print dialog lists them and "Print to File"
// among them; the chosen printer, its settings and page are kept for the
// print service to start its job with.

#include "platform/backend/backend_services.h"
#include "platform/backend/gtk/gtk_print_choice.h"

#include <functional>
#include <memory>

typedef struct _GtkWindow GtkWindow;

namespace platform {

class GtkDialogService final : public DialogService {
public:
    // windowOf: the GTK window of one of our native windows, null when
    // none; wake: makes the layer's wait return (after an answer).
    GtkDialogService(std::function<GtkWindow*(NativeWindowId)> windowOf, std::function<void()> wake,
                     std::shared_ptr<GtkPrintChoice> choice);

    std::optional<FileDialogAnswer> ShowFileDialog(const FileDialogRequest& request, const DialogOwner& owner = {}) override;
    std::optional<PrintSettings> ShowPrintDialog(const PrintSettings& initial, const DialogOwner& owner = {}) override;
    std::optional<PageSettings> ShowPageSetupDialog(const PageSettings& initial, const DialogOwner& owner = {}) override;

private:
    // Shows the dialog and runs the loop until it answers; its response id.
    int RunUntilAnswered(void* dialog, const DialogOwner& owner);

    std::function<GtkWindow*(NativeWindowId)> windowOf_;
    std::function<void()> wake_;
    std::shared_ptr<GtkPrintChoice> choice_;
};

}  // namespace platform
