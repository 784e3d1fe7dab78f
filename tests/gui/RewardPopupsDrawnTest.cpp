// The reward popup and the level-up drawn off-screen (EGL) over a test scene: the reward's icon
// and the level star show their own colours on the panel and the dim; the level-up that follows
// a collected mission stands on its own ground over the mission tracker's rows. Pictures are
// saved under build/screenshots/RewardPopupsDrawn/. Skips without an off-screen GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DrawnGuiFixture.h"
#include "GuiFixture.h"
#include "app/GameProfileHost.h"
#include "foundation/Localization.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/dialogs/LevelUp.h"
#include "gui/quests/MissionTrackerPopup.h"
#include "progress/Mission.h"
#include "progress/MissionTracking.h"
#include "platform/RenderFixture.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
#include "progress/ProfileManager.h"
#include "renderer/DrawingSetup.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "support/TempStorage.h"
#include "support/WindowPicture.h"

using namespace cocos2d;

namespace {

// Draws popups into an off-screen window and judges them by the colours read back from its
// framebuffer. Each test pushes a popup on the test scene's stack, steps the director until it has
// settled, draws one frame and then samples it; a sample taken earlier would catch the enter
// transition. The derived fixture puts the game's mission files and a MissionTracking behind the
// profile host, so that clicks lead from the tracker through the reward to the level-up, and
// compares two whole frames instead of single points.
struct Pixel {
    int r, g, b;
};

class RewardPopupsDrawn : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from this function only, so a derived SetUp has to ask IsSkipped()
        // itself.
        if (!openWindow("reward popups")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        useGuiResources(true);
        profile = Profile::createDefault();
        ProfileManager::getInstance().setCurrentProfile(profile);
        scene = guitest::TestScene::create(nullptr);
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        director->stepFrame(1.0f / 60.0f);
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp; without a view there is no window to close and
        // no profile to take back.
        if (!view) return;
        closeWindow();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        storage.reset();
    }

    void drawFrame() { render_test::drawScene(director, scene); }

    // The node's local point is converted to world space, cut to whole numbers and used directly
    // as a window pixel. The fourth byte, alpha, is dropped.
    Pixel pixelAt(Node* node, Vec2 local)
    {
        const Vec2 at = node->convertToWorldSpace(local);
        // Drawing may leave another framebuffer bound for reading; the picture to sample is in the
        // window's own.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        const std::vector<uint8_t> p = gl::readPixels(int(at.x), int(at.y), 1, 1);
        return {p[0], p[1], p[2]};
    }

    void saveScreenshot(const std::string& name) { DrawnGuiTest::saveScreenshot("RewardPopupsDrawn", name); }

    std::shared_ptr<Profile> profile;
    guitest::TestScene* scene = nullptr;
};

TEST_F(RewardPopupsDrawn, TheRewardsIconsStandOutOnThePanel)
{
    GenericPopup4* popup = GenericPopup4::create();
    ASSERT_NE(popup, nullptr);
    popup->setDoubleReward(Reward("mana", 250.0f), Reward("karma", 3.0f),
                           Localization::getInstance().get("Generic/CollectedMissionTitle"),
                           Localization::getInstance().get("Generic/CollectedMissionDescription"),
                           Localization::getInstance().get("Generic/CollectedMissionDismiss"));
    scene->getPopupStack().push(popup);
    // 120 frames of 1/60 s are two seconds, time for the popup to finish appearing.
    director->stepFrames(120, 1.0f / 60.0f);
    drawFrame();
    saveScreenshot("reward");

    Node* panel = popup->getControl("center/MainPanel");
    ASSERT_NE(panel, nullptr);
    // A bare spot of the panel. Its colour is checked first, since the icons below are measured
    // against it.
    const Pixel face = pixelAt(panel, Vec2(30, 120));
    EXPECT_NEAR(face.r, 38, 10);
    EXPECT_NEAR(face.g, 70, 10);
    EXPECT_NEAR(face.b, 140, 10);
    for (const char* icon : {"RewardA/ContainerIcon/Mana", "RewardB/ContainerIcon/Karma"}) {
        Node* node = popup->getControl(std::string("center/MainPanel/CaseDobleReward/Container/") + icon);
        ASSERT_NE(node, nullptr) << icon;
        const Pixel p = pixelAt(node, Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
        // The differences of the three channels are added up. Against a face of (38, 70, 140) an
        // icon pixel of (58, 90, 160) gives 20 + 20 + 20 = 60 and still fails.
        EXPECT_GT(std::abs(p.r - face.r) + std::abs(p.g - face.g) + std::abs(p.b - face.b), 60) << icon;
    }
}

TEST_F(RewardPopupsDrawn, TheLevelStarShinesOverTheDimmedScene)
{
    // The level-up shows one more than the profile's level, so this draws a 3 on the star.
    profile->setLevel(2);
    LevelUp* popup = LevelUp::create();
    ASSERT_NE(popup, nullptr);
    scene->getPopupStack().push(popup);
    // About 1.7 seconds: past the enter transition, but short of the three seconds after which the
    // level-up closes by itself.
    director->stepFrames(100, 1.0f / 60.0f);
    drawFrame();
    saveScreenshot("levelup");

    Node* star = popup->getControl("center/LevelUp/Star");
    ASSERT_NE(star, nullptr);
    // Left of the number, inside the star: gold.
    const Pixel gold = pixelAt(star, Vec2(22, 33));
    // Gold means strong red and green with weak blue; a white or grey pixel would fail on the blue
    // limit.
    EXPECT_GT(gold.r, 180);
    EXPECT_GT(gold.g, 140);
    EXPECT_LT(gold.b, 110);
    // A corner of the screen lies under the dim.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
    const std::vector<uint8_t> corner = gl::readPixels(10, 10, 1, 1);
    // The three channels together stay under 210, an average below 70 each.
    EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 70);
}

// The game's missions and level table behind the game's profile host: opening the tracker
// completes its first mission ("Open the mission list"), which is the one still missing for the
// next level.
class LevelUpOverTheTrackerDrawn : public RewardPopupsDrawn {
protected:
    void SetUp() override
    {
        RewardPopupsDrawn::SetUp();
        // The base's skip ended only its own SetUp; going on would use a window and scene that
        // were not set up.
        if (IsSkipped()) return;
        for (const auto& entry : std::filesystem::directory_iterator(repository + "/GameResources/Missions"))
            storage->writeStorageFile("Missions/" + entry.path().filename().string(),
                                      testsupport::TempStorage::readAll(entry.path().string()));
        storage->writeStorageFile(
            MissionTracking::LEVEL_TABLE_PATH,
            testsupport::TempStorage::readAll(repository + "/" + MissionTracking::LEVEL_TABLE_PATH));
        // Remembered before the swap. It also tells TearDown whether a swap took place, as it
        // stays null after a skip.
        previousHost = &ProfileHost::get();
        ProfileHost::set(&host);
        tracker = std::make_unique<MissionTracking>();
        // Comes last, because it loads the mission files and needs the copies made above to be in
        // storage.
        tracker->reloadMissions();
    }
    void TearDown() override
    {
        // The host is a member of this fixture and must not stay installed once the fixture is
        // destroyed.
        if (previousHost != nullptr) ProfileHost::set(previousHost);
        RewardPopupsDrawn::TearDown();
        // Freed after the base has closed the window, so the tracker popup on the scene does not
        // outlive the missions it lists.
        tracker.reset();
    }

    // The box of a node in window pixels.
    Rect windowBox(Node* node)
    {
        // Both corners are converted and then put in order, so a mirrored node still gets a box of
        // positive size: corners (300, 200) and (100, 260) give x 100, y 200, width 200, height
        // 60.
        const Size size = node->getContentSize();
        const Vec2 a = node->convertToWorldSpace(Vec2::ZERO);
        const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }

    class TrackerHost : public GameProfileHost {
    public:
        explicit TrackerHost(LevelUpOverTheTrackerDrawn& test) : test(test) {}
        // Looked up at each call, so the host can be built before SetUp creates the tracker; until
        // then it returns null.
        MissionTracking* getMissionTracking() const override { return test.tracker.get(); }

    private:
        LevelUpOverTheTrackerDrawn& test;
    };

    TrackerHost host{*this};
    ProfileHost* previousHost = nullptr;
    std::unique_ptr<MissionTracking> tracker;
};

// The player collects the mission that completes the level, closes its reward and meets the
// level-up over the fresh tracker: drawn with the tracker under it and again with the tracker
// hidden (no frame between), the level-up's star, rays and texts show the same pixels, so no
// mission row crosses them.
TEST_F(LevelUpOverTheTrackerDrawn, TheLevelUpsStarAndTextsHideTheMissionRowsBelowThem)
{
    // There has to be a further level in the table for the collected mission to lead to.
    ASSERT_GT(tracker->getLevelCount(), 1u) << "the game's level table";
    // With one mission missing, the single collection below completes the level.
    profile->setMissionsToNextLevel(1);
    MissionTrackerPopup* first = MissionTrackerPopup::create();
    ASSERT_NE(first, nullptr);
    scene->getPopupStack().push(first);
    director->stepFrames(20, 1.0f / 60.0f);
    Node* collect = nullptr;
    for (Node* item : first->getItems()) {
        Node* button = item->getChildByName("ContainerMission")->getChildByName("ButtonCollect");
        // The loop does not stop at the first hit; if several missions can be collected, the last
        // one in the list is clicked.
        if (button != nullptr && button->isVisible()) collect = button;
    }
    ASSERT_NE(collect, nullptr) << "opening the tracker completes its first mission";
    clickNode(collect, 30);
    auto* reward = dynamic_cast<GenericPopup4*>(scene->getPopupStack().getTop());
    ASSERT_NE(reward, nullptr) << "the collected mission shows its reward";
    clickNode(reward->getControl("center/MainPanel/CaseSingleReward/ButtonA"), 60);
    auto* levelUp = dynamic_cast<LevelUp*>(scene->getPopupStack().getTop());
    ASSERT_NE(levelUp, nullptr) << "the reward of the level's last mission is followed by the level-up";
    EXPECT_EQ(profile->getLevel(), 1);
    // Taken from the stack again instead of reusing `first`, which may be gone after the
    // collection.
    auto* tracking = dynamic_cast<MissionTrackerPopup*>(scene->getPopupStack().getPrevious());
    ASSERT_NE(tracking, nullptr) << "the fresh tracker lies under the level-up";
    ASSERT_GE(tracking->getItems().size(), 3u) << "the game's missions fill the tracker";

    drawFrame();
    saveScreenshot("level-up-over-the-mission-tracker");
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
    const std::vector<uint8_t> overTheRows = gl::readPixels(0, 0, kWidth, kHeight);
    // The director is not stepped before the second drawing, so animated parts such as the rays
    // stand at the same moment in both pictures.
    tracking->setVisible(false);
    drawFrame();
    const std::vector<uint8_t> alone = gl::readPixels(0, 0, kWidth, kHeight);
    tracking->setVisible(true);

    for (const char* part : {"Rays", "Star", "LabelTitle", "Anchor/LabelLevelValue", "LabelInfo"}) {
        SCOPED_TRACE(part);
        Node* node = levelUp->getControl(std::string("center/LevelUp/") + part);
        ASSERT_NE(node, nullptr);
        const Rect box = windowBox(node);
        // Guards the comparison: a part with no row beneath it would show equal pixels in both
        // pictures and prove nothing.
        bool overARow = false;
        for (Node* item : tracking->getItems()) overARow = overARow || box.intersectsRect(windowBox(item));
        EXPECT_TRUE(overARow) << "the part lies where the tracker lists its missions";
        int crossed = 0;
        // The box is cut to the window, since a part may reach past its edge and the index below
        // would then leave the buffers.
        for (int y = std::max(0, int(box.getMinY())); y < std::min(kHeight, int(box.getMaxY())); ++y)
            for (int x = std::max(0, int(box.getMinX())); x < std::min(kWidth, int(box.getMaxX())); ++x) {
                // Four bytes a pixel, row after row: pixel x 5 of row 2 starts at byte (2 * kWidth
                // + 5) * 4.
                const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
                const int d = std::abs(overTheRows[i] - alone[i]) + std::abs(overTheRows[i + 1] - alone[i + 1]) +
                              std::abs(overTheRows[i + 2] - alone[i + 2]);
                // Allows for rounding: one step in each channel adds up to 3 and passes, a sum of
                // 4 counts as crossed.
                if (d > 3) ++crossed;
            }
        EXPECT_EQ(crossed, 0) << "pixels of the mission rows show through";
    }
}

} // namespace
