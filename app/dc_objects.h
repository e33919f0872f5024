#pragma once

#include "platform/win/types.h"

// Selects into target the brush, font and pen that are current in source,
// in that order, so that drawing on target looks like drawing on source.
void CopySelectedObjects(HDC target, HDC source);
