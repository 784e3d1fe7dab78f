/*
 * Lends out decoded frames from one kit that all players share through a function-local static
 * pointer. The first open creates the kit, and the close that leaves no clip behind deletes it.
 * Pixels from fetchFrame belong to the kit and may be read only until releaseFrame, stop or close.
 */
#include "gui/widgets/VideoClipPlayer.h"

#include "foundation/FileSystem.h"
#include "platform/video/VideoKit.h"

namespace {
video::VideoManager*& kit()
{
    static video::VideoManager* manager = nullptr;
    return manager;
}
} // namespace

VideoClipPlayer::~VideoClipPlayer()
{
    close();
}

video::VideoManager* VideoClipPlayer::getKit()
{
    return kit();
}

void VideoClipPlayer::open(const std::string& path, int workerThreads)
{
    if (kit() == nullptr) {
        releaseFrame();
        if (clip != nullptr) clip = nullptr; // a clip without a kit is already gone with it
        kit() = new video::VideoManager(workerThreads);
        kit()->setLogFunction(nullptr); // the kit stays silent
    } else {
        // The thread count belongs to the shared kit, so the latest open sets it for the other
        // players as well.
        kit()->setWorkerThreadCount(workerThreads);
        // A player opened twice gives its first clip back.
        releaseFrame();
        if (clip != nullptr) {
            kit()->destroyClip(clip);
            clip = nullptr;
        }
    }
    const std::string fullPath = fs::joinPath(fs::getBundlePath(), path);
    clip = kit()->createClip(video::FileDataSource(fullPath), video::OutputMode::BGRX, 16);
}

bool VideoClipPlayer::isOpen() const
{
    return kit() != nullptr && clip != nullptr;
}

int VideoClipPlayer::getWidth() const
{
    if (clip == nullptr) return 0;
    // A clip stored 1280 wide with alpha reports 640, while getStride still gives 5120 bytes, so a
    // reader steps over the other half of each row.
    return clip->hasAlphaChannel() ? clip->getWidth() / 2 : clip->getWidth();
}

int VideoClipPlayer::getHeight() const
{
    return clip ? clip->getHeight() : 0;
}

int VideoClipPlayer::getStride() const
{
    return clip ? clip->getWidth() * 4 : 0;
}

void VideoClipPlayer::update(float dt)
{
    if (kit() != nullptr) kit()->update(dt);
}

const uint8_t* VideoClipPlayer::fetchFrame()
{
    if (clip == nullptr) return nullptr;
    frame = clip->getNextFrame();
    return frame ? frame->pixels.data() : nullptr;
}

void VideoClipPlayer::releaseFrame()
{
    // Without a held frame nothing is popped, so an extra release cannot drop a frame that was not
    // fetched.
    if (frame == nullptr || clip == nullptr) {
        frame = nullptr;
        return;
    }
    clip->popFrame();
    frame = nullptr;
}

bool VideoClipPlayer::isFinished() const
{
    if (clip == nullptr) return false;
    if (!clip->isEndOfStream()) return false;
    // The queue is shared with the decoding thread, hence the lock around the look at it. In a 10
    // second clip a frame waiting at 9.9 keeps the clip going; one at 10.0, or a negative time,
    // ends it.
    std::lock_guard<std::mutex> guard(clip->queueMutex());
    const float first = clip->firstReadyFrameTimeLocked();
    return first < 0.0f || first >= clip->getDuration();
}

void VideoClipPlayer::stop()
{
    if (clip == nullptr) return;
    frame = nullptr; // stop takes the held frame back too
    clip->stop();
}

void VideoClipPlayer::close()
{
    releaseFrame();
    if (kit() == nullptr) {
        clip = nullptr;
        return;
    }
    if (clip != nullptr) {
        kit()->destroyClip(clip);
        clip = nullptr;
    }
    // Another player's clip keeps the kit running.
    if (kit()->getClipCount() == 0) {
        delete kit();
        kit() = nullptr;
    }
}
