// The preset worlds that scripts build, created through the new-world dialog at the smallest
// and the largest size of each preset's list: the recipe's tags and campaign type, the terrain
// where the script built it (cut at the board's edges), the entities on the board and the ones
// placed from the right edge, the editor handed back to the player, and half a minute of play
// that logs nothing missing.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "app/GameModeHost.h"
#include "components/body/Component_Motion.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/GlobalNotifier.h"
#include "gui/editor/CreateWorld.h"
#include "modes/worlds/BoardPredicate.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"

using editortest::EditorFixture;

namespace {

constexpr float kTick = 1.0f / 22.0f;
const std::string kSizes = "center/MainPanel/ContainerSize";

// A rectangle of cells (both corners included) that holds the element where it lies on the board.
struct Terrain {
    int x0, y0, x1, y1;
    const char* element;
};

struct Preset {
    const char* name;
    int index;
    // Size options: the dialog's default, the smallest and the largest of the list.
    int defaultOption, smallOption, largeOption;
    // The tutorial gate's flag, or nullptr.
    const char* flag;
    std::vector<std::string> tags;
    int32_t campaignType;
    std::vector<Terrain> terrain;
    // Entity types on every size of the board.
    std::vector<const char*> entities;
    // An entity type placed a few cells from the right edge (x = width - 5), or nullptr.
    const char* fromRight;
    // What the world's own blocks have built by the end of the play.
    std::vector<Terrain> afterPlay = {};
};

const std::vector<Preset>& presets()
{
    static const std::vector<Preset> table = {
        {"Game",
         1,
         3,
         2,
         5,
         "FTUE_PRESET_AVATAR_DONE",
         {},
         GameMode::CAMPAIGN_GAME,
         {{0, 0, 299, 1, "DarkStone"},
          {0, 2, 32, 3, "Stone"},
          {33, 2, 42, 3, "DarkStone"},
          {43, 2, 150, 3, "Stone"},
          {33, 4, 33, 6, "Wall"},
          {21, 6, 31, 8, "Ruins"},
          {10, 17, 19, 17, "Wood"},
          {4, 14, 8, 14, "Glass"},
          {88, 6, 97, 8, "Ruins"},
          {8, 50, 28, 52, "Ruins"},
          {245, 232, 210, 230, "Ruins"}},
         {"Swordsman", "Springboard", "Crate", "DecoGrass", "PatrolBeetle", "Shellbug", "BounceBlock", "GoalKeeper"},
         "GoalFlower"},
        {"Zombies",
         10,
         0,
         2,
         3,
         nullptr,
         {},
         GameMode::CAMPAIGN_GAME,
         {{0, 0, 299, 1, "DarkStone"},
          {12, 6, 13, 8, "Ruins"},
          {52, 6, 53, 230, "Wall"},
          {73, 6, 74, 230, "Wall"},
          {54, 30, 68, 30, "Wood"},
          {58, 205, 72, 205, "Wood"}},
         {"Gunner", "Zombie", "Crate", "DecoMushroomWhite", "RescueTruck", "SurvivorWoman"},
         nullptr},
        {"Vehicles",
         11,
         0,
         3,
         0,
         nullptr,
         {},
         GameMode::CAMPAIGN_GAME,
         {{0, 14, 48, 15, "DarkStone"},
          {49, 2, 49, 15, "Metal"},
          {50, 2, 69, 15, "Water"},
          {22, 16, 37, 16, "Wood"},
          {34, 20, 37, 20, "Wood"},
          {130, 34, 190, 36, "Wall"},
          {0, 45, 90, 46, "Girder"},
          {170, 240, 299, 241, "Girder"}},
         {"Hero", "PlayerWheel", "Springboard", "StoneBlock", "Crate", "Tank", "Submarine", "Bathysphere",
          "SurvivorGuy", "RescueTruck"},
         "GoalFlower"},
        {"Shrek",
         7,
         1,
         2,
         3,
         nullptr,
         {"shrek", "game"},
         GameMode::CAMPAIGN_SHREK,
         {{0, 0, 299, 1, "DarkStone"},
          {30, 2, 52, 3, "DarkStone"},
          {30, 4, 30, 7, "Wood"},
          {52, 4, 52, 7, "Wood"},
          {66, 6, 70, 200, "Wood"},
          {56, 30, 65, 34, "Folliage"},
          {200, 6, 203, 50, "Wall"},
          {204, 40, 206, 44, "Glass"}},
         {"Hero", "FloatingPlank", "WeavingFlyer", "DecoMushroomBrown", "Crate"},
         nullptr},
        {"Brainiac",
         12,
         1,
         0,
         1,
         nullptr,
         {"brainiac"},
         GameMode::CAMPAIGN_BRAINIAC,
         {{0, 0, 299, 2, "TechWall"},
          {0, 3, 26, 3, "TechWall"},
          {27, 3, 27, 3, "HumanSensor"},
          {28, 3, 29, 3, "Metal"},
          {30, 3, 30, 3, "E.Victory"},
          {31, 3, 299, 3, "TechWall"},
          {3, 4, 5, 6, "Battery"},
          {24, 4, 26, 6, "Bulb"},
          {8, 24, 38, 25, "Metal"},
          {60, 4, 61, 39, "Girder"},
          {100, 4, 100, 22, "Glass"},
          {180, 90, 230, 91, "Metal"}},
         {"Crate", "StoneBlock", "WallCrawler"},
         nullptr,
         // The battery lights the lamp, and the lit lamp the warning lights on the shelf.
         {{10, 26, 10, 26, "LED"}, {30, 26, 30, 26, "LED"}}},
        {"Disasters",
         13,
         3,
         0,
         3,
         nullptr,
         {"disasters"},
         GameMode::CAMPAIGN_DISASTERS,
         {{0, 0, 299, 1, "DarkStone"},
          {40, 6, 79, 9, "DarkStone"},
          {44, 10, 76, 13, "DarkStone"},
          {84, 6, 85, 20, "Wall"},
          {4, 100, 30, 104, "Ruins"},
          {14, 161, 20, 230, "Ruins"}},
         {"Hero", "WeavingFlyer", "DecoGrass", "Sunflower"},
         nullptr},
        {"Dinosaurs",
         14,
         0,
         2,
         5,
         nullptr,
         {"dinosaurs"},
         GameMode::CAMPAIGN_DINOSAURS,
         {{0, 0, 299, 1, "DarkStone"},
          {19, 2, 19, 6, "DarkStone"},
          {52, 2, 52, 6, "DarkStone"},
          {44, 2, 51, 3, "Oil"},
          {0, 45, 24, 48, "Ruins"},
          {230, 6, 299, 12, "DarkStone"}},
         {"PatrolBeetle", "WeavingFlyer", "StoneBlock", "DecoGrass"},
         nullptr},
        {"HumanJobs",
         9,
         1,
         2,
         5,
         nullptr,
         {"jobs"},
         GameMode::CAMPAIGN_JOBS,
         {{0, 0, 299, 1, "DarkStone"},
          {0, 6, 14, 18, "Ruins"},
          {170, 6, 199, 20, "Ruins"},
          {30, 260, 79, 262, "Ruins"}},
         {"DecoGrass", "DecoFlowerPinkNarrow"},
         nullptr},
        {"Runner",
         8,
         1,
         0,
         2,
         "FTUE_PRESET_RUNNER_DONE",
         {"runner"},
         GameMode::CAMPAIGN_RUNNER,
         {{0, 0, 2399, 1, "DarkStone"},
          {0, 4, 99, 4, "Soil"},
          {40, 5, 43, 8, "Ruins"},
          {2240, 5, 2243, 8, "Ruins"},
          {2350, 14, 2370, 14, "Wood"}},
         {"Hero", "Springboard", "BobbingPlatform", "StoneBlock", "Crate", "PatrolBeetle"},
         "GoalFlower"},
        {"Pacman",
         6,
         0,
         0,
         3,
         "FTUE_PRESET_PACMAN_DONE",
         {"pacman"},
         GameMode::CAMPAIGN_PACMAN,
         {{0, 0, 33, 0, "PacmanGrid"},
          {34, 0, 34, 0, "HumanSensor"},
          {37, 0, 37, 0, "E.Victory"},
          {38, 0, 191, 0, "PacmanGrid"},
          {0, 1, 0, 95, "PacmanGrid"},
          {3, 3, 6, 4, "PacmanGrid"},
          {27, 7, 30, 8, "PacmanGrid"},
          {183, 95, 186, 95, "PacmanGrid"}},
         {"Pacman", "GhostHouse", "Pellet", "PelletBig", "BlinkyGhost", "ClydeGhost"},
         nullptr},
        {"GhostBusters",
         4,
         -1,
         -1,
         -1,
         nullptr,
         {},
         GameMode::CAMPAIGN_GAME,
         {{0, 0, 159, 3, "Stone"}, {4, 12, 5, 15, "Ruins"}, {101, 15, 108, 15, "Wood"}, {110, 14, 110, 30, "Wood"}},
         {"ArmoredGhostHunter", "GhostHunterVac", "KillZonePad", "Crate", "VioletWraith", "BlueWraith", "GreenWraith",
          "GhostTrap", "DecoMushroomWhite", "GhostBoss"},
         nullptr},
        {"Laser",
         5,
         -1,
         -1,
         -1,
         "FTUE_PRESET_LASER_DONE",
         {"laser"},
         GameMode::CAMPAIGN_FREE,
         {{0, 0, 119, 3, "Metal"},
          {115, 20, 115, 22, "LaserSensor"},
          {116, 6, 116, 22, "Metal"},
          {112, 6, 115, 6, "Metal"},
          {108, 5, 111, 7, "Bulb"}},
         {"Crate", "StoneBlock", "LaserEmitter", "LaserLens", "LaserMagnifier", "E.Laser"},
         nullptr},
    };
    return table;
}

struct Run {
    const Preset* preset;
    bool largest;
};

void PrintTo(const Run& run, std::ostream* out)
{
    *out << run.preset->name << (run.largest ? " at its largest size" : " at its smallest size");
}

std::string runName(const testing::TestParamInfo<Run>& info)
{
    std::string name = info.param.preset->name;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    if (info.param.preset->defaultOption < 0) return name;
    return name + (info.param.largest ? "Largest" : "Smallest");
}

std::vector<Run> allRuns()
{
    std::vector<Run> runs;
    for (const Preset& preset : presets()) {
        runs.push_back({&preset, false});
        // A world from the game's files has one size.
        if (preset.defaultOption >= 0) runs.push_back({&preset, true});
    }
    return runs;
}

// Log lines that tell of something the world asked for and did not find.
bool tellsOfSomethingMissing(const std::string& line)
{
    for (const char* sign : {"not found", "No block", "Error", "rror,", "missing", "unknown", "Cannot build", "refused",
                             "Failed", "no value named", "No feature named", "reached its limit"}) {
        if (line.find(sign) != std::string::npos) return true;
    }
    return false;
}

class PresetWorldGen : public EditorFixture, public testing::WithParamInterface<Run> {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        registerGameFactories();
        // The game's own create mode (with its depots of elements, entities and templates),
        // stepped while the gameplay scene runs.
        WorldsGallery::services().startCreateMode = [](uint32_t w, uint32_t h) {
            Game::getInstance()->startCreateMode(w, h);
        };
        setModeHost(&GameModeHost::getInstance());
        // The scripts live in the storage, as the game copies them at launch.
        for (const auto& file : std::filesystem::directory_iterator(repository + "/GameResources/GeneralScripts")) {
            storage->writeStorageFile("GeneralScripts/" + file.path().filename().string(),
                                      testsupport::TempStorage::readAll(file.path().string()));
        }
    }
    void TearDown() override
    {
        log.reset();
        setModeHost(nullptr);
        EditorFixture::TearDown();
    }

    // Through the dialog: the preset, the size option, Create; on to the gameplay scene.
    GameMode* create(const Preset& preset, int option)
    {
        CreateWorld* dialog = open([] { return CreateWorld::create(1); });
        if (dialog == nullptr) return nullptr;
        log = std::make_unique<testsupport::LogCapture>();
        auto* row = dialog->getControl<cocos2d::ui::ScrollView>("center/Scroll");
        row->jumpToPercentHorizontal(100.0f * float(preset.index) / float(CreateWorld::PRESET_COUNT - 1));
        step();
        click(dialog, "center/Scroll/ButtonProfile" + std::to_string(preset.index));
        const int count = int(dialog->getCurrent()->sizes.size());
        for (int i = 0; count > 0 && i < (option - preset.defaultOption + count) % count; ++i)
            click(dialog, kSizes + "/ButtonPressetMore");
        click(dialog, "center/MainPanel/ButtonCreate");
        advance(1.5f);
        EXPECT_NE(Gameplay::getCurrent(), nullptr) << "the fade ends on the gameplay scene";
        return GameMode::getCurrent();
    }

    // The game's 22 ticks a second with the entity steps in between.
    void play(GameMode* mode, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kTick) {
            mode->update(kTick);
            qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
            for (int i = 0; i < 3; ++i) mode->updateHR(1.0f / 66.0f);
        }
    }

    std::unique_ptr<testsupport::LogCapture> log;

    static std::string elementAt(const ParticleGrid& grid, int x, int y)
    {
        const Particle* particle = grid.getParticle(uint32_t(x), uint32_t(y));
        return particle != nullptr ? particle->getType().text() : std::string();
    }

    // Every cell of the rectangle that lies on the board holds the element; the number of cells checked.
    static int checkTerrain(const ParticleGrid& grid, const Terrain& t)
    {
        const int w = int(grid.getWidth()), h = int(grid.getHeight());
        int checked = 0;
        for (int y = std::max(0, std::min(t.y0, t.y1)); y <= std::min(h - 1, std::max(t.y0, t.y1)); ++y)
            for (int x = std::max(0, std::min(t.x0, t.x1)); x <= std::min(w - 1, std::max(t.x0, t.x1)); ++x) {
                ++checked;
                EXPECT_EQ(elementAt(grid, x, y), t.element) << "at " << x << ", " << y;
            }
        return checked;
    }
};

TEST_P(PresetWorldGen, BuildsItsWorldAtTheSizeChosenAndPlaysWithoutMissingAnything)
{
    const Preset& preset = *GetParam().preset;
    if (preset.flag != nullptr) profile->getFlags().setBool(preset.flag, true);
    GameMode* mode = create(preset, GetParam().largest ? preset.largeOption : preset.smallOption);
    ASSERT_NE(mode, nullptr);
    GameBoard& board = *mode->getBoard();
    const WorldModel& world = board.getWorldModel();
    EXPECT_EQ(world.getPreset(), preset.name);
    EXPECT_EQ(world.getTags(), preset.tags);
    EXPECT_EQ(mode->getCampaignType(), preset.campaignType);

    play(mode, 0.5f);
    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    ASSERT_NE(campaign, nullptr);
    EXPECT_NE(campaign->getScriptPath().find("GeneralScripts/"), std::string::npos);
    EXPECT_TRUE(mode->isUnlocked("Brush")) << "the world is the player's to edit once built";

    const ParticleGrid& grid = *board.getGrid();
    int checked = 0;
    for (const Terrain& t : preset.terrain) checked += checkTerrain(grid, t);
    EXPECT_GT(checked, int(grid.getWidth())) << "the terrain spans the board";

    EntityManager& entities = *board.getEntityManager();
    std::map<std::string, int> counts;
    for (Entity* entity : entities.getLiveEntities()) {
        ++counts[entity->getType().text()];
        EXPECT_LT(entity->getX(), float(board.getWidth())) << entity->getType().text();
        EXPECT_LT(entity->getY(), float(board.getHeight())) << entity->getType().text();
    }
    for (const char* type : preset.entities) EXPECT_GT(counts[type], 0) << type;
    if (preset.fromRight != nullptr) {
        const std::vector<Entity*> found = entities.getEntitiesByType(StringHash(preset.fromRight));
        ASSERT_EQ(found.size(), 1u) << preset.fromRight;
        EXPECT_EQ(found[0]->getX(), float(board.getWidth() - 5)) << "near the right edge";
    }

    play(mode, 30.0f);
    ASSERT_EQ(GameMode::getCurrent(), mode);
    EXPECT_GT(mode->playTime, 30.0f) << "the world ran all along";
    // A world with a hero saves only when it also has a goal: every preset with one brings it.
    EXPECT_FALSE(isGoalMissing(board)) << "a world with a hero has a goal";
    for (const Terrain& t : preset.afterPlay) checkTerrain(grid, t);
    for (const std::string& line : log->lines()) EXPECT_FALSE(tellsOfSomethingMissing(line)) << line;
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetWorldGen, testing::ValuesIn(allRuns()), runName);

// The presets whose hero wins on a goal in the ground: a human sensor beside a metal cell and
// the victory element. Nobody else sets it off while the world runs unplayed; the hero standing
// on the sensor wins the world.
class PresetGoal : public PresetWorldGen {
protected:
    struct Pad {
        int x = -1, y = -1;
    };
    // The first human sensor wired by two cells of metal to the victory element on its right.
    static Pad findPad(const ParticleGrid& grid)
    {
        for (int y = 0; y < int(grid.getHeight()); ++y)
            for (int x = 0; x + 3 < int(grid.getWidth()); ++x)
                if (elementAt(grid, x, y) == "HumanSensor" && elementAt(grid, x + 1, y) == "Metal" &&
                    elementAt(grid, x + 2, y) == "Metal" && elementAt(grid, x + 3, y) == "E.Victory")
                    return {x, y};
        return {};
    }
    static bool levelEnded()
    {
        const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
        return campaign != nullptr && campaign->getCurrentLevel() != nullptr && campaign->getCurrentLevel()->isEnded();
    }
};

TEST_P(PresetGoal, TheHeroStandingOnTheGoalWinsTheWorld)
{
    const Preset& preset = *GetParam().preset;
    if (preset.flag != nullptr) profile->getFlags().setBool(preset.flag, true);
    GameMode* mode = create(preset, GetParam().largest ? preset.largeOption : preset.smallOption);
    ASSERT_NE(mode, nullptr);
    play(mode, 0.5f);
    GameBoard& board = *mode->getBoard();
    const ParticleGrid& grid = *board.getGrid();
    EntityManager& entities = *board.getEntityManager();
    Entity* hero = entities.getControlledEntity();
    ASSERT_NE(hero, nullptr) << "the world hands the player a hero";
    EXPECT_FALSE(isGoalMissing(board));

    const Pad pad = findPad(grid);
    ASSERT_GE(pad.x, 0) << "no goal in the ground of " << preset.name;
    // Room to stand on the sensor.
    for (int y = pad.y + 1; y < std::min(pad.y + 3, int(grid.getHeight())); ++y)
        EXPECT_EQ(elementAt(grid, pad.x, y), "") << "above the sensor at " << pad.x << ", " << y;
    EXPECT_GT(std::abs(hero->getCenterX() - float(pad.x)), 4.0f) << "the hero starts away from the goal";

    // A few seconds unplayed: the world neither wins itself nor kills its hero (the creatures,
    // the weather and the volcano leave the hero's start alone). The ghost hunt's wraiths come
    // for the hunter within seconds, which is that world's play: it is left alone for less.
    play(mode, std::string(preset.name) == "GhostBusters" ? 2.5f : 6.0f);
    ASSERT_EQ(GameMode::getCurrent(), mode);
    EXPECT_FALSE(levelEnded()) << "the world was won with nobody playing";
    // The play may have swapped the board (undo backups): everything is looked up again.
    GameBoard& played = *mode->getBoard();
    EXPECT_EQ(findPad(*played.getGrid()).x, pad.x) << "the goal is still there";
    hero = played.getEntityManager()->getControlledEntity();
    ASSERT_NE(hero, nullptr) << "the hero of " << preset.name << " is still there after a few seconds on its own";
    // A runner's board steps the cells and the entities the camera shows, and the camera follows
    // the hero onto the goal; nothing draws here, so everything is stepped.
    played.limitParticleSystems = false;
    played.getEntityManager()->runnerMode = false;
    hero->setPosition(float(pad.x) + 0.5f - hero->getWidth() * 0.5f, float(pad.y + 1));
    for (int i = 0; i < 40 && !levelEnded(); ++i) play(mode, 0.05f);
    EXPECT_TRUE(levelEnded()) << "the hero on the goal won " << preset.name;
    for (const std::string& line : log->lines()) EXPECT_FALSE(tellsOfSomethingMissing(line)) << line;
}

std::vector<Run> goalRuns()
{
    static const std::set<std::string> pads = {"GhostBusters", "Pacman", "Shrek", "Runner", "Brainiac", "Disasters"};
    std::vector<Run> runs;
    for (const Run& run : allRuns())
        if (pads.count(run.preset->name) != 0) runs.push_back(run);
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Goals, PresetGoal, testing::ValuesIn(goalRuns()), runName);

// A new profile's first world of a preset with a tutorial runs the tutorial instead of the
// generator, once: the flag is set at Create, and the tutorial plays without missing anything.
class PresetFirstWorld : public PresetWorldGen {};

TEST_P(PresetFirstWorld, ANewProfileGetsTheTutorialFirst)
{
    const Preset& preset = *GetParam().preset;
    ASSERT_NE(preset.flag, nullptr);
    ASSERT_FALSE(profile->getFlags().getBool(preset.flag, false));
    GameMode* mode = create(preset, preset.defaultOption >= 0 ? preset.smallOption : -1);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(profile->getFlags().getBool(preset.flag, false)) << "set at Create";
    EXPECT_EQ(mode->getCampaignType(), preset.campaignType);
    const StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    ASSERT_NE(campaign, nullptr);
    EXPECT_NE(campaign->getScriptPath().find("GeneralScripts/FTUE_"), std::string::npos) << campaign->getScriptPath();
    play(mode, 30.0f);
    ASSERT_EQ(GameMode::getCurrent(), mode);
    EXPECT_GT(mode->playTime, 30.0f) << "the world ran all along";
    for (const std::string& line : log->lines()) EXPECT_FALSE(tellsOfSomethingMissing(line)) << line;
}

std::vector<Run> gatedRuns()
{
    std::vector<Run> runs;
    for (const Preset& preset : presets()) {
        if (preset.flag != nullptr) runs.push_back({&preset, false});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(NewProfiles, PresetFirstWorld, testing::ValuesIn(gatedRuns()), runName);

// The pick-ups of the preset worlds, each world at its smallest and its largest size: coins,
// keys, doors, chests and checkpoints in the "Game" and "Runner" worlds, ammunition boxes in the
// "Zombies" world. The runner's speed boots speed it up.
struct ItemsWorld {
    Preset preset;
    std::vector<const char*> items;
};

const std::vector<ItemsWorld>& itemsWorlds()
{
    static const std::vector<ItemsWorld> table = {
        {presets()[0], {"Coin", "Key", "Door", "Checkpoint", "Chest"}},
        {presets()[1], {"AmmoAntidoteBox", "AmmoHeavyBox"}},
        {{"Runner", 8, 1, 0, 2, "FTUE_PRESET_RUNNER_DONE", {}, GameMode::CAMPAIGN_RUNNER, {}, {}, nullptr},
         {"Coin", "SpeedBoots", "Checkpoint", "Chest", "Key", "Door"}},
    };
    return table;
}

class ItemsInPresetWorlds : public PresetWorldGen {};

// Which world and which end of its size list.
class ItemsPlacedInPresetWorlds : public PresetWorldGen {
protected:
    static const ItemsWorld& worldOf(const Preset* preset)
    {
        for (const ItemsWorld& world : itemsWorlds())
            if (&world.preset == preset) return world;
        return itemsWorlds().front();
    }
};

TEST_P(ItemsPlacedInPresetWorlds, TheWorldPlacesItsPickUps)
{
    const ItemsWorld& world = worldOf(GetParam().preset);
    profile->getFlags().setBool(world.preset.flag != nullptr ? world.preset.flag : "NO_TUTORIAL", true);
    GameMode* mode = create(world.preset, GetParam().largest ? world.preset.largeOption : world.preset.smallOption);
    ASSERT_NE(mode, nullptr);
    play(mode, 1.0f);
    EntityManager& entities = *mode->getBoard()->getEntityManager();
    for (const char* type : world.items) EXPECT_GT(entities.countOfType(StringHash(type)), 0) << type;
    for (const std::string& line : log->lines()) EXPECT_FALSE(tellsOfSomethingMissing(line)) << line;
}

std::vector<Run> itemsRuns()
{
    std::vector<Run> runs;
    for (const ItemsWorld& world : itemsWorlds()) {
        runs.push_back({&world.preset, false});
        runs.push_back({&world.preset, true});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Items, ItemsPlacedInPresetWorlds, testing::ValuesIn(itemsRuns()), runName);

TEST_F(ItemsInPresetWorlds, TheRunnerPicksUpSpeedBootsAndRunsFaster)
{
    const Preset& runner = itemsWorlds()[2].preset;
    profile->getFlags().setBool(runner.flag, true);
    GameMode* mode = create(runner, runner.smallOption);
    ASSERT_NE(mode, nullptr);
    play(mode, 0.5f);
    EntityManager& entities = *mode->getBoard()->getEntityManager();
    const std::vector<Entity*> heroes = entities.getEntitiesByType(StringHash("Hero"));
    ASSERT_EQ(heroes.size(), 1u);
    Entity* hero = heroes.front();
    auto* motion = dynamic_cast<Component_Motion*>(hero->getComponent("Motion"));
    ASSERT_NE(motion, nullptr);
    EXPECT_FLOAT_EQ(motion->speedFactor, 1.0f);
    const int32_t boots = entities.countOfType(StringHash("SpeedBoots"));
    // The first pair of boots on the track, brought to where the hero stands.
    Entity* first = entities.getEntitiesByType(StringHash("SpeedBoots")).front();
    for (Entity* pair : entities.getEntitiesByType(StringHash("SpeedBoots")))
        if (pair->x < first->x) first = pair;
    first->setPosition(hero->x + 1.0f, hero->y);
    // The runner's board steps only the entities the renderer shows, and nothing draws here:
    // every entity is stepped instead.
    entities.runnerMode = false;
    for (int i = 0; i < 40 && entities.countOfType(StringHash("SpeedBoots")) == boots; ++i) play(mode, 0.05f);
    EXPECT_EQ(entities.countOfType(StringHash("SpeedBoots")), boots - 1) << "the boots were picked up";
    EXPECT_FLOAT_EQ(motion->speedFactor, 1.6f) << "and speed the hero up";
}

} // namespace
