// Pick-ups played as the player plays them: the menu's Create, the "Game" preset, a long touch
// on its swordsman takes it over; walking right it collects the first coins (the score on the
// head-up display goes up), on top of the ruins it takes the key (the display counts it), past
// the pond it stands on a checkpoint, and behind the tree the key opens the door. Pictures go to
// build/screenshots/play-test/items/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/devices/Component_Door.h"
#include "components/devices/Component_SaveOnEnter.h"
#include "components/items/Component_Inventory.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::EventKeyboard;
using namespace playtest;

const char* const kItemsPictures = "play-test/items";
// The editor's mode kind: its checkpoints rest, play tests included.
constexpr int32_t kEditorModeKind = 2;

EntityManager* itemEntities()
{
    GameMode* mode = currentMode();
    return mode != nullptr ? mode->getBoard()->getEntityManager() : nullptr;
}

Entity* firstItemOf(const char* type)
{
    EntityManager* manager = itemEntities();
    if (manager == nullptr) return nullptr;
    const std::vector<Entity*> found = manager->getEntitiesByType(StringHash(type));
    return found.empty() ? nullptr : found.front();
}

int32_t countOf(const char* type)
{
    EntityManager* manager = itemEntities();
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

int32_t keysOf(Entity* hero)
{
    return countIn(hero, "Key");
}

void heroCollectsAKeyAndOpensTheDoor(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    createGamePresetWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelp(session);
    ASSERT_EQ(topPopup(), nullptr);

    Entity* hero = firstItemOf("Swordsman");
    ASSERT_NE(hero, nullptr) << "the Game world's hero is the swordsman";
    for (const char* type : {"Coin", "Key", "Door", "Checkpoint", "Chest"})
        ASSERT_GT(countOf(type), 0) << "the Game world has no " << type;
    session.screenshot("game-world-with-pick-ups");

    takeOverByLongTouch(session, hero);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string scoreBefore = hudText("top_right/LabelScoreValue");
    ASSERT_FALSE(scoreBefore.empty()) << "the head-up display shows the score";

    // Walking right from the start over the first coins.
    hero->setPosition(3.0f, hero->y);
    for (int i = 0; i < 8 && countIn(hero, "Coin") <= 0; ++i) session.holdKey(EventKeyboard::KeyCode::KEY_D, 10);
    ASSERT_GT(countIn(hero, "Coin"), 0) << "no coin collected";
    ASSERT_TRUE(session.waitUntil([&] { return hudText("top_right/LabelScoreValue") != scoreBefore; }, 120))
        << "the score label stayed at " << scoreBefore;
    session.screenshot("coins-collected");

    // On top of the ruins, where the key lies: the display counts it.
    Entity* key = firstItemOf("Key");
    ASSERT_NE(key, nullptr);
    hero->setPosition(key->x + 2.0f, key->y + 1.0f);
    for (int i = 0; i < 8 && keysOf(hero) == 0; ++i) session.holdKey(EventKeyboard::KeyCode::KEY_A, 10);
    ASSERT_EQ(keysOf(hero), 1) << "the key was not taken";
    ASSERT_TRUE(session.waitUntil([] { return hudText("top_right/LabelConsumableValue0") == "1"; }, 60))
        << "the display does not count the key";
    session.screenshot("key-taken");

    // Past the pond: through the checkpoint into the door.
    Entity* door = firstItemOf("Door");
    Entity* checkpoint = firstItemOf("Checkpoint");
    ASSERT_TRUE(door != nullptr && checkpoint != nullptr);
    auto* doorState = dynamic_cast<Component_Door*>(door->getComponent("Door"));
    auto* saver = dynamic_cast<Component_SaveOnEnter*>(checkpoint->getComponent("SaveOnEnter"));
    ASSERT_TRUE(doorState != nullptr && saver != nullptr);
    ASSERT_LT(checkpoint->x, door->x) << "the checkpoint stands before the door";
    // Out of the pond onto the checkpoint.
    hero->setPosition(checkpoint->x - 1.0f, checkpoint->y + 1.0f);
    session.frames(30);
    // Checkpoints rest in the editor, which is where a preset world is played; elsewhere the
    // touch opens one.
    EXPECT_EQ(saver->active, currentMode()->getModeKind() != kEditorModeKind);
    session.screenshot("on-the-checkpoint");
    // Past the tree's roots, on into the door.
    hero->setPosition(door->x - hero->width, door->y + 1.0f);
    for (int i = 0; i < 12 && !doorState->opened; ++i) session.holdKey(EventKeyboard::KeyCode::KEY_D, 10);
    ASSERT_TRUE(doorState->opened) << "the door did not open";
    EXPECT_EQ(keysOf(hero), 0) << "the key is spent on the door";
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
