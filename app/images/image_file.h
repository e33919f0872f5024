#pragma once

// Image files opened by the user or dropped on the editor (PNG, JPEG, BMP).

#include "platform/imaging/gdiplus.h"
#include "platform/win/types.h"

// Turns the picture upright by its EXIF orientation and removes the tag;
// an orientation that is not a SHORT is left alone.
void ApplyExifOrientation(Gdiplus::Image& image);

// The file's picture, upright, as a 32-bit top-down DIB section of
// premultiplied ARGB, owned by the caller. Null, with a log line, when the
// file can't be opened or is not a picture.
HBITMAP LoadImageFileAsBitmap(const std::wstring& path);
