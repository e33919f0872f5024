/*
 * Draws the backdrop's stripes straight into a cairo image's pixel memory and splits one full
 * stripe period among three animation phases by duration.
 */
#include "capture/stripe_pattern.h"

namespace Screenshot {

Picture MakeStripePattern(int width, int height, int stripeWidth) {
    Picture picture;
    if (stripeWidth < 1 || !picture.Create(width, height, 24)) return picture;
    cairo_surface_t* surface = picture.Surface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int period = 2 * stripeWidth;
    for (int i = 0; i < height; ++i) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(i) * stride);
        for (int j = 0; j < width; ++j) {
            // With stripe width 4 and height 16, i + j = 17 gives k = 1; the stripes run on
            // unbroken past the wrap because 16 is a multiple of the period 8.
            const int k = i + j > height ? i + j - height : i + j;
            row[j] = k % period >= stripeWidth ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    cairo_surface_mark_dirty(surface);
    return picture;
}

StripeShifts ShareStripeShift(int stripeWidth, int t1, int t2, int t3) {
    const int total = t1 + t2 + t3;
    if (total <= 0) return {};
    const int shift = 2 * stripeWidth;
    // Stripe width 8 with durations 100, 200 and 100 gives a shift of 16, shared as 4, 8 and 4.
    return {t1 * shift / total, t2 * shift / total, t3 * shift / total};
}

}  // namespace Screenshot
