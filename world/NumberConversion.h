#pragma once

#include <cstdint>

// A number read from a file, truncated toward zero into an unsigned 32-bit value: negative
// values and NaN give 0, values past the range give the largest value.
inline uint32_t truncToUnsigned(double v)
{
    if (!(v > 0.0)) {
        return 0;
    }
    return v >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(v);
}
