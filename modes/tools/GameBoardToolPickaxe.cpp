/*
 * Digs a round hole with a solid rim, using one truncated distance per cell to decide between
 * removing, converting and leaving alone. applyAt does the digging and asks isRimElement which
 * material the rim gets; eraseAt leaves the work to BrushStamp. The sound, loaded once in the
 * constructor, is shared by beginStroke and endStroke, which loop it and stop it.
 */
#include "modes/tools/GameBoardToolPickaxe.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "foundation/GameEvents.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "modes/GameMode.h"
#include "modes/tools/BrushStamp.h"
#include "modes/tools/ToolSoundLoop.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

GameBoardToolPickaxe::GameBoardToolPickaxe()
{
    kind = Pickaxe;
    soundEngine = &ToolSoundLoop::engine();
    sound = soundEngine->createSound<qz::tools::SimpleSound>("pickaxeTool");
    sound->load(ToolSoundLoop::ERASER_FILE);
}

GameBoardToolPickaxe::~GameBoardToolPickaxe()
{
    // The sound belongs to the engine that created it, so it is destroyed through that engine.
    soundEngine->destroySound(sound);
}

std::string GameBoardToolPickaxe::getIconFile() const
{
    return getKindIconFile(Pickaxe);
}

const std::string& GameBoardToolPickaxe::getName() const
{
    return getKindName(Pickaxe);
}

bool GameBoardToolPickaxe::isRimElement(const StringHash& element)
{
    // The set is built by the lambda on the first call and kept, so later calls, one for each
    // applyAt that reaches the board, cost a single lookup.
    static const std::unordered_set<StringHash> rims = [] {
        std::unordered_set<StringHash> names;
        for (const char* name : {"Wall",         "BinderWall",  "Wood",          "Metal",          "PianoNote",
                                 "Battery",      "Glass",       "Cooler",        "Heater",         "Insulator",
                                 "Multi",        "Void",        "DarkStone",     "Folliage",       "Permafrost",
                                 "Ruins",        "WoodBroken",  "Girder",        "TechWall",       "RetroSoil",
                                 "HumanSensor",  "Tnt",         "CrossWire",     "FlipFlop",       "Resistance",
                                 "Bulb",         "E.Heater",    "E.Cooler",      "E.Battery",      "E.Fuse",
                                 "E.Multi",      "E.Spawner",   "Nitro",         "VeryColdSensor", "ColdSensor",
                                 "NormalSensor", "HotSensor",   "VeryHotSensor", "DawnSensor",     "NoonSensor",
                                 "DuskSensor",   "NightSensor", "LiquidSensor",  "HumanSensor",    "LED/0",
                                 "LED/1",        "LED/2",       "LED/3",         "LED/4",          "LED/5",
                                 "PacmanGrid"}) {
            names.insert(StringHash(name));
        }
        return names;
    }();
    return rims.count(element) != 0;
}

void GameBoardToolPickaxe::applyAt(const qz::tools::Vector2<float>& point)
{
    static const StringHash used("used_Pickaxe");
    static const StringHash wall("Wall");
    postGameEvent(used);
    postGameEvent(getCreatedEvent());
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr || grid->getWidth() == 0 || grid->getHeight() == 0) {
        return;
    }
    const BrushStamp::Centre c = BrushStamp::centreOf(point, brushSize);
    const StringHash& rim = isRimElement(element) ? element : wall;
    const auto s = static_cast<int64_t>(brushSize);
    // An even brush gets a radius one smaller than its size, and its window ends one cell earlier
    // on the high side. Brush sizes 3 and 4 thus both have r = 3, and sizes 1 and 2 both have r =
    // 1.
    const int64_t e = brushSize % 2 == 0 ? 1 : 0;
    const int64_t r = s - e;
    const auto width = static_cast<int64_t>(grid->getWidth());
    const auto height = static_cast<int64_t>(grid->getHeight());
    // The window in signed numbers, clamped to the board.
    const int64_t y0 = std::max<int64_t>(c.y - s, 0);
    const int64_t y1 = std::min<int64_t>(c.y + s, height - 1) - e;
    const int64_t x0 = std::max<int64_t>(c.x - s, 0);
    const int64_t x1 = std::min<int64_t>(c.x + s, width - 1) - e;
    for (int64_t y = y0; y <= y1; ++y) {
        for (int64_t x = x0; x <= x1; ++x) {
            const auto dx = static_cast<float>(x - c.x);
            const auto dy = static_cast<float>(y - c.y);
            // Truncating the root makes the rim a band about one cell thick. With r = 3, offset
            // (2, 2) is 2.83, becomes 2 and is dug; (3, 1) is 3.16, becomes 3 and is rim; (3, 3)
            // is 4.24, becomes 4 and is left as it was.
            const auto d = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
            const auto cx = static_cast<uint32_t>(x);
            const auto cy = static_cast<uint32_t>(y);
            if (d < r) {
                grid->removeParticleAt(cx, cy);
            } else if (d == r) {
                // Only cells that hold a particle are converted. An empty cell on the rim stays
                // empty, so digging beside an open space doesn't build a wall across it.
                if (Particle* particle = grid->getParticle(cx, cy)) {
                    grid->convertParticle(particle, rim);
                }
            }
        }
    }
}

void GameBoardToolPickaxe::eraseAt(const qz::tools::Vector2<float>& point)
{
    static const StringHash used("used_Clear");
    postGameEvent(used);
    GameMode* mode = GameMode::getCurrent();
    if (GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr) {
        BrushStamp::erase(*board, BrushStamp::centreOf(point, brushSize), brushSize);
    }
}

void GameBoardToolPickaxe::beginStroke()
{
    // When the file could not be loaded the stroke simply stays silent. Looping is set each time
    // because endStroke may have turned it off.
    if (sound->isLoaded()) {
        sound->setLooping(true);
        sound->play();
    }
}

void GameBoardToolPickaxe::endStroke()
{
    if (sound->isPlaying()) {
        sound->stopNow();
    } else if (sound->isLoaded()) {
        // A tap still sounds.
        sound->setLooping(false);
        // Looping had to go off first: beginStroke leaves it on, and the sound would otherwise
        // repeat with the stroke already over.
        sound->play();
    }
}
