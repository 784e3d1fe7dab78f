// The maze campaign's first level played on the gameplay scene the way a player plays it: the
// arrow keys steer the maze runner (a turn held before a crossing is taken at the crossing), a
// big pellet frightens the ghosts of the house, a frightened ghost touched runs home, and a
// ghost's touch costs a life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryPlayFixture.h"
#include "app/GameControlHost.h"
#include "components/control/ControlSeams.h"
#include "components/maze/Component_BaseGhost.h"
#include "components/maze/Component_PacmanMotion.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "components/control/PlayerControl.h"
#include "modes/GameModePlay.h"

using namespace cocos2d;

namespace {

class MazeChaseCampaignPlay : public storyplay::StoryPlayFixture {
protected:
    void SetUp() override
    {
        StoryPlayFixture::SetUp();
        ControlHost::set(&control);
        // The arcade screen the keys reach while the runner is controlled, as at launch.
        installArcadeScreen();
        // A player who has seen the controls help once.
        profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
    }
    void TearDown() override
    {
        ControlHost::set(nullptr);
        StoryPlayFixture::TearDown();
        ArcadeHudHost::set(nullptr);
        sceneHooks().arcadeKey = nullptr;
        sceneHooks().arcadeMouse = nullptr;
    }
    EntityManager* manager() { return current()->getBoard()->getEntityManager(); }
    Entity* first(const char* type)
    {
        const std::vector<Entity*> found = manager()->getEntitiesByType(StringHash(type));
        return found.empty() ? nullptr : found.front();
    }
    Component_BaseGhost* ghost(const char* type)
    {
        Entity* entity = first(type);
        return entity != nullptr ? dynamic_cast<Component_BaseGhost*>(entity->getComponent(StringHash(type))) : nullptr;
    }

    GameControlHost control;
};

TEST_F(MazeChaseCampaignPlay, LevelOneIsPlayedWithTheArrowKeys)
{
    auto* story = new GameModeStory();
    GameMode::setCurrent(story);
    ASSERT_TRUE(story->startStory("17 - Maze Chase", 0));
    ASSERT_NE(enter(), nullptr);
    frames(0.5f);
    Entity* runner = first("Pacman");
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(waitUntil([&] { return current()->getPlayerControl()->getControlledEntity() == runner; }, 3.0f))
        << "the level hands the runner over";
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const char* kind : {"BlinkyGhost", "PinkyGhost", "InkyGhost", "ClydeGhost"})
                if (ghost(kind) == nullptr) return false;
            return true;
        },
        1.0f))
        << "the house adds its ghosts";
    // The ghosts hunt from the start; this walk is about the keys, so they are held where they
    // stand (a held ghost still takes the changes of the chase's mode).
    for (const char* kind : {"BlinkyGhost", "PinkyGhost", "InkyGhost", "ClydeGhost"}) ghost(kind)->paused = true;
    auto* motion = dynamic_cast<Component_PacmanMotion*>(runner->getComponent(StringHash("PacmanMotion")));
    ASSERT_NE(motion, nullptr);

    // Up held from the start, while the runner heads right along the bottom corridor: it turns
    // at the first crossing (columns 13-14), not before.
    pressKey(EventKeyboard::KeyCode::KEY_UP_ARROW);
    bool early = false;
    waitUntil(
        [&] {
            if (motion->dirY > 0 && runner->x < 12.5f) early = true;
            return motion->dirY > 0;
        },
        4.0f);
    EXPECT_FALSE(early);
    EXPECT_EQ(motion->dirY, 1) << "paused " << motion->paused << " next " << motion->nextDirX << "," << motion->nextDirY
                               << " game mode " << current()->getModeId() << " paused world " << current()->isPaused();
    EXPECT_FLOAT_EQ(runner->x, 13.0f);

    // Up the column to the top corridor, then right along it to the big pellet of the top right
    // corner, which frightens the ghosts.
    ASSERT_TRUE(waitUntil([&] { return runner->y >= 24.5f; }, 6.0f))
        << "the runner is at " << runner->x << ", " << runner->y;
    pressKey(EventKeyboard::KeyCode::KEY_RIGHT_ARROW);
    Component_BaseGhost* red = ghost("BlinkyGhost");
    ASSERT_NE(red, nullptr);
    ASSERT_TRUE(waitUntil([&] { return red->getState() == Component_BaseGhost::FRIGHTENED; }, 12.0f))
        << "the big pellet at the corner is eaten; the runner is at " << runner->x << ", " << runner->y;
    EXPECT_GE(runner->y, 24.5f);

    // A frightened ghost the runner touches is eaten and runs home.
    red->getOwner()->x = runner->x;
    red->getOwner()->y = runner->y;
    ASSERT_TRUE(waitUntil([&] { return red->getState() == Component_BaseGhost::RETURNING; }, 1.0f));

    // Once the fright is over, a ghost's touch costs a life.
    auto* defense = dynamic_cast<Component_Defense*>(runner->getComponent(StringHash("Defense")));
    ASSERT_NE(defense, nullptr);
    const int32_t lives = defense->lives;
    Component_BaseGhost* pink = ghost("PinkyGhost");
    ASSERT_NE(pink, nullptr);
    pink->setState(Component_BaseGhost::CHASE);
    pink->getOwner()->x = runner->x;
    pink->getOwner()->y = runner->y;
    EXPECT_TRUE(waitUntil([&] { return defense->lives < lives; }, 3.0f)) << "lives " << defense->lives;
}

} // namespace
