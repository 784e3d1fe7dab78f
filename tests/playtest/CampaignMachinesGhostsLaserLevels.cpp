// The levels of the campaigns "9 - Machines", "10 - Ghost Hunt" and "12 - Laser" (its first and
// last lab; the lens lab has a file of its own) played from the menu at a person's pace
// (PacedPlayer.h: the routes see the screen a reaction time late and press at most five keys or
// buttons a second):
//   Machines 1: into the tank, driven right, jumped over the rocks to the golden flower.
//   Machines 2: into the submarine, dived under the rock to the flower at the bottom of the lake.
//   Machines 2 lost: the hero climbs out of the submarine deep in the lake and drowns.
//   Machines 3: the survivors led up the street and kept back just before each antidote mine
//               until the zombie beyond it has come at them over the mine and been cured, then
//               brought to the rescue truck.
//   Machines 3 lost: the survivors led straight up the street into the first zombie.
//   Ghost Hunt 1-2: each ghost caught in the beam tilted up (K with W), the beam levelled again
//               and the ghost dragged over a trap, which takes it.
//   Ghost Hunt 1 let go early: the first wraith let go as soon as the trap has it, which still
//               counts it; the second caught as before.
//   Ghost Hunt 3: the lantern head's hands caught while they hover and dragged over the traps;
//               the handless head burnt with the tilted beam.
//   Ghost Hunt 3 lost: the hunter stands under the lantern head until its hands have beaten him.
//   Laser 1 and 3: the emitter and the elbow turned by clicks until the lamp lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PacedPlayer.h"
#include "PacedRouteSteps.h"

namespace {

using namespace playtest::paced;
using namespace routesteps;
using playtest::playCampaignLevel;

const char* const kMachines = "9 - Machines";
const char* const kGhostHunt = "10 - Ghost Hunt";
const char* const kLaser = "12 - Laser";

bool ended(const Screen& seen)
{
    return seen.endScreen();
}

bool never(const Screen&)
{
    return false;
}

// ---------------------------------------------------------------- Machines

// Walks the hero right until he is seen to steer the vehicle of the type.
void boardTheVehicle(PacedPlayer& player, const char* vehicle)
{
    takeOver(player);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(player.screen().first(vehicle), nullptr) << "no " << vehicle << " is seen";
    player.press(Key::D);
    const bool boarded = player.waitReadingOn(
        [vehicle](const Screen& seen) {
            const SeenEntity* body = seen.steered();
            return body != nullptr && body->type == vehicle;
        },
        60 * 8);
    player.release(Key::D);
    ASSERT_TRUE(boarded) << "the hero did not get into the " << vehicle;
    // Its controls come up with it.
    player.waitReadingOn(never, 60);
}

// The tank driven right with D; where the seen tank stops moving (a rock before it), J jumps.
void driveTheTankToTheFlower(PacedPlayer& player)
{
    boardTheVehicle(player, "Tank");
    if (::testing::Test::HasFatalFailure()) return;
    player.press(Key::D);
    float lastX = -1.0f;
    int still = 0;
    bool pictured = false;
    for (int frame = 0; frame < 60 * 40 && !ended(player.screen()); ++frame) {
        player.wait(1);
        const SeenEntity* tank = player.screen().steered();
        if (tank == nullptr) break;
        still = tank->box.x > lastX + 0.01f ? 0 : still + 1;
        lastX = tank->box.x;
        if (still > 20) {
            player.tap(Key::J);
            still = 0;
        }
        if (!pictured && tank->box.x > 45.0f) {
            player.picture("play");
            pictured = true;
        }
    }
    player.release(Key::D);
    ASSERT_TRUE(player.waitReadingOn(ended, 60 * 5)) << "the tank stopped at " << lastX;
}

// The submarine, steered by what is seen of the lake: down until the column ahead of it is open
// water under the rock hanging into the lake, right along there, and at the far side down to
// the ledge at the bottom and onto it beside the flower.
void diveToTheFlower(PacedPlayer& player)
{
    boardTheVehicle(player, "Submarine");
    if (::testing::Test::HasFatalFailure()) return;
    const SeenEntity* flower = player.screen().first("GoalFlower");
    ASSERT_NE(flower, nullptr) << "no flower is seen";
    const float flowerX = flower->box.centerX();
    const float flowerY = flower->box.y;
    // The rock: the seen cells of wall standing in the water between the banks, row 30.
    int rockLeft = 1000, rockRight = -1, rockBottom = 1000;
    {
        const Screen& seen = player.screen();
        for (int x = 30; x < int(flowerX); ++x)
            if (seen.cell(x, 30) == "Wall") {
                rockLeft = std::min(rockLeft, x);
                rockRight = std::max(rockRight, x);
            }
        for (int y = 30; y > 4 && rockLeft <= rockRight; --y)
            if (seen.cell(rockLeft, y) == "Wall") rockBottom = y;
    }
    ASSERT_LE(rockLeft, rockRight) << "no rock is seen in the lake";
    Key horizontal = Key::X;
    Key vertical = Key::X;
    const auto hold = [&player](Key& held, Key wanted) {
        if (held == wanted) return;
        if (held != Key::X) player.release(held);
        if (wanted != Key::X) player.press(wanted);
        held = wanted;
    };
    bool pictured = false;
    // Keep this far under the rock's foot, and start down this far before it: the submarine
    // goes on for a reaction time.
    const float clearance = 5.0f;
    for (int frame = 0; frame < 60 * 60 && !ended(player.screen()); frame += 10) {
        const SeenEntity* submarine = player.screen().steered();
        if (submarine == nullptr) break;
        const float x = submarine->box.x;
        const float top = submarine->box.top();
        const float right = submarine->box.right();
        Key wantedV = Key::X;
        Key wantedH = Key::D;
        if (x < float(rockRight) + 2.0f) {
            // Before and under the rock: low enough to pass under its foot.
            const bool deepEnough = top < float(rockBottom) - clearance;
            wantedV = deepEnough ? Key::X : Key::S;
            if (!deepEnough && right > float(rockLeft) - 8.0f) wantedH = Key::X;
        } else {
            // Past the rock: low along the bottom, just over the height of the flower's ledge.
            wantedV = submarine->box.y > flowerY + 0.5f ? Key::S : Key::W;
            if (x > flowerX - 4.0f) wantedH = Key::X;
        }
        hold(vertical, wantedV);
        hold(horizontal, wantedH);
        player.wait(10);
        if (!pictured && x > float(rockLeft)) {
            player.picture("play");
            pictured = true;
        }
    }
    hold(vertical, Key::X);
    hold(horizontal, Key::X);
    ASSERT_TRUE(player.waitReadingOn(ended, 60 * 3)) << "the submarine did not reach the flower";
}

// Into the submarine and down into the lake; there the hero climbs out (L) far below the
// surface and drowns before he reaches the air.
void leaveTheSubmarineUnderWater(PacedPlayer& player)
{
    boardTheVehicle(player, "Submarine");
    if (::testing::Test::HasFatalFailure()) return;
    player.press(Key::D);
    player.press(Key::S);
    player.waitUntil(
        [](const Screen& seen) {
            const SeenEntity* submarine = seen.steered();
            return submarine == nullptr || (submarine->box.x > 30.0f && submarine->box.y < 22.0f);
        },
        60 * 20);
    player.release(Key::D);
    player.release(Key::S);
    const SeenEntity* submarine = player.screen().steered();
    ASSERT_NE(submarine, nullptr);
    ASSERT_LT(submarine->box.y, 24.0f) << "the submarine did not dive";
    player.picture("play");
    player.tap(Key::L);
    ASSERT_TRUE(player.waitReadingOn(ended, 60 * 20)) << "the hero is still alive under water";
}

// The survivors, the zombies and the mines as seen along the street.
std::vector<const SeenEntity*> survivorsSeen(const Screen& seen)
{
    std::vector<const SeenEntity*> found = seen.all("SurvivorGuy");
    for (const SeenEntity* each : seen.all("SurvivorWoman")) found.push_back(each);
    return found;
}

std::vector<float> minesSeen(const Screen& seen)
{
    std::vector<float> mines;
    for (const SeenEntity* mine : seen.all("AntidoteMine")) mines.push_back(mine->box.x);
    std::sort(mines.begin(), mines.end());
    return mines;
}

int zombiesSeen(const Screen& seen)
{
    return int(seen.all("Zombie").size());
}

// The hero walked right to x, a step at a time so that the survivors who see him come along.
void leadTo(PacedPlayer& player, float x)
{
    walkTo(player, x, 1.5f, 60 * 30);
}

void bringTheSurvivorsHome(PacedPlayer& player)
{
    takeOver(player);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(survivorsSeen(player.screen()).size(), 4u) << "four survivors wait in the street";
    const std::vector<float> mines = minesSeen(player.screen());
    ASSERT_EQ(mines.size(), 2u) << "two antidote mines lie in the street";
    ASSERT_EQ(zombiesSeen(player.screen()), 2) << "two zombies roam the street";
    const SeenEntity* truck = player.screen().first("RescueTruck");
    ASSERT_NE(truck, nullptr);
    const float truckRight = truck->box.right();
    EXPECT_EQ(player.screen().hudText("Counter"), "0/4");

    // At each mine in turn: the hero just before it, the survivors in a line behind him, well
    // short of it (a zombie bites from a few cells away), until the zombie beyond has come at
    // them over the mine and is seen no more.
    for (size_t mine = 0; mine < mines.size(); ++mine) {
        const int before = zombiesSeen(player.screen());
        leadTo(player, mines[mine] - 1.5f);
        if (mine == 0) player.picture("play");
        ASSERT_FALSE(ended(player.screen())) << "lost on the way to mine " << mine;
        ASSERT_TRUE(player.waitReadingOn(
            [before](const Screen& seen) { return seen.endScreen() || zombiesSeen(seen) < before; }, 60 * 40))
            << "the zombie past mine " << mine << " never came over it";
        ASSERT_FALSE(ended(player.screen())) << "a survivor was lost at mine " << mine;
        // The cure's cloud clears.
        player.waitReadingOn(never, 60);
    }
    // Into the truck: the survivors climb in one after another as they come up beside it.
    std::vector<std::string> counts;
    player.press(Key::D);
    player.waitReadingOn(
        [&](const Screen& seen) {
            const std::string count = seen.hudText("Counter");
            if (!count.empty() && (counts.empty() || counts.back() != count)) counts.push_back(count);
            const SeenEntity* hero = seen.steered();
            return seen.covered() || hero == nullptr || hero->box.right() >= truckRight - 2.0f;
        },
        60 * 20);
    player.release(Key::D);
    ASSERT_TRUE(player.waitReadingOn(
        [&](const Screen& seen) {
            const std::string count = seen.hudText("Counter");
            if (!count.empty() && (counts.empty() || counts.back() != count)) counts.push_back(count);
            return seen.endScreen();
        },
        60 * 20))
        << "no end of the level; the counter showed " << (counts.empty() ? "nothing" : counts.back());
    EXPECT_TRUE(std::find(counts.begin(), counts.end(), "1/4") != counts.end() &&
                std::find(counts.begin(), counts.end(), "2/4") != counts.end())
        << "the counter did not count the survivors as they came";
}

// Straight up the street to the truck: the first zombie sees the survivors, walks at them and
// bites one before the mine is anywhere near it.
void runPastTheZombies(PacedPlayer& player)
{
    takeOver(player);
    if (::testing::Test::HasFatalFailure()) return;
    const SeenEntity* truck = player.screen().first("RescueTruck");
    ASSERT_NE(truck, nullptr);
    const float truckX = truck->box.centerX();
    player.press(Key::D);
    player.waitReadingOn([](const Screen& seen) { return seen.endScreen() || steeredX(seen) > 30.0f; }, 60 * 10);
    if (!ended(player.screen())) player.picture("play");
    const bool over = player.waitReadingOn(ended, 60 * 25);
    player.release(Key::D);
    ASSERT_TRUE(over) << "the survivors walked past the zombies to the truck at " << truckX;
}

TEST(CampaignMachines, Level1IsWonByDrivingTheTankOverTheRocksToTheFlower)
{
    playCampaignLevel(kMachines, 1, driveTheTankToTheFlower);
}

TEST(CampaignMachines, Level2IsWonByDivingTheSubmarineUnderTheRockToTheFlower)
{
    playCampaignLevel(kMachines, 2, diveToTheFlower);
}

TEST(CampaignMachines, Level2IsLostWhenTheHeroLeavesTheSubmarineDeepUnderWater)
{
    playCampaignLevel(kMachines, 2, leaveTheSubmarineUnderWater, playtest::LevelEnd::Defeat);
}

TEST(CampaignMachines, Level3IsWonByDrawingEachZombieOverAMineBeforeTheTruck)
{
    playCampaignLevel(kMachines, 3, bringTheSurvivorsHome);
}

TEST(CampaignMachines, Level3IsLostWhenTheSurvivorsAreLedStraightIntoTheZombies)
{
    playCampaignLevel(kMachines, 3, runPastTheZombies, playtest::LevelEnd::Defeat);
}

// ---------------------------------------------------------------- Ghost Hunt

// The slime cellar: the blue wraith over the left trap, the green one over the middle trap
// (from between the pillars) and the slime ghost over the right trap (from past the right
// pillar). The little imp is let be; where it comes at the hunter and hovers in the beam's way,
// it is caught and trapped instead, and the ghost is tried for again, from a few strides further
// on and back.
void clearTheCellar(PacedPlayer& player)
{
    takeOver(player);
    if (::testing::Test::HasFatalFailure()) return;
    struct Quarry {
        const char* type;
        float stand;
        float otherStand;
    };
    const Quarry quarries[] = {{"BlueWraith", 11.0f, 14.0f}, {"GreenWraith", 47.5f, 51.0f}, {"Slimer", 73.5f, 76.0f}};
    bool pictured = false;
    for (const Quarry& quarry : quarries) {
        const std::vector<std::string> types = {quarry.type};
        ASSERT_TRUE(anySeen(player.screen(), types)) << "no " << quarry.type << " is seen";
        Catch result = Catch::Missed;
        for (int attempt = 0; attempt < 6 && result == Catch::Missed && !ended(player.screen()); ++attempt)
            result = catchAndTrap(player, types, attempt % 2 == 0 ? quarry.stand : quarry.otherStand);
        ASSERT_TRUE(result == Catch::Trapped || ended(player.screen()))
            << "the " << quarry.type << " got away (" << int(result) << ")";
        if (!pictured) player.picture("play");
        pictured = true;
    }
    ASSERT_TRUE(player.waitReadingOn(ended, 60 * 5)) << "ghosts are left in the cellar";
}

const char* const kLanternHeadHunter = "ArmoredGhostHunter";

// The lantern head fought: while it has hands, a hovering hand is caught with the tilted beam
// from where the beam crosses it and dragged over the trap ahead; without hands, the head is
// burnt with the tilted beam while it hovers beside the hunter.
void beatTheLanternHead(PacedPlayer& player)
{
    takeOver(player);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(player.screen().first("GhostBoss"), nullptr) << "no lantern head is seen";
    const std::vector<std::string> hand = {"GhostBossHand"};
    bool pictured = false;
    for (int round = 0; round < 40 && !ended(player.screen()); ++round) {
        const Screen& seen = player.screen();
        const SeenEntity* hunter = seen.steered();
        const SeenEntity* head = seen.first("GhostBoss");
        if (hunter == nullptr || head == nullptr) break;
        const std::vector<const SeenEntity*> hands = hoveringHands(seen);
        if (!pictured) {
            // The head over the hill with its hands, the hunter at its foot.
            player.picture("play");
            pictured = true;
        }
        if (!hands.empty()) {
            // The hand nearest the middle; the beam from its left, a 45-degree line up to it,
            // so that a trap lies ahead on the right.
            const SeenEntity* quarry = hands.front();
            for (const SeenEntity* each : hands)
                if (each->box.centerX() < quarry->box.centerX()) quarry = each;
            const float rise = quarry->box.centerY() - (hunter->box.y + hunter->box.height * 0.5f);
            const float stand = std::max(6.0f, quarry->box.centerX() - rise - 1.5f);
            catchAndTrap(player, hand, stand);
        } else if (seen.all("GhostBossHand").empty()) {
            // No hands: face the head and burn it.
            burnTheHandlessHead(player, head->box.centerX() > hunter->box.centerX(), ended);
        } else {
            // The hands swing: out of the way, back to the left.
            walkTo(player, 10.0f, 2.0f, 60 * 3);
            player.waitReadingOn(never, 30);
        }
    }
    ASSERT_TRUE(player.waitReadingOn(ended, 60 * 5)) << "the head is not beaten";
}

// The hunter walks up under the lantern head and stands there: its hands swipe and slam at him,
// he lives through the first blows (hearts are seen going) and is beaten in the end.
void standUnderTheLanternHead(PacedPlayer& player)
{
    takeOver(player);
    if (::testing::Test::HasFatalFailure()) return;
    const SeenEntity* head = player.screen().first("GhostBoss");
    ASSERT_NE(head, nullptr);
    const int fullHearts = player.screen().hearts();
    ASSERT_GT(fullHearts, 1) << "the hunter of this level has hearts of his own";
    walkTo(player, head->box.centerX() - 15.0f, 2.0f);
    player.picture("play");
    int fewest = fullHearts;
    const bool over = player.waitReadingOn(
        [&](const Screen& seen) {
            if (seen.steered() != nullptr && seen.hearts() > 0) fewest = std::min(fewest, seen.hearts());
            return seen.endScreen();
        },
        60 * 60);
    ASSERT_TRUE(over) << "the hunter stood a minute under the head";
    EXPECT_LT(fewest, fullHearts) << "the first blow took the hunter at once";
}

TEST(CampaignGhostHunt, Level1IsWonByDraggingBothWraithsOverTheTraps)
{
    playCampaignLevel(kGhostHunt, 1, [](PacedPlayer& player) { catchTheTwoWraiths(player, false); });
}

TEST(CampaignGhostHunt, Level1CountsAWraithLetGoAsSoonAsTheTrapHasIt)
{
    playCampaignLevel(kGhostHunt, 1, [](PacedPlayer& player) { catchTheTwoWraiths(player, true); });
}

TEST(CampaignGhostHunt, Level2IsWonByTrappingTheWraithsAndTheSlimeGhost)
{
    playCampaignLevel(kGhostHunt, 2, clearTheCellar);
}

TEST(CampaignGhostHunt, Level3IsWonByTrappingTheHandsAndBurningTheLanternHead)
{
    playCampaignLevel(kGhostHunt, 3, beatTheLanternHead);
}

TEST(CampaignGhostHunt, Level3IsLostWhenTheHunterStandsUnderTheLanternHead)
{
    playCampaignLevel(kGhostHunt, 3, standUnderTheLanternHead, playtest::LevelEnd::Defeat);
}

// ---------------------------------------------------------------- Laser

// One click on the seen piece of the type, then a look at what it does.
bool clickOn(PacedPlayer& player, const char* type, float settle = 1.5f)
{
    const SeenEntity* piece = player.screen().first(type);
    if (piece == nullptr) return false;
    player.click(Cell{piece->box.centerX(), piece->box.centerY()});
    player.waitSeconds(settle);
    return true;
}

// Clicks on the piece until the lab is won (at most a whole turn).
void clickUntilWon(PacedPlayer& player, const char* type)
{
    for (int clicks = 0; clicks < 8 && !player.screen().covered(); ++clicks) {
        ASSERT_TRUE(clickOn(player, type, 2.0f)) << "no " << type << " is seen";
        if (clicks == 0) player.picture("play");
    }
    ASSERT_TRUE(player.waitReadingOn(ended, 60 * 10)) << "a whole turn of the " << type << " did not light the lamp";
}

TEST(CampaignLaser, Level1IsWonByTurningTheEmitterAtTheSensor)
{
    playCampaignLevel(kLaser, 1, [](PacedPlayer& player) {
        player.readOn();
        clickUntilWon(player, "LaserEmitter");
    });
}

TEST(CampaignLaser, Level3IsWonByAimingTheEmitterAtTheElbowAndTurningIt)
{
    playCampaignLevel(kLaser, 3, [](PacedPlayer& player) {
        player.readOn();
        const SeenEntity* emitter = player.screen().first("LaserEmitter");
        const SeenEntity* elbow = player.screen().first("LaserElbow");
        ASSERT_NE(emitter, nullptr);
        ASSERT_NE(elbow, nullptr);
        ASSERT_NEAR(emitter->box.y, elbow->box.y, 0.5f) << "the elbow is on the emitter's row, to its right";
        // The emitter's picture shows where it points: right is the third of its eight ways.
        for (int clicks = 0; clicks < 8 && player.screen().first("LaserEmitter")->frame != "ShowDir2"; ++clicks)
            clickOn(player, "LaserEmitter", 0.6f);
        ASSERT_EQ(player.screen().first("LaserEmitter")->frame, "ShowDir2") << "the emitter never pointed right";
        clickUntilWon(player, "LaserElbow");
    });
}

} // namespace
