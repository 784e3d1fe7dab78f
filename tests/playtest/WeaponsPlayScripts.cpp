// The gunner's four guns, played as a player plays them: the menu's Create, the preset row
// dragged to "Zombies", Create; P takes the gunner over, the antidote thrower in its hands.
// Walked left over the ammunition boxes beside it, its counters at the top right go up and the
// heavy gun is in its hands; K fires it, and Q, the weapon key, takes the next gun: the shotgun,
// the rocket launcher, the antidote thrower, each firing its own shots at the graves, the gunner
// drawn with the gun in hand and its counter counting down; after the last, Q brings back the
// first; a left click meanwhile does nothing. Pictures go to build/screenshots/play-test/weapons/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "HeroSteps.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "modes/GameMode.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;
using Key = cocos2d::EventKeyboard::KeyCode;

const char* const kWeaponPictures = "play-test/weapons";

struct Gun {
    const char* name;
    // What its shots are, as drawn on the board.
    const char* shot;
    // Its counter's item.
    const char* ammunition;
    // The start of the names of the frames that show it in the gunner's hands.
    const char* frames;
};

// In the order the weapon key goes through them, from the one the gunner starts with.
const Gun kGuns[] = {
    {"antidote thrower", "AntidoteBullet", "AmmoAntidote", "Antidote_"},
    {"heavy gun", "Bullet", "AmmoHeavy", "Heavy_"},
    {"shotgun", "ShotgunPellet", "AmmoShotgun", "Shotgun_"},
    {"rocket launcher", "Rocket", "AmmoRocket", "Rocket_"},
};

size_t shotsOnTheBoard(const char* shot)
{
    EntityManager* entities = boardEntities();
    return entities != nullptr ? entities->getEntitiesByType(StringHash(shot)).size() : 0;
}

// The frame the gunner is drawn with: its name begins with the gun in hand.
std::string drawnFrame(Entity* gunner)
{
    auto* render = dynamic_cast<Component_Render*>(gunner->getComponent(StringHash("Render")));
    return render != nullptr ? render->getFrameName() : std::string();
}

// The gun in hand, as the gunner is drawn, then K held: the gun's shots fly and its counter
// counts them.
void fireTheGunInHand(Hands& hands, Entity* gunner, const Gun& gun)
{
    SCOPED_TRACE(gun.name);
    PlaySession& session = hands.session;
    EXPECT_EQ(drawnFrame(gunner).rfind(gun.frames, 0), 0u)
        << "the gunner is drawn with " << drawnFrame(gunner) << ", not holding the " << gun.name;
    session.screenshot(std::string("holding-the-") + gun.shot);
    const int before = shownCounter(gun.ammunition);
    const size_t shotsBefore = shotsOnTheBoard(gun.shot);
    size_t mostShots = shotsBefore;
    hands.press(cocos2d::EventKeyboard::KeyCode::KEY_K);
    for (int frame = 0; frame < 50; ++frame) {
        session.frames(1);
        mostShots = std::max(mostShots, shotsOnTheBoard(gun.shot));
    }
    hands.letGo(cocos2d::EventKeyboard::KeyCode::KEY_K);
    session.frames(20);
    hands.saw();
    EXPECT_GT(mostShots, shotsBefore) << "K fired no " << gun.shot;
    EXPECT_LT(shownCounter(gun.ammunition), before) << "the counter did not count the shots: " << shownCounters();
}

void fireEachGun(PlaySession& session)
{
    Hands hands(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    createPresetByHand(hands, "Zombies");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* gunner = firstOf("Gunner");
    ASSERT_NE(gunner, nullptr) << "the Zombies world's hero is the gunner";
    session.screenshot("zombies-world");

    // P: the gunner is taken over; the camera comes to it.
    playWithP(hands, gunner);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    for (const Gun& gun : kGuns)
        EXPECT_GT(shownCounter(gun.ammunition), 0) << "no counter of the " << gun.name << ": " << shownCounters();
    session.screenshot("gunner-taken-over");

    // The antidote thrower in hand; left over the ammunition boxes beside the gunner: both
    // counters go up, and a box puts its gun in the gunner's hands (the heavy gun, the last one
    // walked over). Every gun then fires to the left, at the graves: the heavy gun, and with Q,
    // the weapon key, the shotgun, the rocket launcher and the antidote thrower; after the last,
    // Q brings back the first.
    EXPECT_EQ(drawnFrame(gunner).rfind(kGuns[0].frames, 0), 0u) << "the gunner is drawn with " << drawnFrame(gunner);
    const int heavyBefore = shownCounter("AmmoHeavy");
    const int antidoteBefore = shownCounter("AmmoAntidote");
    hands.press(Key::KEY_A);
    const bool filled = hands.waitFor(
        [&] { return shownCounter("AmmoHeavy") > heavyBefore && shownCounter("AmmoAntidote") > antidoteBefore; },
        60 * 8);
    hands.letGo(Key::KEY_A);
    session.frames(20);
    hands.saw();
    EXPECT_TRUE(filled) << "the boxes filled nothing: " << shownCounters() << "; the gunner is at " << gunner->x;
    session.screenshot("ammunition-picked-up");
    const size_t order[] = {1, 2, 3, 0};
    for (size_t n = 0; n < std::size(order); ++n) {
        if (n > 0) {
            hands.tap(Key::KEY_Q);
            session.frames(20);
            hands.saw();
        }
        fireTheGunInHand(hands, gunner, kGuns[order[n]]);
    }
    hands.tap(Key::KEY_Q);
    session.frames(20);
    EXPECT_EQ(drawnFrame(gunner).rfind(kGuns[1].frames, 0), 0u)
        << "after the last gun Q brings back the first; the gunner is drawn with " << drawnFrame(gunner);
    session.screenshot("after-the-four-guns");
    EXPECT_TRUE(arcadeOnTop());

    // The mouse does nothing while the gunner is steered: the left button held on the middle of
    // the view, where the camera keeps the gunner, fires no shot and paints nothing.
    hands.saw();
    const int heavy = shownCounter("AmmoHeavy");
    // The cells drawn about the gunner, where a brush would paint.
    const auto cellsNear = [gunner] {
        size_t count = 0;
        for (const auto& [cell, element] : boardCells())
            if (std::abs(float(cell.first) - gunner->x) < 10.0f && std::abs(float(cell.second) - gunner->y) < 10.0f)
                ++count;
        return count;
    };
    const size_t cells = cellsNear();
    size_t shots = shotsOnTheBoard("Bullet");
    const size_t shotsBefore = shots;
    const cocos2d::Size window = session.view()->getFrameSize();
    hands.clickAt(cocos2d::Vec2(window.width * 0.5f, window.height * 0.5f), 40);
    for (int frame = 0; frame < 30; ++frame) {
        session.frames(1);
        shots = std::max(shots, shotsOnTheBoard("Bullet"));
    }
    EXPECT_LE(shots, shotsBefore) << "a left click fired the heavy gun while the gunner was steered";
    EXPECT_EQ(shownCounter("AmmoHeavy"), heavy) << "a left click used the heavy gun's shots";
    EXPECT_EQ(cellsNear(), cells) << "a left click painted on the board while the gunner was steered";
    EXPECT_TRUE(arcadeOnTop()) << "a left click ended the play";
}

TEST(WeaponsPlay, TheGunnerTakenOverWithPFiresEachOfItsFourGunsAndPicksUpAmmunition)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kWeaponPictures);
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, fireEachGun, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the four guns");
    expectStepPictures(pictures, 9);
}

} // namespace
