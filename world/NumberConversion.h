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

// A number truncated toward zero and then taken as an unsigned 32-bit value the way a signed
// integer converts: negative values wrap to large ones (-1 gives 4294967295), whole values past
// the signed 64-bit range and NaN give 0. For the few rules that rely on the wrap.
inline uint32_t wrapToUnsigned(double v)
{
    if (!(v > -9.2e18 && v < 9.2e18)) {
        return 0;
    }
    return static_cast<uint32_t>(static_cast<int64_t>(v));
}
