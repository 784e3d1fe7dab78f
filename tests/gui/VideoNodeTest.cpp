// The video node: skipping by touch, playing to the end, and a clip that cannot be opened.
#include <chrono>
#include <thread>

#include "GuiFixture.h"
#include "gui/Audio.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/audio/StreamedSound.h"
#include "gui/widgets/VideoNode.h"
#include "pictures/DataTexture.h"

using cocos2d::Vec2;

namespace {

// Two tests put a VideoNode over an open scene through addVideo, drive it with taps or frames, and
// read the outcome from reports, which the node's finish callback fills. A listener behind the
// video counts the touches that get past it, so a swallowed touch can be told from one the video
// let through. The last test calls the factory directly, because there the node must not come into
// being.
const char* const kIntro = "GameResources/Video/intro.ogv";
const char* const kSoundtrack = "GameResources/Music/m_intro.ogg";

class VideoNodeTest : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        linkGameResources();
        scene = openScene();
        // Something behind the video that counts the touches reaching it.
        behind = cocos2d::EventListenerTouchOneByOne::create();
        behind->onTouchBegan = [this](cocos2d::Touch*, cocos2d::Event*) {
            ++touchesBehind;
            return true;
        };
        // In cocos2d-x a positive fixed priority is served after the scene-graph listeners. A
        // negative one would count touches before any node had the chance to swallow them.
        director->getEventDispatcher()->addEventListenerWithFixedPriority(behind, 10);
    }
    void TearDown() override
    {
        // A fixed-priority listener belongs to no node, so nothing removes it with the scene; left
        // in place, its lambda would go on using this fixture after the test.
        director->getEventDispatcher()->removeEventListener(behind);
        GuiFixture::TearDown();
    }

    // A video of 400 x 220 points with its lower-left corner at (100, 100).
    VideoNode* addVideo()
    {
        VideoNode* video = VideoNode::create(kIntro, kSoundtrack);
        if (video == nullptr) return nullptr;
        video->setPosition(Vec2(100, 100));
        video->fitToSize(400, 220);
        video->setOnFinished([this](bool skipped) { reports.push_back(skipped); });
        scene->addChild(video, 100);
        return video;
    }

    guitest::TestScene* scene = nullptr;
    cocos2d::EventListenerTouchOneByOne* behind = nullptr;
    int touchesBehind = 0;
    // One entry per finish callback, true for a skip and false for the natural end. Being a list
    // and not a flag, it also shows a callback that fires twice.
    std::vector<bool> reports;
};

TEST_F(VideoNodeTest, TouchesInsideSkipOnlyWhenSkippableAndOutsideDoNothing)
{
    struct Case {
        const char* name;
        bool skippable;
        Vec2 at;
        std::vector<bool> reports;
        int touchesBehind;
    };
    // The video covers x 100 to 500 and y 100 to 320, so (300, 200) lies inside and (700, 500)
    // outside. The middle row expects no report and no touch behind: a video that can't be skipped
    // still claims the touch.
    const Case cases[] = {
        {"inside, skippable", true, Vec2(300, 200), {true}, 0},
        {"inside, not skippable", false, Vec2(300, 200), {}, 0},
        {"outside, skippable", true, Vec2(700, 500), {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        touchesBehind = 0;
        VideoNode* video = addVideo();
        ASSERT_NE(video, nullptr);
        video->setSkippable(c.skippable);
        ASSERT_NE(video->getSoundtrack(), nullptr);
        EXPECT_TRUE(video->getSoundtrack()->isPlaying());
        tapAt(c.at);
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(touchesBehind, c.touchesBehind) << "a claimed touch is swallowed";
        EXPECT_EQ(video->getSoundtrack() == nullptr, !c.reports.empty()) << "a skip stops the soundtrack";
        tapAt(c.at); // a second touch never reports again
        EXPECT_EQ(reports, c.reports);
        // The next row adds its own video at the same place, so this one has to leave the scene
        // first.
        video->removeFromParent();
        step();
    }
}

TEST_F(VideoNodeTest, PlaysToTheEndShowingTheClipsColoursThenReportsOnce)
{
    VideoNode* video = addVideo();
    ASSERT_NE(video, nullptr);
    qz::tools::StreamedSound* soundtrack = video->getSoundtrack();
    ASSERT_NE(soundtrack, nullptr);
    EXPECT_EQ(soundtrack->getCategory(), "music");
    EXPECT_EQ(soundtrack->getFile(), kSoundtrack);
    const DataTexture* picture = video->getFrameTexture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->at(8, picture->getHeight() - 9), DataTexture::rgba(0, 0, 0, 255)) << "black before a frame";

    // Frames of 1/60 s; the decoding thread is real, so give it a moment between frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A clip that never ends runs into the 20 s limit with reports still empty, and the comparison
    // after the loop then fails instead of the test hanging.
    while (reports.empty() && std::chrono::steady_clock::now() < deadline) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(video->getSoundtrack(), nullptr);
    // The last scene's purple sky, with red taken from the frame's third byte.
    const uint32_t corner = picture->at(8, picture->getHeight() - 9);
    EXPECT_NEAR(int(corner & 0xFF), 176, 12);
    EXPECT_NEAR(int((corner >> 8) & 0xFF), 56, 12);
    EXPECT_NEAR(int((corner >> 16) & 0xFF), 200, 12);
    // Five more frames give a node that reports on each frame after its end time to push the count
    // past one.
    step(5);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(VideoNodeTest, AClipThatCannotOpenGivesNoNodeAndNoSound)
{
    const std::string soundName = "GameResources/Music/m_intro_for_a_missing_clip.ogg";
    EXPECT_EQ(VideoNode::create("GameResources/Video/missing.ogv", soundName), nullptr);
    // The name is used by no other test here, so a sound found under it could only come from the
    // failed create.
    EXPECT_EQ(audio::engine().getSound(soundName), nullptr);
}

} // namespace
