#pragma once

// Where the frame goes so that a captured picture, shown at zoom 1 inside
// the view, covers the very pixels of the screen it was taken from; and the
// centred place of an opened picture. Pure geometry: the frame measures its
// chrome and work area and applies the answer.
//
// The picture's placement may come from the command line, so every value
// is taken as untrusted: sums run in 64 bits and results are clamped, so no
// input overflows or puts the window outside the work area.

#include "capture/image_info.h"
#include "platform/win/types.h"

#include <optional>

// The view's margin around the picture at zoom 1, on each side.
inline constexpr int kPictureMargin = 14;

// From the window's outer edge to the view's client area on each side.
struct WindowChrome {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct WindowPlacement {
    bool maximize = false;  // the window needed is larger than the work area both ways
    RECT window{};          // the outer rectangle, when not maximised
};

// nullopt when the placement holds no geometry (a side of 0 or less): the
// window keeps its place. `minimumView` is the view's client size with the
// window shrunk to its minimum; the picture is centred in any extra room.
std::optional<WindowPlacement> PlaceWindowOverPicture(const Screenshot::ImageInfo& info, const WindowChrome& chrome,
                                                      SIZE minimumView, const RECT& workArea);

// The placement's rectangle on the screen, its far edges held within the
// range of a coordinate.
RECT PictureScreenRect(const Screenshot::ImageInfo& info);

// The screen position that centres a picture of `size` in the work area:
// only the axes where the picture is smaller change, measured from the work
// area's origin as zero; the sizes become the placement's width and height.
void CenterSizeInWorkArea(SIZE size, const RECT& workArea, Screenshot::ImageInfo& info);
