#pragma once

#include <cstdint>

namespace qz::tools {

// Simulation random numbers: 0..RAND_MAX_VALUE, one generator state per thread.
inline constexpr int RAND_MAX_VALUE = 32767;

namespace detail {
// The calling thread's generator state. Defined here so that the element rules, which draw
// several numbers per particle and step, draw them without a call.
inline thread_local uint32_t randomState = 1u;
} // namespace detail

// One step of the generator, and the number a state gives: rand() is the two.
inline uint32_t advanceRandomState(uint32_t state)
{
    return state * 1103515245u + 12345u;
}

// The generator's steps taken `count` at a time: state -> state * multiplier + increment is
// `count` single steps in one (the steps compose into one step of the same form).
struct RandomLeap {
    uint32_t count = 0;
    uint32_t multiplier = 1u;
    uint32_t increment = 0u;

    static RandomLeap of(uint32_t count)
    {
        RandomLeap leap;
        leap.count = count;
        // Square-and-multiply over the one-step map (a, c): x -> a x + c.
        uint32_t a = 1103515245u;
        uint32_t c = 12345u;
        for (uint32_t n = count; n != 0; n >>= 1) {
            if ((n & 1u) != 0) {
                leap.multiplier *= a;
                leap.increment = leap.increment * a + c;
            }
            c = c * a + c;
            a *= a;
        }
        return leap;
    }
    uint32_t apply(uint32_t state) const { return state * multiplier + increment; }
};

inline int randomValueOf(uint32_t state)
{
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

inline int rand()
{
    uint32_t& state = detail::randomState;
    state = advanceRandomState(state);
    return randomValueOf(state);
}

// Seeds the calling thread's generator only.
inline void srand(uint32_t seed)
{
    detail::randomState = seed;
}

// The calling thread's generator state: srand(randomState()) leaves the generator as it was.
inline uint32_t randomState()
{
    return detail::randomState;
}

} // namespace qz::tools
