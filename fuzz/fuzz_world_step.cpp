// World documents stepped: a world from another player is read and then runs for a few board
// steps with every element's rules, so that saved element states (counters, lifetimes,
// colours) are tried where they are used, not only where they are read.
#include <cstdint>

#include "GameSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startGameData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const auto document = fuzzsupport::parseDocument(data, size)) {
        fuzzsupport::stepWorldDocument(document.get(), 8);
    }
    return 0;
}
