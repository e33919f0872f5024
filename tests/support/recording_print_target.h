#pragma once

// A print target that keeps the document as a cairo recording, so that a
// test can look at what was printed, and the sheet the print tests use.

#include "platform/win/gdi_device_caps.h"
#include "platform/win/gdi_print.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

// Letter paper at 600 dpi with a quarter-inch unprintable border.
inline platform::DeviceCaps LetterAt600() {
    platform::DeviceCaps caps;
    caps.logPixelsX = caps.logPixelsY = 600;
    caps.physicalWidth = 5100;
    caps.physicalHeight = 6600;
    caps.physicalOffsetX = caps.physicalOffsetY = 150;
    caps.horzRes = 4800;
    caps.vertRes = 6300;
    return caps;
}

// A pixel of a recording of a page in points, drawn at 72 dpi onto an
// image of the page (the scale to printer pixels is the printer DC's, not
// the replay's); 0 where nothing was printed.
inline std::uint32_t RecordedPixelAtPoint(cairo_surface_t* recording, double pageWidth, double pageHeight, int x, int y) {
    cairo_surface_set_device_scale(recording, 1, 1);
    cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(pageWidth), int(pageHeight));
    cairo_t* cr = cairo_create(page);
    cairo_set_source_surface(cr, recording, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(page);
    const auto* row = cairo_image_surface_get_data(page) + y * cairo_image_surface_get_stride(page);
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    cairo_surface_destroy(page);
    return pixel;
}

class RecordingPrintTarget final : public platform::PrintTarget {
public:
    cairo_surface_t* BeginDocument(std::wstring_view name, std::wstring_view, double width, double height) override {
        documentName = name;
        pageWidth = width;
        pageHeight = height;
        recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        return cairo_surface_reference(recording);
    }
    bool EndDocument(cairo_surface_t*, bool done) override {
        completed = done;
        ended = true;
        return true;
    }
    ~RecordingPrintTarget() override {
        if (recording) cairo_surface_destroy(recording);
    }
    // The document's recording at 72 dpi; 0 where nothing was printed.
    std::uint32_t PixelAtPoint(int x, int y) const {
        return RecordedPixelAtPoint(recording, pageWidth, pageHeight, x, y);
    }

    cairo_surface_t* recording = nullptr;
    std::wstring documentName;
    double pageWidth = 0, pageHeight = 0;
    bool ended = false, completed = false;
};

}  // namespace testing_support
