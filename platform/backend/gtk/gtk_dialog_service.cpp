/*
 * Shows GTK's file, print and page setup dialogs and turns the user's choice into the program's
 * own types. Each Show method fills a dialog from its request, hands it to RunUntilAnswered, reads
 * the widgets on acceptance while they still exist, and then destroys the dialog. RunUntilAnswered
 * waits through signal handlers that write into a Response on its stack, while it turns the
 * owner's event loop or, when the owner gives none, GTK's own. The print and page setup dialogs
 * share choice_, so what is accepted in one is where the next starts.
 */
#include "platform/backend/gtk/gtk_dialog_service.h"

#include "platform/backend/gtk/gtk_page_convert.h"
#include "platform/win/text.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cwctype>

namespace platform {

namespace {

// The answer of a dialog shown without a loop of its own.
struct Response {
    bool answered = false;
    int id = GTK_RESPONSE_NONE;
    // Called after the answer is stored, so a loop that wakes up finds `answered` already true.
    // May be empty.
    std::function<void()> wake;
};

// Escape and the window manager's close button end up here: the dialog
// answers as cancelled and stays alive until we destroy it.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* response = static_cast<Response*>(data);
    response->answered = true;
    response->id = GTK_RESPONSE_DELETE_EVENT;
    if (response->wake) response->wake();
    // TRUE stops GTK's default handling, which would destroy the window.
    return TRUE;
}

void OnResponse(GtkDialog*, gint id, gpointer data) {
    auto* response = static_cast<Response*>(data);
    response->answered = true;
    response->id = id;
    if (response->wake) response->wake();
}

// "*.png" matches "shot.PNG" too, as on Windows.
std::string CaseBlindPattern(const std::wstring& pattern) {
    std::wstring glob;
    for (wchar_t c : pattern) {
        const wchar_t lower = static_cast<wchar_t>(std::towlower(c));
        const wchar_t upper = static_cast<wchar_t>(std::towupper(c));
        // Characters without case, such as '*', '.' and digits, pass unchanged and keep their
        // meaning in the glob. "*.png" becomes "*.[pP][nN][gG]".
        if (lower == upper) {
            glob.push_back(c);
        } else {
            glob += L'[';
            glob.push_back(lower);
            glob.push_back(upper);
            glob += L']';
        }
    }
    return WideToUtf8(glob);
}

// The result runs parallel to `filters`, so an index in the request or the answer means the same
// in both. The pointers are borrowed and last as long as the chooser.
std::vector<GtkFileFilter*> AddFilters(GtkFileChooser* chooser, const std::vector<FileTypeFilter>& filters) {
    std::vector<GtkFileFilter*> added;
    for (const FileTypeFilter& filter : filters) {
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, WideToUtf8(filter.name).c_str());
        std::size_t start = 0;
        // Splits at ';'. For "*.jpg;*.jpeg" the pieces start at 0 and 6, and start = 13 then ends
        // the loop. An empty piece, as after a trailing ';', adds no pattern.
        while (start <= filter.patterns.size()) {
            std::size_t end = filter.patterns.find(L';', start);
            if (end == std::wstring::npos) end = filter.patterns.size();
            const std::wstring pattern = filter.patterns.substr(start, end - start);
            if (!pattern.empty()) gtk_file_filter_add_pattern(f, CaseBlindPattern(pattern).c_str());
            start = end + 1;
        }
        gtk_file_chooser_add_filter(chooser, f);  // the chooser owns it now
        added.push_back(f);
    }
    return added;
}

void PlaceInitialName(GtkFileChooser* chooser, const FileDialogRequest& request) {
    // Comes first so that a folder contained in the initial name can override it when saving.
    if (!request.initialFolder.empty()) gtk_file_chooser_set_current_folder(chooser, request.initialFolder.c_str());
    if (request.initialName.empty()) return;
    const std::filesystem::path name = WideToPath(request.initialName);
    // "/tmp/shot.png" opens a save dialog in /tmp with "shot.png" typed in, while an open dialog
    // selects the file itself. A bare name has no effect when opening.
    if (name.has_parent_path()) {
        if (request.save) gtk_file_chooser_set_current_folder(chooser, name.parent_path().c_str());
        if (!request.save) gtk_file_chooser_select_filename(chooser, name.c_str());
    }
    // GTK takes only the last part of the name here; the folder was set separately above.
    if (request.save) gtk_file_chooser_set_current_name(chooser, name.filename().c_str());
}

}  // namespace

// windowOf and wake may be empty and are tested before use. choice must not be null: the print and
// page setup dialogs use it directly.
GtkDialogService::GtkDialogService(std::function<GtkWindow*(NativeWindowId)> windowOf, std::function<void()> wake,
                                   std::shared_ptr<GtkPrintChoice> choice)
    : windowOf_(std::move(windowOf)), wake_(std::move(wake)), choice_(std::move(choice)) {}

// Expects a GtkDialog that is not yet shown and returns its response id. On return the dialog is
// hidden, not destroyed, so the caller can still read it, and the caller owes one g_object_unref
// for the reference taken here.
int GtkDialogService::RunUntilAnswered(void* widget, const DialogOwner& owner) {
    GtkWidget* dialog = static_cast<GtkWidget*>(widget);
    // The dialog outlives anything that destroys it while it waits; the
    // caller's destroy and unref end it.
    g_object_ref(dialog);
    GtkWindow* parent = owner.window && windowOf_ ? windowOf_(owner.window) : nullptr;
    if (parent) gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
    // Together with the "destroy" handler below this ends the wait when the owner goes away,
    // instead of leaving a dialog without its parent.
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(dialog), GDK_WINDOW_TYPE_HINT_DIALOG);
    // A dialog's title bar offers no minimise or maximise.
    gtk_widget_realize(dialog);
    // Needs the GdkWindow that realizing has just created. Without GDK_FUNC_ALL in the mask, the
    // listed functions are the ones allowed.
    gdk_window_set_functions(gtk_widget_get_window(dialog),
                             static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_RESIZE | GDK_FUNC_CLOSE));
    Response response;
    response.wake = wake_;
    const gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &response);
    const gulong deleted = g_signal_connect(dialog, "delete-event", G_CALLBACK(OnDelete), &response);
    // An owner destroyed meanwhile takes the dialog along: that is a cancel.
    const gulong destroyed = g_signal_connect(dialog, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
        auto* r = static_cast<Response*>(data);
        // An answer given before the destruction is kept; only an unanswered dialog turns into a
        // cancel.
        if (!r->answered) r->id = GTK_RESPONSE_CANCEL;
        r->answered = true;
    }), &response);
    gtk_window_present(GTK_WINDOW(dialog));
    while (!response.answered) {
        if (!owner.pumpOnce) {
            // Blocks until GTK has something to do, then tests the answer again.
            g_main_context_iteration(nullptr, TRUE);
            continue;
        }
        if (!owner.pumpOnce()) break;  // the program is ending
    }
    // The handlers point to the Response on this stack frame, so they must be gone before it
    // returns; the caller's destroy would otherwise still reach it.
    g_signal_handler_disconnect(dialog, handler);
    g_signal_handler_disconnect(dialog, deleted);
    g_signal_handler_disconnect(dialog, destroyed);
    gtk_widget_hide(dialog);
    // Decided by `answered` and not by how the loop ended: an answer that arrives in the same turn
    // in which pumpOnce returns false still counts.
    return response.answered ? response.id : GTK_RESPONSE_CANCEL;
}

std::optional<FileDialogAnswer> GtkDialogService::ShowFileDialog(const FileDialogRequest& request,
                                                                 const DialogOwner& owner) {
    const GtkFileChooserAction action = request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    const std::string title = WideToUtf8(request.title.empty() ? (request.save ? L"Save As" : L"Open") : request.title);
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                    request.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // Limits the choice to local files, so that the result can be given as a path.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    // With confirmation on, GTK asks before replacing a file and accepts only after a yes. It has
    // no use when opening.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.save && request.confirmOverwrite);
    const auto filters = AddFilters(chooser, request.filters);
    // An index outside the list, such as -1, selects nothing here and leaves the choice of filter
    // to the chooser.
    if (request.filterIndex >= 0 && static_cast<std::size_t>(request.filterIndex) < filters.size()) {
        gtk_file_chooser_set_filter(chooser, filters[static_cast<std::size_t>(request.filterIndex)]);
    }
    PlaceInitialName(chooser, request);

    std::optional<FileDialogAnswer> answer;
    if (RunUntilAnswered(dialog, owner) == GTK_RESPONSE_ACCEPT) {
        // The name can be null even after acceptance; the method then returns no answer, as for a
        // cancel.
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            FileDialogAnswer chosen;
            chosen.path = std::filesystem::path(name);
            g_free(name);
            GtkFileFilter* current = gtk_file_chooser_get_filter(chooser);
            for (std::size_t i = 0; i < filters.size(); ++i) {
                // Found by comparing pointers, since the chooser returns the same object that
                // AddFilters gave it. With no match filterIndex keeps its default.
                if (filters[i] == current) chosen.filterIndex = static_cast<int>(i);
            }
            answer = std::move(chosen);
        }
    }
    // Destroying takes the window down and the unref drops the reference from RunUntilAnswered.
    // `chooser` and the filters are not to be used after this.
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return answer;
}

std::optional<PrintSettings> GtkDialogService::ShowPrintDialog(const PrintSettings& initial, const DialogOwner& owner) {
    GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, nullptr);
    GtkPrintUnixDialog* print = GTK_PRINT_UNIX_DIALOG(dialog);
    // Tells the dialog what the program does itself: it makes the copies and delivers PDF. The
    // dialog offers options and printers accordingly.
    gtk_print_unix_dialog_set_manual_capabilities(
        print, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_GENERATE_PDF));
    gtk_print_unix_dialog_set_embed_page_setup(print, TRUE);
    GtkPageSetup* page = PageSetupFor(initial.page, choice_->Page());
    gtk_print_unix_dialog_set_page_setup(print, page);
    // The dialog holds its own reference, so ours is dropped at once; the settings below are
    // handled the same way.
    g_object_unref(page);
    // Works on a copy, so the printer and copy count set here don't alter the remembered settings
    // if the user cancels.
    GtkPrintSettings* settings = choice_->Settings() ? gtk_print_settings_copy(choice_->Settings()) : gtk_print_settings_new();
    if (!initial.printerName.empty()) gtk_print_settings_set_printer(settings, WideToUtf8(initial.printerName).c_str());
    // Zero or a negative count becomes 1.
    gtk_print_settings_set_n_copies(settings, initial.copies > 0 ? initial.copies : 1);
    gtk_print_unix_dialog_set_settings(print, settings);
    g_object_unref(settings);

    std::optional<PrintSettings> answer;
    const int response = RunUntilAnswered(dialog, owner);
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(print);
    // OK without a selected printer counts as no answer, and choice_ stays untouched.
    if (response == GTK_RESPONSE_OK && printer) {
        GtkPrintSettings* chosen = gtk_print_unix_dialog_get_settings(print);  // a new reference
        choice_->SetPrinter(printer);
        choice_->SetSettings(chosen);
        choice_->SetPage(gtk_print_unix_dialog_get_page_setup(print));
        // Starts from the request so that fields the dialog doesn't cover come back unchanged.
        PrintSettings result = initial;
        result.printerName = Utf8ToWide(gtk_printer_get_name(printer));
        result.copies = std::max(1, gtk_print_settings_get_n_copies(chosen));
        // Reads back the page stored by SetPage above, so that call has to come first.
        result.page = PageSettingsFrom(choice_->Page());
        result.page.margins = initial.page.margins;  // the margins are the program's
        // The file printer writes where its dialog row named the file.
        result.printToFile = gtk_printer_is_virtual(printer) &&
                             gtk_print_settings_get(chosen, GTK_PRINT_SETTINGS_OUTPUT_URI) != nullptr;
        const int resolution = gtk_print_settings_get_resolution(chosen);
        // Without a positive resolution the dpi of the request stands.
        if (resolution > 0) result.dpi = resolution;
        g_object_unref(chosen);
        answer = result;
    }
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return answer;
}

std::optional<PageSettings> GtkDialogService::ShowPageSetupDialog(const PageSettings& initial, const DialogOwner& owner) {
    GtkWidget* dialog = gtk_page_setup_unix_dialog_new(nullptr, nullptr);
    GtkPageSetupUnixDialog* setup = GTK_PAGE_SETUP_UNIX_DIALOG(dialog);
    GtkPageSetup* page = PageSetupFor(initial, choice_->Page());
    gtk_page_setup_unix_dialog_set_page_setup(setup, page);
    g_object_unref(page);
    // There are no settings until a choice has been made; the dialog then keeps its defaults.
    if (choice_->Settings()) gtk_page_setup_unix_dialog_set_print_settings(setup, choice_->Settings());

    std::optional<PageSettings> answer;
    if (RunUntilAnswered(dialog, owner) == GTK_RESPONSE_OK) {
        // Borrowed from the dialog, so it is not released here and is converted before the dialog
        // is destroyed.
        GtkPageSetup* chosen = gtk_page_setup_unix_dialog_get_page_setup(setup);
        // Remembered for the next print dialog too, which builds its page from choice_. A cancel
        // leaves the earlier page in place.
        choice_->SetPage(chosen);
        PageSettings result = PageSettingsFrom(chosen);
        // The dialog chooses paper and orientation; margins stay the program's.
        result.margins = initial.margins;
        answer = result;
    }
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
    return answer;
}

}  // namespace platform
