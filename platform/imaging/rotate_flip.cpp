/*
 * Moves pixels one by one into a new surface, taking each source position through a turn and then
 * an optional mirror. An orientation number is first mapped to such a turn and mirror, so decoded
 * pictures and direct callers share one copying path. The source surface is left unchanged, and a
 * decoded picture gets the new surface only once it is complete.
 */
#include "platform/imaging/rotate_flip.h"

#include "platform/imaging/exif_orientation.h"
#include "platform/imaging/image_limits.h"
#include "platform/imaging/pixel_access.h"

#include <algorithm>

namespace platform {
namespace {

struct Size {
    int width;
    int height;
};

// Where source pixel (x, y) of a width x height picture lands.
void Target(RotateFlip turn, Size source, int x, int y, int& tx, int& ty) {
    // For a 3 x 2 source and one turn, pixel (0, 0) lands at (2 - 1 - 0, 0) = (1, 0), the top
    // right of the 2 x 3 result. The mask makes 4 act as 0.
    switch (turn.quarterTurns & 3) {
    case 0: tx = x, ty = y; break;
    case 1: tx = source.height - 1 - y, ty = x; break;
    case 2: tx = source.width - 1 - x, ty = source.height - 1 - y; break;
    default: tx = y, ty = source.width - 1 - x; break;
    }
    // The mirror works on the turned picture, whose width is the source height after an odd number
    // of turns; in the example above tx 1 becomes 2 - 1 - 1 = 0.
    if (turn.flipX) tx = ((turn.quarterTurns & 1) ? source.height : source.width) - 1 - tx;
}

}  // namespace

RotateFlip RotateFlipForOrientation(std::uint16_t orientation) {
    switch (orientation) {
    case 2: return {0, true};
    case 3: return {2, false};
    case 4: return {2, true};
    case 5: return {1, true};
    case 6: return {1, false};
    case 7: return {3, true};
    case 8: return {3, false};
    default: return {};
    }
}

SurfacePtr RotateFlipSurface(cairo_surface_t* source, RotateFlip turn) {
    if (!IsPixelSurface(source)) return {};
    const Size size{cairo_image_surface_get_width(source), cairo_image_surface_get_height(source)};
    const bool swap = (turn.quarterTurns & 1) != 0;
    SurfacePtr target = CreateImageSurface(swap ? size.height : size.width, swap ? size.width : size.height,
                                           cairo_image_surface_get_format(source));
    if (!target) return {};
    cairo_surface_flush(source);
    cairo_surface_flush(target.get());
    for (int y = 0; y < size.height; ++y) {
        const auto row = SurfaceRow(source, y);
        for (int x = 0; x < size.width; ++x) {
            int tx, ty;
            Target(turn, size, x, y, tx, ty);
            // The target row is looked up for each pixel because a quarter turn spreads one source
            // row over a column.
            SurfaceRow(target.get(), ty)[tx] = row[x];
        }
    }
    cairo_surface_mark_dirty(target.get());
    return target;
}

void ApplyOrientationProperty(DecodedImage& image) {
    const auto found = std::find_if(image.properties.begin(), image.properties.end(),
                                    [](const ImageProperty& p) { return p.id == kExifOrientationTag; });
    if (found == image.properties.end()) return;
    const auto value = OrientationValue(*found);
    if (!value) return;
    const RotateFlip turn = RotateFlipForOrientation(*value);
    if (!turn.IsIdentity()) {
        SurfacePtr turned = RotateFlipSurface(image.surface.get(), turn);
        if (!turned) return;  // out of memory: keep the picture as it was, property included
        image.surface = std::move(turned);
    }
    // Reached also when no turn was needed; with the property gone, it cannot turn the picture a
    // second time.
    image.properties.erase(found);
}

}  // namespace platform
