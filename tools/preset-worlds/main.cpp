// make-preset-worlds: paints the worlds that the game ships ready-made and writes them with the
// game's own world writer (GameMode::save): the three worlds that the new-world dialog's
// "Music", "GhostBusters" and "Laser" presets start from, the tutorial's first world
// ("OnCreate") and the play tutorial's first quest ("OnPlay") into GameResources/PresetWorlds/,
// and the level worlds of the story campaigns into GameResources/Story/<campaign>/: the first
// campaign's (level 5's world is also the bridge world that the platformer plays as a single
// world and as a daily quest), the labs of the laser campaign, the mazes of the maze chase, the
// worlds of the workers', the machines', the swamp, the caveman and the ghost-hunt campaigns.
//
//     build/bin/make-preset-worlds [REPOSITORY [OUTPUT]]
//
// REPOSITORY (default: the working directory) gives the game's resources; the worlds are written
// under OUTPUT/GameResources/ (default: the repository's own). The output is deterministic
// (seeded colours, particles written in the order they were placed, no time stamps) and
// committed; writing into another folder and comparing shows whether the committed worlds are
// still what the game writes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "components/ghosts/Component_GhostBoss.h"
#include "components/maze/Component_PacmanGame.h"
#include "components/workers/Component_LemmingLevelConditions.h"
#include "entities/Entity.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Random.h"
#include "foundation/Strings.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "modes/GameModeCreate.h"
#include "platform/Image.h"
#include "platform/os/OsSystem.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/WorldModel.h"

namespace {

namespace stdfs = std::filesystem;

struct PresetWorld {
    // Below GameResources/.
    const char* folder;
    const char* file;
    const char* preset;
    const char* description;
    uint32_t width;
    uint32_t height;
    std::vector<std::string> tags;
    // The element of a cell, or "" for air; y = 0 is the bottom row.
    std::function<std::string(uint32_t x, uint32_t y)> paint;
    // The world's id ("" for none): the profile records finished levels by it.
    const char* id = "";
    // Entities placed in the world before it is written (none when empty).
    std::function<void(EntityManager&)> entities = nullptr;
    // The title players see (the file name when none is given).
    const char* title = nullptr;
    // The world's countdown in seconds (none when 0): the stopwatch at the top shows it, and
    // the level's script hears when it runs out.
    float countdownSeconds = 0.0f;
    // The difficulty of a daily quest of the game's own ("" for a world that is none): the
    // world is written with its thumbnail and listed in the quests' list.
    const char* questDifficulty = "";
};

// A stage of stone with a row of lights to play over and glass at the sides.
std::string music(uint32_t x, uint32_t y)
{
    if (y < 6) return "Stone";
    if (x < 3 || x >= 157) return "Glass";
    if (y == 6 && x >= 20 && x < 140 && (x / 6) % 2 == 0) return "LED";
    if (y >= 18 && y < 20 && x >= 40 && x < 120 && (x / 10) % 3 != 0) return "Ice";
    return "";
}

// A haunted ruin: broken walls and roof of dark rock (which stays where it is: stone is a powder
// and fell onto the hall's floor in steps) and a pool of slime in its cellar.
std::string ghosts(uint32_t x, uint32_t y)
{
    if (y < 4) return "Stone";
    // The goal past the cellar, outside the ruin's far wall: a human sensor in the floor that
    // powers the victory element at the end of its wire when a hunter steps on it.
    if (y == 11 && x >= 131 && x <= 134) return x == 131 ? "HumanSensor" : x == 134 ? "E.Victory" : "Metal";
    if (y < 12 && x > 60 && x < 100) return y < 10 ? "EctoplasmSlime" : "";
    if (y < 12) return "Soil";
    const bool wall = (x == 30 || x == 130) && y < 60;
    if (wall && (y / 7) % 3 != 2) return "DarkStone";
    if (y == 60 && x >= 30 && x <= 130 && (x / 9) % 4 != 1) return "DarkStone";
    return "";
}

// A lab: a metal floor, glass walls, shelves of metal and a girder in the middle.
std::string laser(uint32_t x, uint32_t y)
{
    if (y < 4) return "Metal";
    if (x < 2 || x >= 118) return "Glass";
    if (y >= 30 && y < 33 && x >= 20 && x < 50) return "Metal";
    if (y >= 50 && y < 53 && x >= 70 && x < 100) return "Metal";
    if (x >= 58 && x < 61 && y >= 4 && y < 40) return "Girder";
    if (y == 4 && x >= 108 && x < 112) return "Insulator";
    return "";
}

// The tutorial's first world: a floor of stone and soil with a low hill to build on.
std::string onCreate(uint32_t x, uint32_t y)
{
    if (y < 3) return "Stone";
    const uint32_t hill = x > 50 && x < 70 ? 3 + (10 - (x > 60 ? x - 60 : 60 - x)) / 3 : 3;
    if (y < hill + 2) return "Soil";
    return "";
}

// The play tutorial's first quest (100 x 50): a flat ground of wall on stone (its top at row 9;
// walls hold the hero where soil would give way under it) with a pond under a wall bridge flush
// with the ground; the level script adds the hero and the flower.
std::string onPlay(uint32_t x, uint32_t y)
{
    if (y < 6) return "Stone";
    if (x >= 44 && x <= 54 && y < 10) return (y < 9 && x > 44 && x < 54) ? "Water" : "Wall";
    if (y < 10) return "Wall";
    return "";
}

// Level 1 of the first campaign: a basin of wall in the middle of the valley (cells 40 to 59,
// rows 4 to 9 inside its walls) waiting to be filled with sand, and on the right a pond of wall
// filled with water up to one row under its rim (cells 77 to 91, rows 4 to 7). Sand dropped in
// the pond lifts the water over the rim onto the ground beside it (cells 94 to 96 of row 4),
// which loses the level. Walls, floors included, neither crumble as stone does nor let sand sink
// into them as soil does.
std::string firstStepsLevel1(uint32_t x, uint32_t y)
{
    if (y < 3) return "Stone";
    if (y < 4) return (x >= 39 && x <= 60) || (x >= 76 && x <= 92) ? "Wall" : "Soil";
    if ((x == 39 || x == 60) && y < 10) return "Wall";
    if ((x == 76 || x == 92) && y < 9) return "Wall";
    if (x > 76 && x < 92 && y < 8) return "Water";
    return "";
}

// Level 2: two shelves to pour onto and a wide floor to look around.
std::string firstStepsLevel2(uint32_t x, uint32_t y)
{
    if (y < 4) return "Stone";
    // Two trays of wall (stone is a powder: a shelf of it would fall) that hold the water caught
    // on them: a floor and a rim three cells high at each end.
    if (y == 20 && x >= 10 && x < 40) return "Wall";
    if (y > 20 && y <= 23 && (x == 10 || x == 39)) return "Wall";
    if (y == 35 && x >= 70 && x < 110) return "Wall";
    if (y > 35 && y <= 38 && (x == 70 || x == 109)) return "Wall";
    return "";
}

// Level 3: a valley between two soil hills.
std::string firstStepsLevel3(uint32_t x, uint32_t y)
{
    if (y < 3) return "Stone";
    const uint32_t left = x < 40 ? (40 - x) / 2 : 0;
    const uint32_t right = x > 80 ? (x - 80) / 2 : 0;
    if (y < 3 + left + right) return "Soil";
    return "";
}

// Level 4: a battery on the left and a lamp on the right, on one stone floor, a wall between
// them. A wire of metal from the battery (cells 20 and 21, rows 3 and 4) to the lamp (cells 78
// and 79, rows 3 and 4) has to go over the wall (cells 48 to 51, up to row 11).
std::string firstStepsLevel4(uint32_t x, uint32_t y)
{
    if (y < 3) return "Stone";
    if ((x == 20 || x == 21) && y < 5) return "Battery";
    if ((x == 78 || x == 79) && y < 5) return "Bulb";
    if (x >= 48 && x <= 51 && y < 12) return "Wall";
    return "";
}

// Level 5: two banks of wall (stone would crumble into the pool) twenty rows high (the way across sits well above the
// bottom of the screen) with a pool between them (cells 47 to 63, one cell wider than the plank), its water fifteen
// rows deep: a hero that falls in is under water. A plank laid in the pool level with the banks' tops takes the hero
// across to the goal on the right.
std::string firstStepsLevel5(uint32_t x, uint32_t y)
{
    if (y >= 20) return "";
    if (x >= 47 && x <= 63) return y < 15 ? "Water" : "";
    return "Wall";
}

// The laser campaign's labs (100 x 60): a stone floor, a laser sensor wired by a metal line to a
// lamp on the floor. The level scripts place the emitters, mirrors and elbows. A sensor pulses
// into the conductors beside the cell the beam hits: the line runs along the sensor's far side.
// Lab 1: the sensor on the right at the emitter's height (cell 85, rows 20 to 22).
std::string laserLab1(uint32_t x, uint32_t y)
{
    if (y < 3) return "Stone";
    if (x == 85 && y >= 20 && y <= 22) return "LaserSensor";
    if (x == 86 && y >= 5 && y <= 22) return "Metal";
    if (x >= 85 && x <= 87 && (y == 3 || y == 4)) return "Bulb";
    return "";
}

// Lab 2: the sensor high on the right (cell 85, rows 40 to 44), a wall between it and the
// emitter up to row 42, the row the mirror over the emitter sends the beam along: only the upper
// of the three beams that the lens splits it into passes over the wall, in row 43.
std::string laserLab2(uint32_t x, uint32_t y)
{
    if (y < 3) return "Stone";
    if (x == 85 && y >= 40 && y <= 44) return "LaserSensor";
    if (x == 86 && y >= 5 && y <= 44) return "Metal";
    if (x >= 85 && x <= 87 && (y == 3 || y == 4)) return "Bulb";
    if (x >= 50 && x <= 52 && y <= 42) return "Wall";
    return "";
}

// Lab 3: the sensor a bar under the ceiling on the right (cells 74 to 86, row 52), the line over
// it and down the right side.
std::string laserLab3(uint32_t x, uint32_t y)
{
    if (y < 3) return "Stone";
    if (x >= 74 && x <= 86 && y == 52) return "LaserSensor";
    if (x >= 74 && x <= 88 && y == 53) return "Metal";
    if (x == 88 && y >= 5 && y <= 53) return "Metal";
    if (x >= 87 && x <= 89 && (y == 3 || y == 4)) return "Bulb";
    return "";
}

// The maze-chase levels (50 x 28): a wall round the board and blocks of maze wall, four wide
// and two high, every six columns and four rows, which leaves corridors two cells wide (the
// player and the ghosts are 2 x 2) along rows 1, 5, ... 25 and columns 1, 7, ... 43. Level 2
// joins pairs of blocks into longer walls, level 3 walls off the right-hand quarter behind
// gates.
std::string mazeChaseWall(uint32_t x, uint32_t y, int level)
{
    const char* wall = level == 1 ? "PacmanGrid" : level == 2 ? "PacmanGrid4" : "PacmanGrid7";
    if (x == 0 || y == 0 || x == 49 || y == 27) return wall;
    const bool blockColumn = x >= 3 && (x - 3) % 6 < 4;
    const bool blockRow = y >= 3 && (y - 3) % 4 < 2 && y <= 24;
    // Level 3: behind the gates, blocks two wide between three corridors down, no dead ends.
    if (level == 3 && x >= 39 && blockRow) return x == 41 || x == 42 || x == 45 || x == 46 ? wall : "";
    if (blockRow && blockColumn) return wall;
    // Level 2: the corridor between two blocks of a row is closed on every other row.
    if (level == 2 && blockRow && (x - 3) % 12 >= 4 && (x - 3) % 12 < 6 && ((y - 3) / 4) % 2 == 1) return wall;
    // Level 3: a wall down columns 33 to 38 (no dead ends before it) with gaps at rows 1 and 25,
    // closed by gates at column 37.
    if (level == 3 && x >= 33 && x <= 38 && !(y >= 1 && y <= 2) && !(y >= 25 && y <= 26)) return wall;
    // Level 3: the corridor up to the ghost house's floor is closed, a dead end where the runner
    // was cornered by the ghosts coming out.
    if (level == 3 && (x == 19 || x == 20) && (y == 7 || y == 8)) return wall;
    return "";
}

// The level's pellets along the corridors (every third cell), its big pellets by the walls,
// the player at the bottom left and the ghost house in the middle; the cells under the house and
// the player stay clear.
void mazeChaseEntities(EntityManager& manager, int level)
{
    const auto taken = [level](int x, int y) {
        // No pellet hugs the ghost house, where the ghosts come and go all the time.
        // On level 3, where the house ghosts come out all the time, none on the corridors round it.
        const bool house =
            level == 3 ? x >= 12 && x <= 29 && y >= 5 && y <= 15 : x >= 15 && x <= 26 && y >= 6 && y <= 14;
        const bool start = x >= 6 && x <= 9 && y >= 1 && y <= 2;
        // Level 3: none under the watcher and the sleeper, which stand on their places.
        const bool post = level == 3 && x >= 42 && x <= 44 && ((y >= 12 && y <= 14) || (y >= 4 && y <= 6));
        const bool wall = !mazeChaseWall(static_cast<uint32_t>(x), static_cast<uint32_t>(y), level).empty() ||
                          !mazeChaseWall(static_cast<uint32_t>(x + 1), static_cast<uint32_t>(y + 1), level).empty();
        // Level 3: none in the short ways to the gates, where the ghosts would corner the runner.
        const bool toGate = level == 3 && x >= 33 && x <= 36;
        return house || start || post || toGate || wall;
    };
    // The big pellets: in the corners, halfway up the outer walls and halfway along the top and
    // bottom rows (for the runner the ghosts corner late in the chase, when the red one has grown
    // fast), and on level 3 at the crossing before each gate, for the runner the house ghosts
    // follow there (not in the pocket before the closed gate, where they would corner it).
    std::vector<std::pair<int, int>> big = {{1, 25}, {43, 25}, {43, 1}, {1, 1}, {1, 13}, {43, 13}, {22, 1}, {22, 25}};
    if (level == 3) big.insert(big.end(), {{31, 1}, {31, 25}});
    const auto bigAt = [&big](int x, int y) { return std::find(big.begin(), big.end(), std::pair{x, y}) != big.end(); };
    for (const auto& [x, y] : big)
        if (!taken(x, y)) manager.createEntity(float(x), float(y), "PelletBig");
    for (int y = 1; y <= 25; y += 4)
        for (int x = 4; x <= 45; x += 3)
            if (!taken(x, y) && !bigAt(x, y)) manager.createEntity(float(x), float(y), "Pellet");
    for (int x = 1; x <= 43; x += 6) {
        for (int y = 3; y <= 23; y += 4) {
            if (!taken(x, y)) manager.createEntity(float(x), float(y), "Pellet");
        }
    }
    manager.createEntity(19.0f, 9.0f, "GhostHouse");
    if (level == 2) {
        manager.createEntity(7.0f, 17.0f, "SueGhost");
        manager.createEntity(31.0f, 21.0f, "FunkyGhost");
    }
    if (level == 3) {
        manager.createEntity(37.0f, 1.0f, "PacDoor");
        manager.createEntity(37.0f, 25.0f, "PacDoor");
        manager.createEntity(7.0f, 13.0f, "PacKey");
        manager.createEntity(31.0f, 21.0f, "PacKey");
        manager.createEntity(43.0f, 13.0f, "PunkyGhost");
        manager.createEntity(43.0f, 5.0f, "SpunkyGhost");
    }
    // The runner starts in the bottom row a third of the way to the left wall, well away from the
    // way out of the ghost house.
    Entity* runner = manager.createEntity(7.0f, 1.0f, "Pacman");
    auto* game = runner != nullptr ? dynamic_cast<Component_PacmanGame*>(runner->getComponent(StringHash("PacmanGame")))
                                   : nullptr;
    if (game == nullptr) {
        std::fprintf(stderr, "make-preset-worlds: no Pacman template\n");
        std::exit(1);
    }
    // The campaign's ghosts hunt for shorter spells and go back to their corners for longer ones
    // than the free game's, and stay frightened longer after a big pellet.
    game->chaseTime = game->chaseCounter = 12.0f;
    game->scatterTime = game->scatterCounter = 10.0f;
    game->frightTime = game->frightCounter = 24.0f;
    manager.flushPending();
}

// The machines campaign, level 1: a rocky road of stone with soil under it.
std::string machinesLevel1(uint32_t x, uint32_t y)
{
    if (y < 2) return "Stone";
    if (y < 4) return "Soil";
    if (x == 0 || x == 119) return y < 30 ? "Wall" : "";
    return "";
}

// Level 2: a lake between two banks (the left one 41 rows high, the hero's), a rock hanging
// into the water that closes the way along the surface (cells 66 to 79), and a ledge at the
// bottom on the right (cells 90 to 104, rows 4 and 5) under the golden flower.
std::string machinesLevel2(uint32_t x, uint32_t y)
{
    if (y < 4) return "Stone";
    if (x < 16) return y < 41 ? "Wall" : "";
    if (x > 104) return y < 46 ? "Wall" : "";
    if (x >= 90 && y < 6) return "Wall";
    if (x >= 66 && x <= 79 && y >= 24 && y < 50) return "Wall";
    if (y < 40) return "Water";
    return "";
}

// Level 3: a street of stone between two walls.
std::string machinesLevel3(uint32_t x, uint32_t y)
{
    if (y < 4) return "Stone";
    if (x == 0 || x == 119) return y < 30 ? "Wall" : "";
    return "";
}

// The game's own daily quests (120 x 80, the hero on the left): a ground of wall on stone (its
// top at row 9) and a human sensor in the surface the hero reaches last, whose metal wire powers
// the victory element six cells to its right. Sensor Walk: a flat walk to the sensor at cell 60.
std::string questSensorWalk(uint32_t x, uint32_t y)
{
    if (y < 6) return "Stone";
    if (y == 9 && x >= 60 && x <= 66) return x == 60 ? "HumanSensor" : x == 66 ? "E.Victory" : "Metal";
    if (y < 10) return "Wall";
    return "";
}

// Over the Wall: a wall of three rows (cells 50 to 53, rows 10 to 12) to jump over on the way to
// the sensor at cell 80.
std::string questOverTheWall(uint32_t x, uint32_t y)
{
    if (y < 6) return "Stone";
    if (y == 9 && x >= 80 && x <= 86) return x == 80 ? "HumanSensor" : x == 86 ? "E.Victory" : "Metal";
    if (y < 10) return "Wall";
    if (x >= 50 && x <= 53 && y <= 12) return "Wall";
    return "";
}

// Up the Steps: three steps of two rows each (from cells 40, 56 and 72) up to a ledge whose top
// is row 15, with the sensor at cell 96 of it.
std::string questUpTheSteps(uint32_t x, uint32_t y)
{
    if (y < 6) return "Stone";
    const uint32_t top = x >= 72 ? 15 : x >= 56 ? 13 : x >= 40 ? 11 : 9;
    if (y == top && x >= 96 && x <= 102) return x == 96 ? "HumanSensor" : x == 102 ? "E.Victory" : "Metal";
    if (y <= top) return "Wall";
    return "";
}

// A daily quest's thumbnail, 480 x 320 as the game's share pictures are: each cell 4 pixels wide
// in its particle's colour over a sky, and the hero as its box.
bool writeThumbnail(GameBoard& board, const stdfs::path& file)
{
    ParticleGrid* grid = board.getGrid();
    const int scale = 4;
    const int width = static_cast<int>(grid->getWidth()) * scale;
    const int height = static_cast<int>(grid->getHeight()) * scale;
    std::vector<unsigned char> pixels(static_cast<size_t>(width * height * 4));
    const auto paint = [&](int px, int py, unsigned char r, unsigned char g, unsigned char b) {
        // Rows of the picture from the top.
        unsigned char* at = &pixels[static_cast<size_t>(((height - 1 - py) * width + px) * 4)];
        at[0] = r;
        at[1] = g;
        at[2] = b;
        at[3] = 255;
    };
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            const Particle* p = grid->getParticle(static_cast<uint32_t>(px / scale), static_cast<uint32_t>(py / scale));
            if (p != nullptr && p->hasType()) {
                const ParticleColor c = p->recordParts().color;
                paint(px, py, c.r, c.g, c.b);
            } else {
                const int shade = 60 * py / height;
                paint(px, py, static_cast<unsigned char>(190 - shade), static_cast<unsigned char>(225 - shade / 2),
                      250);
            }
        }
    }
    for (const Entity* entity : board.getEntityManager()->getEntitiesByTypes({StringHash("Hero")}, true)) {
        const int left = static_cast<int>(entity->x * scale);
        const int bottom = static_cast<int>(entity->y * scale);
        const int w = std::max(1, static_cast<int>(entity->getWidth() * scale));
        const int h = std::max(1, static_cast<int>(entity->getHeight() * scale));
        for (int py = bottom; py < bottom + h && py < height; ++py) {
            for (int px = left; px < left + w && px < width; ++px) {
                if (px < 0 || py < 0) continue;
                // A pale head over a red body.
                if (py >= bottom + h * 3 / 4)
                    paint(px, py, 245, 205, 170);
                else
                    paint(px, py, 200, 40, 40);
            }
        }
    }
    cocos2d::Image image;
    if (!image.initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height, 8, false))
        return false;
    return image.saveToFile(file.string(), true);
}

bool writeWorld(const PresetWorld& world, const stdfs::path& output)
{
    const stdfs::path target = output / "GameResources" / world.folder;
    stdfs::create_directories(target);
    qz::tools::srand(12345);
    auto mode = std::make_unique<GameModeCreate>();
    if (!mode->createGameBoard(static_cast<int32_t>(world.width), static_cast<int32_t>(world.height))) return false;
    GameBoard* board = mode->getBoard();
    ParticleGrid* grid = board->getGrid();
    for (uint32_t y = 0; y < world.height; ++y) {
        for (uint32_t x = 0; x < world.width; ++x) {
            const std::string type = world.paint(x, y);
            if (!type.empty() && grid->addParticle(x, y, StringHash(type)) == nullptr) {
                std::fprintf(stderr, "make-preset-worlds: no element '%s'\n", type.c_str());
                return false;
            }
        }
    }
    if (world.entities) world.entities(*board->getEntityManager());
    if (world.countdownSeconds > 0.0f) {
        board->setCountdownTotalTime(world.countdownSeconds);
        board->setCountdownRemainingTime(world.countdownSeconds);
    }
    WorldModel& model = board->getWorldModel();
    const std::string title = world.title != nullptr ? world.title : world.file;
    model.setTitle(title);
    model.setDescription(world.description);
    model.setMapFile(std::string(world.file) + ".map");
    model.setThumbnail(std::string(world.file) + ".png");
    model.setPreset(world.preset);
    model.setId(world.id);
    for (const std::string& tag : world.tags) model.addTag(tag);

    mode->save(GameMode::WORLDS_FOLDER, false);
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    for (const char* extension : {".map", ".meta"}) {
        const std::string name = std::string(world.file) + extension;
        // The game names a world's description after its title.
        const std::string savedName =
            std::string(extension) == ".meta" ? qz::tools::strings::safeFileStem(title) + extension : name;
        const stdfs::path written = fs::getStoragePath(std::string(GameMode::WORLDS_FOLDER) + "/" + savedName);
        std::error_code error;
        stdfs::copy_file(written, target / name, stdfs::copy_options::overwrite_existing, error);
        if (error) {
            std::fprintf(stderr, "make-preset-worlds: %s was not written (%s)\n", name.c_str(),
                         error.message().c_str());
            return false;
        }
        std::printf("GameResources/%s/%s\n", world.folder, name.c_str());
    }
    if (*world.questDifficulty != '\0') {
        const std::string picture = std::string(world.file) + ".png";
        if (!writeThumbnail(*board, target / picture)) {
            std::fprintf(stderr, "make-preset-worlds: %s was not written\n", picture.c_str());
            return false;
        }
        std::printf("GameResources/%s/%s\n", world.folder, picture.c_str());
    }
    return true;
}

// The list the online service shares the game's daily quests from, in their order.
bool writeQuestList(const std::vector<const PresetWorld*>& quests, const stdfs::path& folder)
{
    std::string text = "{\n  \"worlds\": [\n";
    for (size_t i = 0; i < quests.size(); ++i) {
        text += std::string("    {\"file\": \"") + quests[i]->file + "\", \"difficulty\": \"" +
                quests[i]->questDifficulty + "\"}" + (i + 1 < quests.size() ? "," : "") + "\n";
    }
    text += "  ]\n}\n";
    const stdfs::path file = folder / "quest_worlds.json";
    if (!fs::writeFile(text, file.string())) {
        std::fprintf(stderr, "make-preset-worlds: %s was not written\n", file.string().c_str());
        return false;
    }
    std::printf("GameResources/QuestWorlds/quest_worlds.json\n");
    return true;
}

// The workers' campaign "16 - Clones" (120 x 60): a stone floor up to row 4, the start ledge
// of wall on the left (its top at row 20) and the exit on the right at row 5.
// Level 1: a pit of water (cells 50 to 69) to bridge with stairs.
std::string clonesLevel1(uint32_t x, uint32_t y)
{
    if (x <= 14 && y <= 20) return "Wall";
    if (x >= 50 && x <= 69 && y <= 4) return y <= 3 ? "Water" : "";
    return y <= 4 ? "Wall" : "";
}

// Level 2: a hill of ice (cells 50 to 75, rows 5 to 24) to tunnel through.
std::string clonesLevel2(uint32_t x, uint32_t y)
{
    if (x <= 14 && y <= 20) return "Wall";
    if (x >= 50 && x <= 75 && y >= 5 && y <= 24) return "Ice";
    return y <= 4 ? "Wall" : "";
}

// Level 3: the exit lies in a cellar below the ground, which runs level with the ledge (its top
// at row 20); the cellar's shaft (cells 101 to 103, rows 5 to 17) is filled with ice, which the
// workers drill down through. Ice is a falling solid: a floor of it over an open room would
// fall in, and ice left beside the driller's hole would crumble into it, so the shaft is walled
// on both sides and no wider than the driller's hole wherever in it the driller stands. Over the
// ice the shaft is open, a dip three cells deep, and the ground beyond it rises four cells (more
// than a worker climbs): a worker walks over the dip, turns at that rise and drops in, and the
// workers in the dip turn to and fro over the ice until one of them is given the drill.
std::string clonesLevel3(uint32_t x, uint32_t y)
{
    if (x >= 101 && x <= 103 && y >= 18 && y <= 20) return "";
    if (x >= 101 && x <= 103 && y >= 5 && y <= 17) return "Ice";
    if (x >= 104 && y <= 24) return "Wall";
    return y <= 20 ? "Wall" : "";
}

// The swamp campaign "19 - Swamp Tales" (160 x 60): a floor of dark stone up to row 3.
// Level 1: the castle's front wall (cells 110 to 115, up to row 40) with its wooden gate
// (rows 4 to 15), the yard behind it and the back wall (cells 158 and 159).
std::string swampLevel1(uint32_t x, uint32_t y)
{
    if (y <= 3) return "DarkStone";
    if (x >= 110 && x <= 115 && y <= 40) return y <= 15 ? "Wood" : "DulocWall";
    if (x >= 158 && y <= 40) return "DulocWall";
    if (y == 41 && x >= 110 && x % 4 < 2) return "DulocWall";
    return "";
}

// Level 2: the castle's outer wall (cells 120 to 159, up to row 20) with the catapults on top,
// and three wooden roofs over the road (cells 32 to 45, 62 to 75 and 87 to 100, rows 11 and 12)
// that the knight walks under: no post stands in his way, and the stones that come down steeply
// from the right do not reach under a roof's left half.
std::string swampLevel2(uint32_t x, uint32_t y)
{
    if (y <= 3) return "DarkStone";
    if (x >= 120 && y <= 20) return "DulocWall";
    if (y >= 11 && y <= 12 && ((x >= 32 && x <= 45) || (x >= 62 && x <= 75) || (x >= 87 && x <= 100))) return "Wood";
    return "";
}

// Level 3: the road from the castle gate (the wall at cells 150 to 159) back to the hut.
std::string swampLevel3(uint32_t x, uint32_t y)
{
    if (y <= 3) return "DarkStone";
    if (x == 0 && y <= 30) return "DulocWall";
    if (x >= 150 && y <= 30) return "DulocWall";
    return "";
}

// The caveman campaign "4 - Caveman" (160 x 70): dark rock up to row 3 (a solid floor that
// heavy steps land on) and the side walls. Level 1: the grazing valley, mud in the top ground row from cell 40 to 110.
std::string cavemanGround(uint32_t x, uint32_t y)
{
    if (x == 0 || x == 159) return y < 40 ? "Wall" : "";
    if (y < 4) return "DarkStone";
    return "";
}

std::string cavemanLevel1(uint32_t x, uint32_t y)
{
    if (y == 3 && x >= 40 && x <= 110) return "Mud";
    return cavemanGround(x, y);
}

// Level 2: the valley falls to the right in five terraces, their tops at rows 20, 16, 12, 8 and 4
// (the steps at cells 20, 48, 80 and 112, each four cells high), every terrace topped with a row
// of wall that a charge does not eat into. Thin walls of dark rock (one cell, ten high above their
// terrace) stand at cells 40, 60, 72, 88, 100 and 120. The dome-head starts on the second terrace:
// charging right it smashes the walls and drops down the steps, charging left it stops at the step
// behind it, so it never climbs back, and the hero waits on the terrace above it out of its way.
// On the last terrace a low wall it cannot break (cell 136, rows 4 to 9) stands before the flower.
std::string cavemanLevel2(uint32_t x, uint32_t y)
{
    const uint32_t surface = x < 20 ? 20 : x < 48 ? 16 : x < 80 ? 12 : x < 112 ? 8 : 4;
    if (x == 0 || x == 159) return y < 40 ? "Wall" : "";
    if (y + 1 == surface) return "Wall";
    if (y < surface) return "DarkStone";
    for (uint32_t wall : {40u, 60u, 72u, 88u, 100u, 120u})
        if (x == wall && y < surface + 10) return "DarkStone";
    if (x == 136 && y <= 9) return "Wall";
    return "";
}

// Level 3: a plain raised to row 24 with a low rock for the hero to jump before the first of the
// cave people (none of them has to cross it: mud or a rock in their way stops them following).
// Under its middle (cells 64 to 99) lies the spinosaurus's den, rows 4 to 21, roofed by two rows
// of wall that carry the plain over it: the beast prowls below while the hero leads them across.
std::string cavemanLevel3(uint32_t x, uint32_t y)
{
    if (x == 0 || x == 159) return y < 40 ? "Wall" : "";
    if (y < 4) return "DarkStone";
    if (x >= 64 && x <= 99 && y < 24) return y >= 22 ? "Wall" : "";
    if (y < 24) return "DarkStone";
    if (y == 24 && x >= 30 && x <= 33) return "Stone";
    return "";
}

// Level 4: the boss's arena, walled on both sides up to row 60.
std::string cavemanLevel4(uint32_t x, uint32_t y)
{
    if (x <= 2 || x >= 157) return y < 60 ? "Wall" : "";
    return cavemanGround(x, y);
}

// The ghost hunt's campaign "10 - Ghost Hunt" (100 x 50): a floor of stone and soil up to row 4
// between two walls of dark rock. Level 1: broken ruin walls hanging over the floor and a wooden
// beam overhead; level 2: a cellar with a slime pool on the right, ruin pillars and a low ceiling;
// level 3: the open hill of the boss, with two perches, and the boss itself (lanternHead). The ruins break under the
// beam. What stands above the floor is dark rock, which stays where it is: stone is a powder, and walls of it slid down
// over the hunter's start and buried him.
std::string ghostHuntLevel(uint32_t x, uint32_t y, int level)
{
    if (y < 2) return "Stone";
    if (y < 4) return "Soil";
    if ((x < 2 || x >= 98) && y < 40) return "DarkStone";
    if (level == 1) {
        if ((x == 20 || x == 80) && y >= 12 && y < 30 && (y / 6) % 3 != 1) return "Ruins";
        if (y == 32 && x >= 20 && x <= 80 && (x / 7) % 4 != 2) return "Wood";
    } else if (level == 2) {
        if (y >= 36 && y < 39) return "DarkStone";
        if (x >= 92 && x < 98 && y < 6) return "EctoplasmSlime";
        if ((x == 44 || x == 72) && y >= 10 && y < 30 && y % 5 != 0) return "Ruins";
    } else {
        if (y >= 14 && y < 16 && ((x >= 15 && x < 25) || (x >= 75 && x < 85))) return "DarkStone";
    }
    return "";
}

// The level's manager at cell (0, 0), with the number of workers that must reach the exit.
void clonesManager(EntityManager& manager, int32_t arrivals)
{
    Entity* entity = manager.createEntity(0.0f, 0.0f, "LemmingManager");
    auto* conditions = entity != nullptr ? dynamic_cast<Component_LemmingLevelConditions*>(
                                               entity->getComponent(StringHash("LemmingLevelConditions")))
                                         : nullptr;
    if (conditions == nullptr) {
        std::fprintf(stderr, "make-preset-worlds: no LemmingManager template\n");
        std::exit(1);
    }
    conditions->setArriveTargetCount(arrivals);
}

// A lantern head at (x, y), with its two hands from the start. Here a hand it has lost comes back
// after 8 seconds (not 3), and the head grows its hands back at once only when it has lost all
// its health without them: a hunter who has beaten both hands has the time to burn it down.
void lanternHead(EntityManager& manager, float x, float y)
{
    Entity* entity = manager.createEntity(x, y, "GhostBoss");
    auto* boss =
        entity != nullptr ? dynamic_cast<Component_GhostBoss*>(entity->getComponent(StringHash("GhostBoss"))) : nullptr;
    if (boss == nullptr) {
        std::fprintf(stderr, "make-preset-worlds: no GhostBoss template\n");
        std::exit(1);
    }
    boss->respawnHandTime = 8.0f;
    boss->maxHealthRemovedWithoutHands = 10.0;
    // It starts with both hands, which it keeps in the world by their ids.
    manager.flushPending();
    boss->recreateHands();
    manager.flushPending();
}

} // namespace

int main(int argc, char** argv)
{
    const stdfs::path repository = stdfs::absolute(argc > 1 ? stdfs::path(argv[1]) : stdfs::current_path());
    const stdfs::path output = argc > 2 ? stdfs::absolute(argv[2]) : repository;
    std::error_code error;
    stdfs::current_path(repository, error);
    if (error || !stdfs::exists("GameResources/Config/element_descriptors.json")) {
        std::fprintf(stderr, "usage: make-preset-worlds [REPOSITORY [OUTPUT]] (no GameResources/ in %s)\n",
                     repository.string().c_str());
        return 2;
    }
    // The writer saves into a storage folder of its own, from which the files are taken: one
    // for each run, so that two runs at the same time do not take each other's files.
    std::string scratchName = (stdfs::temp_directory_path() / "pixelworld-preset-worlds-XXXXXX").string();
    if (::mkdtemp(scratchName.data()) == nullptr) {
        std::fprintf(stderr, "make-preset-worlds: no scratch folder in %s\n",
                     stdfs::temp_directory_path().string().c_str());
        return 1;
    }
    const stdfs::path scratch = scratchName;
    ::setenv(platform::os::kStorageRootVariable, scratch.string().c_str(), 1);
    fs::setUserFolder("presets");

    if (!ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json")) {
        std::fprintf(stderr, "make-preset-worlds: the element descriptors did not load\n");
        return 1;
    }
    registerGameFactories();
    // The maze levels place entities of the game's templates.
    EntityNodeDepot::getInstance().loadFromDisk();

    const char* presets = "PresetWorlds";
    const char* firstSteps = "Story/1 - First Steps";
    const char* laserLabs = "Story/12 - Laser";
    const char* mazeChase = "Story/17 - Maze Chase";
    const char* clones = "Story/16 - Clones";
    const char* quests = "QuestWorlds";
    // The hero of a daily quest stands on the ground at the left.
    const auto hero = [](EntityManager& manager) { manager.createEntity(14.0f, 12.0f, "Hero"); };
    const PresetWorld worlds[] = {
        {presets, "Music", "Music", "Walk over the notes and make a tune.", 160, 90, {"music"}, music},
        // The lantern head floats over the slime cellar, out of sight of the hunter in the left hall
        // until he comes to its right end.
        {presets,
         "GB",
         "GhostBusters",
         "Something lives in the old ruin.",
         160,
         90,
         {},
         ghosts,
         "",
         [](EntityManager& manager) { lanternHead(manager, 88.0f, 30.0f); }},
        {presets, "Laser", "Laser", "Guide the beam across the lab.", 120, 80, {"laser"}, laser},
        {presets, "OnCreate", "OnCreate", "A first world to build on.", 80, 45, {"tutorial"}, onCreate},
        {presets,
         "OnPlay",
         "OnPlay",
         "Bring the hero to the golden flower.",
         100,
         50,
         {"tutorial"},
         onPlay,
         "onplay_1",
         nullptr,
         "The Golden Flower"},
        {firstSteps, "level1", "", "Fill the basin with sand.", 100, 70, {}, firstStepsLevel1, "first_steps_1"},
        {firstSteps, "level2", "", "Tools, elements and the view.", 120, 70, {}, firstStepsLevel2, "first_steps_2"},
        {firstSteps, "level3", "", "A valley to shape.", 120, 70, {}, firstStepsLevel3, "first_steps_3"},
        {firstSteps,
         "level4",
         "",
         "Light the lamp.",
         100,
         60,
         {},
         firstStepsLevel4,
         "first_steps_4",
         nullptr,
         nullptr,
         90.0f},
        {firstSteps, "level5", "", "A bridge for the hero.", 120, 60, {}, firstStepsLevel5, "first_steps_5"},
        {laserLabs, "level1", "", "Aim the beam at the sensor.", 100, 60, {"laser"}, laserLab1, "laser_1"},
        {laserLabs, "level2", "", "Turn the mirror and the lens.", 100, 60, {"laser"}, laserLab2, "laser_2"},
        {laserLabs, "level3", "", "Turn the elbow.", 100, 60, {"laser"}, laserLab3, "laser_3"},
        {mazeChase,
         "level1",
         "",
         "Eat every pellet.",
         50,
         28,
         {},
         [](uint32_t x, uint32_t y) { return mazeChaseWall(x, y, 1); },
         "maze_chase_1",
         [](EntityManager& manager) { mazeChaseEntities(manager, 1); }},
        {mazeChase,
         "level2",
         "",
         "More ghosts roam the maze.",
         50,
         28,
         {},
         [](uint32_t x, uint32_t y) { return mazeChaseWall(x, y, 2); },
         "maze_chase_2",
         [](EntityManager& manager) { mazeChaseEntities(manager, 2); }},
        {mazeChase,
         "level3",
         "",
         "Keys open the gates.",
         50,
         28,
         {},
         [](uint32_t x, uint32_t y) { return mazeChaseWall(x, y, 3); },
         "maze_chase_3",
         [](EntityManager& manager) { mazeChaseEntities(manager, 3); }},
        {clones,
         "level1",
         "",
         "A bridge of stairs.",
         120,
         60,
         {},
         clonesLevel1,
         "clones_1",
         [](EntityManager& manager) { clonesManager(manager, 3); }},
        {clones,
         "level2",
         "",
         "Through the hill.",
         120,
         60,
         {},
         clonesLevel2,
         "clones_2",
         [](EntityManager& manager) { clonesManager(manager, 5); }},
        {clones,
         "level3",
         "",
         "Down to the cellar.",
         120,
         60,
         {},
         clonesLevel3,
         "clones_3",
         [](EntityManager& manager) { clonesManager(manager, 5); }},
        {"Story/9 - Machines",
         "level1",
         "",
         "Drive the tank to the flower.",
         120,
         60,
         {},
         machinesLevel1,
         "machines_1"},
        {"Story/9 - Machines", "level2", "", "Dive to the flower.", 120, 60, {}, machinesLevel2, "machines_2"},
        {"Story/9 - Machines", "level3", "", "Bring the survivors home.", 120, 60, {}, machinesLevel3, "machines_3"},
        {"Story/19 - Swamp Tales", "level1", "", "Break the castle gate.", 160, 60, {}, swampLevel1, "swamp_1"},
        {"Story/19 - Swamp Tales", "level2", "", "Survive the catapults.", 160, 60, {}, swampLevel2, "swamp_2"},
        {"Story/19 - Swamp Tales", "level3", "", "Bring the princess home.", 160, 60, {}, swampLevel3, "swamp_3"},
        {"Story/4 - Caveman", "level1", "", "The grazing valley.", 160, 70, {}, cavemanLevel1, "caveman_1"},
        {"Story/4 - Caveman", "level2", "", "Walls the dinosaur breaks.", 160, 70, {}, cavemanLevel2, "caveman_2"},
        {"Story/4 - Caveman", "level3", "", "Bring the cave people home.", 160, 70, {}, cavemanLevel3, "caveman_3"},
        {"Story/4 - Caveman", "level4", "", "The dino chief's arena.", 160, 70, {}, cavemanLevel4, "caveman_4"},
        {"Story/10 - Ghost Hunt",
         "level1",
         "",
         "Catch the wraiths of the ruin.",
         100,
         50,
         {},
         [](uint32_t x, uint32_t y) { return ghostHuntLevel(x, y, 1); },
         "ghost_hunt_1"},
        {"Story/10 - Ghost Hunt",
         "level2",
         "",
         "Clear the slime cellar.",
         100,
         50,
         {},
         [](uint32_t x, uint32_t y) { return ghostHuntLevel(x, y, 2); },
         "ghost_hunt_2"},
        {"Story/10 - Ghost Hunt",
         "level3",
         "",
         "Beat the lantern head.",
         100,
         50,
         {},
         [](uint32_t x, uint32_t y) { return ghostHuntLevel(x, y, 3); },
         "ghost_hunt_3",
         [](EntityManager& manager) { lanternHead(manager, 60.0f, 22.0f); }},
        {quests,
         "SensorWalk",
         "",
         "Walk to the sensor in the ground.",
         120,
         80,
         {},
         questSensorWalk,
         "quest_sensor_walk",
         hero,
         "Sensor Walk",
         0.0f,
         "easy"},
        {quests,
         "OverTheWall",
         "",
         "Jump over the wall to the sensor.",
         120,
         80,
         {},
         questOverTheWall,
         "quest_over_the_wall",
         hero,
         "Over the Wall",
         0.0f,
         "medium"},
        {quests,
         "UpTheSteps",
         "",
         "Climb the steps to the sensor on the ledge.",
         120,
         80,
         {},
         questUpTheSteps,
         "quest_up_the_steps",
         hero,
         "Up the Steps",
         0.0f,
         "hard"},
    };
    std::vector<const PresetWorld*> questList;
    for (const PresetWorld& world : worlds) {
        if (!writeWorld(world, output)) {
            stdfs::remove_all(scratch, error);
            return 1;
        }
        if (*world.questDifficulty != '\0') questList.push_back(&world);
    }
    if (!writeQuestList(questList, output / "GameResources" / quests)) {
        stdfs::remove_all(scratch, error);
        return 1;
    }
    stdfs::remove_all(scratch, error);
    return 0;
}
