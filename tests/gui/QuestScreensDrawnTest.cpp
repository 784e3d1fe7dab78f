// The quests screen offline and the victory popup of worlds drawn off-screen (EGL) over a test
// scene; pictures under build/screenshots/play-flow/. Skips without an off-screen GL context.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DrawnGuiFixture.h"
#include "GuiFixture.h"
#include "gui/online/WorldDetailScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/quests/DailyQuestsScreen.h"
#include "gui/quests/VictoryScreen.h"
#include "online/OnlineManager.h"
#include "platform/RenderFixture.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "story/StoryCampaign.h"

using namespace cocos2d;

namespace {

// One colour read back from the window, 0 to 255 a channel, widened from bytes to int; alpha is
// dropped.
struct QuestPixel {
    int r, g, b;
};

// Each test builds a popup, hands it to show(), which leaves a finished picture in the
// framebuffer, and then judges that picture by pixelAt() or frame(). The window, director and
// storage come from the base fixture; the profile and the rewards settings are set anew before
// each test.
class QuestScreensDrawn : public guitest::DrawnGuiTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, so nothing below runs without a window and
        // profile and scene stay null.
        if (!openWindow("quests")) GTEST_SKIP() << "no off-screen GL context on this machine: " << whyNot;
        useGuiResources(true);
        profile = Profile::createDefault();
        for (const char* flag :
             {"FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE", "FLAG_FTUE_MAIN_MENU_WORLD_DONE"})
            profile->getFlags().setBool(flag, true);
        ProfileManager::getInstance().setCurrentProfile(profile);
        // The file has to be written before loadRewardsSettings() is called. Its "medium" entry is
        // the one that victoryOverWorld() asks for with its difficulty.
        storage->writeBundleFile("GameResources/Config/rewards.json", R"({"score_cap_default": 100000,
            "score_cap_notRated": 100000, "play_only": {"base_score": 30, "medium": {"mana_steam": 40,
            "cups": 2, "score_bonus": 2}}})");
        OnlineManager::getInstance()->loadRewardsSettings();
        scene = guitest::TestScene::create(nullptr);
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        director->stepFrame(1.0f / 60.0f);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp has skipped; without a view there is nothing
        // to undo.
        if (!view) return;
        closeWindow();
        // OnlineManager and ProfileManager are singletons that outlive the test, so the rewards
        // are reloaded from an empty object and the profile is taken out again, or later tests in
        // the same process would start with them.
        storage->writeBundleFile("GameResources/Config/rewards.json", "{}");
        OnlineManager::getInstance()->loadRewardsSettings();
        ProfileManager::getInstance().setCurrentProfile(nullptr);
        // Last, because the write of the rewards file above still goes through storage.
        storage.reset();
    }

    // Reads the window pixel under a point given in the node's own coordinates, y counted upwards.
    // World coordinates serve directly as window pixels, cut to whole numbers: (20.7, 35.2) reads
    // pixel (20, 35). It draws nothing, so it sees whatever was drawn last; call show() or frame()
    // first.
    QuestPixel pixelAt(Node* node, Vec2 local)
    {
        const Vec2 at = node->convertToWorldSpace(local);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        const std::vector<uint8_t> p = gl::readPixels(int(at.x), int(at.y), 1, 1);
        return {p[0], p[1], p[2]};
    }
    void show(BasePopup* popup, const std::string& name)
    {
        scene->getPopupStack().push(popup);
        // 90 frames of 1/60 s are one and a half seconds of game time, so the popup is pictured
        // after its opening and not in the middle of it.
        director->stepFrames(90, 1.0f / 60.0f);
        render_test::drawScene(director, scene);
        saveScreenshot("play-flow", name);
    }

    // The window image; rows from the bottom, four bytes a pixel.
    std::vector<uint8_t> frame()
    {
        render_test::drawScene(director, scene);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gl::defaultFramebuffer());
        return gl::readPixels(0, 0, kWidth, kHeight);
    }
    // Counts the pixels whose red, green and blue differences add up to more than 24; alpha is
    // ignored. Differences of 8, 8 and 8 make 24 and do not count, 9, 8 and 8 make 25 and do.
    static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        int count = 0;
        // Written as i + 3 < size because size() - 3 would wrap round to a huge number for an
        // empty image. The shorter image ends the loop.
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            count += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24;
        return count;
    }
    // A victory popup already filled for a medium world that the player does not own. Returns null
    // if the popup cannot be created, so callers assert on it before show().
    VictoryScreen* victoryOverWorld()
    {
        VictoryScreen::Facts facts;
        facts.level.world.setId("drawn-world");
        facts.level.world.setDifficulty("medium");
        facts.level.campaignKind = StoryCampaign::SINGLE_WORLD;
        facts.owned = false;
        VictoryScreen* screen = VictoryScreen::create();
        if (screen != nullptr) screen->fill(facts);
        return screen;
    }

    std::shared_ptr<Profile> profile;
    guitest::TestScene* scene = nullptr;
};

TEST_F(QuestScreensDrawn, OfflineTheQuestsScreenSaysTheConnectionIsLost)
{
    // No service here: the three requests stay unanswered and the message replaces the slots.
    DailyQuestsScreen* screen = DailyQuestsScreen::create(1);
    ASSERT_NE(screen, nullptr);
    show(screen, "quests-offline");
    ASSERT_TRUE(screen->isMessageShown());
    Node* label = screen->getControl("center/MainPanel/Container/Empty/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    // The panel's blue around the message, and the message's light letters over its two lines.
    Node* panel = screen->getControl("center/MainPanel");
    const QuestPixel blue = pixelAt(panel, Vec2(20, 20));
    EXPECT_GT(blue.b, blue.r + 60);
    int light = 0;
    const Size size = label->getContentSize();
    // Samples every third pixel both ways over the label's box: a box of 90 by 30 gives 30 * 10 =
    // 300 samples, of which more than 10 must be light.
    for (int y = 0; y < int(size.height); y += 3) {
        for (int x = 0; x < int(size.width); x += 3) {
            const QuestPixel p = pixelAt(label, Vec2(float(x), float(y)));
            if (p.r > 150 && p.g > 150 && p.b > 150) ++light;
        }
    }
    EXPECT_GT(light, 10) << "the message's letters";
}

TEST_F(QuestScreensDrawn, TheVictoryPopupOfAnotherPlayersWorldShowsItsRewardRows)
{
    profile->addScore(5);
    VictoryScreen* screen = victoryOverWorld();
    ASSERT_NE(screen, nullptr);
    show(screen, "victory-world");
    // Fatal on purpose: the loop below looks up Row0 to Row2 by name and needs all three.
    ASSERT_EQ(screen->getRowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Adds the row's index to any failure message from this turn of the loop.
        SCOPED_TRACE(i);
        Node* row = screen->getControl(std::string(VictoryScreen::REWARD_CONTAINER) + "/Row" + std::to_string(i));
        ASSERT_NE(row, nullptr);
        // The row's gold frame at its left edge.
        const QuestPixel frame = pixelAt(row, Vec2(1, 140));
        EXPECT_GT(frame.r, 200);
        EXPECT_GT(frame.g, 170);
    }
    Node* worlds = screen->getControl("center/MainPanel/Victory/ButtonsPlayOnly/ButtonWorlds");
    ASSERT_NE(worlds, nullptr);
    // Eight pixels in from the button's left edge at half its height. If the button were not
    // drawn, the panel's own (38, 70, 140) would be read here.
    const QuestPixel face = pixelAt(worlds, Vec2(8, worlds->getContentSize().height / 2));
    EXPECT_FALSE(face.r == 38 && face.g == 70 && face.b == 140) << "the button, not the panel";
}

// The tutorial's quest world (it comes with the game) won again pays nothing: the panel shows
// the cup and the line saying the reward was paid on the first win, between "You won this
// world!" and the buttons, instead of an empty panel; no invitation to share it.
TEST_F(QuestScreensDrawn, TheTutorialQuestWonAgainShowsItsCupAndWhyNothingIsPaid)
{
    profile->getFlags().setBool("FLAG_FTUE_FINISHED", false);
    VictoryScreen::Facts facts;
    facts.level.world.setId("tutorial-quest");
    facts.level.world.setFolder("GameResources/PresetWorlds");
    facts.level.campaignKind = StoryCampaign::SINGLE_WORLD;
    facts.owned = true;
    // Marking the world as finished before fill() is what makes this a repeated win.
    profile->setUserLevelFinished(facts.level.world);
    // Taken after the world is marked and before the popup exists, so the comparison below covers
    // just what filling and showing the popup do to the mana.
    const uint32_t mana = profile->getMana();
    VictoryScreen* screen = VictoryScreen::create();
    ASSERT_NE(screen, nullptr);
    screen->fill(facts);
    show(screen, "victory-tutorial-quest-again");
    EXPECT_EQ(profile->getMana(), mana) << "paid again";
    EXPECT_EQ(screen->getRowCount(), 0);

    // The band between the message and the buttons: the panel's blue alone would be empty.
    Node* panel = screen->getControl("center/MainPanel");
    ASSERT_NE(panel, nullptr);
    const Size area = panel->getContentSize();
    int gold = 0;
    int light = 0;
    // Leaves out 110 pixels at the bottom and top and 40 at each side. With a height of 400, y
    // runs from 110 to 288, which is 90 sampled rows. A panel too small for these margins gives no
    // samples, and both counts fail at 0.
    for (int y = 110; y < int(area.height) - 110; y += 2) {
        for (int x = 40; x < int(area.width) - 40; x += 2) {
            const QuestPixel p = pixelAt(panel, Vec2(float(x), float(y)));
            // Gold needs blue below 120 and light needs it above 170, so no pixel counts twice,
            // and a panel blue such as (38, 70, 140) counts as neither.
            gold += p.r > 200 && p.g > 150 && p.b < 120 ? 1 : 0;
            light += p.r > 170 && p.g > 170 && p.b > 170 ? 1 : 0;
        }
    }
    EXPECT_GT(gold, 40) << "no cup in the panel";
    EXPECT_GT(light, 40) << "no line in the panel";
    Node* line = screen->getControl("center/MainPanel/Victory/WonAgain/LabelPaid");
    ASSERT_NE(line, nullptr);
    // The light count above may come from any text in the band; this one samples the label's own
    // box, which ties the letters to that label.
    int letters = 0;
    const Size size = line->getContentSize();
    for (int y = 0; y < int(size.height); y += 2)
        for (int x = 0; x < int(size.width); x += 2) {
            const QuestPixel p = pixelAt(line, Vec2(float(x), float(y)));
            letters += p.r > 170 && p.g > 170 && p.b > 170 ? 1 : 0;
        }
    EXPECT_GT(letters, 20) << "the line's letters are not where it lies";
    EXPECT_FALSE(screen->getControl("center/MainPanel/Share")->isVisible()) << "invited to share the game's world";
}

// Worlds, then a world's detail over the victory popup: nothing of the victory popup shows
// through the gallery and the detail, nor takes a click; closing the detail brings it back, dimmed
// under the gallery.
TEST_F(QuestScreensDrawn, AWorldsDetailOverTheGalleryCoversTheVictoryPopup)
{
    // The stack is built from the bottom up, victory, gallery, detail, and each show() lets its
    // popup settle before the next is pushed.
    VictoryScreen* victory = victoryOverWorld();
    ASSERT_NE(victory, nullptr);
    show(victory, "victory-under");
    Node* worlds = victory->getControl("center/MainPanel/Victory/ButtonsPlayOnly/ButtonWorlds");
    ASSERT_NE(worlds, nullptr);
    WorldsGallery* gallery = WorldsGallery::create(0);
    ASSERT_NE(gallery, nullptr);
    show(gallery, "gallery-over-victory");
    WorldDetailScreen* detail = WorldDetailScreen::create();
    ASSERT_NE(detail, nullptr);
    show(detail, "detail-over-gallery-over-victory");

    const std::vector<uint8_t> stacked = frame();
    // Same stack drawn with and without the victory popup, with no frames stepped in between: if
    // it is fully covered, hiding it changes no pixel beyond the tolerance of differing().
    victory->setVisible(false);
    const std::vector<uint8_t> withoutVictory = frame();
    // Visible again before the click, so that the click meets a popup that is covered, not one
    // that is hidden.
    victory->setVisible(true);
    EXPECT_EQ(differing(stacked, withoutVictory), 0) << "the victory popup shows through";
    // Clicks where the covered button lies. Had it answered, the top of the stack or its size of 3
    // would be expected to change.
    clickNode(worlds);
    EXPECT_EQ(scene->getPopupStack().getTop(), detail) << "a click where Worlds lies below reaches nothing";
    EXPECT_EQ(scene->getPopupStack().size(), 3u);

    scene->getPopupStack().pop(true);
    // Gives the detail time to close before the gallery is checked and pictured.
    director->stepFrames(90, 1.0f / 60.0f);
    ASSERT_EQ(scene->getPopupStack().getTop(), gallery);
    const std::vector<uint8_t> underGallery = frame();
    saveScreenshot("play-flow", "gallery-over-victory-again");
    victory->setVisible(false);
    const std::vector<uint8_t> galleryAlone = frame();
    victory->setVisible(true);
    // The same comparison as before with the opposite result: under the gallery alone, hiding the
    // victory popup must change more than 1000 pixels.
    EXPECT_GT(differing(underGallery, galleryAlone), 1000) << "the victory popup shows again under the gallery";
}

} // namespace
