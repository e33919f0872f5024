#pragma once

// Putting a picture into the editor: PNG bytes from a capture, an image
// file, and the rectangles of the windows that lay under a capture.

#include "capture/image_info.h"
#include "editor/bounding_box.h"
#include "editor/vector_editor.h"
#include "platform/imaging/cairo_holders.h"
#include "platform/win/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The placement names a part of the picture to show (both sides positive).
bool HasPictureRegion(const Screenshot::ImageInfo& info);

// Loads the bytes (only the placement's part when it names one) without
// marking the picture modified. False when they hold no picture the editor
// can show; the editor then has no picture.
[[nodiscard]] bool LoadPictureBytes(CairoEditor::VectorEditor& editor, const std::vector<std::uint8_t>& png,
                                    const Screenshot::ImageInfo& info);
// The same for a surface.
[[nodiscard]] bool LoadPictureSurface(CairoEditor::VectorEditor& editor, cairo_surface_t* surface,
                                      const Screenshot::ImageInfo& info);

struct ImageFilePicture {
    platform::SurfacePtr surface;
    SIZE size{};
};

// An image file (PNG, JPEG, BMP), upright, as a surface, with the log lines
// of each step. nullopt when it can't be read or converted; the last error
// then says why when the system told.
std::optional<ImageFilePicture> ReadImageFile(const std::wstring& path);

// The window-list text as the editor's window boxes; records that don't
// convert, and rectangles without area, are left out.
std::vector<CairoEditor::BoundingBox> WindowBoxesFromList(std::string_view text);
