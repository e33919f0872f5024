#pragma once

// The layer's cairo holders are one family, in platform/imaging/cairo_holders.h.

#include "platform/imaging/cairo_holders.h"
