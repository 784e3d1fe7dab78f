#pragma once
// The video kit: plays Ogg Theora clips. A manager owns the decoding threads and every clip;
// each clip keeps a queue of decoded frames (four bytes a pixel, blue, green, red, unused)
// that the threads fill ahead of its clock, and hands out the frame that is due.
//
//   video::VideoManager kit(1);
//   video::VideoClip* clip = kit.createClip(video::FileDataSource(path), video::OutputMode::BGRX, 16);
//   each frame: kit.update(dt); if (VideoFrame* f = clip->getNextFrame()) { use f->pixels; clip->popFrame(); }
//   kit.destroyClip(clip);
//
// Threads: the clock, getNextFrame, popFrame, stop and destroyClip belong to one thread (the
// game's); the decoding threads only fill queues. Whatever reads the queue from elsewhere
// holds queueMutex().

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace video {

enum class OutputMode : int { BGRX = 8 };

using LogFunction = std::function<void(const std::string&)>;

// The bytes of a clip file. A missing or unreadable file gives a source that is not valid.
class FileDataSource {
public:
    explicit FileDataSource(const std::string& path);
    bool isValid() const { return valid; }
    const std::string& getPath() const { return path; }
    const std::vector<uint8_t>& getBytes() const { return bytes; }

private:
    std::string path;
    std::vector<uint8_t> bytes;
    bool valid = false;
};

struct VideoFrame {
    std::vector<uint8_t> pixels; // rows from the top, stride = stored width x 4
    float time = 0.0f;           // presentation time in seconds from the clip's start
    uint32_t index = 0;          // frame number in the stream
};

class TheoraStream;
class VideoManager;

class VideoClip {
public:
    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    // Picture size as stored. A clip marked with the comment "ALPHA=1" holds its colour
    // picture in the left half and an alpha picture in the right half.
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    bool hasAlphaChannel() const { return alpha; }
    float getFps() const { return fps; }
    // Length of the clip in seconds (frame count / frame rate).
    float getDuration() const { return duration; }
    float getTime() const { return time; }

    // The oldest decoded frame whose time has come, or null. Frames that a later due frame
    // has overtaken are dropped, so a slow caller stays in step with the clock.
    VideoFrame* getNextFrame();
    // Gives the frame handed out by getNextFrame back to the queue's free list.
    void popFrame();
    // The decoder reached the end of the stream.
    bool isEndOfStream() const;
    // Time of the first decoded frame, or a negative value when the queue is empty. The
    // caller holds queueMutex().
    float firstReadyFrameTimeLocked() const;
    size_t readyFrameCountLocked() const { return ready.size(); }
    std::mutex& queueMutex() const { return queueLock; }
    // Rewinds to the start, drops the decoded frames and resets the clock.
    void stop();

private:
    friend class VideoManager;
    VideoClip() = default;

    // Decoding thread: decodes one frame into a free slot. False when there was nothing to do.
    bool decodeOne();
    bool needsFrames() const;

    VideoManager* owner = nullptr;
    std::vector<uint8_t> fileBytes; // the file, read by the stream
    std::unique_ptr<TheoraStream> stream;
    std::vector<uint8_t> lastPicture; // repeated for duplicate-frame packets
    int width = 0;
    int height = 0;
    bool alpha = false;
    float fps = 0.0f;
    float duration = 0.0f;
    float time = 0.0f;
    uint32_t decodedCount = 0;

    mutable std::mutex queueLock;
    std::deque<std::unique_ptr<VideoFrame>> ready;
    std::vector<std::unique_ptr<VideoFrame>> spare;
    std::unique_ptr<VideoFrame> handedOut;
    bool endOfStream = false;

    // Held by a decoding thread for the whole of one frame's decoding; stop and destroy take it
    // to wait for that frame.
    std::mutex decodeLock;
};

class VideoManager {
public:
    // The largest frame side a clip may have; larger clips are refused when created.
    static constexpr uint32_t MAX_PICTURE_SIDE = 4096;

    explicit VideoManager(int workerThreads = 1);
    ~VideoManager();
    VideoManager(const VideoManager&) = delete;
    VideoManager& operator=(const VideoManager&) = delete;

    // Where the kit's messages go (standard error by default; an empty function silences it).
    void setLogFunction(LogFunction function);
    void setWorkerThreadCount(int count);
    int getWorkerThreadCount() const { return int(workers.size()); }

    // A clip of the source, or null (with a log line) when the source is not a Theora clip.
    // `precachedFrames` is the size of its frame queue.
    VideoClip* createClip(const FileDataSource& source, OutputMode mode, int precachedFrames);
    void destroyClip(VideoClip* clip);
    size_t getClipCount() const;

    // Advances every clip's clock.
    void update(float dt);

private:
    void startWorkers(int count);
    void stopWorkers();
    void workerLoop();
    void log(const std::string& message) const;
    friend class VideoClip;
    // Wakes the decoding threads after a clip's queue changed.
    void notifyWork();

    mutable std::mutex lock;
    std::condition_variable wake;
    std::vector<std::unique_ptr<VideoClip>> clips;
    std::vector<std::thread> workers;
    bool quitting = false;
    LogFunction logFunction;
};

} // namespace video
