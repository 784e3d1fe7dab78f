/*
 * Reads a sprite sheet's bytes into frames and a bottom-up, premultiplied picture, then answers
 * look-ups by frame name. Both loaders empty the sheet, remember the path and pass a byte source
 * to load, which reads in file order: header, frame records, picture size, pixels. Counts and
 * sizes are checked against the bytes left before memory is reserved for them. The frame list owns
 * the records, while the name map and the frames' texture fields borrow pointers, so clearing or
 * reloading ends the life of whatever getFrame handed out.
 */
#include "pictures/PFG.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "foundation/FileIO.h"
#include "foundation/Log.h"
#include "pictures/DataTexture.h"

namespace {

constexpr int32_t kFlagPremultiplied = 1;
constexpr int32_t kFlagRunLength = 2;
constexpr int32_t kBytesPerPixel = 4;
constexpr int32_t kBytesPerRun = 5;
constexpr int32_t kLongestRun = 255;

int32_t saturate(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

uint8_t readByte(FileIO& file)
{
    return static_cast<uint8_t>(file.readChar());
}

// Keeps a frame's rectangle (y from the top) inside a picture of w × h texels.
void clipToPicture(PFGFrame& frame, int32_t w, int32_t h)
{
    const int64_t left = std::clamp<int64_t>(frame.x, 0, w);
    const int64_t top = std::clamp<int64_t>(frame.y, 0, h);
    // The sum is taken in 64 bits because x and width come straight from the file and could
    // overflow. In a picture 64 wide, x -10 with width 30 becomes x 0 with width 20; x 70 becomes
    // 64 with width 0.
    const int64_t right = std::clamp<int64_t>(int64_t(frame.x) + std::max(frame.width, 0), left, w);
    const int64_t bottom = std::clamp<int64_t>(int64_t(frame.y) + std::max(frame.height, 0), top, h);
    frame.x = int32_t(left);
    frame.y = int32_t(top);
    frame.width = int32_t(right - left);
    frame.height = int32_t(bottom - top);
}

} // namespace

PFG::PFG() = default;

PFG::~PFG()
{
    clear();
}

void PFG::clear()
{
    // The borrowed pointers go before the frames they point at, and the frames before the texture
    // they refer to.
    framesByName.clear();
    frames.clear();
    texture.reset();
    path.clear();
}

bool PFG::loadFromFile(const std::string& filePath)
{
    clear();
    partialAlpha = false;
    path = filePath;
    std::unique_ptr<FileIO> file = FileIO::createFromBundle(filePath);
    if (file == nullptr) {
        qz::tools::log("[PFG::loadFromFile] Failed to load PFG from file %s", filePath.c_str());
        return false;
    }
    return load(*file);
}

bool PFG::loadFromData(std::string bytes, const std::string& filePath)
{
    clear();
    partialAlpha = false;
    path = filePath;
    std::unique_ptr<FileIO> file = FileIO::createFromData(std::move(bytes));
    if (file == nullptr) {
        qz::tools::log("[PFG::loadFromFile] Failed to load PFG from file %s", filePath.c_str());
        return false;
    }
    return load(*file);
}

bool PFG::load(FileIO& file)
{
    // A copy, because refuse calls clear, which empties path; a refused sheet still remembers
    // which file it came from.
    const std::string loadedPath = path;
    auto refuse = [&]() {
        clear();
        path = loadedPath;
        return false;
    };
    auto truncated = [&]() {
        qz::tools::log("[PFG::loadFromFile] PFG file %s is truncated", loadedPath.c_str());
        return refuse();
    };

    if (file.getRemaining() < 3 * 4) {
        return truncated();
    }
    const int32_t version = file.readInt();
    if (version >= 3) {
        qz::tools::log("[PFG::loadFromFile] PFG version (%d) not supported?", version);
        return refuse();
    }
    const int32_t flags = file.readInt();
    const int32_t frameCount = file.readInt();
    const bool withOffsets = version == 2;
    // The smallest frame record: an empty name and the rectangle (and the offsets), followed
    // at least by the picture size; a count the bytes cannot hold is no real count.
    const int64_t smallestRecord = 1 + 4 * 4 + (withOffsets ? 2 * 4 : 0);
    const int64_t roomForFrames = int64_t(file.getRemaining()) - 2 * 4;
    // A count of 1 has no records, so the room test is skipped for it. Otherwise 100 frames of
    // version 2 need at least 100 x 25 = 2500 bytes in front of the picture size.
    if (frameCount <= 0 || (frameCount > 1 && int64_t(frameCount) * smallestRecord > roomForFrames)) {
        qz::tools::log("[PFG::loadFromFile] PFG framecount (%d) is invalid or not supported", frameCount);
        return refuse();
    }

    if (frameCount > 1) {
        frames.reserve(size_t(frameCount));
        for (int32_t i = 0; i < frameCount; ++i) {
            const int32_t before = file.getPosition();
            std::string name = file.readString();
            // Even an empty name uses up its terminator, so an unmoved position means that no name
            // was read. The terminator is behind us by now, hence the record size less 1.
            if (file.getPosition() == before || file.getRemaining() < smallestRecord - 1) {
                return truncated();
            }
            auto frame = std::make_unique<PFGFrame>();
            frame->name = std::move(name);
            frame->x = file.readInt();
            frame->y = file.readInt();
            frame->width = file.readInt();
            frame->height = file.readInt();
            if (withOffsets) {
                frame->offsetX = file.readInt();
                frame->offsetY = file.readInt();
            }
            frames.push_back(std::move(frame));
        }
    }

    if (file.getRemaining() < 2 * 4) {
        return truncated();
    }
    const int32_t width = file.readInt();
    const int32_t height = file.readInt();
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) {
        qz::tools::log("[PFG::loadFromFile] PFG picture size (%d x %d) is invalid or not supported", width, height);
        return refuse();
    }
    const int64_t pixelCount = int64_t(width) * height;
    const bool runLength = (flags & kFlagRunLength) != 0;
    // Refused before the picture is allocated: the bytes left cannot give every pixel.
    const int64_t remaining = file.getRemaining();
    // A run record takes 5 bytes and gives at most 255 pixels: a 100 x 100 picture needs at least
    // 40 records, or 200 bytes. Passing this does not prove the data complete, as runs may be
    // shorter, so the pixel loop tests again.
    if (runLength ? (remaining / kBytesPerRun) * kLongestRun < pixelCount : remaining < pixelCount * kBytesPerPixel) {
        return truncated();
    }
    // MAX_SIDE is below the data texture's own limit, so the size is not cut and each pixel has a
    // texel.
    texture = DataTexture::create(width, height);

    if (frameCount == 1) {
        auto whole = std::make_unique<PFGFrame>();
        whole->width = width;
        whole->height = height;
        frames.push_back(std::move(whole));
    }
    for (auto& frame : frames) {
        // Clipping works with y from the top, so it must come before the flip. In a picture 100
        // high, a frame at y 10 with height 20 ends up at y 100 - 10 - 20 = 70.
        clipToPicture(*frame, width, height);
        frame->texture = texture.get();
        frame->y = height - frame->y - frame->height;
        // The anchor is flipped within the clipped height: 5 from the top of 20 becomes 15 from
        // the bottom. An offset of any size may come from the file, so the difference is capped to
        // 32 bits.
        frame->offsetY = saturate(int64_t(frame->height) - frame->offsetY);
        // When two frames share a name the later one takes the map entry; the earlier stays
        // reachable through the list alone.
        framesByName[StringHash(frame->name)] = frame.get();
    }

    // Pixel i of the file is texel (i mod width, height - 1 - i div width): bottom row first.
    int64_t written = 0;
    auto put = [&](uint32_t color, int64_t count) {
        for (int64_t k = 0; k < count; ++k, ++written) {
            // In a picture 4 wide and 3 high, pixel 5 lands on texel (1, 1).
            const int32_t x = int32_t(written % width);
            const int32_t y = height - 1 - int32_t(written / width);
            texture->at(x, y) = color;
        }
    };
    while (written < pixelCount) {
        int64_t count = 1;
        if (runLength) {
            if (file.getRemaining() < kBytesPerRun) {
                return truncated();
            }
            // The last run is cut so that it cannot write past the picture. A run of 0 writes
            // nothing but still uses up 5 bytes, so the loop ends even on a file full of them.
            count = std::min<int64_t>(readByte(file), pixelCount - written);
        } else if (file.getRemaining() < kBytesPerPixel) {
            return truncated();
        }
        // Separate statements fix the order of the reads; as arguments of one call they could be
        // evaluated in any order.
        const uint8_t r = readByte(file);
        const uint8_t g = readByte(file);
        const uint8_t b = readByte(file);
        const uint8_t a = readByte(file);
        // The colour of an empty run reaches no texel and must not count.
        if (count > 0 && a != 0 && a != 255) {
            partialAlpha = true;
        }
        put(DataTexture::rgba(r, g, b, a), count);
    }

    if ((flags & kFlagPremultiplied) == 0) {
        texture->premultiplyAlpha();
    }
    // Writing through at() does not mark the texture, so the mark is set here.
    texture->setDirty(true);
    return true;
}

bool PFG::hasFrame(const StringHash& name) const
{
    return framesByName.find(name) != framesByName.end();
}

const PFGFrame* PFG::getFrame(const StringHash& name) const
{
    const auto found = framesByName.find(name);
    if (found != framesByName.end()) {
        return found->second;
    }
    std::printf("Frame \"%s\" not found!\n", name.c_str());
    std::printf("Existing frames:\n");
    for (const auto& frame : frames) {
        std::printf("%s\n", frame->name.c_str());
    }
    return nullptr;
}

int32_t PFG::lastFrameIndex(const std::string& prefix) const
{
    // Counting stops at the first gap: with run0, run1 and run3 the result is 1. The probe uses
    // hasFrame because getFrame would print the whole list at the miss that ends the loop.
    int32_t last = -1;
    while (hasFrame(StringHash(prefix + std::to_string(last + 1)))) {
        ++last;
    }
    return last;
}
