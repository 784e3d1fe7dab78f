#pragma once
// Owner of one clip of the video kit: starts the kit, opens a clip from the resource tree,
// advances the kit's clock, hands out one decoded frame at a time and tells when the clip is
// over. Main thread only; the kit decodes on its own thread.

#include <cstdint>
#include <string>

namespace video {
class VideoClip;
struct VideoFrame;
class VideoManager;
} // namespace video

class VideoClipPlayer {
public:
    VideoClipPlayer() = default;
    ~VideoClipPlayer();
    VideoClipPlayer(const VideoClipPlayer&) = delete;
    VideoClipPlayer& operator=(const VideoClipPlayer&) = delete;

    // Opens the clip at `path` (relative to the resource tree) with that many decoding
    // threads. isOpen tells whether it worked.
    void open(const std::string& path, int workerThreads);
    bool isOpen() const;
    // Picture size; a clip with an alpha picture beside its colour picture reports half its
    // stored width.
    int getWidth() const;
    int getHeight() const;
    // Advances the kit's clock and every clip by dt seconds.
    void update(float dt);
    // The next due frame's pixels (4 bytes a pixel: blue, green, red, unused; rows of
    // getWidth pixels from the top, stride getStride bytes), or null when none is due.
    const uint8_t* fetchFrame();
    int getStride() const;
    // Gives the held frame back to the kit.
    void releaseFrame();
    // The stream has ended and no frame inside the clip's length is left to show.
    bool isFinished() const;
    // Rewinds the clip and drops its decoded frames.
    void stop();
    // Releases the frame, destroys the clip and shuts the kit down when no clip is left.
    void close();

    // The process-wide kit, or null while none runs (tests).
    static video::VideoManager* getKit();

private:
    video::VideoClip* clip = nullptr;
    video::VideoFrame* frame = nullptr;
};
