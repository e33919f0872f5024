#pragma once

// The picture of the backdrop's animation between its white and black
// phases: diagonal stripes, white and black, of one width.

#include "capture/picture.h"

namespace Screenshot {

// A 24-bit picture of width x height: the pixel in column j of row i is
// white when k mod (2 * stripeWidth) >= stripeWidth and black otherwise,
// with k = i + j - height when i + j > height, else i + j. Null for an
// empty size or a stripe width below 1.
Picture MakeStripePattern(int width, int height, int stripeWidth);

// How far the stripes move in each of the three phases: together two
// stripe widths, shared out by the phases' durations.
struct StripeShifts {
    int phase1 = 0;
    int phase2 = 0;
    int phase3 = 0;
};
StripeShifts ShareStripeShift(int stripeWidth, int t1, int t2, int t3);

}  // namespace Screenshot
