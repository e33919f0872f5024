/*
 * Draws the editor's canvas into an off-screen bitmap and stretches that bitmap onto the printer's
 * page. Size, margins and position come from the print layout functions, which need both DCs: the
 * bitmap's for the screen density and the printer's for the paper. Each step that fails ends the
 * print with false before anything is copied to the page.
 */
#include "app/frame/print_picture.h"

#include "app/frame/print_layout.h"

#include "editor/vector_editor.h"
#include "platform/imaging/cairo_holders.h"
#include "platform/win/cairo_dc_surface.h"
#include "platform/win/gdi_blit.h"

#include <cairo.h>

namespace {

// The picture as the screen shows it, on white paper (nothing beneath it
// prints black where it is transparent).
platform::SurfacePtr RenderPicture(CairoEditor::VectorEditor& editor, int width, int height) {
    platform::SurfacePtr surface(platform::CreateCairoDibSurface(CAIRO_FORMAT_RGB24, width, height));
    if (!surface || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    {
        // The inner scope ends this context before the editor draws on the same surface.
        platform::ContextPtr cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
    }
    editor.RenderToSurface(CairoEditor::Surface(surface.get()));
    // Cairo may hold drawing back; the flush completes it before GDI reads the pixels through the
    // DC.
    cairo_surface_flush(surface.get());
    return surface;
}

}  // namespace

bool PrintEditorPicture(HDC printerDC, CairoEditor::VectorEditor* editor, const RECT& margins, bool inMetric) {
    if (!printerDC || !editor) return false;
    const int width = editor->GetCanvasWidth();
    const int height = editor->GetCanvasHeight();
    if (width <= 0 || height <= 0) return false;
    const platform::SurfacePtr picture = RenderPicture(*editor, width, height);
    if (!picture) return false;
    HDC pictureDC = platform::GetCairoSurfaceDC(picture.get());
    if (!pictureDC) return false;
    const SIZE onPaper = ScaleSizeBetweenDCs(SIZE{width, height}, pictureDC, printerDC);
    const RECT deviceMargins = MarginsToDeviceUnits(printerDC, margins, inMetric);
    const auto place = PlacePictureOnPage(ReadPrintPageMetrics(printerDC), deviceMargins, onPaper);
    if (!place) return false;
    // The whole canvas is the source, and the placed rectangle alone decides the scaling.
    return StretchBlt(printerDC, place->left, place->top, place->right - place->left, place->bottom - place->top,
                      pictureDC, 0, 0, width, height, SRCCOPY) != FALSE;
}
