#pragma once

// What the last print or page-setup dialog chose, shared by the dialog
// service and the print service: GTK's printer, print settings and page
// setup, held with a reference each.

typedef struct _GtkPrinter GtkPrinter;
typedef struct _GtkPrintSettings GtkPrintSettings;
typedef struct _GtkPageSetup GtkPageSetup;

namespace platform {

class GtkPrintChoice {
public:
    GtkPrintChoice() = default;
    ~GtkPrintChoice();
    GtkPrintChoice(const GtkPrintChoice&) = delete;
    GtkPrintChoice& operator=(const GtkPrintChoice&) = delete;

    // Each takes a new reference to what it is given (null clears).
    void SetPrinter(GtkPrinter* printer);
    void SetSettings(GtkPrintSettings* settings);
    void SetPage(GtkPageSetup* page);
    GtkPrinter* Printer() const { return printer_; }
    GtkPrintSettings* Settings() const { return settings_; }
    GtkPageSetup* Page() const { return page_; }

private:
    GtkPrinter* printer_ = nullptr;
    GtkPrintSettings* settings_ = nullptr;
    GtkPageSetup* page_ = nullptr;
};

}  // namespace platform
