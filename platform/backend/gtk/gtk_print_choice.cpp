/*
 * Keeps one counted reference per slot, replacing or clearing it through a single helper.
 */
#include "platform/backend/gtk/gtk_print_choice.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

namespace platform {

namespace {

template <typename T>
void Hold(T*& slot, T* value) {
    // Referencing the new object before releasing the old one keeps it alive when the same object
    // is set again.
    if (value) g_object_ref(value);
    if (slot) g_object_unref(slot);
    slot = value;
}

}  // namespace

GtkPrintChoice::~GtkPrintChoice() {
    Hold<GtkPrinter>(printer_, nullptr);
    Hold<GtkPrintSettings>(settings_, nullptr);
    Hold<GtkPageSetup>(page_, nullptr);
}

void GtkPrintChoice::SetPrinter(GtkPrinter* printer) { Hold(printer_, printer); }
void GtkPrintChoice::SetSettings(GtkPrintSettings* settings) { Hold(settings_, settings); }
void GtkPrintChoice::SetPage(GtkPageSetup* page) { Hold(page_, page); }

}  // namespace platform
