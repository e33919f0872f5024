#pragma once

// value * numerator / denominator in 64 bits, rounded half away from zero,
// as Windows does: -1 when the denominator is 0 or the result
// does not fit an int. Sizes given for 96 dpi are scaled with it.
int MulDiv(int value, int numerator, int denominator);
