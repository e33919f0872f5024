/*
 * Gets facts about a PDF by running a command-line tool to its end and reading what it left on
 * disk. RunTool captures the tool's output in a file; ReadPdfPages parses that text, while
 * RenderPdfPage uses only its success and loads the PNG the tool wrote.
 */
#include "pdf_reader.h"

#include "child_process.h"
#include "desktop_session.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace desktop {
namespace {

// Runs a tool to its end; its output, or nullopt when it failed.
std::optional<std::string> RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
    ChildProcess tool;
    if (!tool.Start(arguments, -1, output.string())) return std::nullopt;
    if (!WaitUntil([&] { return !tool.Running(); }, std::chrono::seconds(30))) return std::nullopt;
    if (tool.ExitCode() != 0) return std::nullopt;
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::optional<std::vector<PdfPageSize>> ReadPdfPages(const std::filesystem::path& pdf) {
    // The page range makes pdfinfo print one size line per page.
    const auto text = RunTool({"pdfinfo", "-f", "1", "-l", "9999", pdf.string()}, pdf.string() + ".info.txt");
    if (!text) return std::nullopt;
    std::vector<PdfPageSize> pages;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        // "Page    1 size: 595.276 x 841.89 pts (A4)"
        int number = 0;
        PdfPageSize size;
        // All three values must parse: "Pages: 3" stops at the "s", and "Page size:" has no number
        // for %d.
        if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf", &number, &size.width, &size.height) == 3)
            pages.push_back(size);
    }
    return pages;
}

cairo_surface_t* RenderPdfPage(const std::filesystem::path& pdf, int page, int dpi, const std::filesystem::path& scratch) {
    const auto stem = scratch / (pdf.stem().string() + "-page-" + std::to_string(page));
    const std::string number = std::to_string(page);
    // With -singlefile the image is named stem.png, with no page number added, which is the name
    // loaded below.
    if (!RunTool({"pdftoppm", "-png", "-r", std::to_string(dpi), "-f", number, "-l", number, "-singlefile", pdf.string(),
                  stem.string()},
                 stem.string() + ".txt"))
        return nullptr;
    // Cairo reports a failed load through the surface's status, not a null pointer.
    cairo_surface_t* image = cairo_image_surface_create_from_png((stem.string() + ".png").c_str());
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) return image;
    cairo_surface_destroy(image);
    return nullptr;
}

}  // namespace desktop
