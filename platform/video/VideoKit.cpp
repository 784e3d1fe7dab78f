/*
 * Plays Theora clips from memory: worker threads decode pictures ahead of time into a fixed set of
 * frame slots per clip, and the game picks up the frame that is due. A slot travels from `spare`
 * through decodeOne to `ready`, then to `handedOut` by getNextFrame, and back to `spare` by
 * popFrame. The clock behind "due" moves only through VideoManager::update and is reset by stop.
 * Locks nest in one direction: the manager's `lock` may be held while a clip's `queueLock` is
 * taken or its `decodeLock` is tried, and `decodeLock` comes before `queueLock`. notifyWork takes
 * `lock`, so it is called with neither clip lock held.
 */
#include "platform/video/VideoKit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <libyuv/convert_argb.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

namespace video {

// ---- file source ------------------------------------------------------------------------

FileDataSource::FileDataSource(const std::string& filePath) : path(filePath)
{
    std::ifstream file(filePath, std::ios::binary);
    if (!file) return;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // An empty file that opens still passes here; it is turned down later, when TheoraStream::open
    // finds no page in it.
    valid = !file.bad();
}

// ---- Theora stream ----------------------------------------------------------------------

// The Theora stream of an Ogg file in memory: demuxes its pages, decodes its packets and
// converts pictures to BGRX. Used by one thread at a time.
class TheoraStream {
public:
    ~TheoraStream() { release(); }

    // Keeps only a pointer to `fileBytes`, so the vector must outlive this object and stay
    // unchanged. The frame count comes from walking every packet without decoding it, which uses
    // up the stream; hence the rewind at the end.
    bool open(const std::vector<uint8_t>& fileBytes, std::string& error)
    {
        bytes = &fileBytes;
        if (!readHeaders(error)) return false;
        // The duration: one packet per frame (duplicate frames included).
        uint32_t frames = 0;
        ogg_packet packet;
        while (nextPacket(packet)) ++frames;
        frameCount = frames;
        return rewind(error);
    }

    // Starts over by rebuilding everything from the headers. Theora frames build on earlier ones,
    // so a decoder that has already run cannot simply be fed the first packet again.
    bool rewind(std::string& error)
    {
        release();
        return readHeaders(error);
    }

    // The next frame's picture into `out` (BGRX, picture width x height); false at the end of
    // the stream. `duplicate` tells that the packet repeats the previous picture.
    bool decodeNext(std::vector<uint8_t>& out, bool& duplicate)
    {
        ogg_packet packet;
        while (nextPacket(packet)) {
            ogg_int64_t granule = 0;
            int result = th_decode_packetin(decoder, &packet, &granule);
            // A repeat leaves `out` untouched; the caller has to keep the previous picture itself,
            // as VideoClip::decodeOne does with `lastPicture`.
            if (result == TH_DUPFRAME) {
                duplicate = true;
                return true;
            }
            if (result != 0) continue; // a damaged packet: try the next one
            th_ycbcr_buffer planes;
            if (th_decode_ycbcr_out(decoder, planes) != 0) continue;
            duplicate = false;
            convert(planes, out);
            return true;
        }
        return false;
    }

    int pictureWidth() const { return int(info.pic_width); }
    int pictureHeight() const { return int(info.pic_height); }
    // For example 30000 / 1001 gives about 29.97. The zero test covers calls before headers are
    // read; readHeaders refuses a stream with either part zero.
    float fps() const { return info.fps_denominator ? float(info.fps_numerator) / float(info.fps_denominator) : 0.0f; }
    uint32_t frames() const { return frameCount; }
    bool alphaMarked() const { return alpha; }

private:
    // Frees whatever readHeaders got as far as creating, which the flags and null pointers record,
    // so it works after a failure halfway and can be repeated. Setting `position` to 0 makes the
    // next feed start at the first byte, and a pending packet must be dropped because its data
    // lies in the stream state freed here.
    void release()
    {
        if (decoder) th_decode_free(decoder);
        decoder = nullptr;
        if (setup) th_setup_free(setup);
        setup = nullptr;
        if (haveInfo) {
            th_info_clear(&info);
            th_comment_clear(&comment);
            haveInfo = false;
        }
        if (haveStream) ogg_stream_clear(&stream);
        haveStream = false;
        if (haveSync) ogg_sync_clear(&sync);
        haveSync = false;
        position = 0;
        pendingPacket = false;
    }

    // Reads the next page of the file into the sync layer; false at the end of the bytes.
    bool feed()
    {
        if (position >= bytes->size()) return false;
        // The last chunk is whatever remains: 10000 bytes go in as 4096, 4096 and 1808.
        const size_t chunk = std::min<size_t>(4096, bytes->size() - position);
        char* target = ogg_sync_buffer(&sync, long(chunk));
        std::memcpy(target, bytes->data() + position, chunk);
        ogg_sync_wrote(&sync, long(chunk));
        position += chunk;
        return true;
    }

    // Pages come out in file order whatever stream they belong to, so callers compare serial
    // numbers. The page points into the sync layer's buffer and has to be used before more bytes
    // are fed.
    bool nextPage(ogg_page& page)
    {
        while (ogg_sync_pageout(&sync, &page) != 1)
            if (!feed()) return false;
        return true;
    }

    // Expects a fresh or released object, since it initialises the states without freeing old
    // ones. On failure it leaves the partial state for release to clean up, from rewind or the
    // destructor.
    bool readHeaders(std::string& error)
    {
        ogg_sync_init(&sync);
        haveSync = true;
        th_info_init(&info);
        th_comment_init(&comment);
        haveInfo = true;
        ogg_page page;
        // The beginning-of-stream pages: find the one that starts a Theora stream.
        while (!haveStream) {
            if (!nextPage(page)) {
                error = "no Theora stream";
                return false;
            }
            // Ogg puts the opening pages of its streams before any other page, so the first page
            // without that mark ends the search.
            if (!ogg_page_bos(&page)) {
                error = "no Theora stream";
                return false;
            }
            ogg_stream_state candidate;
            ogg_stream_init(&candidate, ogg_page_serialno(&page));
            ogg_stream_pagein(&candidate, &page);
            ogg_packet packet;
            if (ogg_stream_packetout(&candidate, &packet) == 1 &&
                th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
                // The plain struct copy hands the candidate's buffers to `stream`. The candidate
                // must not be cleared on this path, or `stream` would point at freed memory.
                stream = candidate;
                haveStream = true;
            } else {
                ogg_stream_clear(&candidate);
            }
        }
        // The two other header packets.
        int headers = 1;
        while (headers < 3) {
            ogg_packet packet;
            int got = ogg_stream_packetout(&stream, &packet);
            // A negative result reports a gap in the packets; the next call carries on after it.
            if (got < 0) continue;
            if (got == 0) {
                if (!nextPage(page)) {
                    error = "truncated Theora headers";
                    return false;
                }
                // Pages of other streams in the file, such as sound, are passed over.
                if (ogg_page_serialno(&page) == stream.serialno) ogg_stream_pagein(&stream, &page);
                continue;
            }
            int result = th_decode_headerin(&info, &comment, &setup, &packet);
            if (result < 0) {
                error = "bad Theora headers";
                return false;
            }
            if (result == 0) { // a data packet already: keep it for the first frame
                pending = packet;
                pendingPacket = true;
                break;
            }
            ++headers;
        }
        // The frame rate is a divisor later, in frame times and the clip's duration, so a zero
        // must not get past this point.
        if (info.pic_width == 0 || info.pic_height == 0 || info.fps_numerator == 0 || info.fps_denominator == 0) {
            error = "Theora stream without a picture size or frame rate";
            return false;
        }
        // The decoder sizes its buffers by the frame the header asks for (up to a million
        // pixels a side): a frame larger than any clip the game shows is refused first.
        if (info.frame_width > VideoManager::MAX_PICTURE_SIDE || info.frame_height > VideoManager::MAX_PICTURE_SIDE) {
            error = "Theora frame of " + std::to_string(info.frame_width) + " x " + std::to_string(info.frame_height) +
                    " is larger than a clip may be";
            return false;
        }
        decoder = th_decode_alloc(&info, setup);
        if (decoder == nullptr) {
            error = "Theora decoder refused the stream";
            return false;
        }
        alpha = false;
        // The mark is a comment entry that matches exactly, letter case included. It is only
        // reported through alphaMarked; the conversion does not change with it.
        for (int i = 0; i < comment.comments; ++i)
            if (comment.user_comments[i] && std::strcmp(comment.user_comments[i], "ALPHA=1") == 0) alpha = true;
        return true;
    }

    // Hands out the packet set aside by readHeaders first, so the first frame is neither lost nor
    // left out of the count. False means the file's bytes have run out.
    bool nextPacket(ogg_packet& packet)
    {
        if (pendingPacket) {
            packet = pending;
            pendingPacket = false;
            return true;
        }
        for (;;) {
            int got = ogg_stream_packetout(&stream, &packet);
            if (got == 1) return true;
            if (got < 0) continue; // a hole in the data
            ogg_page page;
            if (!nextPage(page)) return false;
            if (ogg_page_serialno(&page) == stream.serialno) ogg_stream_pagein(&stream, &page);
        }
    }

    // The decoder's planes cover the whole coded frame, while the picture is a window in it at
    // pic_x, pic_y. Only that window is converted, into tightly packed rows of w * 4 bytes.
    void convert(th_ycbcr_buffer planes, std::vector<uint8_t>& out) const
    {
        const int w = int(info.pic_width), h = int(info.pic_height);
        out.resize(size_t(w) * size_t(h) * 4);
        // The shifts halve chroma offsets where chroma is stored at half resolution. With 4:2:0
        // and an offset of x 16, y 8, luma starts at row 8, column 16 and chroma at row 4, column
        // 8; 4:2:2 halves only x, giving row 8, column 8.
        const int xShift = info.pixel_fmt == TH_PF_444 ? 0 : 1;
        const int yShift = info.pixel_fmt == TH_PF_420 ? 1 : 0;
        const int px = int(info.pic_x), py = int(info.pic_y);
        const uint8_t* y = planes[0].data + py * planes[0].stride + px;
        const uint8_t* u = planes[1].data + (py >> yShift) * planes[1].stride + (px >> xShift);
        const uint8_t* v = planes[2].data + (py >> yShift) * planes[2].stride + (px >> xShift);
        // libyuv's ARGB is B, G, R, A in memory: the kit's BGRX.
        switch (info.pixel_fmt) {
        case TH_PF_420:
            libyuv::I420ToARGB(y, planes[0].stride, u, planes[1].stride, v, planes[2].stride, out.data(), w * 4, w, h);
            break;
        case TH_PF_422:
            libyuv::I422ToARGB(y, planes[0].stride, u, planes[1].stride, v, planes[2].stride, out.data(), w * 4, w, h);
            break;
        default:
            libyuv::I444ToARGB(y, planes[0].stride, u, planes[1].stride, v, planes[2].stride, out.data(), w * 4, w, h);
            break;
        }
    }

    const std::vector<uint8_t>* bytes = nullptr;
    size_t position = 0;
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    bool haveSync = false;
    bool haveStream = false;
    th_info info{};
    th_comment comment{};
    bool haveInfo = false;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    // Its data pointer refers to memory inside `stream`, so it holds only until that stream is
    // read further or cleared.
    ogg_packet pending{};
    bool pendingPacket = false;
    uint32_t frameCount = 0;
    bool alpha = false;
};

// ---- clip -------------------------------------------------------------------------------

VideoClip::~VideoClip() = default;

// A worker's quick test for work. The answer may be out of date once the lock is dropped, so
// decodeOne checks again.
bool VideoClip::needsFrames() const
{
    std::lock_guard<std::mutex> guard(queueLock);
    return !endOfStream && !spare.empty();
}

// The caller holds `decodeLock`, which protects the stream, `lastPicture` and `decodedCount`;
// `queueLock` is held only to move slots, so the game is not kept waiting during a decode. Returns
// false only if there was nothing to attempt: the call that discovers the end of the stream still
// returns true.
bool VideoClip::decodeOne()
{
    std::unique_ptr<VideoFrame> slot;
    {
        std::lock_guard<std::mutex> guard(queueLock);
        if (endOfStream || spare.empty()) return false;
        slot = std::move(spare.back());
        spare.pop_back();
    }
    bool duplicate = false;
    std::vector<uint8_t> picture;
    const bool decoded = stream->decodeNext(picture, duplicate);
    if (decoded) {
        if (!duplicate) lastPicture = std::move(picture);
        // Copied rather than moved, because a following duplicate packet needs the same picture
        // again.
        slot->pixels = lastPicture;
        slot->index = decodedCount;
        // Computed from the index rather than summed, so rounding errors do not build up: at 25
        // fps, frame 50 is due at 2.0 seconds.
        slot->time = float(decodedCount) / fps;
        ++decodedCount;
    }
    std::lock_guard<std::mutex> guard(queueLock);
    if (decoded) {
        ready.push_back(std::move(slot));
    } else {
        // The unused slot goes back, so the number of slots stays what createClip made.
        spare.push_back(std::move(slot));
        endOfStream = true;
    }
    return true;
}

// Returns the same frame until popFrame or stop takes it back, and null when none is due. The clip
// keeps ownership; after either call the slot may be refilled, so the pointer must not be used any
// more.
VideoFrame* VideoClip::getNextFrame()
{
    std::lock_guard<std::mutex> guard(queueLock);
    if (handedOut) return handedOut.get();
    // Drop the frames a later due frame has overtaken.
    while (ready.size() >= 2 && ready[1]->time <= time) {
        spare.push_back(std::move(ready.front()));
        ready.pop_front();
    }
    if (ready.empty() || ready.front()->time > time) return nullptr;
    handedOut = std::move(ready.front());
    ready.pop_front();
    return handedOut.get();
}

void VideoClip::popFrame()
{
    {
        std::lock_guard<std::mutex> guard(queueLock);
        if (!handedOut) return;
        spare.push_back(std::move(handedOut));
    }
    // Called after `queueLock` is released: a worker holds the manager's lock while it asks
    // needsFrames for `queueLock`, so the reverse order here could deadlock.
    if (owner) owner->notifyWork();
}

bool VideoClip::isEndOfStream() const
{
    std::lock_guard<std::mutex> guard(queueLock);
    return endOfStream;
}

// Locks nothing itself; the caller must hold `queueLock`. Frame times start at 0, so -1 cannot be
// mistaken for one.
float VideoClip::firstReadyFrameTimeLocked() const
{
    if (handedOut) return handedOut->time;
    return ready.empty() ? -1.0f : ready.front()->time;
}

// Returns the clip to its start and lets the workers fill it again from frame 0. A frame handed
// out earlier is taken back too.
void VideoClip::stop()
{
    {
        std::lock_guard<std::mutex> decoding(decodeLock); // waits for a frame being decoded
        std::string error;
        stream->rewind(error);
        std::lock_guard<std::mutex> guard(queueLock);
        if (handedOut) spare.push_back(std::move(handedOut));
        while (!ready.empty()) {
            spare.push_back(std::move(ready.front()));
            ready.pop_front();
        }
        // If the rewind failed there is no usable decoder, so the clip counts as ended and workers
        // leave it alone.
        endOfStream = !error.empty();
        decodedCount = 0;
        time = 0.0f;
        lastPicture.clear();
    }
    if (owner) owner->notifyWork();
}

// ---- manager ----------------------------------------------------------------------------

VideoManager::VideoManager(int workerThreads)
    : logFunction([](const std::string& message) { std::fprintf(stderr, "[video] %s\n", message.c_str()); })
{
    startWorkers(workerThreads);
}

VideoManager::~VideoManager()
{
    // Workers hold plain pointers to clips while decoding, so they must be gone before the clips
    // are destroyed.
    stopWorkers();
    std::lock_guard<std::mutex> guard(lock);
    clips.clear();
}

void VideoManager::setLogFunction(LogFunction function)
{
    std::lock_guard<std::mutex> guard(lock);
    logFunction = std::move(function);
}

// Callers in this code hold `lock`, which keeps setLogFunction from swapping the function
// mid-call. The function must therefore not call back into manager methods that take `lock`.
void VideoManager::log(const std::string& message) const
{
    if (logFunction) logFunction(message);
}

void VideoManager::setWorkerThreadCount(int count)
{
    if (count == int(workers.size())) return;
    stopWorkers();
    startWorkers(count);
}

void VideoManager::startWorkers(int count)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        quitting = false;
    }
    // At least one worker is started, so a count of 0 or less still gives a manager that decodes.
    for (int i = 0; i < std::max(count, 1); ++i) workers.emplace_back([this] { workerLoop(); });
}

void VideoManager::stopWorkers()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        quitting = true;
    }
    wake.notify_all();
    // Joined without holding `lock`, because a worker needs it to see `quitting` and leave its
    // loop. A frame being decoded is finished first.
    for (std::thread& worker : workers) worker.join();
    workers.clear();
}

void VideoManager::notifyWork()
{
    {
        // The empty locked section matters: a worker holds `lock` from its scan of the clips until
        // it waits. Passing through the lock means such a worker is either waiting already, and
        // gets the wake-up, or will scan after the change.
        std::lock_guard<std::mutex> guard(lock);
    }
    wake.notify_all();
}

void VideoManager::workerLoop()
{
    std::unique_lock<std::mutex> guard(lock);
    while (!quitting) {
        VideoClip* chosen = nullptr;
        for (const auto& clip : clips) {
            // try_lock skips a clip that another thread is decoding or stopping, where a blocking
            // lock would stall the manager. `decodeLock` is taken before `lock` is dropped, so
            // destroyClip cannot free the chosen clip in between.
            if (clip->needsFrames() && clip->decodeLock.try_lock()) {
                chosen = clip.get();
                break;
            }
        }
        if (chosen == nullptr) {
            // The time limit also picks up slots that getNextFrame frees by dropping late frames,
            // which sends no wake-up.
            wake.wait_for(guard, std::chrono::milliseconds(100));
            continue;
        }
        guard.unlock();
        chosen->decodeOne();
        // From here on destroyClip may free the clip, so `chosen` must not be touched again.
        chosen->decodeLock.unlock();
        guard.lock();
    }
}

// Returns null after logging the reason on failure. The manager owns the clip; the pointer is good
// until destroyClip or the manager's end. Headers are read and packets counted on the calling
// thread, without `lock`, since no worker can see the clip before it joins `clips`.
VideoClip* VideoManager::createClip(const FileDataSource& source, OutputMode mode, int precachedFrames)
{
    if (!source.isValid()) {
        std::lock_guard<std::mutex> guard(lock);
        log("cannot read " + source.getPath());
        return nullptr;
    }
    if (mode != OutputMode::BGRX) {
        std::lock_guard<std::mutex> guard(lock);
        log("unknown output mode for " + source.getPath());
        return nullptr;
    }
    std::unique_ptr<VideoClip> clip(new VideoClip());
    clip->owner = this;
    clip->stream = std::make_unique<TheoraStream>();
    // The stream reads the clip's own copy of the bytes through the pointer it keeps.
    clip->fileBytes = source.getBytes();
    std::string error;
    if (!clip->stream->open(clip->fileBytes, error)) {
        std::lock_guard<std::mutex> guard(lock);
        log(source.getPath() + ": " + error);
        return nullptr;
    }
    clip->width = clip->stream->pictureWidth();
    clip->height = clip->stream->pictureHeight();
    clip->alpha = clip->stream->alphaMarked();
    clip->fps = clip->stream->fps();
    // In seconds: 250 frames at 25 fps give 10.
    clip->duration = float(clip->stream->frames()) / clip->fps;
    // The slot count limits how many pictures are decoded ahead, and so the memory used; with none
    // the clip could never decode.
    const int slots = std::max(precachedFrames, 1);
    for (int i = 0; i < slots; ++i) clip->spare.push_back(std::make_unique<VideoFrame>());

    VideoClip* result = clip.get();
    {
        std::lock_guard<std::mutex> guard(lock);
        clips.push_back(std::move(clip));
    }
    wake.notify_all();
    return result;
}

// Only the address is compared, so a pointer not in the list is ignored without being followed.
// Once the clip is off the list no worker can choose it.
void VideoManager::destroyClip(VideoClip* clip)
{
    if (clip == nullptr) return;
    std::unique_ptr<VideoClip> owned;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = std::find_if(clips.begin(), clips.end(), [clip](const auto& c) { return c.get() == clip; });
        if (found == clips.end()) return;
        owned = std::move(*found);
        clips.erase(found);
    }
    // A thread may still be decoding a frame of it: wait for that frame.
    std::lock_guard<std::mutex> decoding(owned->decodeLock);
}

size_t VideoManager::getClipCount() const
{
    std::lock_guard<std::mutex> guard(lock);
    return clips.size();
}

void VideoManager::update(float dt)
{
    std::lock_guard<std::mutex> guard(lock);
    // The clock runs on whether or not frames are ready; getNextFrame catches up by skipping.
    for (const auto& clip : clips) clip->time += dt;
}

} // namespace video
