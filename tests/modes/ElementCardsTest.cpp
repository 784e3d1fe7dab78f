// What each element's card says it does, done on a small board painted with the brush as the
// player paints: the element beside what the card names, a few seconds of board steps, and the
// promised outcome read back from the cells (and, for lights and sensors, from what the board
// shows and tells). A case holds the card's English text, so a card that is reworded comes back
// here to be checked again; every card that states a rule has a case.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ToolBoardFixture.h"
#include "components/laser/Component_LaserEmitter.h"
#include "components/laser/LaserRay.h"
#include "elements/ElectroField.h"
#include "elements/PowerBehaviours.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityPredicates.h"
#include "entities/OmniLight.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "modes/tools/EntityPlacement.h"
#include "modes/tools/GameBoardToolBrush.h"
#include "render/LightCounter.h"
#include "support/GameEventLog.h"
#include "world/ColorPaletteDepot.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

using namespace modetest;

namespace {

constexpr float kStep = 1.0f / 22.0f;

// People and things the cards name, kept to what the rules look at: a villager the virus
// harms, a zombie the antivirus destroys, an emitter whose beam a laser sensor sees.
const char* const kEntityTemplates[] = {
    R"({"type": "CardVillager", "properties": {"categories": ["HUMAN"]},
        "components": [{"type": "Human"}, {"type": "Defense", "maxHealth": 10, "invulnTime": 0}]})",
    R"({"type": "CardZombie", "properties": {"categories": ["ENEMY", "ZOMBIE"]},
        "components": [{"type": "Defense", "maxHealth": 10}]})",
    R"({"type": "LaserEmitter", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
        {"type": "LaserEmitter", "_dir": 2, "_offsetLength": 2}]})",
};

// The board of one case: painted through the brush tool, stepped as the game steps it, and
// read cell by cell.
class CardWorld {
public:
    CardWorld(GameModeCreate& owner, uint32_t width, uint32_t height) : mode(owner)
    {
        EXPECT_TRUE(mode.createGameBoard(width, height));
        GameMode::setCurrent(&mode);
        board = mode.getBoard();
        grid = board->getGrid();
    }

    // ---- painting, as the brush paints
    // One touch of the brush of that size at a cell (only empty cells take the element).
    void paint(const char* element, uint32_t size, uint32_t x, uint32_t y)
    {
        brush.setElement(StringHash(element));
        brush.setBrushSize(size);
        brush.applyAt({static_cast<float>(x), static_cast<float>(y)});
    }
    // Every cell of a rectangle, corners included, one touch of the smallest brush each.
    void paintRect(const char* element, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
    {
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x) paint(element, 1, x, y);
    }
    // A basin of that element: a floor on row 0 and walls on columns x0 and x1 up to row top.
    void basin(const char* element, uint32_t x0, uint32_t x1, uint32_t top)
    {
        paintRect(element, x0, 0, x1, 0);
        paintRect(element, x0, 1, x0, top);
        paintRect(element, x1, 1, x1, top);
    }
    // A battery at (x, y) feeding a metal wire from x + 1 to x1 along that row.
    void poweredWire(uint32_t x, uint32_t y, uint32_t x1)
    {
        paint("Battery", 1, x, y);
        paintRect("Metal", x + 1, y, x1, y);
    }
    // The battery at (x, y) fires every `steps` board steps, as its settings screen sets it.
    void batteryEvery(uint32_t x, uint32_t y, uint8_t steps)
    {
        auto* battery = dynamic_cast<BatteryBehaviour*>(grid->getParticle(x, y)->getBehaviour());
        ASSERT_NE(battery, nullptr);
        battery->numStepsToElectrify = steps;
    }
    // The world's room temperature, as its settings screen sets it.
    void setRoom(const char* tweak)
    {
        board->getTemperature()->roomTemp = board->getTweaks().getValue(StringHash(tweak));
    }
    // An entity of that template put down as the entity tool puts it, its box's lower-left
    // corner at (x, y).
    Entity* place(const char* type, float x, float y, float w, float h)
    {
        Entity* entity = board->getEntityManager()->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        if (entity == nullptr) return nullptr;
        entity->setSize(w, h);
        entity->setPosition(x, y);
        Entity* placed = entity;
        EntityPlacement::commit(entity, true, nullptr);
        board->getEntityManager()->flushPending();
        return placed;
    }

    // ---- running
    // Board steps for that much game time, with the entities' steps between them; `each` runs
    // before every board step with its number.
    void run(float seconds, const std::function<void(int)>& each = {})
    {
        const int steps = static_cast<int>(seconds / kStep + 0.5f);
        for (int step = 0; step < steps; ++step) {
            if (each) each(step);
            board->update(kStep);
            board->updateEntities(kStep);
        }
    }

    // ---- reading
    std::string typeAt(uint32_t x, uint32_t y) const
    {
        const Particle* p = grid->getParticle(x, y);
        return p != nullptr ? p->getType().text() : "";
    }
    int count(const char* type) const { return countIn(type, 0, 0, grid->getWidth() - 1, grid->getHeight() - 1); }
    int countIn(const char* type, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const
    {
        int n = 0;
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x) n += typeAt(x, y) == type ? 1 : 0;
        return n;
    }
    // The lowest and highest rows and the leftmost and rightmost columns holding the element;
    // -1 when there is none.
    int lowestRow(const char* type) const { return extreme(type, true, false); }
    int highestRow(const char* type) const { return extreme(type, true, true); }
    int leftmost(const char* type) const { return extreme(type, false, false); }
    int rightmost(const char* type) const { return extreme(type, false, true); }
    // The mean row of the cells of those elements (-1 without any).
    float meanRow(std::initializer_list<const char*> types) const
    {
        double sum = 0.0;
        int n = 0;
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x)
                for (const char* type : types)
                    if (typeAt(x, y) == type) sum += y, ++n;
        return n > 0 ? static_cast<float>(sum / n) : -1.0f;
    }
    float temperature(uint32_t x, uint32_t y) const { return board->getTemperature()->get(x, y); }
    // A pulse's head in a cell of the rectangle.
    bool pulseIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) const
    {
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x)
                if (board->getElectroField()->getCell(x, y) == ElectroCell::Head) return true;
        return false;
    }
    // An omni light shining with its centre in that cell.
    bool lightAt(uint32_t x, uint32_t y) const
    {
        for (const auto& light : board->getLights())
            if (light->active && uint32_t(light->centre.x) == x && uint32_t(light->centre.y) == y) return true;
        return false;
    }

    // What the board showed while it ran, for the cases that watch it (see `watch`).
    struct Seen {
        int most = 0;
        int lowest = std::numeric_limits<int>::max();
        int highest = -1;
        int firstStep = -1;
        int lastStep = -1;
    };
    // Notes the element's count and rows at this step.
    void watch(const char* type, int step)
    {
        Seen& s = seen[type];
        const int n = count(type);
        s.most = std::max(s.most, n);
        if (n > 0) {
            s.lowest = std::min(s.lowest, lowestRow(type));
            s.highest = std::max(s.highest, highestRow(type));
            if (s.firstStep < 0) s.firstStep = step;
            s.lastStep = step;
        }
    }
    // Notes a count seen at this step under a name of its own.
    void noteCount(const char* what, int n, int step)
    {
        Seen& s = seen[what];
        s.most = std::max(s.most, n);
        if (n > 0 && s.firstStep < 0) s.firstStep = step;
        if (n > 0) s.lastStep = step;
    }
    // Notes a condition seen at this step under a name of its own.
    void note(const char* what, bool holds, int step)
    {
        if (!holds) return;
        Seen& s = seen[what];
        s.most += 1;
        if (s.firstStep < 0) s.firstStep = step;
        s.lastStep = step;
    }
    Seen watched(const char* what) const
    {
        const auto found = seen.find(what);
        return found != seen.end() ? found->second : Seen();
    }

    GameModeCreate& mode;
    GameBoard* board = nullptr;
    ParticleGrid* grid = nullptr;
    GameBoardToolBrush brush;
    testsupport::GameEventLog events;
    std::map<std::string, Seen> seen;

private:
    int extreme(const char* type, bool rows, bool highest) const
    {
        int best = -1;
        for (uint32_t y = 0; y < grid->getHeight(); ++y) {
            for (uint32_t x = 0; x < grid->getWidth(); ++x) {
                if (typeAt(x, y) != type) continue;
                const int v = static_cast<int>(rows ? y : x);
                if (best < 0 || (highest ? v > best : v < best)) best = v;
            }
        }
        return best;
    }
};

// One promise of a card: its key in the text table and English text, the board it is tried
// on, what is painted, how long it runs, what is done or watched at each step, and what must
// have come of it (an empty answer when the card told the truth).
struct Card {
    const char* name;
    // "Lava" for the description of the element "Lava", "C41" for that skill line of its card.
    std::string key;
    const char* text;
    uint32_t width;
    uint32_t height;
    float seconds;
    std::function<void(CardWorld&)> paint;
    std::function<void(CardWorld&, int)> during;
    std::function<std::string(const CardWorld&)> outcome;
};

void PrintTo(const Card& card, std::ostream* os)
{
    *os << card.name;
}

// "" when the condition holds, else what was found.
std::string unless(bool holds, const std::string& found)
{
    return holds ? "" : found;
}
std::string number(const char* what, double value)
{
    return std::string(what) + " " + std::to_string(value);
}
// Whether the key names a skill line ("C41") rather than an element ("C4").
bool isSkill(const std::string& key)
{
    return ParticleDescriptorDepot::getInstance()->getDescriptor(StringHash(key)) == nullptr;
}
std::string tableKey(const std::string& key)
{
    return (isSkill(key) ? "ElementSkill/" : "ElementDescription/") + key;
}

// ---- scenes several cards share

// A heap of the powder dropped from above onto a floor 40 cells wide: after four seconds it all
// lies on the floor in a mound taller than a liquid would stand, nothing lost.
Card fallsAndPilesUp(const char* name, const char* element, const char* text)
{
    return {name,
            element,
            text,
            40,
            32,
            4.0f,
            [element](CardWorld& w) { w.paint(element, 5, 20, 22); },
            {},
            [element](const CardWorld& w) -> std::string {
                // The brush of size 5 paints 69 cells.
                if (w.count(element) != 69) return number("cells left of 69", w.count(element));
                if (w.lowestRow(element) != 0) return number("lowest row", w.lowestRow(element));
                if (w.highestRow(element) >= 16) return number("highest row, still falling", w.highestRow(element));
                const int height = w.highestRow(element) + 1;
                const int width = w.rightmost(element) - w.leftmost(element) + 1;
                return unless(height >= 4 && width < 36, "a layer " + std::to_string(width) + " wide and " +
                                                             std::to_string(height) + " high, not a heap");
            }};
}

// A blob of the liquid poured onto a plain that leads to a pit: within four seconds it has
// flowed across and filled the pit (of the element, or what it turns into by itself).
Card flowsAndFillsHollows(const char* name, const char* element, const char* text, const char* alsoCounts = nullptr)
{
    return {name,
            element,
            text,
            40,
            24,
            4.0f,
            [element](CardWorld& w) {
                w.paintRect("Wall", 0, 0, 39, 0);
                w.paintRect("Wall", 0, 1, 27, 4);
                w.paintRect("Wall", 37, 1, 39, 4);
                w.paint(element, 4, 8, 10);
            },
            {},
            [element, alsoCounts](const CardWorld& w) -> std::string {
                int inPit = w.countIn(element, 28, 1, 36, 4);
                if (alsoCounts != nullptr) inPit += w.countIn(alsoCounts, 28, 1, 36, 4);
                return unless(inPit >= 20, number("cells of liquid in the pit", inPit));
            }};
}

// A cloud of the gas let out low in an open box: within three seconds it has risen well above
// where it was let out and spread wider than it was.
Card risesAndSpreads(const char* name, const char* element, const char* text)
{
    return {name,
            element,
            text,
            40,
            40,
            3.0f,
            [element](CardWorld& w) { w.paint(element, 3, 20, 6); },
            [element](CardWorld& w, int step) { w.watch(element, step); },
            [element](const CardWorld& w) -> std::string {
                const CardWorld::Seen seen = w.watched(element);
                if (seen.highest < 14) return number("highest row reached", seen.highest);
                return unless(w.count(element) == 0 || w.rightmost(element) - w.leftmost(element) > 5,
                              number("width of the cloud", w.rightmost(element) - w.leftmost(element) + 1));
            }};
}

// A 3 x 3 block of the element painted in the air stays where it was painted.
Card staysWherePut(const char* name, const char* element, const char* text)
{
    return {name,
            element,
            text,
            16,
            16,
            2.0f,
            [element](CardWorld& w) { w.paintRect(element, 6, 8, 8, 10); },
            {},
            [element](const CardWorld& w) -> std::string {
                const int kept = w.countIn(element, 6, 8, 8, 10);
                return unless(kept == 9 && w.count(element) == 9, number("cells of the block left in place", kept));
            }};
}

// The sensor with a metal wire beside it: once what it senses comes about, it sends a pulse
// into the wire and tells the world ("sensorON_" and its kind). `cause` sets the scene around
// it; `each` keeps it going.
Card signals(const char* element, const char* kind, uint32_t width, float seconds,
             std::function<void(CardWorld&)> cause, std::function<void(CardWorld&, int)> each = {})
{
    const std::string event = std::string("sensorON_") + kind;
    return {element,
            element,
            "Sends a signal when it senses its condition.",
            width,
            16,
            seconds,
            [element, cause](CardWorld& w) {
                w.paint(element, 1, 8, 8);
                w.paintRect("Metal", 9, 8, 14, 8);
                cause(w);
            },
            [each](CardWorld& w, int step) {
                if (each) each(w, step);
                w.note("pulse", w.pulseIn(9, 8, 14, 8), step);
            },
            [event](const CardWorld& w) -> std::string {
                if (w.events.count(event) == 0) return "no " + event;
                return unless(w.watched("pulse").most > 0, "no pulse in the wire beside it");
            }};
}

// A block of C4 on a powered wire: the pulse sets it off, every particle of it.
Card c4OnAWire(const char* name, const std::string& key, const char* text)
{
    return {name,
            key,
            text,
            32,
            24,
            3.0f,
            [](CardWorld& w) {
                w.poweredWire(2, 10, 8);
                w.paintRect("C4", 9, 8, 14, 12);
            },
            {},
            [](const CardWorld& w) {
                return unless(w.events.count("exploded_C4") > 0 && w.count("C4") == 0, "the C4 never went off");
            }};
}

// TNT with fire under it goes off.
Card tntOverFire(const char* name, const std::string& key, const char* text)
{
    return {name,
            key,
            text,
            32,
            24,
            2.0f,
            [](CardWorld& w) {
                w.paintRect("Tnt", 12, 4, 15, 7);
                w.paintRect("Fire", 12, 3, 15, 3);
            },
            {},
            [](const CardWorld& w) { return unless(w.events.count("exploded_Tnt") > 0, "the TNT never went off"); }};
}

// Nitro dropped from high up onto the floor goes off as it lands.
Card nitroDropped(const char* name, const std::string& key, const char* text)
{
    return {
        name,
        key,
        text,
        32,
        64,
        3.0f,
        [](CardWorld& w) {
            w.paintRect("Wall", 0, 0, 31, 0);
            w.paint("Nitro", 1, 16, 60);
        },
        {},
        [](const CardWorld& w) { return unless(w.events.count("exploded_Nitro") > 0, "the nitro never went off"); }};
}

// One charge of each explosive in an empty field of its own, set off as the game sets it off
// (a pulse for the C4; for the TNT and the nitro, heaters in a cup around them): the most
// flames each blast leaves rank the blasts, the TNT's the widest and the nitro's the smallest.
Card blastsRank(const char* name, const std::string& key, const char* text)
{
    constexpr uint32_t kFields[3] = {0, 51, 102};
    return {name,
            key,
            text,
            150,
            48,
            3.0f,
            [](CardWorld& w) {
                w.paintRect("Wall", 0, 0, 149, 0);
                w.paintRect("Wall", 48, 1, 50, 47);
                w.paintRect("Wall", 99, 1, 101, 47);
                w.poweredWire(20, 20, 23);
                w.paint("C4", 1, 24, 20);
                for (const uint32_t x : {75u, 126u}) {
                    w.paintRect("Heater", x - 1, 19, x + 1, 19);
                    w.paint("Heater", 1, x - 1, 20);
                    w.paint("Heater", 1, x + 1, 20);
                }
                w.paint("Tnt", 1, 75, 20);
                w.paint("Nitro", 1, 126, 20);
            },
            [kFields](CardWorld& w, int step) {
                const char* names[3] = {"C4 flames", "TNT flames", "nitro flames"};
                for (int i = 0; i < 3; ++i)
                    w.noteCount(names[i], w.countIn("Fire", kFields[i], 1, kFields[i] + 47, 47), step);
            },
            [](const CardWorld& w) -> std::string {
                const int c4 = w.watched("C4 flames").most;
                const int tnt = w.watched("TNT flames").most;
                const int nitro = w.watched("nitro flames").most;
                return unless(nitro > 0 && nitro * 3 < c4 && c4 * 3 < tnt * 2,
                              "flames of the blasts: nitro " + std::to_string(nitro) + ", C4 " + std::to_string(c4) +
                                  ", TNT " + std::to_string(tnt));
            }};
}

// A pump at the end of a wire fed by a battery that fires every four steps, standing in a pool
// of water, and a pipe from it to an outlet over dry ground.
void pipeLine(CardWorld& w)
{
    w.paintRect("Wall", 0, 0, 31, 0);
    w.poweredWire(2, 8, 6);
    w.batteryEvery(2, 8, 4);
    w.paint("PipeIn", 1, 7, 8);
    w.paintRect("Wall", 2, 1, 2, 7);
    w.paintRect("Wall", 9, 1, 9, 7);
    w.paintRect("Water", 3, 1, 8, 7);
    w.paintRect("Pipe", 8, 8, 16, 8);
    w.paint("PipeOut", 1, 17, 8);
}

// The pipe line with what its card promises of it.
Card pipeLineCard(const char* name, const std::string& key, const char* text,
                  std::function<bool(const CardWorld&)> promise)
{
    return {name,
            key,
            text,
            32,
            16,
            4.0f,
            pipeLine,
            {},
            [promise](const CardWorld& w) { return unless(promise(w), "the pump took no water or let none out"); }};
}
bool waterOutOfThePipe(const CardWorld& w)
{
    return w.countIn("Water", 18, 0, 31, 15) > 0;
}

// The explosive painted with heaters around it, as `paint` lays them out, goes off.
Card goesOffInHeat(const char* name, const std::string& key, const char* text, std::function<void(CardWorld&)> paint,
                   const char* event)
{
    return {name, key, text, 32, 24, 3.0f, std::move(paint), {}, [event](const CardWorld& w) {
                return unless(w.events.count(event) > 0, "it never went off");
            }};
}

// The lava pool of the lava, steam and sand cases: a walled basin 40 cells wide, lava on rows 1
// to 8.
constexpr uint32_t kBasinLeft = 4, kBasinRight = 43, kLavaTop = 8;

void paintLavaBasin(CardWorld& w)
{
    w.basin("Wall", kBasinLeft, kBasinRight, 60);
    w.paintRect("Lava", kBasinLeft + 1, 1, kBasinRight - 1, kLavaTop);
}

const std::vector<Card>& cards()
{
    static const std::vector<Card> table = {
        // ---- powders
        fallsAndPilesUp("SandFallsAndPilesUp", "Sand", "Falls and piles up. Melts into glass in great heat."),
        {"SandMeltsIntoGlassInGreatHeat",
         "Sand",
         "Falls and piles up. Melts into glass in great heat.",
         48,
         40,
         4.0f,
         [](CardWorld& w) {
             paintLavaBasin(w);
             w.paint("Sand", 3, 24, 16);
         },
         {},
         [](const CardWorld& w) { return unless(w.count("Glass") >= 3, number("glass cells", w.count("Glass"))); }},
        fallsAndPilesUp("SandWet", "SandWet", "A powder that falls and piles up."),
        fallsAndPilesUp("Soil", "Soil", "A powder that falls and piles up."),
        fallsAndPilesUp("RetroSoil", "RetroSoil", "A powder that falls and piles up."),
        fallsAndPilesUp("Mud", "Mud", "A powder that falls and piles up."),
        fallsAndPilesUp("WoodBroken", "WoodBroken", "A powder that falls and piles up."),
        fallsAndPilesUp("StoneFallsAndPilesUp", "Stone", "Heavy rubble that falls and piles up."),
        // Heavy: dropped into a pool it sinks to the bottom under the water.
        {"StoneIsHeavy",
         "Stone",
         "Heavy rubble that falls and piles up.",
         32,
         32,
         8.0f,
         [](CardWorld& w) {
             w.basin("Wall", 4, 27, 20);
             w.paintRect("Water", 5, 1, 26, 10);
             w.paint("Stone", 3, 16, 18);
         },
         {},
         [](const CardWorld& w) -> std::string {
             // What the water wears the stones down to (sand, then wet sand) sinks as well.
             const float stones = w.meanRow({"Stone", "Sand", "SandWet"});
             return unless(stones >= 0.0f && stones + 3.0f < w.meanRow({"Water"}),
                           "stones at row " + std::to_string(stones) + " on the mean, water at " +
                               std::to_string(w.meanRow({"Water"})));
         }},
        // Snow drifts down more slowly than sand dropped beside it.
        {"SnowFallsSoftly",
         "Snow",
         "Falls softly and melts when warm.",
         32,
         48,
         1.0f,
         [](CardWorld& w) {
             w.paint("Snow", 3, 8, 40);
             w.paint("Sand", 3, 24, 40);
         },
         {},
         [](const CardWorld& w) -> std::string {
             const int snowDrop = 38 - w.lowestRow("Snow");
             const int sandDrop = 38 - w.lowestRow("Sand");
             if (w.count("Snow") < 9) return number("snow cells left", w.count("Snow"));
             return unless(snowDrop >= 1 && snowDrop * 2 <= sandDrop,
                           "snow fell " + std::to_string(snowDrop) + " rows, sand " + std::to_string(sandDrop));
         }},
        {"SnowMeltsWhenWarm",
         "Snow",
         "Falls softly and melts when warm.",
         24,
         16,
         3.0f,
         [](CardWorld& w) {
             w.paintRect("Heater", 4, 0, 19, 0);
             w.paintRect("Snow", 4, 1, 19, 2);
         },
         {},
         [](const CardWorld& w) -> std::string {
             return unless(w.count("Snow") < 16 && w.count("Water") >= 8,
                           "snow " + std::to_string(w.count("Snow")) + ", water " + std::to_string(w.count("Water")));
         }},

        // ---- liquids
        flowsAndFillsHollows(
            "WaterFlowsAndFillsHollows", "Water",
            "Flows and fills hollows, boils into steam when heated and freezes into ice when chilled."),
        {"WaterBoilsIntoSteam", "Water",
         "Flows and fills hollows, boils into steam when heated and freezes into ice when chilled.", 24, 24, 3.0f,
         [](CardWorld& w) {
             w.basin("Wall", 3, 20, 12);
             w.paintRect("Heater", 4, 1, 19, 1);
             w.paintRect("Water", 4, 2, 19, 4);
         },
         [](CardWorld& w, int step) { w.watch("Steam", step); },
         [](const CardWorld& w) { return unless(w.watched("Steam").most >= 5, "no steam over the heaters"); }},
        {"WaterFreezesIntoIce",
         "Water",
         "Flows and fills hollows, boils into steam when heated and freezes into ice when chilled.",
         24,
         16,
         4.0f,
         [](CardWorld& w) {
             w.basin("Wall", 3, 20, 8);
             w.paintRect("Cooler", 4, 1, 19, 1);
             w.paintRect("Water", 4, 2, 19, 4);
         },
         {},
         [](const CardWorld& w) { return unless(w.count("Ice") >= 8, number("ice cells", w.count("Ice"))); }},
        flowsAndFillsHollows("DirtyWater", "DirtyWater", "A liquid that flows and fills hollows.", "Water"),
        flowsAndFillsHollows("EctoplasmSlime", "EctoplasmSlime", "A liquid that flows and fills hollows."),
        // Rain: on a wall it becomes water, on soil it soaks in and leaves mud.
        {"Raindrop",
         "Raindrop",
         "Falls and becomes water where it lands on walls, wood, metal, glass, ice or water; anything else soaks it "
         "up, "
         "and soil turns to mud.",
         32,
         24,
         3.0f,
         [](CardWorld& w) {
             w.paintRect("Wall", 0, 0, 15, 0);
             w.paintRect("Soil", 16, 0, 31, 0);
             for (uint32_t x = 2; x < 30; x += 3) w.paint("Raindrop", 1, x, 18);
         },
         {},
         [](const CardWorld& w) -> std::string {
             if (w.count("Raindrop") != 0) return number("drops still falling", w.count("Raindrop"));
             if (w.countIn("Water", 0, 1, 15, 5) < 2)
                 return number("water on the wall", w.countIn("Water", 0, 1, 15, 5));
             return unless(w.count("Mud") >= 3, number("mud cells", w.count("Mud")));
         }},
        {"PsychoResidueRises",
         "PsychoResidue",
         "A strange residue that rises, and vanishes next to electricity.",
         24,
         24,
         2.0f,
         [](CardWorld& w) {
             w.paintRect("Wall", 0, 20, 23, 20);
             w.paint("PsychoResidue", 3, 12, 3);
         },
         {},
         [](const CardWorld& w) {
             return unless(w.count("PsychoResidue") > 0 && w.lowestRow("PsychoResidue") >= 15,
                           number("lowest residue row", w.lowestRow("PsychoResidue")));
         }},
        {"PsychoResidueVanishesNextToElectricity",
         "PsychoResidue",
         "A strange residue that rises, and vanishes next to electricity.",
         24,
         16,
         3.0f,
         [](CardWorld& w) {
             w.poweredWire(2, 10, 21);
             w.batteryEvery(2, 10, 4);
             w.paintRect("PsychoResidue", 4, 3, 19, 5);
         },
         {},
         [](const CardWorld& w) {
             return unless(w.count("PsychoResidue") == 0, number("residue cells left", w.count("PsychoResidue")));
         }},
        {"OilFloatsOnWater",
         "Oil",
         "Floats on water and burns for a long time.",
         24,
         24,
         4.0f,
         [](CardWorld& w) {
             w.basin("Wall", 2, 21, 20);
             w.paintRect("Oil", 3, 1, 20, 3);
             w.paintRect("Water", 3, 4, 20, 9);
         },
         {},
         [](const CardWorld& w) {
             return unless(w.meanRow({"Oil"}) > w.meanRow({"Water"}) + 3.0f && w.lowestRow("Oil") >= 4,
                           number("oil down to row", w.lowestRow("Oil")));
         }},
        // A pool of oil lit by one flame is still burning three seconds later.
        {"OilBurnsForALongTime", "Oil", "Floats on water and burns for a long time.", 32, 24, 5.0f,
         [](CardWorld& w) {
             w.basin("Wall", 2, 29, 12);
             w.paintRect("Oil", 3, 1, 28, 4);
             w.paint("Electro", 1, 15, 8);
         },
         [](CardWorld& w, int step) { w.note("burning", w.count("OilBurning") > 0, step); },
         [](const CardWorld& w) -> std::string {
             const CardWorld::Seen burning = w.watched("burning");
             if (burning.firstStep < 0) return "the oil never caught fire";
             return unless(burning.lastStep - burning.firstStep >= 22 * 3,
                           number("burning steps", burning.lastStep - burning.firstStep));
         }},
        {"OilBurning", "OilBurning", "Burning oil: it throws up flames and burns out into smog.", 32, 24, 4.0f,
         [](CardWorld& w) {
             w.basin("Wall", 2, 29, 12);
             w.paintRect("OilBurning", 3, 1, 28, 2);
         },
         [](CardWorld& w, int step) { w.watch("Fire", step); },
         [](const CardWorld& w) -> std::string {
             if (w.watched("Fire").most == 0) return "no flame";
             return unless(w.count("Smog") >= 10 && w.count("OilBurning") < 40,
                           "smog " + std::to_string(w.count("Smog")) + ", burning oil " +
                               std::to_string(w.count("OilBurning")));
         }},
        // Acid poured over sand on a glass floor eats the sand and leaves the glass.
        {"Acid",
         "Acid",
         "Eats through most materials it touches.",
         24,
         24,
         4.0f,
         [](CardWorld& w) {
             w.basin("Glass", 2, 21, 16);
             w.paintRect("Sand", 3, 1, 20, 3);
             w.paintRect("Acid", 3, 8, 20, 12);
         },
         {},
         [](const CardWorld& w) -> std::string {
             if (w.count("Glass") != 20 + 2 * 16) return number("glass cells left", w.count("Glass"));
             return unless(w.count("Sand") <= 27, number("sand cells left of 54", w.count("Sand")));
         }},
        // Water poured into a basin of lava comes down onto it, boils, and the lava sets into
        // stone where the water cools it, while it stays liquid underneath.
        {"LavaCoolsIntoStoneUnderWater", "Lava", "Molten rock: sets things alight and cools into stone.", 48, 72, 12.0f,
         paintLavaBasin,
         [](CardWorld& w, int step) {
             if (step < 22 * 6 && step % 2 == 0) w.paint("Water", 3, 24, 50);
             w.watch("Steam", step);
         },
         [](const CardWorld& w) -> std::string {
             // Above the lava's top stands its crust; over that the water rests, boiling.
             if (w.lowestRow("Water") > static_cast<int>(kLavaTop) + 4)
                 return number("the water rests on row", w.lowestRow("Water"));
             if (w.watched("Steam").most == 0) return "the water never boiled into steam";
             int crust = 0;
             int liquidBelow = 0;
             for (uint32_t x = kBasinLeft + 1; x < kBasinRight; ++x) {
                 for (uint32_t y = kLavaTop - 1; y <= kLavaTop + 1; ++y) crust += w.typeAt(x, y) == "Stone" ? 1 : 0;
                 liquidBelow += w.typeAt(x, 1) == "Lava" ? 1 : 0;
             }
             if (crust < 10) return number("stone cells at the lava's top", crust);
             return unless(liquidBelow >= 30, number("lava cells left on the bottom row", liquidBelow));
         }},
        {"LavaSetsThingsAlight", "Lava", "Molten rock: sets things alight and cools into stone.", 32, 16, 3.0f,
         [](CardWorld& w) {
             w.paintRect("Wall", 2, 0, 20, 0);
             w.paintRect("Wall", 2, 1, 2, 6);
             w.paintRect("Wood", 13, 1, 18, 7);
             w.paintRect("Lava", 3, 1, 12, 4);
         },
         [](CardWorld& w, int step) { w.note("smoke", w.countIn("Smoke", 14, 0, 31, 15) > 0, step); },
         [](const CardWorld& w) {
             return unless(w.watched("smoke").most > 0 && w.count("Wood") < 42,
                           number("wood cells left of 42", w.count("Wood")));
         }},
        {"LiquidNitrogen",
         "LiquidNitrogen",
         "Freezing liquid: water it touches turns to ice, and it boils away.",
         24,
         24,
         6.0f,
         [](CardWorld& w) {
             w.basin("Wall", 2, 21, 16);
             w.paintRect("Water", 3, 1, 20, 4);
             w.paintRect("LiquidNitrogen", 3, 8, 20, 10);
         },
         {},
         [](const CardWorld& w) -> std::string {
             if (w.count("Ice") < 8) return number("ice cells", w.count("Ice"));
             return unless(w.count("LiquidNitrogen") <= 45,
                           number("nitrogen cells left of 54", w.count("LiquidNitrogen")));
         }},

        // ---- gases
        // Steam over lava rises through the hot air and turns into water higher up, where it
        // is cool.
        // Steam let out over lava, once the lava has warmed the air above it, rises through the
        // hot air and turns into water a few rows up, where the air is cooler.
        {"SteamRisesAndCondenses", "Steam", "Hot water vapour. Rises and condenses into water.", 48, 48, 5.0f,
         paintLavaBasin,
         [](CardWorld& w, int step) {
             if (step == 44) w.paintRect("Steam", 20, kLavaTop + 1, 28, kLavaTop + 2);
             if (step <= 44) return;
             w.watch("Steam", step);
             w.watch("Water", step);
         },
         [](const CardWorld& w) -> std::string {
             if (w.watched("Steam").highest < static_cast<int>(kLavaTop) + 5)
                 return number("steam rose to row", w.watched("Steam").highest);
             return unless(w.watched("Water").most > 0, "no water condensed");
         }},
        {"Smoke", "Smoke", "Rises from fire and fades away.", 24, 32, 2.0f,
         [](CardWorld& w) { w.paint("Smoke", 3, 12, 4); }, [](CardWorld& w, int step) { w.watch("Smoke", step); },
         [](const CardWorld& w) {
             return unless(w.watched("Smoke").highest >= 10 && w.count("Smoke") == 0,
                           "smoke up to row " + std::to_string(w.watched("Smoke").highest) + ", " +
                               std::to_string(w.count("Smoke")) + " left");
         }},
        {"SmokeRisesFromFire", "Smoke", "Rises from fire and fades away.", 24, 24, 3.0f,
         [](CardWorld& w) {
             w.paintRect("Wood", 6, 6, 17, 8);
             w.paintRect("Fire", 6, 5, 17, 5);
         },
         [](CardWorld& w, int step) { w.watch("Smoke", step); },
         [](const CardWorld& w) { return unless(w.watched("Smoke").most > 0, "no smoke from the burning wood"); }},
        risesAndSpreads("Smog", "Smog", "A gas that rises and spreads."),
        risesAndSpreads("AcidSteam", "AcidSteam", "A gas that rises and spreads."),
        {"GasSpreads",
         "Gas",
         "Drifts about, spreads out and catches fire easily.",
         40,
         40,
         4.0f,
         [](CardWorld& w) { w.paint("Gas", 2, 20, 20); },
         {},
         [](const CardWorld& w) {
             const int width = w.rightmost("Gas") - w.leftmost("Gas") + 1;
             const int height = w.highestRow("Gas") - w.lowestRow("Gas") + 1;
             return unless(w.count("Gas") == 4 && width * height >= 16,
                           "gas over " + std::to_string(width) + " x " + std::to_string(height) + " cells");
         }},
        {"GasCatchesFireEasily",
         "Gas",
         "Drifts about, spreads out and catches fire easily.",
         32,
         32,
         2.0f,
         [](CardWorld& w) {
             w.paintRect("Gas", 8, 8, 23, 16);
             w.paint("Fire", 1, 16, 7);
         },
         {},
         [](const CardWorld& w) {
             return unless(w.events.count("exploded_Gas") >= 5 &&
                               w.count("Gas") == 144 - w.events.count("exploded_Gas"),
                           number("gas cells burnt", w.events.count("exploded_Gas")));
         }},
        {"Snowflake",
         "Snowflake",
         "Drifts down and settles as snow on walls, wood, metal and glass, or as ice on ice.",
         32,
         32,
         6.0f,
         [](CardWorld& w) {
             w.setRoom("Cold Temp");
             w.paintRect("Wall", 0, 0, 15, 0);
             w.paintRect("Ice", 16, 0, 31, 0);
             for (uint32_t x = 2; x < 30; x += 4) w.paint("Snowflake", 1, x, 12);
         },
         {},
         [](const CardWorld& w) -> std::string {
             if (w.count("Snowflake") != 0) return number("flakes still in the air", w.count("Snowflake"));
             return unless(w.countIn("Snow", 0, 1, 15, 3) >= 3 && w.countIn("Ice", 16, 1, 31, 3) >= 3,
                           "snow on the wall " + std::to_string(w.countIn("Snow", 0, 1, 15, 3)) + ", ice on the ice " +
                               std::to_string(w.countIn("Ice", 16, 1, 31, 3)));
         }},
        {"FireBurnsWhatItTouches", "Fire", "Burns what it touches, rises and soon goes out.", 24, 24, 3.0f,
         [](CardWorld& w) {
             w.paintRect("Wood", 6, 6, 17, 8);
             w.paintRect("Fire", 6, 5, 17, 5);
         },
         [](CardWorld& w, int step) { w.watch("Smoke", step); },
         [](const CardWorld& w) {
             return unless(w.watched("Smoke").most > 0 && w.count("Wood") < 36,
                           number("wood cells left of 36", w.count("Wood")));
         }},
        {"FireRisesAndGoesOut", "Fire", "Burns what it touches, rises and soon goes out.", 24, 32, 2.0f,
         [](CardWorld& w) { w.paint("Fire", 3, 12, 4); }, [](CardWorld& w, int step) { w.watch("Fire", step); },
         [](const CardWorld& w) {
             return unless(w.watched("Fire").highest >= 10 && w.count("Fire") == 0,
                           "fire up to row " + std::to_string(w.watched("Fire").highest) + ", " +
                               std::to_string(w.count("Fire")) + " left");
         }},

        // ---- solids
        // Neither a blast beside it, nor acid on it, nor the void takes anything of a wall.
        {"Wall",
         "Wall",
         "An indestructible wall.",
         32,
         24,
         4.0f,
         [](CardWorld& w) {
             w.paintRect("Wall", 4, 0, 27, 2);
             w.paintRect("Tnt", 14, 3, 17, 5);
             w.paintRect("Heater", 18, 3, 18, 5);
             w.paintRect("Acid", 6, 3, 10, 6);
             w.paint("Void", 1, 26, 3);
         },
         {},
         [](const CardWorld& w) -> std::string {
             if (w.events.count("exploded_Tnt") == 0) return "the TNT never went off";
             return unless(w.countIn("Wall", 4, 0, 27, 2) == 72,
                           number("wall cells left of 72", w.countIn("Wall", 4, 0, 27, 2)));
         }},
        staysWherePut("Solid", "Solid", "A solid block that stays where it is put."),
        staysWherePut("Permafrost", "Permafrost", "A solid block that stays where it is put."),
        staysWherePut("DarkStone", "DarkStone", "A solid block that stays where it is put."),
        staysWherePut("Girder", "Girder", "A solid block that stays where it is put."),
        staysWherePut("Folliage", "Folliage", "A solid block that stays where it is put."),
        staysWherePut("Ruins", "Ruins", "A solid block that stays where it is put."),
        staysWherePut("TechWall", "TechWall", "A solid block that stays where it is put."),
        staysWherePut("Anchor", "Anchor", "A solid block that stays where it is put."),
        staysWherePut("Repellite", "Repellite", "A solid block that stays where it is put."),
        staysWherePut("Insulator", "Insulator", "A solid block that stays where it is put."),
        staysWherePut("Multi", "Multi", "A solid block that stays where it is put."),
        staysWherePut("MetalIsSolid", "Metal", "Solid and conducts electricity."),
        {"MetalConductsElectricity", "Metal", "Solid and conducts electricity.", 32, 16, 4.0f,
         [](CardWorld& w) { w.poweredWire(2, 8, 28); },
         [](CardWorld& w, int step) { w.note("far end", w.pulseIn(26, 8, 28, 8), step); },
         [](const CardWorld& w) { return unless(w.watched("far end").most > 0, "no pulse reached the far end"); }},
        staysWherePut("WoodIsSolid", "Wood", "Solid, and it burns."),
        {"WoodBurns", "Wood", "Solid, and it burns.", 24, 24, 3.0f,
         [](CardWorld& w) {
             w.paintRect("Wood", 6, 10, 17, 12);
             w.paintRect("Fire", 6, 9, 17, 9);
         },
         [](CardWorld& w, int step) { w.watch("Smoke", step); },
         [](const CardWorld& w) -> std::string {
             if (w.lowestRow("Wood") >= 0 && w.lowestRow("Wood") < 10) return "the wood fell";
             return unless(w.watched("Smoke").most > 0 && w.count("Wood") < 36,
                           number("wood cells left of 36", w.count("Wood")));
         }},
        staysWherePut("GlassIsSolid", "Glass", "Solid and clear; light shines through."),
        // Under a glass roof the daylight comes through; under a wall roof of the same size it
        // does not.
        {"GlassLetsLightThrough",
         "Glass",
         "Solid and clear; light shines through.",
         32,
         24,
         0.1f,
         [](CardWorld& w) {
             w.paintRect("Glass", 2, 12, 12, 14);
             w.paintRect("Wall", 18, 12, 28, 14);
         },
         {},
         [](const CardWorld& w) -> std::string {
             const uint8_t underGlass = LightCounter::sampleColumn(*w.grid, 32, 24, 7, 4);
             const uint8_t underWall = LightCounter::sampleColumn(*w.grid, 32, 24, 23, 4);
             return unless(underGlass >= 128 && underWall < 64, "light under the glass " + std::to_string(underGlass) +
                                                                    ", under the wall " + std::to_string(underWall));
         }},
        {"IceMeltsWhenWarm",
         "Ice",
         "Frozen water. Melts back when it gets warm.",
         24,
         16,
         4.0f,
         [](CardWorld& w) {
             w.paintRect("Heater", 4, 0, 19, 0);
             w.paintRect("Ice", 4, 1, 19, 3);
         },
         {},
         [](const CardWorld& w) {
             return unless(w.count("Ice") < 24 && w.count("Water") >= 24,
                           "ice " + std::to_string(w.count("Ice")) + ", water " + std::to_string(w.count("Water")));
         }},
        {"Void",
         "Void",
         "Swallows whatever touches it.",
         24,
         24,
         3.0f,
         [](CardWorld& w) {
             w.paintRect("Void", 0, 0, 23, 0);
             w.paint("Sand", 4, 8, 12);
             w.paint("Water", 4, 16, 12);
         },
         {},
         [](const CardWorld& w) {
             return unless(w.count("Sand") + w.count("Water") == 0 && w.count("Void") == 24,
                           "sand " + std::to_string(w.count("Sand")) + ", water " + std::to_string(w.count("Water")));
         }},
        {"VirusEatsWood",
         "Virus",
         "Wanders about and eats wood and plants, and harms the people it touches.",
         24,
         24,
         4.0f,
         [](CardWorld& w) {
             w.paintRect("Wood", 4, 4, 19, 6);
             w.paintRect("Folliage", 4, 12, 19, 12);
             w.paintRect("Virus", 6, 7, 17, 11);
         },
         {},
         [](const CardWorld& w) {
             return unless(w.count("Wood") < 40 && w.count("Folliage") < 14, "wood " + std::to_string(w.count("Wood")) +
                                                                                 ", foliage " +
                                                                                 std::to_string(w.count("Folliage")));
         }},
        {"VirusHarmsPeople",
         "Virus",
         "Wanders about and eats wood and plants, and harms the people it touches.",
         24,
         24,
         3.0f,
         [](CardWorld& w) {
             w.paintRect("Wall", 0, 0, 23, 0);
             w.place("CardVillager", 10.0f, 1.0f, 2.0f, 3.0f);
             w.paintRect("Virus", 7, 1, 14, 5);
         },
         {},
         [](const CardWorld& w) {
             const auto people = w.board->getEntityManager()->getEntitiesByType(StringHash("CardVillager"));
             const bool alive =
                 std::any_of(people.begin(), people.end(), [](Entity* e) { return EntityIsAlive::strict().test(e); });
             return unless(!alive, "the villager is unharmed");
         }},
        {"AntivirusWipesOutVirus",
         "Antivirus",
         "Turns the virus it touches into more antivirus, and destroys zombies.",
         24,
         24,
         8.0f,
         [](CardWorld& w) {
             w.paintRect("Wall", 0, 0, 23, 0);
             w.paintRect("Virus", 6, 1, 17, 4);
             w.paint("Antivirus", 1, 12, 5);
         },
         {},
         [](const CardWorld& w) {
             return unless(w.count("Virus") <= 4 && w.count("Antivirus") > 1,
                           "virus " + std::to_string(w.count("Virus")) + ", antivirus " +
                               std::to_string(w.count("Antivirus")));
         }},
        {"AntivirusDestroysZombies",
         "Antivirus",
         "Turns the virus it touches into more antivirus, and destroys zombies.",
         24,
         24,
         3.0f,
         [](CardWorld& w) {
             w.paintRect("Wall", 0, 0, 23, 0);
             w.place("CardZombie", 10.0f, 1.0f, 2.0f, 3.0f);
             w.paint("Antivirus", 4, 11, 8);
         },
         {},
         [](const CardWorld& w) {
             const auto zombies = w.board->getEntityManager()->getEntitiesByType(StringHash("CardZombie"));
             const bool alive =
                 std::any_of(zombies.begin(), zombies.end(), [](Entity* e) { return EntityIsAlive::strict().test(e); });
             return unless(!alive, "the zombie lives on");
         }},

        // ---- explosives
        c4OnAWire("C4GoesOffWithElectricity", "C4", "A plastic explosive: electricity sets it off."),
        c4OnAWire("C4TriggerIsElectricity", "C41", "Trigger: electricity"),
        // Neither heat under it nor fire over it sets C4 off.
        {"C4IsSafeToHandle",
         "C43",
         "Safe to handle",
         32,
         24,
         3.0f,
         [](CardWorld& w) {
             w.paintRect("C4", 10, 4, 15, 8);
             w.paintRect("Heater", 10, 3, 15, 3);
             w.paintRect("Fire", 10, 9, 15, 9);
         },
         {},
         [](const CardWorld& w) {
             return unless(w.events.count("exploded_C4") == 0 && w.count("C4") == 30, "fire or heat set the C4 off");
         }},
        blastsRank("C4Power", "C40", "Power: high"),
        blastsRank("C4Blast", "C42", "Blast: medium"),
        tntOverFire("TntExplodesWhenFireReachesIt", "Tnt", "Explodes when fire or heat reaches it."),
        tntOverFire("TntTriggerIsFire", "Tnt1", "Trigger: fire, heat"),
        goesOffInHeat(
            "TntExplodesWhenHeatReachesIt", "Tnt", "Explodes when fire or heat reaches it.",
            [](CardWorld& w) {
                w.paintRect("Tnt", 12, 4, 15, 7);
                w.paintRect("Heater", 16, 4, 16, 7);
            },
            "exploded_Tnt"),
        blastsRank("TntPower", "Tnt0", "Power: very high"),
        blastsRank("TntBlast", "Tnt2", "Blast: wide"),
        nitroDropped("NitroGoesOffWithAHardKnock", "Nitro", "A liquid explosive: a hard knock or heat sets it off."),
        nitroDropped("NitroTriggerIsAKnock", "Nitro1", "Trigger: knock, heat"),
        goesOffInHeat(
            "NitroGoesOffInHeat", "Nitro", "A liquid explosive: a hard knock or heat sets it off.",
            [](CardWorld& w) {
                w.paintRect("Heater", 10, 0, 20, 0);
                w.paintRect("Heater", 10, 1, 10, 2);
                w.paintRect("Heater", 20, 1, 20, 2);
                w.paintRect("Nitro", 11, 1, 19, 1);
            },
            "exploded_Nitro"),
        blastsRank("NitroPower", "Nitro0", "Power: low"),
        blastsRank("NitroBlast", "Nitro2", "Blast: small"),
        // Poured gently onto a ledge, nitro flows off it into the pit below without going off.
        {"NitroIsLiquid",
         "Nitro3",
         "Liquid",
         40,
         24,
         4.0f,
         [](CardWorld& w) {
             w.paintRect("Wall", 0, 0, 39, 0);
             w.paintRect("Wall", 0, 1, 27, 4);
             w.paintRect("Wall", 37, 1, 39, 4);
             w.paintRect("Nitro", 20, 5, 27, 6);
         },
         {},
         [](const CardWorld& w) {
             return unless(w.events.count("exploded_Nitro") == 0 && w.countIn("Nitro", 28, 1, 36, 4) >= 4,
                           number("nitro cells in the pit", w.countIn("Nitro", 28, 1, 36, 4)));
         }},

        // ---- pipes
        pipeLineCard("PipeIn", "PipeIn", "Sucks in the liquid beside it while electricity reaches it.",
                     [](const CardWorld& w) { return w.countIn("Water", 3, 1, 8, 7) < 42; }),
        pipeLineCard("PipeCarriesLiquids", "Pipe", "Carries liquids from a pump to an outlet.", waterOutOfThePipe),
        pipeLineCard("PipeOut", "PipeOut", "Lets out what the pipe carries to it.", waterOutOfThePipe),
        {"PipeValve", "PipeValve", "A tap in a pipe: each pulse of electricity opens or shuts it.", 24, 16, 3.0f,
         [](CardWorld& w) {
             w.paintRect("Pipe", 4, 8, 7, 8);
             w.paint("PipeValve", 1, 8, 8);
             w.paintRect("Pipe", 9, 8, 12, 8);
             w.poweredWire(4, 10, 8);
             w.paint("Metal", 1, 8, 9);
         },
         [](CardWorld& w, int step) {
             const Particle* valve = w.grid->getParticle(8, 8);
             w.note("open", valve != nullptr && valve->textureIndexes[1] == 22, step);
             w.note("shut", valve != nullptr && valve->textureIndexes[1] == 21, step);
         },
         [](const CardWorld& w) {
             return unless(w.watched("open").most > 0 && w.watched("shut").most > 0, "the valve never changed");
         }},

        // ---- electricity
        {"Electro", "Electro", "A spark: it falls, sets oil alight and sends a pulse into the wire it lands on.", 32,
         24, 2.0f,
         [](CardWorld& w) {
             w.paintRect("Metal", 4, 2, 14, 2);
             w.paint("Bulb", 1, 15, 2);
             w.paint("Electro", 1, 9, 14);
             w.paintRect("Oil", 20, 1, 27, 2);
             w.paint("Electro", 1, 24, 14);
         },
         [](CardWorld& w, int step) { w.note("lit", w.lightAt(15, 2), step); },
         [](const CardWorld& w) -> std::string {
             if (w.watched("lit").most == 0) return "the bulb at the wire's end never lit";
             return unless(w.count("OilBurning") > 0 || w.count("Oil") < 16, "the oil never caught fire");
         }},
        {"Battery", "Battery", "Powers the conductors it touches.", 24, 16, 2.0f,
         [](CardWorld& w) {
             w.paint("Battery", 1, 8, 8);
             w.paintRect("Metal", 9, 8, 12, 8);
             w.paintRect("Metal", 3, 8, 7, 8);
         },
         [](CardWorld& w, int step) {
             w.note("right", w.pulseIn(9, 8, 12, 8), step);
             w.note("left", w.pulseIn(3, 8, 7, 8), step);
         },
         [](const CardWorld& w) {
             return unless(w.watched("right").most > 0 && w.watched("left").most > 0, "a wire it touches got no pulse");
         }},
        {"Bulb", "Bulb", "Lights up when it is powered.", 32, 16, 3.0f,
         [](CardWorld& w) {
             w.poweredWire(2, 8, 20);
             w.paint("Bulb", 1, 21, 8);
             w.paint("Bulb", 1, 26, 8);
         },
         [](CardWorld& w, int step) {
             w.note("lit", w.lightAt(21, 8), step);
             w.note("unpowered lit", w.lightAt(26, 8), step);
         },
         [](const CardWorld& w) {
             return unless(w.watched("lit").most > 0 && w.watched("unpowered lit").most == 0,
                           "the powered bulb never lit, or the other one did");
         }},

        // ---- sensors: each beside a wire, its condition brought about around it
        signals("NormalSensor", "Normal", 24, 3.0f, [](CardWorld&) {}),
        signals("HotSensor", "Hot", 24, 3.0f, [](CardWorld& w) { w.paint("Heater", 1, 7, 8); }),
        signals("VeryHotSensor", "VeryHot", 24, 3.0f, [](CardWorld& w) { w.paint("Heater", 1, 7, 8); }),
        signals("ColdSensor", "Cold", 24, 3.0f, [](CardWorld& w) { w.paint("Cooler", 1, 7, 8); }),
        signals("VeryColdSensor", "VeryCold", 24, 3.0f, [](CardWorld& w) { w.paint("Cooler", 1, 7, 8); }),
        signals("DawnSensor", "Dawn", 24, 1.0f, [](CardWorld& w) { w.board->getClock().setHour(6); }),
        signals("NoonSensor", "Noon", 24, 1.0f, [](CardWorld& w) { w.board->getClock().setHour(12); }),
        signals("DuskSensor", "Dusk", 24, 1.0f, [](CardWorld& w) { w.board->getClock().setHour(19); }),
        signals("NightSensor", "Night", 24, 1.0f, [](CardWorld& w) { w.board->getClock().setHour(23); }),
        signals("LiquidSensor", "Liquid", 24, 1.0f, [](CardWorld& w) { w.paint("Water", 1, 8, 9); }),
        signals("HumanSensor", "Human", 24, 1.0f,
                [](CardWorld& w) { w.place("CardVillager", 6.0f, 7.0f, 2.0f, 3.0f); }),
        // The detector is a light barrier: with no beam on it, it signals.
        signals("Detector", "Detector", 24, 1.0f, [](CardWorld&) {}),
        signals("LaserSensor", "Laser", 24, 1.0f,
                [](CardWorld& w) {
                    w.place("LaserEmitter", 1.0f, 7.5f, 2.0f, 2.0f);
                    Component_LaserEmitter::setLasersCharged(*w.board->getEntityManager(), true);
                }),

        // ---- temperature devices and colour
        {"Heater",
         "Heater",
         "Warms everything around it.",
         24,
         16,
         2.0f,
         [](CardWorld& w) {
             w.paint("Heater", 1, 12, 8);
             w.paint("Stone", 1, 12, 7);
         },
         {},
         [](const CardWorld& w) {
             const float around[] = {w.temperature(11, 8), w.temperature(13, 8), w.temperature(12, 9),
                                     w.temperature(12, 7)};
             return unless(*std::min_element(std::begin(around), std::end(around)) > 60.0f,
                           number("coolest cell beside it", *std::min_element(std::begin(around), std::end(around))));
         }},
        {"Cooler",
         "Cooler",
         "Chills everything around it.",
         24,
         16,
         2.0f,
         [](CardWorld& w) {
             w.paint("Cooler", 1, 12, 8);
             w.paint("Stone", 1, 12, 7);
         },
         {},
         [](const CardWorld& w) {
             const float around[] = {w.temperature(11, 8), w.temperature(13, 8), w.temperature(12, 9),
                                     w.temperature(12, 7)};
             return unless(*std::max_element(std::begin(around), std::end(around)) < -20.0f,
                           number("warmest cell beside it", *std::max_element(std::begin(around), std::end(around))));
         }},
        {"Color",
         "Color",
         "Paints with the colour chosen in the palette.",
         16,
         16,
         0.5f,
         [](CardWorld& w) {
             ColorPaletteDepot::getInstance().currentColor = {10, 200, 30, 255};
             w.paint("Color", 3, 8, 8);
         },
         {},
         [](const CardWorld& w) -> std::string {
             int wrong = 0;
             for (uint32_t y = 0; y < 16; ++y)
                 for (uint32_t x = 0; x < 16; ++x) {
                     const Particle* p = w.grid->getParticle(x, y);
                     if (p == nullptr || p->getType() != StringHash("Color")) continue;
                     wrong += p->color == ParticleColor{10, 200, 30, 255} ? 0 : 1;
                 }
             return unless(w.count("Color") == 25 && wrong == 0, number("cells of another colour", wrong));
         }},
    };
    return table;
}

class ElementCards : public ToolBoardFixture, public ::testing::WithParamInterface<Card> {
protected:
    void SetUp() override
    {
        ToolBoardFixture::SetUp();
        // Stepped on the calling thread from a seed, so that every run plays out the same.
        ThreadsManager::getInstance().stop();
        qz::tools::srand(41);
        for (const char* text : kEntityTemplates) {
            bool error = false;
            qz::tools::JSONNode* root = qz::tools::JSONNode::parse(text, &error);
            ASSERT_FALSE(error) << text;
            ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
        }
        texts.addStringsFromBundle("GameResources/Localization/gui.str");
        texts.setLanguage("en");
    }
    Localization texts;
};

TEST_P(ElementCards, DoWhatTheirCardSays)
{
    const Card& card = GetParam();
    EXPECT_EQ(texts.get(tableKey(card.key)), card.text) << "the card was reworded: check its promise again";

    CardWorld world(mode, card.width, card.height);
    card.paint(world);
    world.run(card.seconds, [&](int step) {
        if (card.during) card.during(world, step);
    });
    EXPECT_EQ(card.outcome(world), "") << card.text;
}

INSTANTIATE_TEST_SUITE_P(Game, ElementCards, ::testing::ValuesIn(cards()),
                         [](const ::testing::TestParamInfo<Card>& info) { return std::string(info.param.name); });

// Cards that say only what family an element belongs to (and a skill that names a style) state no
// rule; every other line of every element's card has a case above.
TEST(ElementCardsCoverage, EveryCardLineThatStatesARuleHasACase)
{
    ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
    Localization texts;
    texts.addStringsFromBundle("GameResources/Localization/gui.str");
    texts.setLanguage("en");
    const std::set<std::string> noRule = {"A part for electric circuits.", "A powder with a special power.",
                                          "A special element.", "Classic"};
    std::set<std::string> checked;
    for (const Card& card : cards()) checked.insert(card.key);
    int lines = 0;
    for (const auto& [name, descriptor] : ParticleDescriptorDepot::getInstance()->all()) {
        const std::string element = name.text();
        std::vector<std::string> keys = {element};
        for (int i = 0; texts.hasExactKey("ElementSkill/" + element + std::to_string(i)); ++i)
            keys.push_back(element + std::to_string(i));
        for (const std::string& key : keys) {
            const std::string text = texts.get(tableKey(key));
            ASSERT_NE(text, tableKey(key)) << "no card text for " << key;
            ++lines;
            if (noRule.count(text) == 0) EXPECT_EQ(checked.count(key), 1u) << key << ": " << text;
        }
    }
    EXPECT_GT(lines, 100);
}

} // namespace
