/*
 * Turns image files and captured PNG bytes into pictures in the editor, and window lists into
 * boxes for it. A file is decoded to a GDI bitmap, copied row by row into a cairo surface and
 * returned with its size; putting it into the editor is a separate step. Both loaders show just a
 * region when the info has one, otherwise the whole picture. Failures come back as empty results
 * or false, and it is left to the caller to tell the user.
 */
#include "app/frame/picture_loading.h"

#include "app/images/image_file.h"
#include "capture/window_list_text.h"
#include "platform/atl/atlimage.h"
#include "platform/win/error.h"
#include "platform/win/gdi.h"
#include "platform/win/gdi_dib.h"
#include "platform/win/text.h"
#include "services/log.h"

#include <cstring>
#include <exception>

namespace {

// The file loader hands out premultiplied 32-bit pixels, which is how cairo
// holds them: the rows are copied as they are.
platform::SurfacePtr SurfaceFromPremultipliedImage(CImage& image) {
    // Other pixel depths, and bitmaps whose bits can't be reached, give an empty surface.
    if (image.IsNull() || image.GetBPP() != 32 || !image.GetBits()) return {};
    platform::SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.GetWidth(), image.GetHeight()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    // GDI may still have drawing queued for the bitmap, and cairo must be flushed before its
    // memory is written directly and told afterwards that it changed.
    GdiFlush();
    cairo_surface_flush(surface.get());
    const auto* top = static_cast<const unsigned char*>(image.GetBits());
    unsigned char* target = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const std::size_t rowBytes = static_cast<std::size_t>(image.GetWidth()) * 4;
    for (int y = 0; y < image.GetHeight(); ++y) {
        // The pitch is negative for bottom-up bitmaps while GetBits points at the top row. With a
        // width of 100 and a pitch of -400, row 2 starts 800 bytes before it, hence the signed
        // arithmetic.
        std::memcpy(target + static_cast<std::ptrdiff_t>(stride) * y,
                    top + static_cast<std::ptrdiff_t>(image.GetPitch()) * y, rowBytes);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// A path that can't be converted for the log must not stop the loading.
void LogLoading(const std::wstring& path) {
    try {
        Log("Loading image from file '" + platform::WideToUtf8(path) + "'");
    } catch (const std::exception& error) {
        Log(std::string("ERROR: LoadFromFile exception=") + error.what());
    }
}

}  // namespace

bool HasPictureRegion(const Screenshot::ImageInfo& info) { return info.width > 0 && info.height > 0; }

bool LoadPictureBytes(CairoEditor::VectorEditor& editor, const std::vector<std::uint8_t>& png,
                      const Screenshot::ImageInfo& info) {
    if (HasPictureRegion(info)) {
        editor.LoadPngRegion(png, info.imageLeft, info.imageTop, info.width, info.height);
    } else {
        editor.LoadPng(png);
    }
    // Success is judged by whether the canvas holds an image afterwards.
    return editor.GetCanvas().HasImage();
}

bool LoadPictureSurface(CairoEditor::VectorEditor& editor, cairo_surface_t* surface,
                        const Screenshot::ImageInfo& info) {
    if (!surface) return false;
    if (HasPictureRegion(info)) {
        editor.SetImageRegion(surface, info.imageLeft, info.imageTop, info.width, info.height);
    } else {
        editor.SetImage(surface);
    }
    return editor.GetCanvas().HasImage();
}

std::optional<ImageFilePicture> ReadImageFile(const std::wstring& path) {
    LogLoading(path);
    // Cleared so that OpenImageFile doesn't report an error left over from earlier calls.
    SetLastError(0);
    HBITMAP bitmap = LoadImageFileAsBitmap(path);
    if (!bitmap) {
        Log("Failed to load image");
        return std::nullopt;
    }
    CImage image;
    image.Attach(bitmap);  // deleted with the image
    Log("Converting image to surface");
    ImageFilePicture picture;
    picture.surface = SurfaceFromPremultipliedImage(image);
    if (!picture.surface) {
        Log("Failed to convert image to surface");
        return std::nullopt;
    }
    Log("Conversion succeeded");
    picture.size = SIZE{image.GetWidth(), image.GetHeight()};
    return picture;
}

std::vector<CairoEditor::BoundingBox> WindowBoxesFromList(std::string_view text) {
    std::vector<CairoEditor::BoundingBox> boxes;
    for (const Screenshot::ScreenRectangle& rect : Screenshot::ParseWindowList(text)) {
        if (rect.GetWidth() <= 0 || rect.GetHeight() <= 0) continue;
        const double left = rect.GetX();
        const double top = rect.GetY();
        // Boxes hold corners, not sizes: 300 by 200 at (10, 20) becomes (10, 20) to (310, 220).
        boxes.emplace_back(left, top, left + rect.GetWidth(), top + rect.GetHeight());
    }
    return boxes;
}
