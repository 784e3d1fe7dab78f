// The swamp campaign's first level played as the player plays it: the menu's Play, the swamp
// campaign's card, its map's first stage and the level's Play. The knight, the player's from the
// start, walks right behind the battering ram (the right key held); the ram knocks down the
// barricade on the road and the castle's wooden gate, the knight walks through into the yard and
// the level is won. The way through is as high as the ram (rows 4 to 10); the lintel above
// stays. Pictures go to build/screenshots/play-test/siege/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/siege/Component_BatteringRam.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/campaign/CampaignLevelDetail.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/campaign/PlayModeScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "story/StoryManager.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::EventKeyboard;
using namespace playtest;

const char* const kPictures = "play-test/siege";
const char* const kSwampCampaign = "19 - Swamp Tales";

Entity* firstOf(const char* type)
{
    GameMode* mode = currentMode();
    if (mode == nullptr) return nullptr;
    const std::vector<Entity*> found = mode->getBoard()->getEntityManager()->getEntitiesByType(StringHash(type));
    return found.empty() ? nullptr : found.front();
}

int gateCells()
{
    ParticleGrid* cells = grid();
    int n = 0;
    if (cells == nullptr) return n;
    for (uint32_t y = 4; y <= 10; ++y)
        for (uint32_t x = 110; x <= 115; ++x) n += cells->getParticle(x, y) != nullptr ? 1 : 0;
    return n;
}

bool won()
{
    BasePopup* top = topPopup();
    return top != nullptr && top->layoutName() == "NewVictoryScreen";
}

void knightFollowsTheRamThroughTheGate(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("center/ButtonPlay")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<PlayModeScreen*>(topPopup()) != nullptr; }, 180));
    session.frames(60);
    auto* playMenu = dynamic_cast<PlayModeScreen*>(topPopup());
    cocos2d::Node* card = nullptr;
    for (cocos2d::Node* each : playMenu->getCards())
        if (each->getChildByName(kSwampCampaign) != nullptr) card = each;
    ASSERT_NE(card, nullptr) << "the play menu shows the swamp campaign";
    // The gallery scrolls the card into view when it lies beyond the window.
    if (auto* gallery = dynamic_cast<cocos2d::ui::ScrollView*>(playMenu->getControl("center/Scroll"))) {
        gallery->jumpToPercentHorizontal(100.0f);
        session.frames(2);
    }
    session.screenshot("play-menu");
    ASSERT_TRUE(session.clickNode(card->getChildByName(kSwampCampaign))) << "the swamp card is out of sight";
    // A campaign not opened before shows its detail first: its free button claims it (a reward
    // notice may follow) and opens the map.
    bool detailShown = false;
    for (int round = 0; round < 30 && dynamic_cast<CampaignMap*>(topPopup()) == nullptr; ++round) {
        session.frames(30);
        BasePopup* top = topPopup();
        if (top == nullptr || dynamic_cast<PlayModeScreen*>(top) != nullptr || dynamic_cast<CampaignMap*>(top))
            continue;
        if (top->layoutName() == "CampaignDetail") {
            if (!detailShown) session.screenshot("swamp-campaign-detail");
            detailShown = true;
            for (const char* button : {"ButtonBuyMarket", "ButtonBuyMana", "ButtonBuyKarma"})
                if (session.clickNode(top->getControl(std::string("center/MainPanel/") + button))) break;
        } else {
            session.clickNode(top->getControl("center/MainPanel/ButtonClose"));
        }
    }
    ASSERT_NE(dynamic_cast<CampaignMap*>(topPopup()), nullptr)
        << "the map did not open; on top: " << (topPopup() != nullptr ? topPopup()->layoutName() : "nothing");
    session.frames(60);
    session.screenshot("swamp-map");
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/Map/Stage01")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<CampaignLevelDetail*>(topPopup()) != nullptr; }, 180));
    session.frames(30);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonPlay")));
    ASSERT_TRUE(
        session.waitUntil([] { return Gameplay::getCurrent() != nullptr && firstOf("BatteringRam") != nullptr; }, 600))
        << "level 1 starts";
    session.frames(30);

    Entity* ram = firstOf("BatteringRam");
    Entity* knight = firstOf("Knight");
    ASSERT_NE(ram, nullptr);
    ASSERT_NE(knight, nullptr);
    if (session.waitUntil([&] { return controlling(knight); }, 240)) {
        // The controls help a player sees when first taking a body over.
        session.frames(30);
        closeTheHelp(session);
    } else {
        session.screenshot("level-one-waiting-for-the-knight");
        FAIL() << "the level does not hand the knight over; on top: "
               << (topPopup() != nullptr ? topPopup()->layoutName() : "nothing") << "; the world is "
               << (currentMode()->isPaused() ? "paused" : "running") << ", the ram at " << ram->x << ", level "
               << (StoryManager::getInstance().getCurrentCampaign() != nullptr ? "running" : "none");
    }
    ASSERT_NE(firstOf("Barricade"), nullptr);
    const int gate = gateCells();
    EXPECT_EQ(gate, 6 * 7) << "the gate stands whole";
    session.screenshot("level-one-the-ram-sets-off");

    auto* cycle = dynamic_cast<Component_BatteringRam*>(ram->getComponent(StringHash("BatteringRam")));
    ASSERT_NE(cycle, nullptr);
    bool barricadePicture = false, gatePicture = false;
    // The right key held in stretches of a second, the knight a little behind the ram's back
    // until the gate is open.
    for (int stretch = 0; stretch < 150 && !won(); ++stretch) {
        const bool gateOpen = gateCells() == 0;
        if (gateOpen || knight->x < ram->x + ram->width - 2.0f) {
            session.holdKey(EventKeyboard::KeyCode::KEY_D, 60);
        } else {
            session.frames(60);
        }
        if (!barricadePicture && firstOf("Barricade") == nullptr) {
            barricadePicture = true;
            session.screenshot("the-barricade-knocked-down");
        }
        if (!gatePicture && gateCells() < gate) {
            gatePicture = true;
            session.screenshot("the-ram-knocks-at-the-gate");
        }
    }
    EXPECT_TRUE(barricadePicture) << "the barricade still stands";
    EXPECT_GE(cycle->getKnockCount(), 2) << "the barricade and the gate";
    EXPECT_EQ(gateCells(), 0) << "a way through the gate";
    ASSERT_TRUE(won()) << "the knight is at " << knight->x << ", the ram at " << ram->x;
    EXPECT_GT(knight->x, 120.0f) << "the knight is in the yard";
    session.screenshot("level-one-won");
}

TEST(SiegePlay, TheKnightFollowsTheRamThroughTheCastleGateAndWinsLevelOne)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, knightFollowsTheRamThroughTheGate, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the siege");
    expectStepPictures(pictures, 6);
}

} // namespace
