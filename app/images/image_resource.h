#pragma once

// Pictures stored as RCDATA resources of the program (PNG files).

#include "platform/imaging/gdiplus.h"
#include "platform/win/types.h"

#include <memory>

// The picture of RCDATA resource id, decoded; empty for id 0, a missing
// resource or bytes that are not a picture.
std::shared_ptr<Gdiplus::Image> LoadImageResource(UINT id);
