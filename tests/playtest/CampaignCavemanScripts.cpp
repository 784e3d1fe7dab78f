// "4 - Caveman" played level by level from the menu's Play screen at a person's pace
// (PacedPlayer.h: the routes see the screen a reaction time late and press at most five keys or
// buttons a second), each level won with the keys, and the boss level lost once:
//   1 the grazing valley: the cave hero walks right past the grazing dinosaurs to the flower;
//   2 the dome-head's terraces: the hero waits on the terrace above the dome-head while it smashes
//     the thin walls and drops down the steps, follows it down, crosses its back when it is seen
//     standing dazed below the last step and jumps the low wall to the flower;
//   3 the cave people: the hero walks up to each of them until that one comes after him, waits
//     for those who fall behind, and stands in the cave while they walk into it one after
//     another, the counter counting each one home;
//   4 the dino chief: the hero keeps away while it charges or drops its bombs and clubs it while
//     it is seen standing dazed (lost: the hero stands before it and takes its blows).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "PacedPlayer.h"

namespace {

using namespace playtest::paced;
using playtest::playCampaignLevel;

const char* const kCaveman = "4 - Caveman";

bool ended(const Screen& seen)
{
    return seen.endScreen();
}

// The level hands the cave hero over after a second, its help and notices read on the way;
// false when it never does.
bool heroHandedOver(PacedPlayer& player)
{
    if (!player.waitReadingOn([](const Screen& seen) { return seen.steered() != nullptr && !seen.covered(); }, 60 * 8))
        return false;
    player.waitReadingOn([](const Screen&) { return false; }, 60);
    return player.screen().steered() != nullptr;
}

// The hero's walk as the player steers it, a look each frame: D or A held while he should walk
// that way, and a jump (W) where he has been seen standing still for a third of a second while
// walking.
class Walk {
public:
    explicit Walk(PacedPlayer& player) : player(player) {}
    ~Walk() { stop(); }

    // One frame: walking right (+1), left (-1) or standing (0).
    void step(int way)
    {
        const Key want = way > 0 ? Key::D : Key::A;
        const Key other = way > 0 ? Key::A : Key::D;
        if (way == 0) {
            stop();
        } else {
            player.release(other);
            player.press(want);
        }
        player.wait(1);
        const SeenEntity* hero = player.screen().steered();
        if (hero == nullptr) return;
        const float x = hero->box.x;
        still = (way != 0 && std::fabs(x - lastX) < 0.01f) ? still + 1 : 0;
        lastX = x;
        if (still > 20) {
            player.tap(Key::W);
            still = 0;
        }
    }

    void stop()
    {
        player.release(Key::D);
        player.release(Key::A);
    }

    // What covers the level stops the walk and is read and closed; false when nothing does.
    bool readWhileCovered(const Screen& seen)
    {
        if (!seen.covered()) return false;
        stop();
        player.readOn(60 * 3);
        return true;
    }

private:
    PacedPlayer& player;
    float lastX = -1000.0f;
    int still = 0;
};

// The seen hero's middle, or a huge number when he is not seen.
float heroX(const Screen& seen)
{
    const SeenEntity* hero = seen.steered();
    return hero != nullptr ? hero->box.centerX() : 1.0e6f;
}

// ---------------------------------------------------------------- 1: the grazing valley

void walkDownTheValley(PacedPlayer& player)
{
    ASSERT_TRUE(heroHandedOver(player)) << "the level does not hand the hero over";
    const Screen& start = player.screen();
    EXPECT_FALSE(start.all("Triceratops").empty() && start.all("Brachiosaurus").empty())
        << "no grazing dinosaur is seen";
    Walk walk(player);
    bool among = false;
    float grazing = -1.0f;
    for (int frame = 0; frame < 60 * 60 && !ended(player.screen()); ++frame) {
        walk.step(+1);
        const Screen& seen = player.screen();
        if (const SeenEntity* brachiosaurus = seen.first("Brachiosaurus")) grazing = brachiosaurus->box.centerX();
        if (!among && grazing > 0.0f && heroX(seen) > grazing && !seen.covered()) {
            among = true;
            player.picture("play");
        }
        if (seen.covered() && !ended(seen)) player.readOn(60 * 3);
    }
    EXPECT_TRUE(among) << "the hero was not seen passing the grazing dinosaurs";
}

// ---------------------------------------------------------------- 2: the dome-head's terraces

// The columns where each lower terrace begins, as the steps are seen; the dome-head starts on
// terrace 1 of 0 to 4.
constexpr float kTerraceSteps[] = {20.0f, 48.0f, 80.0f, 112.0f};
constexpr int kLastTerrace = 4;

int terraceAt(float x)
{
    int terrace = 0;
    for (float step : kTerraceSteps)
        if (x >= step) ++terrace;
    return terrace;
}

// The thin rock walls across the terraces: their column and the row of the terrace they stand on.
struct ThinWall {
    int column;
    int ground;
};
constexpr ThinWall kThinWalls[] = {{40, 16}, {60, 12}, {72, 12}, {88, 8}, {100, 8}, {120, 4}};

// The walls the dome-head has been seen smashing its way through: once it has been seen past
// one, no piece of it is ever seen hanging in the air (rock over an empty cell of its column);
// a stump left on the ground is no fault. The walls seen with a piece hanging, as
// "column: cells".
class SmashedWalls {
public:
    void look(const Screen& seen, const Box& dino)
    {
        for (const ThinWall& wall : kThinWalls) {
            const bool known = std::find(passed.begin(), passed.end(), wall.column) != passed.end();
            if (!known && dino.x < float(wall.column) + 2.0f) continue;
            if (!seen.view.contains(float(wall.column), float(wall.ground))) continue;
            if (!known) passed.push_back(wall.column);
            int gapAt = -1;
            int hangingCells = 0;
            for (int y = wall.ground; y < wall.ground + 16; ++y) {
                const bool rock = seen.cell(wall.column, y) == "DarkStone";
                if (!rock && gapAt < 0) gapAt = y;
                if (rock && gapAt >= 0) ++hangingCells;
            }
            const std::string entry = std::to_string(wall.column) + ": ";
            if (hangingCells > 0 && hanging.find(entry) == std::string::npos)
                hanging += entry + std::to_string(hangingCells) + " ";
        }
    }

    std::vector<int> passed;
    std::string hanging;
};

// A charging beast as the player watches it: seen rushing (a charge), then standing still after
// it (dazed) until it shows another picture than its idle one.
class BeastWatch {
public:
    explicit BeastWatch(const char* type) : type(type) {}

    void look(const Screen& seen)
    {
        const SeenEntity* beast = seen.first(type);
        if (beast == nullptr) return;
        box = beast->box;
        frame = beast->frame;
        const bool idle = frame.rfind("Idle", 0) == 0;
        const float moved = std::fabs(box.x - lastX);
        lastX = box.x;
        if (moved > 0.4f) {
            charged = true;
            still = 0;
        } else {
            ++still;
        }
        if (frame.rfind("SpawnBomb", 0) == 0) charged = true;
        if (!idle && moved <= 0.4f && frame.rfind("SpawnBomb", 0) != 0) charged = false;
        if (charged && still == 1) ++rushes;
    }
    bool seen() const { return lastX > -1000.0f; }
    // Standing still, idle, after a charge or its bombs.
    bool dazed() const { return charged && still >= 15 && frame.rfind("Idle", 0) == 0; }

    const char* type;
    Box box;
    std::string frame;
    float lastX = -1.0e6f;
    bool charged = false;
    int still = 0;
    int rushes = 0;
};

// The hero keeps to the terrace above the dome-head's, where its charges to the left cannot reach
// (they stop at the step), and walks to that terrace's end each time the dome-head has smashed
// its way down a step. Once it is on the last terrace and stands dazed against the step, the hero
// jumps from the terrace above onto its back, walks over it, drops down and jumps the low wall.
void followTheDomeHead(PacedPlayer& player)
{
    ASSERT_TRUE(heroHandedOver(player)) << "the level does not hand the hero over";
    BeastWatch dino("Pachycephalosaurus");
    dino.look(player.screen());
    ASSERT_TRUE(dino.seen()) << "no dome-head is seen";
    Walk walk(player);
    SmashedWalls smashed;
    bool onItsBack = false;
    bool pictured = false;
    for (int frame = 0; frame < 60 * 150 && !ended(player.screen()); ++frame) {
        const Screen& seen = player.screen();
        if (walk.readWhileCovered(seen)) continue;
        dino.look(seen);
        smashed.look(seen, dino.box);
        const SeenEntity* hero = seen.steered();
        if (hero == nullptr) {
            player.wait(1);
            continue;
        }
        const int dinoTerrace = terraceAt(dino.box.x);
        int way = 0;
        if (onItsBack || hero->box.x > dino.box.right()) {
            // Over the dome-head: on to the low wall, jumped where the hero stalls.
            onItsBack = true;
            way = +1;
        } else if (dinoTerrace == kLastTerrace && dino.dazed() && dino.box.x < kTerraceSteps[kLastTerrace - 1] + 3.0f &&
                   hero->box.right() > kTerraceSteps[kLastTerrace - 1] - 6.0f) {
            // Dazed against the step right below the hero: onto its back.
            player.press(Key::D);
            player.tap(Key::W, 20);
            onItsBack = true;
            continue;
        } else {
            // To the end of the terrace above the dome-head's.
            const float end = kTerraceSteps[std::max(dinoTerrace - 1, 0)] - 1.0f;
            way = dinoTerrace > 0 && hero->box.right() < end ? +1 : 0;
        }
        walk.step(way);
        if (!pictured && dinoTerrace >= 2) {
            pictured = true;
            player.picture("play");
        }
    }
    std::printf("[PlayTest] the dome-head was seen charging %d times\n", dino.rushes);
    EXPECT_TRUE(pictured) << "the dome-head was never seen smashing its way down";
    EXPECT_GE(smashed.passed.size(), 5u) << "the dome-head was not seen past the walls";
    EXPECT_EQ(smashed.hanging, "") << "pieces of the smashed walls were seen left in the air";
}

// ---------------------------------------------------------------- 3: the cave people

std::vector<const SeenEntity*> cavePeople(const Screen& seen)
{
    std::vector<const SeenEntity*> people = seen.all("MaleCaveman");
    for (const SeenEntity* woman : seen.all("FemaleCaveman")) people.push_back(woman);
    return people;
}

// The counter of the cave people brought home, as the head-up display shows it ("" when none).
std::string homeCounter(const Screen& seen)
{
    return seen.hudText("FinishHumanCounter_0/Counter") + seen.hudText("FinishHumanCounter_1/Counter");
}

// One of the cave people as the player keeps them apart: where each was last seen, whether it
// has been seen walking (it comes after the hero), and whether it has gone into the cave.
struct CavePerson {
    std::string type;
    float x = 0.0f;
    bool following = false;
    bool home = false;
    int seenStill = 0;
};

// The people seen now matched to those kept, each to the nearest of its type where it was last
// seen, and those come into view added; one no longer seen beside the cave has gone in.
void look(std::vector<CavePerson>& people, const Screen& seen, const Box& cave)
{
    std::vector<const SeenEntity*> shown = cavePeople(seen);
    for (CavePerson& person : people) {
        if (person.home) continue;
        const SeenEntity* best = nullptr;
        float bestDistance = 4.0f;
        for (const SeenEntity* entity : shown) {
            const float distance = std::fabs(entity->box.centerX() - person.x);
            if (entity->type == person.type && distance < bestDistance) {
                best = entity;
                bestDistance = distance;
            }
        }
        if (best == nullptr) {
            if (person.x > cave.x - 8.0f) person.home = true;
            continue;
        }
        const float x = best->box.centerX();
        if (std::fabs(x - person.x) > 0.05f) {
            person.following = true;
            person.seenStill = 0;
        } else {
            ++person.seenStill;
        }
        person.x = x;
        shown.erase(std::find(shown.begin(), shown.end(), best));
    }
    // Those come into view.
    for (const SeenEntity* entity : shown) people.push_back(CavePerson{entity->type, entity->box.centerX()});
}

// The hero walks up to each of the cave people in turn and stands beside that one until it is
// seen walking after him (one that does not come within three seconds he walks away from a few
// strides and comes up to again); on the way he waits wherever one of those coming after him
// has fallen more than a few strides behind. Then he walks into the cave and stands in it while
// they walk in after him, the counter counting each one home.
void leadTheCavePeopleHome(PacedPlayer& player)
{
    ASSERT_TRUE(heroHandedOver(player)) << "the level does not hand the hero over";
    const Screen& start = player.screen();
    EXPECT_EQ(homeCounter(start), "0/4");
    // Where the cave is once it has been seen (far right until then).
    Box cave{1.0e6f, 0.0f, 0.0f, 0.0f};
    std::vector<CavePerson> people;

    Walk walk(player);
    std::vector<std::string> counted = {homeCounter(start)};
    bool pictured = false;
    int standingBy = 0;
    int steppingBack = 0;
    for (int frame = 0; frame < 60 * 150 && !ended(player.screen()); ++frame) {
        const Screen& seen = player.screen();
        if (walk.readWhileCovered(seen)) continue;
        if (const SeenEntity* caveSeen = seen.first("RescueCave")) cave = caveSeen->box;
        look(people, seen, cave);
        const std::string counter = homeCounter(seen);
        if (counter != counted.back()) counted.push_back(counter);
        const float x = heroX(seen);
        // Those coming after him who have fallen behind: one still walking is waited for, one
        // seen standing has lost him and is walked back to. Then the next one who does not come
        // yet, else the cave.
        const CavePerson* lagging = nullptr;
        const CavePerson* lost = nullptr;
        const CavePerson* next = nullptr;
        for (const CavePerson& person : people) {
            if (person.home) continue;
            if (person.following && x - person.x > 12.0f) {
                if (person.seenStill < 45)
                    lagging = &person;
                else if (lost == nullptr || person.x < lost->x)
                    lost = &person;
            } else if (!person.following && (next == nullptr || std::fabs(person.x - x) < std::fabs(next->x - x))) {
                next = &person;
            }
        }
        const CavePerson* goal = lost != nullptr ? lost : next;
        int way = 0;
        if (steppingBack > 0) {
            --steppingBack;
            way = goal != nullptr && goal->x < x ? +1 : -1;
        } else if (lagging != nullptr) {
            way = 0;
        } else if (goal != nullptr) {
            const float stopAt = goal->x > x ? goal->x - 4.0f : goal->x + 4.0f;
            if (std::fabs(x - stopAt) > 1.0f) way = stopAt > x ? +1 : -1;
            standingBy = way == 0 ? standingBy + 1 : 0;
            if (standingBy > 60 * 3) {
                standingBy = 0;
                steppingBack = 60;
            }
        } else if (x < cave.x + cave.width * 0.75f) {
            way = +1;
        }
        walk.step(way);
        if (!pictured &&
            std::count_if(people.begin(), people.end(), [](const CavePerson& p) { return p.following; }) >= 2) {
            pictured = true;
            player.picture("play");
        }
    }
    std::string shown;
    for (const std::string& text : counted) shown += " " + text;
    std::printf("[PlayTest] the home counter showed%s\n", shown.c_str());
    EXPECT_TRUE(pictured) << "the cave people were never seen coming after the hero";
    // The cave takes them in one after another, and the counter counts each as it goes in.
    const std::vector<std::string> oneByOne = {"0/4", "1/4", "2/4", "3/4"};
    EXPECT_TRUE(counted.size() >= oneByOne.size() && std::equal(oneByOne.begin(), oneByOne.end(), counted.begin()))
        << "the counter showed" << shown;
}

// ---------------------------------------------------------------- 4: the dino chief

// The room between the hero's and the chief's drawn boxes (0 when they touch).
float gapBetween(const Box& a, const Box& b)
{
    return std::max(0.0f, std::max(b.x - a.right(), a.x - b.right()));
}

// Right until the chief is seen waking (any other picture than its idle one).
bool wakeTheChief(PacedPlayer& player, BeastWatch& chief, Walk& walk)
{
    for (int frame = 0; frame < 60 * 20 && !ended(player.screen()); ++frame) {
        const Screen& seen = player.screen();
        chief.look(seen);
        if (chief.seen() && chief.frame.rfind("Idle", 0) != 0) return true;
        walk.step(+1);
    }
    return false;
}

// The hero keeps away from the chief while it charges or drops its bombs, and walks up to it and
// clubs it (K) while it stands dazed after either.
void defeatTheDinoChief(PacedPlayer& player)
{
    ASSERT_TRUE(heroHandedOver(player)) << "the level does not hand the hero over";
    BeastWatch chief("DinoBoss");
    Walk walk(player);
    ASSERT_TRUE(wakeTheChief(player, chief, walk)) << "the chief was not seen waking";
    int swings = 0;
    bool pictured = false;
    for (int frame = 0; frame < 60 * 240 && !ended(player.screen()); ++frame) {
        const Screen& seen = player.screen();
        if (walk.readWhileCovered(seen)) continue;
        chief.look(seen);
        const SeenEntity* hero = seen.steered();
        if (hero == nullptr || !chief.seen()) {
            walk.step(0);
            continue;
        }
        const bool onTheRight = chief.box.centerX() > hero->box.centerX();
        const float gap = gapBetween(hero->box, chief.box);
        int way = 0;
        if (chief.dazed()) {
            if (gap > 0.5f) {
                way = onTheRight ? +1 : -1;
            } else {
                walk.step(onTheRight ? +1 : -1);
                walk.stop();
                player.tap(Key::K);
                ++swings;
                if (!pictured) {
                    pictured = true;
                    player.picture("play");
                }
                continue;
            }
        } else if (gap < 14.0f) {
            way = onTheRight ? -1 : +1;
            // Against the arena's wall there is nowhere left to go.
            if ((way < 0 && hero->box.x < 5.0f) || (way > 0 && hero->box.right() > 155.0f)) way = 0;
        }
        walk.step(way);
    }
    std::printf("[PlayTest] the dino chief: seen rushing %d times, %d swings, %d hearts left\n", chief.rushes, swings,
                player.screen().hearts());
    EXPECT_TRUE(pictured) << "the hero never came to club the chief";
}

// The chief woken, the hero walks up to it and stands before it, taking its charges and bombs.
void standBeforeTheChief(PacedPlayer& player)
{
    ASSERT_TRUE(heroHandedOver(player)) << "the level does not hand the hero over";
    BeastWatch chief("DinoBoss");
    {
        Walk walk(player);
        ASSERT_TRUE(wakeTheChief(player, chief, walk)) << "the chief was not seen waking";
        for (int frame = 0; frame < 60 * 10 && !ended(player.screen()); ++frame) {
            const Screen& seen = player.screen();
            chief.look(seen);
            const SeenEntity* hero = seen.steered();
            if (hero == nullptr || gapBetween(hero->box, chief.box) < 3.0f) break;
            walk.step(chief.box.centerX() > hero->box.centerX() ? +1 : -1);
        }
    }
    player.waitSeconds(1.0f);
    player.picture("play");
    ASSERT_TRUE(player.waitReadingOn(ended, 60 * 90)) << "the hero stood through the chief's attacks";
    EXPECT_TRUE(player.screen().shows("DefeatScreen")) << "the level ended, but not in defeat";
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
    playCampaignLevel(kCaveman, 4, standBeforeTheChief, playtest::LevelEnd::Defeat);
}
