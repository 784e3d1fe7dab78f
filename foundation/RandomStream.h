#pragma once

#include <cstdint>

#include "foundation/Random.h"

namespace qz::tools {

// The calling thread's generator taken into a loop that draws many numbers: the same numbers
// as rand() gives, without a call for each. The thread's generator gets the state back when
// the stream ends; around anything else that may draw, hand it back and take it again.
class RandomStream {
public:
    RandomStream() : state(randomState()) {}
    ~RandomStream() { handBack(); }
    RandomStream(const RandomStream&) = delete;
    RandomStream& operator=(const RandomStream&) = delete;

    int operator()()
    {
        state = advanceRandomState(state);
        return randomValueOf(state);
    }
    // Passes over leap.count numbers, as that many draws whose numbers are not looked at.
    void skip(const RandomLeap& leap) { state = leap.apply(state); }
    void handBack() const { srand(state); }
    void takeBack() { state = randomState(); }

private:
    uint32_t state;
};

} // namespace qz::tools
