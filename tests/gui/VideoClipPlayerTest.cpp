// The video kit and the clip player over it: the authored intro clip decodes in order, ends,
// rewinds, and closing is safe in every state. Also built under ThreadSanitizer (the kit
// decodes on its own thread): tools/run-thread-tests.sh.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "encode/MediaEncode.h"
#include "gui/widgets/VideoClipPlayer.h"
#include "platform/video/VideoKit.h"
#include "support/SoundTestFiles.h"

namespace {

const char* const kIntro = "GameResources/Video/intro.ogv";
constexpr float kFrameTime = 1.0f / 12.0f;

// The sky colour of each of the intro's six scenes, in order.
const uint8_t kScenes[6][3] = {{32, 64, 200},  {24, 168, 168}, {56, 184, 56},
                               {232, 192, 40}, {224, 88, 40},  {176, 56, 200}};

// Index of the scene whose sky is nearest to the pixel (BGRX) at (x, y); -1 when none is near.
int sceneAt(const uint8_t* frame, int stride, int x, int y)
{
    const uint8_t* p = frame + y * stride + x * 4;
    int best = -1;
    int bestDistance = 40 * 40 * 3;
    for (int s = 0; s < 6; ++s) {
        int dr = p[2] - kScenes[s][0], dg = p[1] - kScenes[s][1], db = p[0] - kScenes[s][2];
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = s;
        }
    }
    return best;
}

// The decoding thread is real: wait (bounded) for a frame that is due.
const uint8_t* fetchWaiting(VideoClipPlayer& player)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const uint8_t* frame = player.fetchFrame()) return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

bool finishesWaiting(VideoClipPlayer& player)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (player.isFinished()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A clip of its own, written to a temporary folder; the player opens it by a path relative to
// the working folder, as it opens the game's clips.
std::string writeClip(const testsupport::TempFolder& folder, const std::string& name, int width, int height,
                      const std::vector<std::string>& comments = {})
{
    std::vector<media::RgbImage> frames;
    for (int i = 0; i < 3; ++i) {
        media::RgbImage frame(width, height);
        frame.fillRect(0, 0, width, height, uint8_t(80 * i), 100, 200);
        frames.push_back(frame);
    }
    const std::string path = folder.write(name, media::encodeTheora(frames, 10, 48, comments));
    return std::filesystem::relative(path).string();
}

TEST(VideoClipPlayerTest, AuthoredIntroDecodesEveryFrameInOrderThenFinishes)
{
    VideoClipPlayer player;
    player.open(kIntro, 1);
    ASSERT_TRUE(player.isOpen());
    EXPECT_EQ(player.getWidth(), 320);
    EXPECT_EQ(player.getHeight(), 176);
    ASSERT_NE(VideoClipPlayer::getKit(), nullptr);

    std::vector<int> scenes;
    const uint8_t* first = fetchWaiting(player);
    ASSERT_NE(first, nullptr);
    scenes.push_back(sceneAt(first, player.getStride(), 8, 8));
    player.releaseFrame();
    // One clock step per frame (a hair longer, against rounding): every frame is due in turn,
    // none is skipped.
    while (scenes.size() < 36) {
        player.update(kFrameTime + 1e-4f);
        const uint8_t* frame = fetchWaiting(player);
        ASSERT_NE(frame, nullptr) << "frame " << scenes.size();
        scenes.push_back(sceneAt(frame, player.getStride(), 8, 8));
        player.releaseFrame();
    }
    for (size_t i = 0; i < scenes.size(); ++i) EXPECT_EQ(scenes[i], int(i / 6)) << "frame " << i;
    EXPECT_TRUE(finishesWaiting(player));
    EXPECT_EQ(player.fetchFrame(), nullptr);

    // Stop rewinds: the clip plays again from its first scene.
    player.stop();
    EXPECT_FALSE(player.isFinished());
    const uint8_t* again = fetchWaiting(player);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(sceneAt(again, player.getStride(), 8, 8), 0);
    player.releaseFrame();

    player.close();
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(VideoClipPlayer::getKit(), nullptr) << "the last clip's close shuts the kit down";
    player.close(); // harmless
    EXPECT_EQ(VideoClipPlayer::getKit(), nullptr);
}

TEST(VideoKitTest, ASlowCallerSkipsToTheFrameThatIsDue)
{
    video::VideoManager kit(1);
    kit.setLogFunction(nullptr);
    video::VideoClip* clip = kit.createClip(video::FileDataSource(kIntro), video::OutputMode::BGRX, 16);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->getDuration(), 3.0f, 1e-4f);
    // Let the thread fill the whole queue first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(clip->queueMutex());
            if (clip->readyFrameCountLocked() == 16) break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A second late: the frames before the one at 1.0 s are dropped, not shown late.
    kit.update(1.0f + 0.001f);
    video::VideoFrame* frame = clip->getNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->index, 12u);
    EXPECT_EQ(sceneAt(frame->pixels.data(), clip->getWidth() * 4, 8, 8), 2);
    clip->popFrame();
    EXPECT_EQ(clip->getNextFrame(), nullptr) << "the next frame is due at 13/12 s";
    clip->popFrame(); // nothing held: harmless
    kit.destroyClip(clip);
}

TEST(VideoClipPlayerTest, MissingOrForeignFilesLeaveThePlayerClosed)
{
    testsupport::TempFolder folder;
    const std::string notVideo =
        std::filesystem::relative(folder.write("noise.ogv", testsupport::pattern(5000))).string();
    for (const std::string& path : {std::string("GameResources/Video/no_such_clip.ogv"), notVideo}) {
        VideoClipPlayer player;
        player.open(path, 1);
        EXPECT_FALSE(player.isOpen()) << path;
        EXPECT_EQ(player.getWidth(), 0);
        EXPECT_EQ(player.fetchFrame(), nullptr);
        EXPECT_FALSE(player.isFinished());
        player.releaseFrame();
        player.stop();
        player.close();
        player.close();
        EXPECT_EQ(VideoClipPlayer::getKit(), nullptr) << path;
    }
}

TEST(VideoClipPlayerTest, AClipWithAnAlphaPictureReportsHalfItsStoredWidth)
{
    testsupport::TempFolder folder;
    struct Case {
        const char* name;
        int storedWidth;
        std::vector<std::string> comments;
        int width;
    };
    const Case cases[] = {
        {"plain.ogv", 64, {}, 64}, {"alpha.ogv", 64, {"ALPHA=1"}, 32}, {"odd.ogv", 50, {"ALPHA=1"}, 25}};
    for (const Case& c : cases) {
        VideoClipPlayer player;
        player.open(writeClip(folder, c.name, c.storedWidth, 24, c.comments), 1);
        ASSERT_TRUE(player.isOpen()) << c.name;
        EXPECT_EQ(player.getWidth(), c.width) << c.name;
        EXPECT_EQ(player.getHeight(), 24) << c.name;
        EXPECT_EQ(player.getStride(), c.storedWidth * 4) << c.name;
    }
}

TEST(VideoClipPlayerTest, TwoPlayersShareTheKitUntilTheLastCloses)
{
    VideoClipPlayer first;
    VideoClipPlayer second;
    first.open(kIntro, 1);
    second.open(kIntro, 1);
    ASSERT_TRUE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    first.close();
    EXPECT_TRUE(second.isOpen()) << "closing one clip leaves the other playing";
    ASSERT_NE(fetchWaiting(second), nullptr);
    second.releaseFrame();
    second.close();
    EXPECT_EQ(VideoClipPlayer::getKit(), nullptr);
}

TEST(VideoKitTest, StopAndDestroyWhileTheThreadDecodes)
{
    // Stops and destroys race the decoding thread on purpose; ThreadSanitizer watches.
    video::VideoManager kit(2);
    kit.setLogFunction(nullptr);
    for (int round = 0; round < 20; ++round) {
        video::VideoClip* clip = kit.createClip(video::FileDataSource(kIntro), video::OutputMode::BGRX, 4);
        ASSERT_NE(clip, nullptr);
        for (int i = 0; i < round % 5; ++i) {
            kit.update(kFrameTime);
            if (clip->getNextFrame() != nullptr) clip->popFrame();
        }
        if (round % 2 == 0) clip->stop();
        kit.destroyClip(clip);
    }
    EXPECT_EQ(kit.getClipCount(), 0u);
}

} // namespace
