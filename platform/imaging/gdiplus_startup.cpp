#include "platform/imaging/gdiplus_startup.h"

namespace Gdiplus {

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    // Without a background thread GDI+ hands out the hooks; there is nothing to hook.
    if (input->SuppressBackgroundThread && !output) return InvalidParameter;
    if (output) *output = GdiplusStartupOutput{};
    *token = 1;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

}  // namespace Gdiplus
