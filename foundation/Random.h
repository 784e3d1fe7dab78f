#pragma once

#include <cstdint>

namespace qz::tools {

// Simulation random numbers: 0..RAND_MAX_VALUE, one generator state per thread.
inline constexpr int RAND_MAX_VALUE = 32767;

int rand();

// Seeds the calling thread's generator only.
void srand(uint32_t seed);

// The calling thread's generator state: srand(randomState()) leaves the generator as it was.
uint32_t randomState();

} // namespace qz::tools
