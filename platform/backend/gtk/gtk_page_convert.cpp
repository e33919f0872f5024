/*
 * Converts page settings both ways, keeping the paper's size separate from its orientation:
 * landscape A4 is still 210000 by 297000 with the flag set.
 */
#include "platform/backend/gtk/gtk_page_convert.h"

#include <gtk/gtk.h>

#include <cmath>

namespace platform {

namespace {

double Millimetres(LONG thousandths) { return thousandths / 1000.0; }
// Rounds, since a product just under a whole number would otherwise lose a unit and PageSetupFor
// would miss an equal paper.
LONG Thousandths(double millimetres) { return static_cast<LONG>(std::lround(millimetres * 1000.0)); }

}  // namespace

GtkPageSetup* PageSetupFrom(const PageSettings& page) {
    GtkPageSetup* setup = gtk_page_setup_new();
    // Sizes that make no paper keep GTK's default.
    if (page.paperWidth > 0 && page.paperHeight > 0) {
        GtkPaperSize* paper = gtk_paper_size_new_custom("pictrix", "Paper", Millimetres(page.paperWidth),
                                                        Millimetres(page.paperHeight), GTK_UNIT_MM);
        gtk_page_setup_set_paper_size(setup, paper);
        // The setup holds its own copy of the paper size.
        gtk_paper_size_free(paper);
    }
    gtk_page_setup_set_orientation(setup, page.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
    return setup;
}

PageSettings PageSettingsFrom(GtkPageSetup* setup) {
    PageSettings page;
    if (!setup) return page;
    // This paper size still belongs to the setup and must not be freed here.
    GtkPaperSize* paper = gtk_page_setup_get_paper_size(setup);
    page.paperWidth = Thousandths(gtk_paper_size_get_width(paper, GTK_UNIT_MM));
    page.paperHeight = Thousandths(gtk_paper_size_get_height(paper, GTK_UNIT_MM));
    const GtkPageOrientation orientation = gtk_page_setup_get_orientation(setup);
    // Both landscape directions become one flag, so the direction is lost in the layer's settings.
    page.landscape = orientation == GTK_PAGE_ORIENTATION_LANDSCAPE || orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
    page.margins = RECT{Thousandths(gtk_page_setup_get_left_margin(setup, GTK_UNIT_MM)),
                        Thousandths(gtk_page_setup_get_top_margin(setup, GTK_UNIT_MM)),
                        Thousandths(gtk_page_setup_get_right_margin(setup, GTK_UNIT_MM)),
                        Thousandths(gtk_page_setup_get_bottom_margin(setup, GTK_UNIT_MM))};
    return page;
}

GtkPageSetup* PageSetupFor(const PageSettings& page, GtkPageSetup* chosen) {
    if (chosen) {
        const PageSettings known = PageSettingsFrom(chosen);
        // Margins are not compared. A copy keeps the chosen setup's own margins and, for reverse
        // landscape, its direction.
        if (known.paperWidth == page.paperWidth && known.paperHeight == page.paperHeight &&
            known.landscape == page.landscape)
            return gtk_page_setup_copy(chosen);
    }
    return PageSetupFrom(page);
}

}  // namespace platform
