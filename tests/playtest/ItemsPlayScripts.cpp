// Pick-ups played as the player plays them: the menu's Create, the "Game" preset, a long touch
// on its swordsman takes it over; walking right it collects the first coins (the score on the
// head-up display goes up), a jump from the springboard onto the ruins and another up to their
// top takes the key under the bounce block (the display counts it), off the bounce block over the
// pond it comes down by the checkpoint, and on along the meadow the key opens the door. Keys only,
// at a person's pace (GameWorldHero). Pictures go to build/screenshots/play-test/items/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "GameWorldHero.h"
#include "PlayerPace.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/devices/Component_Door.h"
#include "components/devices/Component_SaveOnEnter.h"
#include "components/items/Component_Inventory.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "modes/GameMode.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

const char* const kItemsPictures = "play-test/items";
// The editor's mode kind: its checkpoints rest, play tests included.
constexpr int32_t kEditorModeKind = 2;

int32_t countOf(const char* type)
{
    EntityManager* manager = boardEntities();
    return manager != nullptr ? manager->countOfType(StringHash(type)) : 0;
}

std::string hudText(const char* path)
{
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    auto* label = screen != nullptr ? screen->getControl<cocos2d::ui::Text>(path) : nullptr;
    return label != nullptr && label->isVisible() ? label->getString() : std::string();
}

int32_t countIn(Entity* hero, const char* item)
{
    const Component_Inventory* store = Component_Inventory::of(hero);
    return store != nullptr ? store->getCount(StringHash(item)) : -1;
}

bool overlaps(const Entity* a, const Entity* b)
{
    return a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height && b->y < a->y + a->height;
}

void heroCollectsAKeyAndOpensTheDoor(PlaySession& session)
{
    Pace pace(session);
    reachTheMenuAtPace(session, pace);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    createGamePresetWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelpAtPace(session, pace);
    ASSERT_EQ(topPopup(), nullptr);

    Entity* hero = firstOf("Swordsman");
    ASSERT_NE(hero, nullptr) << "the Game world's hero is the swordsman";
    for (const char* type : {"Coin", "Key", "Door", "Checkpoint", "Chest"})
        ASSERT_GT(countOf(type), 0) << "the Game world has no " << type;
    Entity* door = firstOf("Door");
    Entity* checkpoint = firstOf("Checkpoint");
    auto* doorState = dynamic_cast<Component_Door*>(door->getComponent("Door"));
    auto* saver = dynamic_cast<Component_SaveOnEnter*>(checkpoint->getComponent("SaveOnEnter"));
    ASSERT_TRUE(doorState != nullptr && saver != nullptr);
    ASSERT_LT(checkpoint->x, door->x) << "the checkpoint stands before the door";
    session.screenshot("game-world-with-pick-ups");

    takeOverAtPace(session, pace, hero);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string scoreBefore = hudText("top_right/LabelScoreValue");
    ASSERT_FALSE(scoreBefore.empty()) << "the head-up display shows the score";
    GameWorldHero walk(session, pace, hero);

    // Walking right from the start over the first coins, onto the ruins.
    walk.walkOntoTheRuins();
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_GT(countIn(hero, "Coin"), 0) << "no coin collected";
    ASSERT_TRUE(session.waitUntil([&] { return hudText("top_right/LabelScoreValue") != scoreBefore; }, 120))
        << "the score label stayed at " << scoreBefore;
    session.screenshot("coins-collected");

    // On top of the ruins, where the key lies: the display counts it.
    walk.climbToTheKey();
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(countIn(hero, "Key"), 1) << "the key was not taken";
    session.screenshot("key-taken");

    // Over the pond, down by the checkpoint. Checkpoints rest in the editor, which is where a
    // preset world is played; elsewhere the touch opens one.
    walk.dropByTheCheckpoint();
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(overlaps(hero, checkpoint)) << "the hero came down at " << hero->x << ", off the checkpoint";
    EXPECT_EQ(saver->active, currentMode()->getModeKind() != kEditorModeKind);
    session.screenshot("on-the-checkpoint");

    // On along the meadow into the door.
    ASSERT_TRUE(walk.walkIntoTheDoor()) << "the door did not open: the hero is at " << hero->x << ", " << hero->y;
    EXPECT_TRUE(doorState->opened);
    EXPECT_EQ(countIn(hero, "Key"), 0) << "the key is spent on the door";
    ASSERT_TRUE(session.waitUntil([] { return hudText("top_right/LabelConsumableValue0") != "1"; }, 60))
        << "the display still counts the key";
    session.frames(40);
    EXPECT_FALSE(doorState->invisibleWallPlaced) << "the open door no longer walls the way";
    session.screenshot("door-opened");
    EXPECT_TRUE(controlling(hero));
}

TEST(ItemsPlay, AHeroInTheGameWorldCollectsCoinsTakesTheKeyAndOpensTheDoor)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kItemsPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, heroCollectsAKeyAndOpensTheDoor, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the walk");
    expectStepPictures(pictures, 6);
}

} // namespace
