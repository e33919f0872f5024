#pragma once

// Reads a PDF file another program wrote, with poppler's command-line
// tools: its pages and their sizes (pdfinfo) and a page rendered to an
// image (pdftoppm), so a test can look at what was printed.

#include <cairo.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace desktop {

struct PdfPageSize {
    double width = 0;  // points
    double height = 0;
};

// The size of every page, in order; nullopt when the file is no PDF.
std::optional<std::vector<PdfPageSize>> ReadPdfPages(const std::filesystem::path& pdf);

// One page (counted from 1) at that density as an image surface the caller
// destroys; null when it can't be rendered. `scratch` is a folder for the image.
cairo_surface_t* RenderPdfPage(const std::filesystem::path& pdf, int page, int dpi,
                               const std::filesystem::path& scratch);

}  // namespace desktop
