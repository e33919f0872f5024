#pragma once

// Starting and ending the image library. Nothing here needs starting, so
// both calls only check their arguments; the program still makes them.

#include "platform/imaging/gdiplus_types.h"

namespace Gdiplus {

using DebugEventProc = void (*)(INT level, char* message);

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    DebugEventProc DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

// Version 1 only (UnsupportedGdiplusVersion otherwise).
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

}  // namespace Gdiplus
