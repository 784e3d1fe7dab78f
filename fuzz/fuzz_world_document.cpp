// World documents (the "GameBoard" object of a world, from the gallery or another player):
// any document is read or refused with a log line, and what an accepted one saves reads
// back.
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
        fuzzsupport::loadWorldDocument(document.get());
    }
    return 0;
}
