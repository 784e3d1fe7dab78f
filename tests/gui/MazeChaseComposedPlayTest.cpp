// The maze campaign's first level on the gameplay scene with the game's own composition
// (composeGame(), as at launch): the ghosts the house adds after the level hands the runner over
// hunt it, a lost life starts the level over with the runner answering the arrows again, and the
// "ready" tip over the runner goes when the start delay runs out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StoryPlayFixture.h"
#include "app/CompositionRoot.h"
#include "components/control/PlayerControl.h"
#include "components/maze/Component_BaseGhost.h"
#include "components/maze/Component_PacmanGame.h"
#include "components/maze/Component_PacmanMotion.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "modes/GameModePlay.h"
#include "progress/Profile.h"
#include "world/GameBoard.h"

using namespace cocos2d;

namespace {

const char* const kHouseGhostKinds[] = {"BlinkyGhost", "PinkyGhost", "InkyGhost", "ClydeGhost"};

class MazeChaseComposedPlay : public storyplay::StoryPlayFixture {
protected:
    void SetUp() override
    {
        StoryPlayFixture::SetUp();
        profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
        composeGame();
    }

    EntityManager* entities() { return current()->getBoard()->getEntityManager(); }
    Entity* first(const char* type)
    {
        const std::vector<Entity*> found = entities()->getEntitiesByType(StringHash(type));
        return found.empty() ? nullptr : found.front();
    }
    Component_BaseGhost* ghost(const char* type)
    {
        Entity* entity = first(type);
        return entity != nullptr ? dynamic_cast<Component_BaseGhost*>(entity->getComponent(StringHash(type))) : nullptr;
    }
    static Component_Defense* defenseOf(Entity* runner)
    {
        return dynamic_cast<Component_Defense*>(runner->getComponent(StringHash("Defense")));
    }

    // The campaign's first level started from its beginning; the runner once it is handed over.
    Entity* startLevelOne()
    {
        auto* story = new GameModeStory();
        GameMode::setCurrent(story);
        EXPECT_TRUE(story->startStory("17 - Maze Chase", 0));
        EXPECT_NE(enter(), nullptr);
        Entity* runner = nullptr;
        waitUntil(
            [&] {
                runner = current()->getPlayerControl()->getControlledEntity();
                return runner != nullptr;
            },
            3.0f);
        EXPECT_NE(runner, nullptr) << "the level hands the runner over";
        if (runner != nullptr) {
            EXPECT_EQ(runner->getType(), StringHash("Pacman"));
        }
        return runner;
    }
    void expectReadyTipToGo(bool helpSeen);
};

TEST_F(MazeChaseComposedPlay, TheHousesGhostsHuntTheRunnerFromTheLevelsStart)
{
    Entity* runner = startLevelOne();
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const char* kind : kHouseGhostKinds)
                if (ghost(kind) == nullptr) return false;
            return true;
        },
        2.0f))
        << "the house adds its four ghosts";
    std::vector<Vec2> before;
    for (const char* kind : kHouseGhostKinds) before.emplace_back(first(kind)->x, first(kind)->y);
    frames(4.0f);
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(kHouseGhostKinds[i]);
        EXPECT_FALSE(ghost(kHouseGhostKinds[i])->paused) << "a ghost added after the start of control joins the chase";
    }
    // The red ghost starts outside the house and the pink one leaves it at once.
    for (size_t i = 0; i < 2; ++i) {
        const Entity* moved = first(kHouseGhostKinds[i]);
        EXPECT_GT(std::hypot(moved->x - before[i].x, moved->y - before[i].y), 3.0f)
            << kHouseGhostKinds[i] << " stood still";
    }
}

TEST_F(MazeChaseComposedPlay, ALostLifeStartsTheLevelOverAndTheRunnerAnswersTheArrowsAgain)
{
    Entity* runner = startLevelOne();
    ASSERT_NE(runner, nullptr);
    const Vec2 start(runner->x, runner->y);
    Component_Defense* defense = defenseOf(runner);
    ASSERT_NE(defense, nullptr);
    const int32_t lives = defense->getLives();
    ASSERT_EQ(campaign()->getRetries(), 0);
    frames(1.0f);
    ASSERT_GT(runner->x, start.x + 1.0f) << "the runner runs from the start";

    // A hunting ghost's touch.
    ASSERT_TRUE(waitUntil([&] { return ghost("PinkyGhost") != nullptr; }, 2.0f));
    Component_BaseGhost* pink = ghost("PinkyGhost");
    pink->setState(Component_BaseGhost::CHASE);
    pink->getOwner()->x = runner->x;
    pink->getOwner()->y = runner->y;
    ASSERT_TRUE(waitUntil([&] { return defense->isDead(); }, 2.0f)) << "the touch costs a life";
    EXPECT_EQ(defense->getLives(), lives - 1);

    // The death plays out, the level starts over once and the runner is back at its start.
    ASSERT_TRUE(waitUntil([&] { return campaign()->getRetries() >= 1; }, 4.0f)) << "the level did not start over";
    EXPECT_FALSE(defense->isDead()) << "the runner lives again";
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    ASSERT_NE(screen, nullptr) << "the arcade screen stays";
    ASSERT_TRUE(waitUntil([&] { return screen->getStartDelay() <= 0.0f; }, 3.0f)) << "the start delay never ends";
    Entity* again = current()->getPlayerControl()->getControlledEntity();
    ASSERT_EQ(again, runner) << "the same runner is played on";
    EXPECT_NEAR(runner->x, start.x, 1.0f);
    EXPECT_NEAR(runner->y, start.y, 0.01f);

    // It runs on and takes the turn the arrows ask for at the first crossing (columns 13-14).
    auto* motion = Component_PacmanMotion::of(runner);
    ASSERT_NE(motion, nullptr);
    pressKey(EventKeyboard::KeyCode::KEY_UP_ARROW);
    EXPECT_TRUE(waitUntil([&] { return motion->dirY > 0; }, 4.0f))
        << "runner at " << runner->x << ", " << runner->y << ", next " << motion->nextDirX << "," << motion->nextDirY;
    EXPECT_FLOAT_EQ(runner->x, 13.0f);
    frames(0.5f);
    EXPECT_GT(runner->y, start.y + 1.0f) << "it runs up the column";
    EXPECT_EQ(campaign()->getRetries(), 1) << "one lost life starts the level over once";
    EXPECT_EQ(defense->getLives(), lives - 1);
    EXPECT_FALSE(ghost("BlinkyGhost")->paused) << "the ghosts hunt again";
}

// The tip shows while the game is held at the start and goes when the hold ends.
void MazeChaseComposedPlay::expectReadyTipToGo(bool helpSeen)
{
    profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", helpSeen);
    Entity* runner = startLevelOne();
    ASSERT_NE(runner, nullptr);
    Component_PacmanGame* game = Component_PacmanGame::of(runner);
    ASSERT_NE(game, nullptr);
    bool shown = false;
    const auto watch = [&] { shown = shown || game->hasReadyTip(); };
    if (!helpSeen) {
        ASSERT_TRUE(waitUntil(
            [&] {
                watch();
                return dynamic_cast<ControllersScreen*>(top()) != nullptr;
            },
            1.0f))
            << "the controls help comes over the arcade screen";
        waitUntil(
            [&] {
                watch();
                return false;
            },
            1.0f);
        scene->getPopupStack().pop(false);
    }
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(waitUntil(
        [&] {
            watch();
            return shown && !game->hasReadyTip();
        },
        2.0f))
        << (shown ? "the tip stays over the runner" : "no tip at the start");
    EXPECT_LE(screen->getStartDelay(), 0.0f);
}

TEST_F(MazeChaseComposedPlay, TheReadyTipGoesWhenTheStartDelayEnds)
{
    expectReadyTipToGo(true);
}

// A first-time player meets the controls help over the arcade screen at the level's start.
TEST_F(MazeChaseComposedPlay, TheReadyTipGoesForAPlayerShownTheControlsHelpFirst)
{
    expectReadyTipToGo(false);
}

} // namespace
