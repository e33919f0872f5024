#pragma once

// The image library the program decodes, draws and encodes pictures with,
// in the shape of GDI+ (namespace Gdiplus).

#include "platform/imaging/gdiplus_bitmap.h"
#include "platform/imaging/gdiplus_brush.h"
#include "platform/imaging/gdiplus_codecs.h"
#include "platform/imaging/gdiplus_font.h"
#include "platform/imaging/gdiplus_graphics.h"
#include "platform/imaging/gdiplus_image.h"
#include "platform/imaging/gdiplus_path.h"
#include "platform/imaging/gdiplus_startup.h"
#include "platform/imaging/gdiplus_types.h"
#include "platform/imaging/stream.h"
