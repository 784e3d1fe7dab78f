// Video clip headers: any file handed to the video kit gives a clip or none with a log line,
// and a clip's picture size, frame rate and length are usable (a picture the kit will hold,
// a frame rate above 0, a finite length).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/video/VideoKit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::writeScratchFile("clip.ogv", data, size);
    // No decoding threads: the headers alone are read.
    video::VideoManager kit(0);
    kit.setLogFunction(nullptr);
    video::VideoClip* clip = kit.createClip(video::FileDataSource(path), video::OutputMode::BGRX, 4);
    if (clip == nullptr) {
        return 0;
    }
    if (clip->getWidth() < 1 || clip->getHeight() < 1 ||
        clip->getWidth() > int(video::VideoManager::MAX_PICTURE_SIDE) ||
        clip->getHeight() > int(video::VideoManager::MAX_PICTURE_SIDE) || !(clip->getFps() > 0.0f) ||
        !std::isfinite(clip->getFps()) || !std::isfinite(clip->getDuration()) || clip->getDuration() < 0.0f) {
        std::abort();
    }
    kit.destroyClip(clip);
    return 0;
}
