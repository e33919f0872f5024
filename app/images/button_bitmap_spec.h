#pragma once

// A text button drawn as one bitmap: a left cap, a middle piece tiled
// under a localised caption, and a right cap, each an RCDATA picture.

#include "platform/win/types.h"

#include <string>

struct ButtonBitmapSpec {
    std::wstring fontFace;
    int fontSize = 0;  // points
    COLORREF textColor = 0;
    int horizontalAlignment = 0;  // 0: the caption starts after the margin
    int verticalAlignment = 1;    // 1: centred, then moved by the offset; else at the offset
    int margin = 0;
    int verticalOffset = 0;
    UINT leftImageId = 0;
    UINT middleImageId = 0;
    UINT rightImageId = 0;
    int captionStringId = 0;

    // The button's bitmap (32 bits, premultiplied), owned by the caller;
    // null when a piece is missing or the bitmap can't be made.
    HBITMAP Render() const;
};
