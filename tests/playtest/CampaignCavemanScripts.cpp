// "4 - Caveman" played level by level from the menu's Play screen, each level won with the keys
// through the window's input queue (CampaignLevels.h), and the boss level lost once:
//   1 the grazing valley: the cave hero walks right past the grazing dinosaurs to the flower;
//   2 the dome-head's terraces: the hero waits on the terrace above the dome-head while it smashes
//     the thin walls and drops down the steps, follows it down, crosses its back when it stands
//     dazed below the last step and jumps the low wall to the flower;
//   3 the cave people: the hero walks up to each of them and stands by until that one follows,
//     waits for those who fall behind, and stops past the cave until they have walked into it;
//   4 the dino chief: the hero keeps away while it charges or drops its bombs and clubs it while
//     it stands dazed (lost: the hero stands in the arena and takes its blows).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/dinosaurs/Component_Dino.h"
#include "components/dinosaurs/Component_DinoBoss.h"
#include "components/rescue/Component_Survivor.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "modes/GameMode.h"
#include "world/GameBoard.h"

namespace {

using Key = cocos2d::EventKeyboard::KeyCode;
using namespace playtest;

const char* const kCaveman = "4 - Caveman";

// The live entity with the id, or null once it is gone.
Entity* byId(uint32_t id)
{
    GameMode* mode = currentMode();
    if (mode == nullptr) return nullptr;
    for (Entity* e : mode->getBoard()->getEntityManager()->getLiveEntities())
        if (e->getUID() == id) return e;
    return nullptr;
}

float healthOf(Entity* e)
{
    auto* defense = e != nullptr ? dynamic_cast<Component_Defense*>(e->getComponent("Defense")) : nullptr;
    return defense != nullptr ? defense->getHealth() : 0.0f;
}

// The level hands the cave hero over; its help and notices pressed away. The hero's id.
uint32_t heroHandedOver(PlaySession& session)
{
    pressOnUntilThePlayShows(session);
    Entity* hero = firstOf("CaveHero");
    EXPECT_NE(hero, nullptr);
    if (hero == nullptr) return 0;
    EXPECT_TRUE(session.waitUntil([hero] { return controlling(hero); }, 240))
        << "the level does not hand the hero over";
    session.frames(30);
    pressOnUntilThePlayShows(session);
    return hero->getUID();
}

// D held: the hero walks right, jumping (W) where he stands still for a third of a second,
// until the level ends or `stop` holds, at most `seconds`. `eachFrame` after every frame.
void walkRight(PlaySession& session, uint32_t heroId, float seconds, const std::function<bool()>& stop = {},
               const std::function<void()>& eachFrame = {})
{
    session.view()->injectKey(Key::KEY_D, true);
    Entity* hero = byId(heroId);
    float lastX = hero != nullptr ? hero->x : 0.0f;
    int still = 0;
    for (int frame = 0; frame < int(seconds * 60.0f) && !campaignLevelOver() && !(stop && stop()); ++frame) {
        session.frames(1);
        hero = byId(heroId);
        if (hero == nullptr) break;
        still = hero->x > lastX + 0.01f ? 0 : still + 1;
        lastX = hero->x;
        if (still > 20) {
            session.key(Key::KEY_W);
            still = 0;
        }
        if (eachFrame) eachFrame();
    }
    session.view()->injectKey(Key::KEY_D, false);
    session.frames(1);
}

// The hero's way right a frame at a time: D held while he should walk, and a jump (W) where he
// has stood still for a third of a second while walking.
class RightSteps {
public:
    explicit RightSteps(uint32_t heroId) : heroId(heroId), lastX(byId(heroId)->x) {}

    // One frame; the hero after it, null once he is gone.
    Entity* step(PlaySession& session, bool walk)
    {
        session.view()->injectKey(Key::KEY_D, walk);
        session.frames(1);
        Entity* hero = byId(heroId);
        if (hero == nullptr) return nullptr;
        still = (walk && hero->x <= lastX + 0.01f) ? still + 1 : 0;
        lastX = hero->x;
        if (still > 20) {
            session.key(Key::KEY_W);
            still = 0;
        }
        return hero;
    }

private:
    uint32_t heroId;
    float lastX;
    int still = 0;
};

// ---------------------------------------------------------------- 1: the grazing valley

void walkDownTheValley(PlaySession& session)
{
    const uint32_t hero = heroHandedOver(session);
    ASSERT_NE(hero, 0u);
    ASSERT_EQ(allOf("Triceratops").size(), 2u);
    const float grazing = firstOf("Brachiosaurus")->getCenterX();
    bool among = false;
    walkRight(session, hero, 60.0f, {}, [&] {
        Entity* h = byId(hero);
        if (!among && h != nullptr && h->getCenterX() > grazing) {
            among = true;
            levelPicture(session, "play");
        }
    });
    EXPECT_TRUE(among) << "the hero did not pass the grazing dinosaurs";
}

// ---------------------------------------------------------------- 2: the dome-head's terraces

// The cells where each lower terrace begins; the dome-head starts on terrace 1 of 0 to 4.
constexpr float kTerraceSteps[] = {20.0f, 48.0f, 80.0f, 112.0f};
constexpr int kLastTerrace = 4;

int terraceAt(float x)
{
    int terrace = 0;
    for (float step : kTerraceSteps)
        if (x >= step) ++terrace;
    return terrace;
}

Component_Dino* domeHeadBrain(Entity* dino)
{
    return dino != nullptr ? dynamic_cast<Component_Dino*>(dino->getComponent(Component_Dino::TYPE_NAME)) : nullptr;
}

// The hero keeps to the terrace above the dome-head's, where its charges to the left cannot reach
// (they stop at the step), and walks to that terrace's end each time the dome-head has smashed
// its way down a step. Once it is on the last terrace and stands dazed against the step, the hero
// jumps from the terrace above onto its back, walks over it, drops down and jumps the low wall.
void followTheDomeHead(PlaySession& session)
{
    const uint32_t heroId = heroHandedOver(session);
    ASSERT_NE(heroId, 0u);
    Entity* dino = firstOf("Pachycephalosaurus");
    ASSERT_NE(dino, nullptr);
    const uint32_t dinoId = dino->getUID();
    bool pictured = false;
    bool onItsBack = false;
    RightSteps steps(heroId);
    int charges = 0;
    int32_t lastState = -1;
    for (int frame = 0; frame < 60 * 150 && !campaignLevelOver(); ++frame) {
        Entity* hero = byId(heroId);
        dino = byId(dinoId);
        Component_Dino* brain = domeHeadBrain(dino);
        if (hero == nullptr || brain == nullptr) break;
        const int32_t state = brain->stateNumber();
        if (state != lastState && state == DinoBrain::CHARGE) ++charges;
        lastState = state;
        const int dinoTerrace = terraceAt(dino->x);
        bool walk = false;
        if (onItsBack || hero->x > dino->x + dino->width) {
            // Over the dome-head: on to the low wall, jumped where the hero stalls.
            onItsBack = true;
            walk = true;
        } else if (dinoTerrace == kLastTerrace && state == DinoBrain::VULNERABLE &&
                   dino->x < kTerraceSteps[kLastTerrace - 1] + 2.0f &&
                   hero->x + hero->width > kTerraceSteps[kLastTerrace - 1] - 5.0f) {
            // Dazed against the step right below the hero: onto its back.
            session.view()->injectKey(Key::KEY_D, true);
            session.key(Key::KEY_W);
            onItsBack = true;
            continue;
        } else {
            // To the end of the terrace above the dome-head's.
            const float end = kTerraceSteps[std::max(dinoTerrace - 1, 0)] - 1.0f;
            walk = dinoTerrace > 0 && hero->x + hero->width < end;
        }
        hero = steps.step(session, walk);
        if (hero == nullptr) break;
        if (!pictured && dinoTerrace >= 2) {
            pictured = true;
            levelPicture(session, "play");
        }
    }
    session.view()->injectKey(Key::KEY_D, false);
    session.frames(1);
    std::printf("[PlayTest] the dome-head charged %d times\n", charges);
    EXPECT_TRUE(pictured) << "the dome-head never smashed its way down";
}

// ---------------------------------------------------------------- 3: the cave people

// The cave people on the board.
std::vector<Entity*> cavePeople()
{
    std::vector<Entity*> people = allOf("MaleCaveman");
    for (Entity* e : allOf("FemaleCaveman")) people.push_back(e);
    return people;
}

bool follows(Entity* person, Entity* hero)
{
    const Component_Survivor* survivor = Component_Survivor::get(person);
    return survivor != nullptr && survivor->getLeader() == hero;
}

// The hero walks right up to each of the cave people in turn and stands by until that one follows
// him (one who has lost sight of him notices him only as he comes near again: after two seconds
// of standing by in vain he steps back a few strides and comes again); on the way he waits whenever one of those
// following has fallen more than a few steps behind, until the last of them has caught up. Past the cave he stops, and
// they walk into it after him.
void leadTheCavePeopleHome(PlaySession& session)
{
    const uint32_t heroId = heroHandedOver(session);
    ASSERT_NE(heroId, 0u);
    ASSERT_EQ(cavePeople().size(), 4u);
    Entity* cave = firstOf("RescueCave");
    ASSERT_NE(cave, nullptr);
    const float home = cave->x + cave->width - 2.0f;
    bool pictured = false;
    bool waiting = false;
    RightSteps steps(heroId);
    size_t mostFollowing = 0;
    int standingBy = 0;
    for (int frame = 0; frame < 60 * 120 && !campaignLevelOver(); ++frame) {
        Entity* hero = byId(heroId);
        if (hero == nullptr) break;
        float behind = 0.0f;
        size_t following = 0;
        // The nearest one ahead who does not follow yet: walked up to and waited by.
        Entity* nextOne = nullptr;
        for (Entity* person : cavePeople()) {
            if (follows(person, hero)) {
                ++following;
                behind = std::max(behind, hero->getCenterX() - person->getCenterX());
            } else if (nextOne == nullptr || person->x < nextOne->x) {
                nextOne = person;
            }
        }
        mostFollowing = std::max(mostFollowing, following);
        waiting = waiting ? behind > 8.0f : behind > 14.0f;
        const float stopAt = nextOne != nullptr ? nextOne->getCenterX() - 3.0f : home;
        const bool walk = !waiting && hero->getCenterX() < stopAt;
        standingBy = (!walk && !waiting && nextOne != nullptr) ? standingBy + 1 : 0;
        if (standingBy > 120) {
            session.holdKey(Key::KEY_A, 75);
            standingBy = 0;
            continue;
        }
        hero = steps.step(session, walk);
        if (hero == nullptr) break;
        if (!pictured && following >= 2) {
            pictured = true;
            levelPicture(session, "play");
        }
    }
    session.view()->injectKey(Key::KEY_D, false);
    session.frames(1);
    std::printf("[PlayTest] at most %zu cave people followed the hero at once\n", mostFollowing);
    EXPECT_TRUE(pictured) << "the cave people never followed the hero";
}

// ---------------------------------------------------------------- 4: the dino chief

// The cave hero's side of the fight, one short move at a time.
struct Fight {
    PlaySession& session;
    uint32_t heroId;
    uint32_t bossId;
    int swings = 0;
    int bombRows = 0;
    int charges = 0;
    int dazedSpells = 0;

    Entity* hero() const { return byId(heroId); }
    Entity* boss() const { return byId(bossId); }
    Component_DinoBoss* brain() const
    {
        Entity* b = boss();
        return b != nullptr ? dynamic_cast<Component_DinoBoss*>(b->getComponent(Component_DinoBoss::TYPE_NAME))
                            : nullptr;
    }
    int32_t state() const
    {
        Component_DinoBoss* b = brain();
        return b != nullptr ? b->stateNumber() : -1;
    }
    // The room between the hero's box and the boss's box (0 when they touch).
    float gap() const
    {
        Entity* h = hero();
        Entity* b = boss();
        if (h == nullptr || b == nullptr) return 1000.0f;
        return std::max(b->x - (h->x + h->width), h->x - (b->x + b->width));
    }
    bool bossOnTheRight() const
    {
        Entity* h = hero();
        Entity* b = boss();
        return h != nullptr && b != nullptr && b->getCenterX() > h->getCenterX();
    }
    // Towards the boss until the boxes touch, then turn to it and swing (K).
    void clubTheDazedBoss()
    {
        const Key towards = bossOnTheRight() ? Key::KEY_D : Key::KEY_A;
        if (gap() > 1.0f) {
            session.holdKey(towards, 4);
            return;
        }
        session.key(towards);
        session.key(Key::KEY_K);
        ++swings;
        session.frames(20);
    }
    // Away from the boss while it is dangerous: a charge or a bomb row reaches the hero near it.
    void keepAway(float room)
    {
        Entity* h = hero();
        if (h == nullptr) return;
        if (gap() >= room) {
            session.frames(6);
            return;
        }
        const bool right = bossOnTheRight();
        const float boardWidth = float(currentMode()->getBoard()->getWidth());
        // Against the board's edge there is nowhere left to go: wait there.
        if ((right && h->x < 3.0f) || (!right && h->x + h->width > boardWidth - 3.0f)) {
            session.frames(6);
            return;
        }
        session.holdKey(right ? Key::KEY_A : Key::KEY_D, 6);
    }
    // Right until the chief wakes and its fight shows (its bar, its music, the camera zoomed).
    void wakeTheChief()
    {
        for (int stretch = 0; stretch < 60 && state() == DinoBrain::IDLE; ++stretch) session.holdKey(Key::KEY_D, 10);
        ASSERT_NE(state(), DinoBrain::IDLE) << "the chief does not wake";
        ASSERT_TRUE(session.waitUntil([this] { return brain() != nullptr && brain()->isFightShown(); }, 60));
        session.frames(20);
    }
};

Fight meetTheChief(PlaySession& session)
{
    const uint32_t hero = heroHandedOver(session);
    Entity* boss = firstOf("DinoBoss");
    EXPECT_NE(boss, nullptr);
    return Fight{session, hero, boss != nullptr ? boss->getUID() : 0u};
}

void defeatTheDinoChief(PlaySession& session)
{
    Fight fight = meetTheChief(session);
    ASSERT_NE(fight.brain(), nullptr);
    const float bossHealth = healthOf(fight.boss());
    EXPECT_GT(bossHealth, 0.0f);
    fight.wakeTheChief();
    if (::testing::Test::HasFatalFailure()) return;

    bool hitPicture = false;
    int32_t last = fight.state();
    for (int move = 0; move < 4000 && !campaignLevelOver(); ++move) {
        Entity* h = fight.hero();
        if (h == nullptr || healthOf(h) <= 0.0f) break;
        const int32_t state = fight.state();
        if (state != last) {
            if (state == DinoBrain::CHARGE) ++fight.charges;
            if (state == DinoBrain::BOMB_SPAWN) ++fight.bombRows;
            if (state == DinoBrain::VULNERABLE) ++fight.dazedSpells;
            last = state;
        }
        if (state == DinoBrain::VULNERABLE) {
            const float before = healthOf(fight.boss());
            fight.clubTheDazedBoss();
            if (!hitPicture && fight.boss() != nullptr && healthOf(fight.boss()) < before) {
                hitPicture = true;
                levelPicture(session, "play");
            }
        } else if (state >= 0) {
            fight.keepAway(14.0f);
        } else {
            session.frames(6);
        }
    }
    Entity* h = fight.hero();
    std::printf("[PlayTest] the dino chief: %d charges, %d bomb rows, %d dazed spells, %d swings; the hero kept %.1f "
                "health\n",
                fight.charges, fight.bombRows, fight.dazedSpells, fight.swings, double(healthOf(h)));
    EXPECT_TRUE(hitPicture) << "no blow showed on the chief";
    EXPECT_GT(healthOf(h), 0.0f) << "the hero fell; the chief has " << healthOf(fight.boss()) << " of " << bossHealth;
}

// The chief woken, then the hero stands where he is and takes its charges and bombs.
void standBeforeTheChief(PlaySession& session)
{
    Fight fight = meetTheChief(session);
    ASSERT_NE(fight.brain(), nullptr);
    fight.wakeTheChief();
    if (::testing::Test::HasFatalFailure()) return;
    session.seconds(3.0f);
    levelPicture(session, "play");
    // Half a minute of blows nobody steers: drawn one frame in ten (the end screen is drawn afresh).
    session.drawOneFrameIn(10);
    const bool over = session.waitUntil(campaignLevelOver, 60 * 90);
    session.drawOneFrameIn(0);
    ASSERT_TRUE(over) << "the hero stood through the chief's attacks";
    EXPECT_EQ(fight.hero(), nullptr) << "the level ended with the hero alive";
}

} // namespace

TEST(CampaignCaveman, Level1IsWonByWalkingPastTheGrazingDinosaurs)
{
    playCampaignLevel(kCaveman, 1, walkDownTheValley);
}

TEST(CampaignCaveman, Level2IsWonByFollowingTheDomeHeadDownTheTerraces)
{
    playCampaignLevel(kCaveman, 2, followTheDomeHead);
}

TEST(CampaignCaveman, Level3IsWonByLeadingTheCavePeopleHome)
{
    playCampaignLevel(kCaveman, 3, leadTheCavePeopleHome);
}

TEST(CampaignCaveman, Level4IsWonByClubbingTheDazedDinoChief)
{
    playCampaignLevel(kCaveman, 4, defeatTheDinoChief);
}

TEST(CampaignCaveman, Level4IsLostByStandingInTheChiefsWay)
{
    playCampaignLevel(kCaveman, 4, standBeforeTheChief, LevelEnd::Defeat);
}
