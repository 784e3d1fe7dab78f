// Story and mission scripts (".script", from campaigns and the storage copy of the missions):
// any file is read into a level or refused with a log line, with every command family
// registered as the game has them.
#include <cstdint>

#include "GameSupport.h"
#include "story/StoryLevel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startGameData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkScriptData(data, size);
    return 0;
}
