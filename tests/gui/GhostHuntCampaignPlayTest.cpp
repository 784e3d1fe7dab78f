// The ghost hunt campaign's levels on the gameplay scene: the first level hands the ghost
// hunter over with two wraiths over their traps and is won when no wraith is left; the boss
// level brings the lantern head, which grows its hands and fights the hunter, and is won by
// its defeat ("bossDefeated").
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StoryPlayFixture.h"
#include "app/GameCarrierHost.h"
#include "app/GameControlHost.h"
#include "components/combat/BossHudHost.h"
#include "components/control/ControlSeams.h"
#include "components/control/PlayerControl.h"
#include "components/ghosts/Component_GhostBoss.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "modes/GameModePlay.h"

namespace {

const char* const kGhostHunt = "10 - Ghost Hunt";

class GhostHuntCampaignPlay : public storyplay::StoryPlayFixture {
protected:
    void SetUp() override
    {
        StoryPlayFixture::SetUp();
        ControlHost::set(&control);
        BossHudHost::set(&GameCarrierHost::getInstance());
        installArcadeScreen();
        profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
        profile->getFlags().setBool("SHOWED_BEAM_CONTROLS", true);
    }
    void TearDown() override
    {
        ControlHost::set(nullptr);
        BossHudHost::set(nullptr);
        StoryPlayFixture::TearDown();
        ArcadeHudHost::set(nullptr);
        sceneHooks().arcadeKey = nullptr;
        sceneHooks().arcadeMouse = nullptr;
    }
    EntityManager* manager() { return current()->getBoard()->getEntityManager(); }
    std::vector<Entity*> all(const char* type) { return manager()->getEntitiesByType(StringHash(type)); }
    Entity* first(const char* type)
    {
        const std::vector<Entity*> found = all(type);
        return found.empty() ? nullptr : found.front();
    }
    bool won() const
    {
        return std::find(host.calls.begin(), host.calls.end(), "screen:NewVictoryScreen") != host.calls.end() ||
               std::find(host.calls.begin(), host.calls.end(), "screen:VictoryScreen") != host.calls.end();
    }
    void start(int level)
    {
        auto* story = new GameModeStory();
        GameMode::setCurrent(story);
        ASSERT_TRUE(story->startStory(kGhostHunt, level));
        ASSERT_NE(enter(), nullptr);
        frames(0.5f);
    }

    GameControlHost control;
};

TEST_F(GhostHuntCampaignPlay, TheRuinHandsOverTheHunterAndIsWonWhenTheWraithsAreGone)
{
    start(0);
    Entity* hunter = first("GhostHunter");
    ASSERT_NE(hunter, nullptr);
    ASSERT_TRUE(waitUntil([&] { return current()->getPlayerControl()->getControlledEntity() == hunter; }, 3.0f))
        << "the level hands the hunter over";
    EXPECT_EQ(all("GhostTrap").size(), 2u);
    const std::vector<Entity*> wraiths = all("VioletWraith");
    ASSERT_EQ(wraiths.size(), 2u);
    frames(2.0f);
    // The beam shoots straight ahead: the wraiths float above the beam of a hunter on the floor,
    // within the beam of one who jumps.
    for (Entity* wraith : all("VioletWraith")) {
        EXPECT_GT(wraith->getY(), hunter->getY() + 6.0f) << "the wraiths float above a standing hunter's beam";
        EXPECT_LT(wraith->getY(), hunter->getY() + 10.0f) << "a jumping hunter's beam reaches the wraiths";
    }
    EXPECT_FALSE(won());
    for (Entity* wraith : wraiths) wraith->remove(removal_causes::died);
    EXPECT_TRUE(waitUntil([&] { return won(); }, 5.0f)) << "no wraith left: the level is won";
}

TEST_F(GhostHuntCampaignPlay, TheBossLevelIsWonWhenTheLanternHeadIsBeaten)
{
    start(2);
    Entity* hunter = first("ArmoredGhostHunter");
    Entity* head = first("GhostBoss");
    ASSERT_NE(hunter, nullptr);
    ASSERT_NE(head, nullptr);
    ASSERT_TRUE(waitUntil([&] { return current()->getPlayerControl()->getControlledEntity() == hunter; }, 3.0f));
    auto* boss = dynamic_cast<Component_GhostBoss*>(head->getComponent(StringHash("GhostBoss")));
    ASSERT_NE(boss, nullptr);
    // The head grows its hands; the hunter walks up to it and it fights him.
    ASSERT_TRUE(waitUntil([&] { return boss->countHands() == 2; }, 5.0f));
    hunter->setPosition(44.0f, hunter->getY());
    ASSERT_TRUE(waitUntil([&] { return boss->getTarget() == hunter; }, 5.0f)) << "the head never saw the hunter";
    ArcadeScreen* arcade = ArcadeScreen::getCurrent();
    ASSERT_NE(arcade, nullptr);
    cocos2d::Node* bar = arcade->getControl("top/HPBoss");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible()) << "the boss bar is up while it fights";
    EXPECT_FALSE(won());

    auto* defense = dynamic_cast<Component_Defense*>(head->getComponent(StringHash("Defense")));
    ASSERT_NE(defense, nullptr);
    defense->die(DamageInfo{100.0f, StringHash("Ethereal"), hunter});
    EXPECT_TRUE(waitUntil([&] { return won(); }, 8.0f)) << "the beaten head ends the level";
    EXPECT_TRUE(all("GhostBossHand").empty());
}

} // namespace
