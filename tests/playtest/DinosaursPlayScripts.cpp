// The caveman campaign's boss level played as the player plays it: the menu's Play, the caveman
// campaign's card, its map's fourth stage and the level's Play. The player has finished the
// first three levels (recorded in the profile before the menu is used). The cave hero walks
// towards the dino chief until it wakes, keeps away from it while it charges or drops its bombs,
// and runs in to club it while it stands dazed; the level is won when the chief falls.
// Pictures go to build/screenshots/play-test/dinosaurs/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "components/dinosaurs/Component_DinoBoss.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::EventKeyboard;
using namespace playtest;

const char* const kPictures = "play-test/dinosaurs";
const char* const kCavemanCampaign = "4 - Caveman";

Entity* firstOf(const char* type)
{
    GameMode* mode = currentMode();
    if (mode == nullptr) return nullptr;
    const std::vector<Entity*> found = mode->getBoard()->getEntityManager()->getEntitiesByType(StringHash(type));
    return found.empty() ? nullptr : found.front();
}

// The live entity with the id, or null once it is gone.
Entity* byId(uint32_t id)
{
    GameMode* mode = currentMode();
    if (mode == nullptr) return nullptr;
    for (Entity* e : mode->getBoard()->getEntityManager()->getLiveEntities())
        if (e->getUID() == id) return e;
    return nullptr;
}

bool shownOnTop(const char* layout)
{
    BasePopup* top = topPopup();
    return top != nullptr && top->layoutName() == layout;
}

bool won()
{
    return shownOnTop("NewVictoryScreen");
}

float healthOf(Entity* e)
{
    auto* defense = e != nullptr ? dynamic_cast<Component_Defense*>(e->getComponent("Defense")) : nullptr;
    return defense != nullptr ? defense->getHealth() : 0.0f;
}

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
    // Towards the boss until the boxes touch, then turn to it and swing.
    void clubTheDazedBoss()
    {
        const EventKeyboard::KeyCode towards =
            bossOnTheRight() ? EventKeyboard::KeyCode::KEY_D : EventKeyboard::KeyCode::KEY_A;
        if (gap() > 1.0f) {
            session.holdKey(towards, 4);
            return;
        }
        session.key(towards);
        session.key(EventKeyboard::KeyCode::KEY_K);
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
        session.holdKey(right ? EventKeyboard::KeyCode::KEY_A : EventKeyboard::KeyCode::KEY_D, 6);
    }
};

void cavemanDefeatsTheDinoChief(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    // The first three levels are behind this player: the boss level is open on the map.
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    profile->unlockCampaign(kCavemanCampaign, false);
    profile->setCampaignProgress(kCavemanCampaign, 2);

    openCampaignLevel(session, kCavemanCampaign, "Stage04", "caveman",
                      [] { return firstOf("DinoBoss") != nullptr && firstOf("CaveHero") != nullptr; });
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    Entity* hero = firstOf("CaveHero");
    Entity* boss = firstOf("DinoBoss");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(session.waitUntil([&] { return controlling(hero); }, 240))
        << "the level does not hand the cave hero over; on top: "
        << (topPopup() != nullptr ? topPopup()->layoutName() : "nothing");
    session.frames(30);
    closeTheHelp(session);
    session.screenshot("level-four-the-chief-waits");

    Fight fight{session, hero->getUID(), boss->getUID()};
    ASSERT_NE(fight.brain(), nullptr);
    const float bossHealth = healthOf(boss);
    EXPECT_GT(bossHealth, 0.0f);

    // Right until the chief wakes and the fight shows (its bar, its music, the camera zoomed).
    for (int stretch = 0; stretch < 60 && fight.state() == DinoBrain::IDLE; ++stretch)
        session.holdKey(EventKeyboard::KeyCode::KEY_D, 10);
    ASSERT_NE(fight.state(), DinoBrain::IDLE) << "the chief does not wake; the hero is at " << hero->x;
    ASSERT_TRUE(session.waitUntil([&] { return fight.brain() != nullptr && fight.brain()->isFightShown(); }, 60));
    session.frames(20);
    session.screenshot("the-chief-wakes");

    bool bombPicture = false, dazedPicture = false, hitPicture = false;
    int32_t last = fight.state();
    for (int move = 0; move < 4000 && !won(); ++move) {
        Entity* h = fight.hero();
        if (h == nullptr || healthOf(h) <= 0.0f || shownOnTop("NewDefeatScreen")) break;
        const int32_t state = fight.state();
        if (state != last) {
            if (state == DinoBrain::CHARGE) ++fight.charges;
            if (state == DinoBrain::BOMB_SPAWN) ++fight.bombRows;
            if (state == DinoBrain::VULNERABLE) ++fight.dazedSpells;
            last = state;
        }
        if (!bombPicture && firstOf("DinoBomb") != nullptr) {
            bombPicture = true;
            session.screenshot("a-row-of-bombs");
        }
        if (state == DinoBrain::VULNERABLE) {
            if (!dazedPicture) {
                dazedPicture = true;
                session.screenshot("the-chief-dazed");
            }
            const float before = healthOf(fight.boss());
            fight.clubTheDazedBoss();
            if (!hitPicture && fight.boss() != nullptr && healthOf(fight.boss()) < before) {
                hitPicture = true;
                session.screenshot("the-club-hits");
            }
        } else if (state >= 0) {
            fight.keepAway(14.0f);
        } else {
            session.frames(6);
        }
    }
    Entity* h = fight.hero();
    ASSERT_TRUE(session.waitUntil([] { return won(); }, 600))
        << "no victory: the hero has " << healthOf(h) << " health, the chief " << healthOf(fight.boss()) << " of "
        << bossHealth << "; " << fight.charges << " charges, " << fight.bombRows << " bomb rows, " << fight.dazedSpells
        << " dazed spells, " << fight.swings
        << " swings; on top: " << (topPopup() != nullptr ? topPopup()->layoutName() : "nothing");
    EXPECT_TRUE(hitPicture) << "no blow showed on the chief";
    // The victory screen records the level as finished once its panel shows.
    EXPECT_TRUE(session.waitUntil([&] { return profile->getCampaignProgress(kCavemanCampaign) == 3; }, 600))
        << "the boss level is not recorded as finished";
    session.frames(30);
    session.screenshot("level-four-won");
    std::printf("[dinosaurs play] %d charges, %d bomb rows, %d dazed spells, %d swings; the hero kept %.1f health\n",
                fight.charges, fight.bombRows, fight.dazedSpells, fight.swings, double(healthOf(h)));
}

TEST(DinosaursPlay, TheCaveHeroClubsTheDazedDinoChiefAndWinsTheBossLevel)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kPictures);
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, cavemanDefeatsTheDinoChief, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the boss level");
    expectStepPictures(pictures, 6);
}

} // namespace
