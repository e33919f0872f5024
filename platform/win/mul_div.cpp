/*
 * Scales an int by a fraction, working on the magnitude and putting the sign back last.
 */
#include "platform/win/mul_div.h"

#include <cstdint>
#include <limits>

int MulDiv(int value, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t magnitude = (product < 0 ? -product : product);
    const std::int64_t divisor = denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
    const bool negative = (product < 0) != (denominator < 0);
    // Adding half the divisor rounds the magnitude: -7 * 1 / 2 gives (7 + 1) / 2 = 4, returned as
    // -4.
    const std::int64_t quotient = (magnitude + divisor / 2) / divisor;
    const std::int64_t result = negative ? -quotient : quotient;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) return -1;
    return static_cast<int>(result);
}
