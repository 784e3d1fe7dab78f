#pragma once

#include <cstdint>

namespace qz::tools {

// Simulation random numbers: 0..RAND_MAX_VALUE, one generator state per thread.
inline constexpr int RAND_MAX_VALUE = 32767;

int rand();

// Seeds the calling thread's generator only.
void srand(uint32_t seed);

} // namespace qz::tools
