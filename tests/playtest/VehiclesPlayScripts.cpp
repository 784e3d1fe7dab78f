// The vehicles, played as a player plays them, through the window's keys at a person's pace.
// - The "Vehicles" world: the menu's Create, the preset row dragged to it, Create. P takes the
//   hero over and the camera comes to it. The hero walks into each machine the world holds: the
//   submarine and the bathysphere parked by the pool (driven into it, dived and brought up again,
//   the submarine's missiles fired, out up its bank), the tank (driven, fired, jumped, driven on
//   along the track), the reaper tyre (jumped), the helicopter (flown up and along, fired) and
//   the battle mech (driven, fired, hovered); out of each with its eject key, the camera on
//   whatever the player steers. Escape ends the play, and leaving the world, only played, asks nothing about changes
//   to save. Pictures go to build/screenshots/play-test/vehicles-world/.
// - The machines campaign "9 - Machines", from the menu's Play. Level 1: the hero walks into the
//   tank; the eject key lets it out beside the tank, and it climbs back in; the tank is driven
//   right, jumped over the rocks, to the golden flower. Level 3 (the first two won in the save
//   written before the start): the hero leads four survivors up the street, stops them before
//   each antidote mine until the zombie beyond has come at them over it and been cured, then
//   brings them to the rescue truck; the counter shows 4/4. Pictures in
//   build/screenshots/play-test/vehicles/ and build/screenshots/play-test/rescue/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "HeroSteps.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;
using Key = cocos2d::EventKeyboard::KeyCode;

const char* const kMachines = "9 - Machines";

size_t drawn(const char* type)
{
    return allOf(type).size();
}

bool showsButton(const char* name)
{
    const std::string shown = " " + shownButtons() + " ";
    return shown.find(std::string(" ") + name + " ") != std::string::npos;
}

// Whether the camera follows what the player steers: in the preset world it does; a level may
// show its whole stage.
enum class Camera { Follows, Stays };

// The machine's buttons on the arcade screen (they come as its control begins).
bool buttonsShow(Hands& hands, std::initializer_list<const char*> names)
{
    return hands.waitFor(
        [&] { return std::all_of(names.begin(), names.end(), [](const char* name) { return showsButton(name); }); },
        60);
}

// The hero walks with the key held into the machine: true once the hero has gone inside (it is
// no longer drawn), and (a following camera) the camera is on the machine. The key is let go
// either way.
bool walkInto(Hands& hands, Entity* machine, Key toward, int maxFrames, Camera camera = Camera::Follows)
{
    hands.press(toward);
    const bool inside = hands.waitFor([] { return firstOf("Hero") == nullptr; }, maxFrames);
    hands.letGo(toward);
    if (!inside || camera == Camera::Stays) return inside;
    return hands.waitFor([machine] { return inTheMiddleOfTheView(machine); }, 120);
}

// The eject key: the hero is drawn again, beside the machine, and (a following camera) the
// camera is back on the hero.
Entity* getOut(Hands& hands, Entity* machine, Camera camera = Camera::Follows)
{
    hands.tap(Key::KEY_L);
    if (!hands.waitFor([] { return firstOf("Hero") != nullptr; }, 120)) return nullptr;
    Entity* hero = firstOf("Hero");
    EXPECT_LT(std::abs(hero->getCenterX() - machine->getCenterX()), machine->width / 2 + 8.0f) << "beside it";
    if (camera == Camera::Follows)
        EXPECT_TRUE(hands.waitFor([hero] { return inTheMiddleOfTheView(hero); }, 120))
            << "the camera is back on the hero";
    return hero;
}

// A key held for a while: how far the body went across and up.
cocos2d::Vec2 holdAndMeasure(Hands& hands, Entity* body, Key key, int frames)
{
    const cocos2d::Vec2 from(body->x, body->y);
    hands.hold(key, frames);
    hands.session.frames(20);
    hands.saw();
    return cocos2d::Vec2(body->x, body->y) - from;
}

// The machine's fire key held: more of its shots are drawn.
bool fires(Hands& hands, Key key, const char* shot)
{
    const size_t before = drawn(shot);
    size_t most = before;
    hands.press(key);
    for (int frame = 0; frame < 45; ++frame) {
        hands.session.frames(1);
        most = std::max(most, drawn(shot));
    }
    hands.letGo(key);
    return most > before;
}

// The hero walks the way of the key until it stands past x (or, going left, before it).
void walkTo(Hands& hands, Entity* hero, float x, int maxFrames)
{
    const Key key = hero->x < x ? Key::KEY_D : Key::KEY_A;
    const bool right = key == Key::KEY_D;
    hands.press(key);
    hands.waitFor([&] { return right ? hero->x >= x : hero->x <= x; }, maxFrames);
    hands.letGo(key);
}

// A driver just out of a machine boards nothing for a few seconds: the hero walks up to the
// next one, waits there until that time is over, and walks in.
bool boardAfterTheWait(Hands& hands, Entity* hero, Entity* machine)
{
    const bool fromLeft = hero->getCenterX() < machine->getCenterX();
    walkTo(hands, hero, fromLeft ? machine->x - hero->width - 1.0f : machine->x + machine->width + 1.0f, 60 * 4);
    hands.session.seconds(4.0f);
    return walkInto(hands, machine, fromLeft ? Key::KEY_D : Key::KEY_A, 60 * 4);
}

void everyMachineOfTheVehiclesWorld(PlaySession& session)
{
    Hands hands(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    createPresetByHand(hands, "Vehicles");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* hero = firstOf("Hero");
    ASSERT_NE(hero, nullptr);
    for (const char* kind : {"Tank", "Submarine", "Bathysphere", "ReapTire", "Helicopter", "BattleMech"})
        ASSERT_NE(firstOf(kind), nullptr) << "the world holds a " << kind;
    session.screenshot("the-vehicles-world");

    // P: the hero, not the player's wheel at the start, is taken over; the camera comes to it.
    playWithP(hands, hero);
    if (::testing::Test::HasFatalFailure()) return;
    session.screenshot("the-hero-taken-over");

    // Left to the submarine parked on the bank: in, off the bank into the pool (its water from
    // column 50 to 69, down to row 2), dived with S, its missiles fired with K, up with W, and up
    // the bank again, past the tank.
    Entity* submarine = firstOf("Submarine");
    ASSERT_TRUE(walkInto(hands, submarine, Key::KEY_A, 60 * 6)) << "the hero did not get into the submarine";
    EXPECT_TRUE(buttonsShow(hands, {"buttonMissileLaunch", "buttonEject"})) << shownButtons();
    hands.press(Key::KEY_A);
    const bool afloat = hands.waitFor([&] { return submarine->x + submarine->width < 70.0f; }, 60 * 8);
    hands.letGo(Key::KEY_A);
    ASSERT_TRUE(afloat) << "the submarine did not go into the pool; it is at " << submarine->x;
    session.seconds(1.0f);
    hands.saw();
    const float surface = submarine->y;
    hands.press(Key::KEY_S);
    const bool dived = hands.waitFor([&] { return submarine->y < surface - 5.0f; }, 60 * 6);
    hands.letGo(Key::KEY_S);
    EXPECT_TRUE(dived) << "S did not dive; the submarine is at " << submarine->y << " from " << surface;
    EXPECT_TRUE(inTheMiddleOfTheView(submarine)) << "the camera follows the submarine";
    session.screenshot("diving-the-submarine");
    EXPECT_TRUE(fires(hands, Key::KEY_K, "Bullet")) << "K fired no missile";
    hands.press(Key::KEY_W);
    const bool surfaced = hands.waitFor([&] { return submarine->y > surface - 1.0f; }, 60 * 8);
    hands.letGo(Key::KEY_W);
    EXPECT_TRUE(surfaced) << "W did not bring the submarine up";
    hands.press(Key::KEY_D);
    const bool ashore = hands.waitFor([&] { return submarine->x > 114.0f; }, 60 * 12);
    hands.letGo(Key::KEY_D);
    ASSERT_TRUE(ashore) << "the submarine did not climb the bank; it is at " << submarine->x << ", " << submarine->y;
    hero = getOut(hands, submarine);
    ASSERT_NE(hero, nullptr) << "L did not let the hero out of the submarine";

    // A driver just out boards nothing for a few seconds: meanwhile left, past the tank, up to
    // the bathysphere, and into it once they are over. Into the pool; K makes it
    // sink, K again rise; up the bank and out.
    Entity* bathysphere = firstOf("Bathysphere");
    ASSERT_TRUE(boardAfterTheWait(hands, hero, bathysphere)) << "the hero did not get into the bathysphere";
    EXPECT_TRUE(buttonsShow(hands, {"buttonChangeDirection", "buttonEject"})) << shownButtons();
    hands.press(Key::KEY_A);
    hands.waitFor([&] { return bathysphere->x + bathysphere->width < 69.0f; }, 60 * 8);
    hands.letGo(Key::KEY_A);
    session.seconds(1.0f);
    hands.saw();
    const float top = bathysphere->y;
    hands.tap(Key::KEY_K);
    EXPECT_TRUE(hands.waitFor([&] { return bathysphere->y < top - 4.0f; }, 60 * 8)) << "K did not sink it";
    EXPECT_TRUE(inTheMiddleOfTheView(bathysphere)) << "the camera follows the bathysphere";
    session.screenshot("sinking-the-bathysphere");
    hands.tap(Key::KEY_K);
    EXPECT_TRUE(hands.waitFor([&] { return bathysphere->y > top - 1.0f; }, 60 * 10)) << "K did not bring it up";
    hands.press(Key::KEY_D);
    const bool landed = hands.waitFor([&] { return bathysphere->x > 72.0f; }, 60 * 8);
    hands.letGo(Key::KEY_D);
    ASSERT_TRUE(landed) << "the bathysphere did not climb the bank; it is at " << bathysphere->x;
    hero = getOut(hands, bathysphere);
    ASSERT_NE(hero, nullptr) << "L did not let the hero out of the bathysphere";

    // Right, up to the tank, and into it once the wait is over: driven right, fired, jumped; then
    // on along the track, under the tunnel's roof, near the tyre, and out.
    Entity* tank = firstOf("Tank");
    ASSERT_TRUE(boardAfterTheWait(hands, hero, tank)) << "the hero did not get into the tank: " << shownButtons();
    EXPECT_TRUE(buttonsShow(hands, {"buttonFire", "buttonJump", "buttonEject"})) << shownButtons();
    EXPECT_GT(holdAndMeasure(hands, tank, Key::KEY_D, 40).x, 2.0f) << "D drove the tank right";
    EXPECT_TRUE(inTheMiddleOfTheView(tank)) << "the camera follows the tank";
    EXPECT_TRUE(fires(hands, Key::KEY_K, "Bullet")) << "K fired nothing from the tank";
    const float ground = tank->y;
    hands.press(Key::KEY_J);
    const bool jumped = hands.waitFor([&] { return tank->y > ground + 1.0f; }, 40);
    hands.letGo(Key::KEY_J);
    EXPECT_TRUE(jumped) << "J did not jump the tank";
    session.screenshot("driving-the-tank");
    Entity* tyre = firstOf("ReapTire");
    hands.press(Key::KEY_D);
    hands.waitFor([&] { return tank->x + tank->width > tyre->x - 8.0f; }, 60 * 20);
    hands.letGo(Key::KEY_D);
    hands.waitFor([&] { return std::abs(tank->y - ground) < 0.5f; }, 120);
    hero = getOut(hands, tank);
    ASSERT_NE(hero, nullptr) << "L did not let the hero out of the tank";

    // The tyre: in, jumped, driven, out.
    ASSERT_TRUE(boardAfterTheWait(hands, hero, tyre)) << "the hero did not get into the tyre; it is at " << hero->x;
    EXPECT_TRUE(buttonsShow(hands, {"buttonJump", "buttonEject"})) << shownButtons();
    session.seconds(1.0f);
    hands.saw();
    const float rolling = tyre->y;
    float highest = rolling;
    hands.press(Key::KEY_J);
    for (int frame = 0; frame < 40; ++frame) {
        session.frames(1);
        highest = std::max(highest, tyre->y);
    }
    hands.letGo(Key::KEY_J);
    EXPECT_GT(highest, rolling + 2.0f) << "J did not jump the tyre";
    EXPECT_TRUE(inTheMiddleOfTheView(tyre)) << "the camera follows the tyre";
    session.screenshot("jumping-the-tyre");
    session.seconds(1.5f);
    hands.saw();
    hero = getOut(hands, tyre);
    ASSERT_NE(hero, nullptr) << "L did not let the hero out of the tyre";

    // The helicopter: in, up with W, back along the road with A, its gun fired with L held;
    // letting go puts the hero out, who drops to the road under it.
    Entity* helicopter = firstOf("Helicopter");
    const bool inHelicopter = boardAfterTheWait(hands, hero, helicopter);
    ASSERT_TRUE(inHelicopter) << "the hero did not get into the helicopter";
    EXPECT_GT(holdAndMeasure(hands, helicopter, Key::KEY_W, 60).y, 4.0f) << "W did not lift the helicopter";
    EXPECT_LT(holdAndMeasure(hands, helicopter, Key::KEY_A, 20).x, -2.0f) << "A did not fly it left";
    EXPECT_TRUE(inTheMiddleOfTheView(helicopter)) << "the camera follows the helicopter";
    session.screenshot("flying-the-helicopter");
    EXPECT_TRUE(fires(hands, Key::KEY_L, "Bullet")) << "L fired nothing from the helicopter";
    ASSERT_TRUE(hands.waitFor([] { return firstOf("Hero") != nullptr; }, 120)) << "letting go of L left nobody out";
    hero = firstOf("Hero");
    hands.waitFor([hero] { return std::abs(hero->y - 16.0f) < 0.5f; }, 60 * 4);

    // The battle mech: in, driven, fired, hovered with J held, out.
    Entity* mech = firstOf("BattleMech");
    ASSERT_TRUE(boardAfterTheWait(hands, hero, mech)) << "the hero did not get into the mech; it is at " << hero->x;
    EXPECT_GT(holdAndMeasure(hands, mech, Key::KEY_D, 30).x, 1.0f) << "D did not drive the mech right";
    EXPECT_TRUE(fires(hands, Key::KEY_K, "MechShell")) << "K fired no shell from the mech";
    const float standing = mech->y;
    hands.press(Key::KEY_J);
    const bool hovered = hands.waitFor([&] { return mech->y > standing + 2.0f; }, 60 * 2);
    hands.letGo(Key::KEY_J);
    EXPECT_TRUE(hovered) << "J did not lift the mech";
    EXPECT_TRUE(inTheMiddleOfTheView(mech)) << "the camera follows the mech";
    session.screenshot("hovering-the-mech");
    hands.waitFor([&] { return std::abs(mech->y - standing) < 0.5f; }, 120);
    hero = getOut(hands, mech);
    ASSERT_NE(hero, nullptr) << "L did not let the hero out of the mech";
    session.screenshot("out-of-the-mech");

    // Escape ends the play: the editor again, the world as the play left it. The world was only
    // played: Back asks whether to leave, not about changes to save.
    hands.tap(Key::KEY_ESCAPE);
    ASSERT_TRUE(hands.waitFor([] { return !arcadeOnTop(); }, 120)) << "Escape did not end the play";
    session.frames(30);
    hands.saw();
    EXPECT_EQ(topPopup(), nullptr) << "on top: " << topPopupLayout();
    hands.tap(Key::KEY_ESCAPE);
    ASSERT_TRUE(hands.waitFor(
        [] {
            return dynamic_cast<ExitScreen*>(topPopup()) != nullptr ||
                   dynamic_cast<UnsavedChangesPopup*>(topPopup()) != nullptr;
        },
        120))
        << "Back asked nothing; on top: " << topPopupLayout();
    EXPECT_NE(dynamic_cast<ExitScreen*>(topPopup()), nullptr)
        << "a world only played asks about unsaved changes: " << topPopupLayout();
    session.frames(40);
    session.screenshot("leaving-the-played-world");
    hands.saw();
    const char* leave = dynamic_cast<ExitScreen*>(topPopup()) != nullptr ? "center/MainPanel/ButtonYes"
                                                                         : "center/MainPanel/ButtonDiscard";
    ASSERT_TRUE(hands.clickNode(topPopup()->getControl(leave)));
    EXPECT_TRUE(hands.waitFor([] { return runningMenu() != nullptr; }, 240)) << "not back on the menu";
}

TEST(VehiclesPlay, TheHeroOfTheVehiclesWorldDrivesEachMachineAndGetsOut)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, "play-test/vehicles-world");
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, everyMachineOfTheVehiclesWorld, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the vehicles world");
    expectStepPictures(pictures, 11);
}

// ---------------------------------------------------------------- the machines campaign

ScreenPicture stepPictures(PlaySession& session)
{
    return [&session](const char* step, const cocos2d::Node*) { return session.screenshot(step); };
}

// The level's opening notices read and pressed on until it hands the hero over: the arcade
// screen, how the player steers, is on top and stays there (the controls help of a first game
// comes up a moment after the control begins, and is closed too).
void untilTheHeroIsHandedOver(Hands& hands)
{
    int onTop = 0;
    for (int frame = 0; frame < 60 * 20 && onTop < 90; frame += 10) {
        if (arcadeOnTop()) {
            onTop += 10;
            hands.session.frames(10);
            continue;
        }
        onTop = 0;
        hands.session.frames(Pace::kReactFrames);
        pressOnce(hands.session);
        hands.session.frames(10);
    }
    hands.saw();
}

void machinesLevelOne(PlaySession& session)
{
    Hands hands(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    openLevelFromTheMenu(session, kMachines, 1, stepPictures(session));
    if (::testing::Test::HasFatalFailure()) return;
    untilTheHeroIsHandedOver(hands);
    Entity* hero = firstOf("Hero");
    Entity* tank = firstOf("Tank");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(tank, nullptr);
    ASSERT_TRUE(arcadeOnTop()) << "the level hands the hero over; on top: " << topPopupLayout();
    session.screenshot("the-hero-and-the-tank");

    // D: the hero walks into the tank.
    ASSERT_TRUE(walkInto(hands, tank, Key::KEY_D, 60 * 6, Camera::Stays)) << "the hero never got into the tank";
    session.seconds(1.0f);
    session.screenshot("the-hero-in-the-tank");

    // The eject key: the hero is out beside the tank, and the player steers it again.
    hero = getOut(hands, tank, Camera::Stays);
    ASSERT_NE(hero, nullptr) << "L did not let the hero out";
    EXPECT_FALSE(showsButton("buttonEject")) << shownButtons();
    session.seconds(1.0f);
    session.screenshot("the-hero-out");

    // A driver just out waits a few seconds before it boards again; then back into the tank.
    session.seconds(4.5f);
    hands.saw();
    const Key back = hero->getCenterX() < tank->getCenterX() ? Key::KEY_D : Key::KEY_A;
    ASSERT_TRUE(walkInto(hands, tank, back, 60 * 6, Camera::Stays)) << "the hero did not get back into the tank";

    // D held; where the tank stands still at a rock, J.
    const float startX = tank->x;
    hands.press(Key::KEY_D);
    float lastX = tank->x;
    int still = 0;
    for (int frame = 0; frame < 60 * 40 && !endScreenOnTop(); ++frame) {
        session.frames(1);
        still = tank->x > lastX + 0.01f ? 0 : still + 1;
        lastX = tank->x;
        if (still > 20) {
            hands.saw();
            hands.tap(Key::KEY_J);
            still = 0;
        }
    }
    hands.letGo(Key::KEY_D);
    EXPECT_GT(tank->x, startX + 80.0f) << "the tank was driven to the right";
    EXPECT_TRUE(endScreenOnTop()) << "the tank reached the golden flower; it is at " << tank->x;
    session.screenshot("the-tank-at-the-flower");
}

TEST(VehiclesPlay, TheHeroIsEjectedFromTheTankAndDrivesItToTheFlower)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, "play-test/vehicles");
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, machinesLevelOne, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the machines campaign's tank level");
    expectStepPictures(pictures, 8);
}

// ---- level 3: the survivors brought to the rescue truck

const char* const kSurvivorTypes[] = {"SurvivorGuy", "SurvivorWoman"};

size_t survivorsLeft()
{
    size_t left = 0;
    for (const char* type : kSurvivorTypes) left += drawn(type);
    return left;
}

std::string streetPicture()
{
    std::string text;
    char line[64];
    for (const char* type : {"Hero", "SurvivorGuy", "SurvivorWoman", "Zombie", "BloatedZombie", "AntidoteMine"}) {
        for (Entity* each : allOf(type)) {
            std::snprintf(line, sizeof line, " %s@%.0f", type, double(each->x));
            text += line;
        }
    }
    return text;
}

// The rescue counter at the top right of the play screen ("" when none shows).
std::string rescueCounter()
{
    Gameplay* scene = Gameplay::getCurrent();
    if (scene == nullptr) return "";
    for (const char* name : {"top_right/FinishHumanCounter_0", "top_right/FinishHumanCounter_1"}) {
        cocos2d::Node* counter = scene->getControl(name);
        if (counter == nullptr || counter->getParent() == nullptr || !counter->isVisible()) continue;
        if (auto* label = dynamic_cast<cocos2d::ui::Text*>(counter->getChildByName("Counter")))
            return label->getString();
    }
    return "";
}

// Right a step at a time (a quarter of a second of D, as long again at rest) so that the
// survivors keep up, until the hero is at x.
void stepRightTo(Hands& hands, Entity* hero, float x, int maxSteps)
{
    for (int step = 0; step < maxSteps && hero->x < x && !endScreenOnTop(); ++step) {
        hands.hold(Key::KEY_D, Pace::kReactFrames);
        hands.session.frames(Pace::kReactFrames);
    }
}

void machinesLevelThree(PlaySession& session)
{
    Hands hands(session);
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    openLevelFromTheMenu(session, kMachines, 3, stepPictures(session));
    if (::testing::Test::HasFatalFailure()) return;
    untilTheHeroIsHandedOver(hands);
    Entity* hero = firstOf("Hero");
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(survivorsLeft(), 4u) << "four survivors wait in the street";
    ASSERT_TRUE(arcadeOnTop()) << "the level hands the hero over; on top: " << topPopupLayout();
    EXPECT_EQ(rescueCounter(), "0/4");
    session.screenshot("the-street-of-survivors");

    // At each antidote mine in turn the group stops just before it, until the zombie roaming
    // past it has seen the survivors, come at them over the mine and been cured.
    const auto zombiesLeft = [] { return drawn("Zombie") + drawn("BloatedZombie"); };
    std::vector<float> mines;
    for (Entity* mine : allOf("AntidoteMine")) mines.push_back(mine->x);
    std::sort(mines.begin(), mines.end());
    ASSERT_EQ(mines.size(), 2u) << "two antidote mines lie in the street";
    bool cured = true;
    for (size_t mine = 0; mine < mines.size() && cured; ++mine) {
        const size_t before = zombiesLeft();
        stepRightTo(hands, hero, mines[mine] - 4.0f, 80);
        ASSERT_FALSE(endScreenOnTop()) << "lost on the way to mine " << mine << ":" << streetPicture();
        if (mine == 0) {
            EXPECT_EQ(survivorsLeft(), 4u) << "every survivor follows the hero:" << streetPicture();
            session.screenshot("the-survivors-follow-the-hero");
        }
        cured = hands.waitFor([&] { return zombiesLeft() < before || endScreenOnTop(); }, 60 * 40) && !endScreenOnTop();
    }
    ASSERT_TRUE(cured) << "the zombies are still in the street or the level ended:" << streetPicture();
    EXPECT_EQ(survivorsLeft(), 4u) << streetPicture();
    EXPECT_EQ(drawn("MaleHuman") + drawn("FemaleHuman"), 2u) << "the antidote made people of both";
    session.screenshot("the-zombies-cured");

    // On to the truck: each survivor climbs in as it reaches it.
    stepRightTo(hands, hero, 104.0f, 120);
    ASSERT_TRUE(hands.waitFor([] { return rescueCounter() == "4/4" || endScreenOnTop(); }, 60 * 20))
        << "the counter shows " << rescueCounter() << ":" << streetPicture();
    EXPECT_EQ(rescueCounter(), "4/4");
    EXPECT_EQ(survivorsLeft(), 0u);
    EXPECT_TRUE(hands.waitFor(endScreenOnTop, 60 * 10)) << "on top: " << topPopupLayout();
    session.seconds(1.0f);
    session.screenshot("the-survivors-rescued");
}

TEST(VehiclesPlay, TheHeroLeadsTheFourSurvivorsPastTheZombiesToTheRescueTruck)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    // The tank and the submarine levels won, as the victory screens recorded them.
    writeCampaignProgress(storage.storage(), kMachines, 2);
    const std::string pictures = screenshotFolder(repository, "play-test/rescue");
    removeOldPictures(pictures);
    const RunResult run =
        playOnce(repository, storage.storageBase(), pictures, machinesLevelThree, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the machines campaign's rescue level");
    expectStepPictures(pictures, 9);
}

} // namespace
