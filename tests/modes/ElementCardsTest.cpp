// What each element's card says it does, done on a small board painted with the brush as the
// player paints: the element beside what the card names, a few seconds of board steps, and the
// promised outcome read back from the cells. A case holds the card's English text, so a card
// that is reworded comes back here to be checked again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ToolBoardFixture.h"
#include "foundation/Localization.h"
#include "foundation/Random.h"
#include "foundation/ThreadsManager.h"
#include "modes/tools/GameBoardToolBrush.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

using namespace modetest;

namespace {

constexpr float kStep = 1.0f / 22.0f;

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

    // One touch of the brush of that size at a cell.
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

    // Board steps for that much game time; `each` runs before every step with its number.
    void run(float seconds, const std::function<void(int)>& each = {})
    {
        const int steps = static_cast<int>(seconds / kStep + 0.5f);
        for (int step = 0; step < steps; ++step) {
            if (each) each(step);
            board->update(kStep);
        }
    }

    std::string typeAt(uint32_t x, uint32_t y) const
    {
        const Particle* p = grid->getParticle(x, y);
        return p != nullptr ? p->getType().text() : "";
    }
    int count(const char* type) const
    {
        int n = 0;
        forEach(type, [&n](uint32_t, uint32_t) { ++n; });
        return n;
    }
    // The lowest and highest rows holding the element; -1 when there is none.
    int lowestRow(const char* type) const
    {
        int row = -1;
        forEach(type, [&row](uint32_t, uint32_t y) { row = row < 0 ? static_cast<int>(y) : std::min(row, int(y)); });
        return row;
    }
    int highestRow(const char* type) const
    {
        int row = -1;
        forEach(type, [&row](uint32_t, uint32_t y) { row = std::max(row, static_cast<int>(y)); });
        return row;
    }
    void forEach(const char* type, const std::function<void(uint32_t, uint32_t)>& fn) const
    {
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x)
                if (typeAt(x, y) == type) fn(x, y);
    }
    float temperature(uint32_t x, uint32_t y) const { return board->getTemperature()->get(x, y); }

    // What an element did while the board ran, for the cases that watch it (see `watch`).
    struct Seen {
        int most = 0;
        int lowest = std::numeric_limits<int>::max();
        int highest = -1;
    };
    // Notes the element's count and rows now.
    void watch(const char* type)
    {
        Seen& s = seen[type];
        s.most = std::max(s.most, count(type));
        if (lowestRow(type) >= 0) s.lowest = std::min(s.lowest, lowestRow(type));
        s.highest = std::max(s.highest, highestRow(type));
    }
    Seen watched(const char* type) const
    {
        const auto found = seen.find(type);
        return found != seen.end() ? found->second : Seen();
    }

    GameModeCreate& mode;
    GameBoard* board = nullptr;
    ParticleGrid* grid = nullptr;
    GameBoardToolBrush brush;
    std::map<std::string, Seen> seen;
};

// One promise of a card: the board it is tried on, what is painted, how long it runs and what
// must have come of it (an empty answer when the card told the truth).
struct Card {
    const char* name;
    const char* element;
    const char* text;
    uint32_t width;
    uint32_t height;
    float seconds;
    std::function<void(CardWorld&)> paint;
    std::function<void(CardWorld&, int)> during;
    std::function<std::string(const CardWorld&)> outcome;
};

std::string describe(const char* what, int value, const char* expected)
{
    return std::string(what) + " " + std::to_string(value) + ", expected " + expected;
}

// The lava pool of the lava and steam cases: a walled basin 40 cells wide, lava on rows 1 to 8.
constexpr uint32_t kBasinLeft = 4, kBasinRight = 43, kLavaTop = 8;

void paintLavaBasin(CardWorld& w)
{
    w.basin("Wall", kBasinLeft, kBasinRight, 60);
    w.paintRect("Lava", kBasinLeft + 1, 1, kBasinRight - 1, kLavaTop);
}

const std::vector<Card>& cards()
{
    static const std::vector<Card> table = {
        // Water poured into a basin of lava comes down onto it, boils, and the lava sets into
        // stone where the water cools it, while it stays liquid underneath.
        {"LavaCoolsIntoStoneUnderWater", "Lava", "Molten rock: sets things alight and cools into stone.", 48, 72, 12.0f,
         paintLavaBasin,
         [](CardWorld& w, int step) {
             if (step < 22 * 6 && step % 2 == 0) w.paint("Water", 3, 24, 50);
             w.watch("Steam");
         },
         [](const CardWorld& w) -> std::string {
             // Above the lava's top stands its crust; over that the water rests, boiling.
             if (w.lowestRow("Water") > static_cast<int>(kLavaTop) + 4)
                 return describe("the water rests on row", w.lowestRow("Water"), "within 4 rows of the lava's top");
             if (w.watched("Steam").most == 0) return "the water never boiled into steam";
             int crust = 0;
             int liquidBelow = 0;
             for (uint32_t x = kBasinLeft + 1; x < kBasinRight; ++x) {
                 for (uint32_t y = kLavaTop - 1; y <= kLavaTop + 1; ++y) crust += w.typeAt(x, y) == "Stone" ? 1 : 0;
                 liquidBelow += w.typeAt(x, 1) == "Lava" ? 1 : 0;
             }
             if (crust < 10) return describe("stone cells at the lava's top", crust, "at least 10");
             if (liquidBelow < 30) return describe("lava cells left on the bottom row", liquidBelow, "at least 30");
             return "";
         }},
    };
    return table;
}

void PrintTo(const Card& card, std::ostream* os) { *os << card.name; }

class ElementCards : public ToolBoardFixture, public ::testing::WithParamInterface<Card> {
protected:
    void SetUp() override
    {
        ToolBoardFixture::SetUp();
        // Stepped on the calling thread from a seed, so that every run plays out the same.
        ThreadsManager::getInstance().stop();
        qz::tools::srand(41);
    }
};

TEST_P(ElementCards, DoWhatTheirCardSays)
{
    const Card& card = GetParam();
    Localization texts;
    texts.addStringsFromBundle("GameResources/Localization/gui.str");
    texts.setLanguage("en");
    EXPECT_EQ(texts.get(std::string("ElementDescription/") + card.element), card.text)
        << "the card was reworded: check its promise again";

    CardWorld world(mode, card.width, card.height);
    card.paint(world);
    world.run(card.seconds, [&](int step) {
        if (card.during) card.during(world, step);
    });
    EXPECT_EQ(card.outcome(world), "") << card.text;
}

INSTANTIATE_TEST_SUITE_P(Game, ElementCards, ::testing::ValuesIn(cards()),
                         [](const ::testing::TestParamInfo<Card>& info) { return std::string(info.param.name); });

} // namespace
