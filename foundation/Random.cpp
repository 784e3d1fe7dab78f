/*
 * Steps a 32-bit state per thread and returns its bits 16 to 30: state 1 gives 16838.
 */
#include "foundation/Random.h"

namespace qz::tools {
namespace {

thread_local uint32_t t_state = 1u;

} // namespace

int rand()
{
    t_state = t_state * 1103515245u + 12345u;
    return static_cast<int>((t_state >> 16) & 0x7FFFu);
}

void srand(uint32_t seed)
{
    t_state = seed;
}

uint32_t randomState()
{
    return t_state;
}

} // namespace qz::tools
