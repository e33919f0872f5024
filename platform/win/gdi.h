#pragma once

// Every GDI call of the layer, for code that uses many of them.

#include "platform/win/font.h"
#include "platform/win/gdi_bitmap.h"
#include "platform/win/gdi_blit.h"
#include "platform/win/gdi_brush_pen.h"
#include "platform/win/gdi_dc.h"
#include "platform/win/gdi_dib.h"
#include "platform/win/gdi_draw.h"
#include "platform/win/gdi_objects.h"
#include "platform/win/gdi_region.h"
#include "platform/win/gdi_stock_objects.h"
#include "platform/win/system_colors.h"
#include "platform/win/text_draw.h"
