// Ogg Vorbis files: opening checks the stream's channels and rate; decoding, looping and
// seeking an accepted stream stay safe.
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
    qz::tools::OGGSoundFile ogg(8192);
    qz::tools::SoundFileInfo info;
    if (ogg.openMemory(data, size, info)) {
        fuzzsupport::playThrough(ogg);
    }
    return 0;
}
