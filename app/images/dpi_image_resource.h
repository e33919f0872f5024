#pragma once

// Pictures that come in a 96-dpi and a double-size resource, scaled to the
// screen's density.

#include "app/screen_dpi.h"
#include "platform/imaging/gdiplus.h"
#include "platform/win/types.h"

#include <memory>

// At exactly 96 dpi the image resource, elsewhere the double-size one
// scaled by dpi / 192, redrawn with bicubic filtering into a 32-bit
// premultiplied bitmap. Empty when the resource can't be loaded.
std::shared_ptr<Gdiplus::Bitmap> LoadDpiImageResource(UINT imageId, UINT doubleSizeImageId, ScreenDpi& dpi);
