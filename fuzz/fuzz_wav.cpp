// WAV files: the header is checked before anything is decoded; reading, looping, seeking and
// timing of an accepted file stay inside its bytes.
#include <cstdint>

#include "FuzzSupport.h"
#include "foundation/audio/SoundFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qz::tools::WAVSoundFile wav(4096);
    qz::tools::SoundFileInfo info;
    if (wav.openMemory(data, size, info)) {
        fuzzsupport::playThrough(wav);
    }
    return 0;
}
