// The "world" commands run by real levels on a small real board of the editor: pause and
// resume, control, particles and cells, entities and templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "components/laser/Component_LaserEmitter.h"
#include "components/workers/Component_LemmingStart.h"
#include "components/rescue/Component_EntityCountLevelCondition.h"
#include "elements/ElectroField.h"
#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityTestSupport.h"
#include "foundation/JSONNode.h"
#include "modes/GameModeCreate.h"
#include "modes/worlds/TemplateDepot.h"
#include "story/StoryTestSupport.h"
#include "support/GameEventLog.h"
#include "support/ParticleTestElements.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

using qz::tools::JSONNode;
using Notes = std::vector<std::string>;

// Gives its entity the box of its "w" and "h" settings and keeps the events it hears.
class ProbeBox : public Component {
public:
    bool deserialize(const JSONNode* json) override
    {
        // Without an owner there is nothing to size or to listen to, and loading still succeeds.
        if (owner != nullptr) {
            owner->setSize(readProperty<float>("w", 1.0f, json, templateNode),
                           readProperty<float>("h", 1.0f, json, templateNode));
            // Only these two events are subscribed to. The tests compare the whole list of heard
            // names, so listening to more here would change what they expect.
            owner->addListener(this, entity_events::LongTouch);
            owner->addListener(this, entity_events::BoardReady);
        }
        return true;
    }
    // Names are kept in the order of arrival and repeats are not merged, so an event delivered
    // twice would show.
    void onEntityEvent(const EntityEvent& event) override { heard.push_back(event.name.text()); }

    std::vector<std::string> heard;
};

// Accepts any settings and does nothing. Registered under a real component's name, it lets a
// template use that name while the tests look only at the entity or at the component's enabled
// state.
class PlainComponent : public Component {
public:
    bool deserialize(const JSONNode*) override { return true; }
};

// The cells a stone took, in the order they were filled.
std::vector<CellCoord>& stonesAdded()
{
    // A function static outlives the single test, so SetUp and the cases that compare the order
    // clear it first.
    static std::vector<CellCoord> cells;
    return cells;
}

// Put in the place of the "Stone" behaviour by the tests that care about fill order. The grid's
// content alone tells which cells were filled, not in which order.
class OrderedStone : public ParticleBehaviour {
public:
    void onAdded() override { stonesAdded().push_back(owner->cell); }
};

// run() plays commands as a real script and advances the level once; the test then reads the board
// through the accessors below. The accessors go through the fixture's own mode, so they still work
// when a test has cleared the current mode.
class WorldCommands : public storytest::StoryFixture {
protected:
    // Cells run from 0 to 31 across and 0 to 23 up, so (32, 0) and (0, 24) in the tests are the
    // first cells off the board.
    static constexpr uint32_t kWidth = 32;
    static constexpr uint32_t kHeight = 24;

    void SetUp() override
    {
        StoryFixture::SetUp();
        ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
        testsupport::registerGameElementsAfresh();
        // The component names are registered before the templates that use them are added.
        entitytest::registerTestComponent("ProbeBox", [] { return new ProbeBox(); });
        entitytest::registerTestComponent("Controllable", [] { return new PlainComponent(); });
        // Starts from an empty depot, so the types below are the only ones and none is left from
        // another test.
        EntityNodeDepot::getInstance().clear();
        addType("Crate", R"("categories": ["OBJECT"])", 2, 2);
        addType("Barrel", R"("categories": ["OBJECT"])", 2, 2);
        // "onEdge" is what earns a type the half-cell offset in world/addEntities; the placement
        // test compares it with the plain Crate.
        addType("Flag", R"("onEdge": true)", 1, 1);
        // The one type here with a Controllable component, which world/controlEntity looks for.
        addType("Hero", R"("categories": ["CONTROLLED"])", 1, 2, R"(, {"type": "Controllable"})");
        ASSERT_TRUE(mode.createGameBoard(kWidth, kHeight));
        GameMode::setCurrent(&mode);
        stonesAdded().clear();
    }
    void TearDown() override
    {
        StoryFixture::TearDown();
        // The mode is a member of this fixture and is destroyed with it, so the current mode must
        // not go on pointing to it.
        GameMode::setCurrent(nullptr);
        EntityNodeDepot::getInstance().clear();
        // Undoes replaceBehaviour(), so that a recording "Stone" does not stay registered for the
        // tests that follow.
        testsupport::registerGameElementsAfresh();
    }

    void addType(const std::string& type, const std::string& properties, float w, float h,
                 const std::string& extra = "")
    {
        // Every type gets a ProbeBox with its size. Further components in extra are pasted right
        // behind it inside the array, so that text has to start with a comma.
        const std::string text = R"({"type": ")" + type + R"(", "properties": {)" + properties +
                                 R"(}, "components": [{"type": "ProbeBox", "w": )" + std::to_string(w) + R"(, "h": )" +
                                 std::to_string(h) + "}" + extra + "]}";
        bool error = false;
        JSONNode* root = JSONNode::parse(text, &error);
        // A failed ASSERT leaves only this helper. The test is marked as failed but its body runs
        // on.
        ASSERT_FALSE(error) << text;
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
    }

    // Plays "setup" with the commands followed by a mark, in one level update.
    void run(const std::string& commands)
    {
        // Drops the notes of the run before, so an expected {"done"} speaks of this script alone.
        notes().clear();
        play("block \"setup\"\n" + commands + "\n test/mark \"done\"\nend\n");
        // One update only: "done" is noted only if every command before it went on within that
        // same update. Checking for it thus also proves that no command held the block up.
        update();
    }

    GameBoard& board() { return *mode.getBoard(); }
    ParticleGrid& grid() { return *board().getGrid(); }
    EntityManager& entities() { return *board().getEntityManager(); }
    std::string typeAt(uint32_t x, uint32_t y)
    {
        Particle* p = grid().getParticle(x, y);
        // An empty cell gives an empty string, so comparing with a type name fails cleanly instead
        // of reading through a null particle.
        return p == nullptr ? std::string() : std::string(p->getType().c_str());
    }
    // Every occupied cell, bottom row first.
    std::vector<CellCoord> occupied()
    {
        std::vector<CellCoord> cells;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                if (grid().getParticle(x, y) != nullptr) cells.push_back(CellCoord{x, y});
        return cells;
    }
    std::vector<Entity*> live()
    {
        // Entities just created or removed by a command may still be queued, so the list is
        // settled before it is read. Some tests call live() for this effect alone and drop the
        // result.
        entities().flushPending();
        return entities().getLiveEntities();
    }

    GameModeCreate mode;
};

// ---------------------------------------------------------------- the game mode and the player

TEST_F(WorldCommands, PauseHoldsTheWorldNotTheScriptAndIsNotCounted)
{
    run(" world/pause\n test/mark \"after pause\"");
    EXPECT_EQ(notes(), (Notes{"after pause", "done"})) << "the next step starts in the same update";
    EXPECT_TRUE(mode.isPaused());

    // Pausing sets a state and does not count, so pausing twice and resuming once leaves the game
    // running.
    run(" world/pause\n world/pause\n world/resume");
    EXPECT_FALSE(mode.isPaused()) << "two pauses are undone by one resume";

    // The commands find the board through the current mode. Without one they do nothing and the
    // script still reaches its end; the grid read below through the fixture stays empty.
    GameMode::setCurrent(nullptr);
    run(" world/pause\n world/resume\n world/controlEntity\n world/setParticles \"Sand\" [(1, 1)]");
    EXPECT_EQ(notes(), (Notes{"done"})) << "without a game mode every command goes on";
    EXPECT_EQ(grid().getParticle(1, 1), nullptr);
}

TEST_F(WorldCommands, ControlEntityLongTouchesTheFirstControllableOnly)
{
    // A Crate has no Controllable component. The boxes below have therefore heard BoardReady and
    // no LongTouch.
    run(" world/addEntities \"Crate\" [(3, 3)]\n world/controlEntity");
    EXPECT_EQ(notes(), (Notes{"done"})) << "no controllable: the block goes on";
    for (Entity* entity : live()) {
        EXPECT_EQ(static_cast<ProbeBox*>(entity->getComponent(StringHash("ProbeBox")))->heard,
                  (std::vector<std::string>{"BoardReady"}));
    }

    run(" world/addEntities \"Hero\" [(6, 3), (9, 3)]");
    // Called for its flush, which settles both heroes before the next script looks for one to
    // control.
    live();
    run(" world/controlEntity");
    std::vector<std::vector<std::string>> heard;
    for (Entity* entity : entities().getEntitiesByType(StringHash("Hero"))) {
        heard.push_back(static_cast<ProbeBox*>(entity->getComponent(StringHash("ProbeBox")))->heard);
    }
    // The first hero in the manager's list gets the touch and the second hears nothing beyond
    // BoardReady.
    EXPECT_EQ(heard, (std::vector<std::vector<std::string>>{{"BoardReady", "LongTouch"}, {"BoardReady"}}));
}

// ---------------------------------------------------------------- particles and cells

TEST_F(WorldCommands, ParticleRectanglesFillFromTheFirstCornerAndKeepWhatIsThere)
{
    // Must come before the script runs, as the recording behaviour sees only stones that are added
    // after it is in place.
    testsupport::replaceBehaviour(StringHash("Stone"), [] { return new OrderedStone(); });
    run(" world/setParticleRects \"Stone\" [(5, 5), (2, 3)]");
    std::vector<CellCoord> expected;
    // The first corner sets the direction on both axes: x runs from 5 down to 2 within a row, and
    // the rows run from 5 down to 3, which makes 4 x 3 = 12 cells.
    for (uint32_t y : {5u, 4u, 3u})
        for (uint32_t x : {5u, 4u, 3u, 2u}) expected.push_back(CellCoord{x, y});
    EXPECT_EQ(stonesAdded(), expected) << "from (5, 5) leftwards, then the rows below";

    // Points are taken in pairs, and a last one without a partner, such as (9, 9), fills nothing.
    // Equal corners fill one cell. Corners off the board are clipped: (-3, 1) to (0, -4) leaves x
    // 0 with rows 1 and 0, still filled from the first corner's side.
    const struct {
        const char* cells;
        std::vector<CellCoord> filled;
    } cases[] = {
        {"[(7, 8), (7, 8)]", {{7, 8}}},
        {"[(1, 1), (2, 2), (9, 9)]", {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {"[(3, 0), (1, 0), (4, 4)]", {{3, 0}, {2, 0}, {1, 0}}},
        {"[(-3, 1), (0, -4)]", {{0, 1}, {0, 0}}},
        {"[]", {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.cells);
        // Filling skips occupied cells, so stones left by the case before would hide cells from
        // this one.
        ASSERT_TRUE(board().reset(kWidth, kHeight));
        stonesAdded().clear();
        run(std::string(" world/setParticleRects \"Stone\" ") + item.cells);
        EXPECT_EQ(stonesAdded(), item.filled);
        EXPECT_EQ(notes(), (Notes{"done"}));
    }

    ASSERT_TRUE(board().reset(kWidth, kHeight));
    grid().addParticle(3, 4, StringHash("Water"));
    run(" world/setParticleRects \"Stone\" [(2, 3), (5, 5)]");
    EXPECT_EQ(typeAt(3, 4), "Water") << "an occupied cell keeps its particle";
    EXPECT_EQ(typeAt(2, 3), "Stone");
    EXPECT_EQ(typeAt(5, 5), "Stone");
    // The rectangle has 4 x 3 = 12 cells: eleven new stones and the water that was there.
    EXPECT_EQ(occupied().size(), 12u);
}

TEST_F(WorldCommands, HugeRectangleCornersFillExactlyTheBoard)
{
    // The corners lie at the limits of a 32-bit int, where the distance between them no longer
    // fits in one and a walk over the raw range would take far too long. The fill has to be cut to
    // the board and still begin at the board corner on the first point's side, such as (31, 23) in
    // the second case.
    const struct {
        const char* corners;
        CellCoord first;
    } cases[] = {
        {"[(0, 0), (2147483647, 2147483647)]", {0, 0}},
        {"[(2147483647, 2147483647), (-2147483648, -2147483648)]", {kWidth - 1, kHeight - 1}},
        {"[(-2147483648, 2147483647), (2147483647, -2147483648)]", {0, kHeight - 1}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.corners);
        ASSERT_TRUE(board().reset(kWidth, kHeight));
        testsupport::replaceBehaviour(StringHash("Stone"), [] { return new OrderedStone(); });
        stonesAdded().clear();
        run(std::string(" world/setParticleRects \"Stone\" ") + item.corners);
        EXPECT_EQ(occupied().size(), size_t{kWidth} * kHeight);
        // The recorded additions equal the 32 x 24 = 768 occupied cells, so no cell was filled a
        // second time.
        ASSERT_EQ(stonesAdded().size(), size_t{kWidth} * kHeight) << "each cell once";
        EXPECT_EQ(stonesAdded().front(), item.first);
        EXPECT_EQ(notes(), (Notes{"done"}));
    }
    ASSERT_TRUE(board().reset(kWidth, kHeight));
    // Both rectangles miss the board, one to the right of x 31 and one below and left of 0. Merely
    // clamping their corners to the board would wrongly fill cells along its edge.
    run(" world/setParticleRects \"Stone\" [(40, 2), (2147483647, 9), (-1, -1), (-2147483648, -7)]");
    EXPECT_TRUE(occupied().empty()) << "rectangles wholly off the board";
}

TEST_F(WorldCommands, SingleParticlesGoIntoEmptyCellsOnTheBoardOnly)
{
    grid().addParticle(4, 4, StringHash("Water"));
    // The list holds an occupied cell, a cell named twice and three cells off the board, so one
    // Sand is added in all.
    run(" world/setParticles \"Sand\" [(4, 4), (5, 4), (5, 4), (-1, 2), (32, 0), (0, 24)]");
    EXPECT_EQ(typeAt(4, 4), "Water");
    EXPECT_EQ(typeAt(5, 4), "Sand");
    EXPECT_EQ(occupied().size(), 2u);

    // Clearing takes away any type, here both Water and Sand, and passes over the empty cell (9,
    // 9) and the one off the board.
    run(" world/clearParticles [(4, 4), (9, 9), (-4, 0), (5, 4)]");
    EXPECT_TRUE(occupied().empty());
    EXPECT_EQ(notes(), (Notes{"done"}));
}

TEST_F(WorldCommands, ColoursPaintWhatIsThereAndFillEmptyCellsWithColour)
{
    grid().addParticle(6, 2, StringHash("Sand"));
    // A part outside 0 to 255 is not refused or clamped: 300 is 256 + 44 and becomes 44, while -1
    // has all its low bits set and becomes 255.
    run(" world/setParticleColors \"10,20,300,-1\" [(6, 2), (7, 2), (-1, 3), (32, 3)]");
    EXPECT_EQ(notes(), (Notes{"done"}));
    EXPECT_EQ(typeAt(6, 2), "Sand") << "recoloured in place";
    EXPECT_EQ(typeAt(7, 2), "Color");
    for (const CellCoord& cell : {CellCoord{6, 2}, CellCoord{7, 2}}) {
        EXPECT_EQ(grid().getParticle(cell.x, cell.y)->color, (ParticleColor{10, 20, 44, 255}))
            << "each part's low 8 bits";
    }
    EXPECT_EQ(occupied().size(), 2u) << "cells off the board are passed over";
}

TEST_F(WorldCommands, AColourWithoutFourNumbersRefusesTheScript)
{
    // The assembler refuses these texts itself; the bytes of a file that holds them anyway are
    // made from a valid text of the same length.
    for (const char* bad : {"255,0,0", "a,2,3,4", "1,2,,44", "0 0 0 0"}) {
        SCOPED_TRACE(bad);
        std::string bytes =
            storytest::assembled("block \"setup\"\n world/setParticleColors \"1,2,3,4\" [(1, 1)]\nend\n");
        // Replacing seven bytes by seven keeps the length of the file and the place of everything
        // behind the text, so the colour is the only thing wrong with it.
        bytes.replace(bytes.find("1,2,3,4"), 7, bad);
        // Emptied for each text, so the message found below comes from this load and not from an
        // earlier one.
        log->clear();
        StoryLevel refused;
        EXPECT_FALSE(refused.loadFromData(bytes, "colour.script"));
        // One bad argument refuses the whole script; no block of it is kept.
        EXPECT_TRUE(refused.getBlocks().empty());
        EXPECT_TRUE(log->contains("[StoryLevel] colour.script refused: world/setParticleColors needs four numbers"));
    }
}

TEST_F(WorldCommands, ExplosionsNeedAParticleInTheCell)
{
    run(" world/explode [(10, 10), (-5, 3), (40, 40)] 6");
    EXPECT_EQ(notes(), (Notes{"done"}));
    EXPECT_TRUE(occupied().empty()) << "empty cells and cells off the board blow nothing up";

    // The second particle sits directly above the cell named in the command, so its change shows
    // the blast reaching beyond that cell.
    grid().addParticle(10, 10, StringHash("Sand"));
    grid().addParticle(10, 11, StringHash("Sand"));
    run(" world/explode [(10, 10)] 6");
    EXPECT_EQ(typeAt(10, 10), "Fire");
    EXPECT_EQ(typeAt(10, 11), "Fire") << "the blast reaches the neighbours";
}

TEST_F(WorldCommands, PowerStartsAPulseOnABareConductorOnly)
{
    ElectroField& field = *board().getElectroField();
    // A wire of seven cells, x 2 to 8 in row 5, with a pulse already at its right end.
    for (uint32_t x = 2; x <= 8; ++x) field.setCell(x, 5, ElectroCell::Conductor);
    field.setCell(8, 5, ElectroCell::Head);
    // Besides the bare conductor at (4, 5), the list names an empty cell, a cell that already
    // carries a pulse and two cells just off either side of the board.
    run(" world/power [(4, 5), (12, 12), (8, 5), (-1, 5), (32, 5)]");
    EXPECT_EQ(notes(), (Notes{"done"}));
    EXPECT_EQ(field.getCell(4, 5), ElectroCell::Head);
    EXPECT_EQ(field.getCell(12, 12), ElectroCell::Empty);
    EXPECT_EQ(field.getCell(8, 5), ElectroCell::Head) << "a cell carrying a pulse is left alone";
    field.update();
    // The pulse starts in the middle of the wire and may go either way, so a head on either
    // neighbour is accepted.
    EXPECT_TRUE(field.getCell(3, 5) == ElectroCell::Head || field.getCell(5, 5) == ElectroCell::Head)
        << "the pulse runs on along the wire";
}

// ---------------------------------------------------------------- entities and templates

TEST_F(WorldCommands, EntitiesArePlacedFromEitherEdgeWithTheHalfCellOnlyWhereAsked)
{
    // Replaces the 32 x 24 board for this test, so the checks below use 100 x 60 and not kWidth
    // and kHeight.
    ASSERT_TRUE(mode.createGameBoard(100, 60));
    // Counting from the right gives 99 - x, so 0 lands at 99 and 99 at 0; counting from the top
    // gives 59 - y. Only world/addEntities adds half a cell to the "onEdge" Flag, which goes to
    // (7.5, 8.5) there but to whole cells from the right and from the top.
    const struct {
        const char* command;
        float x, y;
    } cases[] = {
        {R"(world/addEntitiesFromRight "Crate" [(0, 10)])", 99.0f, 10.0f},
        {R"(world/addEntitiesFromRight "Crate" [(99, 10)])", 0.0f, 10.0f},
        {R"(world/addEntitiesFromTop "Crate" [(4, 0)])", 4.0f, 59.0f},
        {R"(world/addEntities "Flag" [(7, 8)])", 7.5f, 8.5f},
        {R"(world/addEntitiesFromRight "Flag" [(0, 8)])", 99.0f, 8.0f},
        {R"(world/addEntitiesFromTop "Flag" [(7, 0)])", 7.0f, 59.0f},
        {R"(world/addEntities "Crate" [(7, 8)])", 7.0f, 8.0f},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.command);
        entities().clear();
        run(std::string(" ") + item.command);
        const std::vector<Entity*> made = live();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0]->getX(), item.x);
        EXPECT_EQ(made[0]->getY(), item.y);
    }

    entities().clear();
    // The raw string's line breaks separate the commands. From the right, x 100 would become -1
    // and x -1 would become 100, both off the board, and the same holds for y from the top.
    run(R"( world/addEntities "Crate" [(-1, 3), (100, 3), (3, 60)]
 world/addEntitiesFromRight "Crate" [(100, 3), (-1, 3)]
 world/addEntitiesFromTop "Crate" [(3, 60), (3, -1)]
 world/addEntities "NoSuchType" [(3, 3)])");
    EXPECT_EQ(notes(), (Notes{"done"}));
    EXPECT_TRUE(live().empty()) << "nothing off the board, nothing of an unknown type";
}

TEST_F(WorldCommands, ClearingRemovesOnlyTheTypeAskedFor)
{
    run(R"( world/addEntities "Crate" [(2, 2), (10, 2), (20, 2), (30, 22)]
 world/addEntities "Barrel" [(5, 2)])");
    ASSERT_EQ(live().size(), 5u);

    // The boxes are 2 x 2. Cell (6, 3) meets the Barrel, which is not the type asked for, while
    // (3, 3) and (2, 2) meet the same Crate. Cell (30, 30) lies above the Crate at (30, 22) but
    // off the board, and must not be pulled back to it.
    run(R"( world/clearEntities "Crate" [(6, 3), (3, 3), (2, 2), (30, 30), (-1, -1)])");
    EXPECT_EQ(notes(), (Notes{"done"}));
    std::vector<std::string> left;
    for (Entity* entity : live()) left.push_back(entity->getType().text() + "@" + std::to_string(int(entity->getX())));
    // Type and column name each entity that is left, so a wrong removal shows which one went.
    EXPECT_EQ(left, (std::vector<std::string>{"Crate@10", "Crate@20", "Crate@30", "Barrel@5"}))
        << "the barrel's box holds (6, 3); the crate at 2 is removed once; cells off the board reach no "
           "entity at the edge";

    // No Hero is on the board; clearing a type that has no entities does nothing and the next
    // command still runs.
    run(R"( world/clearAllEntities "Hero"
 world/clearAllEntities "Crate")");
    EXPECT_EQ(notes(), (Notes{"done"}));
    ASSERT_EQ(live().size(), 1u);
    EXPECT_EQ(live()[0]->getType(), StringHash("Barrel"));
}

TEST_F(WorldCommands, TemplatesAreStampedOverEmptyCellsOnly)
{
    TemplateDepot::getInstance().loadFromDisk();
    const Template* wall = TemplateDepot::getInstance().find(StringHash("BrickWall"));
    ASSERT_NE(wall, nullptr);
    // Taken from the loaded template, so the checks don't depend on how large the wall is.
    const size_t area = size_t(wall->getWidth()) * size_t(wall->getHeight());
    // Placed inside the first stamp, which starts at (2, 2), to stand in the way of one of its
    // cells.
    grid().addParticle(4, 4, StringHash("Water"));
    run(R"( world/addTemplates "BrickWall" [(2, 2), (28, 20)]
 world/addTemplates "NoSuchTemplate" [(0, 0)])");
    EXPECT_EQ(notes(), (Notes{"done"}));
    EXPECT_EQ(typeAt(4, 4), "Water") << "occupied cells keep their particles";
    EXPECT_EQ(typeAt(2, 2), "Wall") << "the lower-left corner";
    // The far corner is the start plus the size minus one, the last cell that the stamp covers.
    EXPECT_EQ(typeAt(2 + wall->getWidth() - 1, 2 + wall->getHeight() - 1), "Wall");
    EXPECT_EQ(typeAt(28, 20), "Wall") << "the part on the board of the second stamp";
    // From (28, 20) the board has 32 - 28 = 4 columns and 24 - 20 = 4 rows left, hence 4 * 4. The
    // Water fills one cell of the first stamp, so it is already part of the area.
    EXPECT_EQ(occupied().size(), area + 4 * 4) << "the second stamp is clipped at the corner";
}

// ---------------------------------------------------------------- campaign themes

class ThemeCommands : public WorldCommands {
protected:
    void SetUp() override
    {
        // The base clears the depot, so it has to run before the theme types are added.
        WorldCommands::SetUp();
        // Only these two are replaced by the empty component; the tests read nothing but whether
        // they are enabled.
        entitytest::registerTestComponent("Tooltip", [] { return new PlainComponent(); });
        entitytest::registerTestComponent("EntitySpawner", [] { return new PlainComponent(); });
        addType("LaserEmitter", "", 2, 2, R"(, {"type": "LaserEmitter"})");
        // The spawner starts disabled, so finding it enabled later shows that
        // world/startHumanSpawns switched it on.
        addType("LemmingStart", "", 2, 2,
                R"(, {"type": "LemmingStart"}, {"type": "Tooltip"}, {"type": "EntitySpawner", "enabled": 0})");
        addType("Lemming", "", 1, 1);
        for (const char* survivor : {"SurvivorGuy", "SurvivorWoman", "MaleCaveman"}) addType(survivor, "", 1, 2);
        // The three goals differ in what their sensor tests: the truck lists two types, the cave
        // door lists one and the shed names a category and no type. The rescue tests use this to
        // see which types get counted.
        addType("RescueTruck", "", 4, 2,
                sensor(R"({"type": "HasAnyType", "types": ["SurvivorGuy", "SurvivorWoman"]})"));
        addType("CaveDoor", "", 2, 3,
                R"(, {"type": "RescueGoal"})" + sensor(R"({"type": "HasAnyType", "types": ["MaleCaveman"]})", false));
        addType("Shed", "", 2, 3,
                R"(, {"type": "RescueGoal"})" + sensor(R"({"type": "HasCategory", "categories": ["ANIMAL"]})", false));
        addType("SurvivorManager", "", 1, 1, R"(, {"type": "EntityCountLevelCondition"})");
        Component_EntityCountLevelCondition::Hud& hud = Component_EntityCountLevelCondition::Hud::get();
        // The hooks replace the HUD by a recorder in hudCalls. They capture this fixture, and
        // TearDown has to take them out again.
        hud.isShown = [this] { return gameplayShown; };
        hud.acquireCounter = [this](const std::string& icon) -> void* {
            hudCalls.push_back("acquire " + icon);
            // Any address that is not null will do as the counter's handle; the hooks here ignore
            // it when it is passed back.
            return &hudCalls;
        };
        hud.setCounterText = [this](void*, const std::string& text) { hudCalls.push_back("text " + text); };
        hud.releaseCounter = [this](void*) { hudCalls.push_back("release"); };
    }
    void TearDown() override
    {
        // The entities go while the hooks are still set, so a counter released on the way out
        // still reaches this fixture's recorder.
        entities().clear();
        // Puts back empty hooks before the fixture that they capture is destroyed.
        Component_EntityCountLevelCondition::Hud::get() = Component_EntityCountLevelCondition::Hud();
        WorldCommands::TearDown();
    }
    static std::string sensor(const std::string& predicate, bool withTruck = true)
    {
        // Builds text for addType()'s extra, so both parts start with a comma. The cave door and
        // the shed pass false because they bring a RescueGoal in place of the RescueTruck
        // component.
        return std::string(withTruck ? R"(, {"type": "RescueTruck"})" : "") +
               R"(, {"type": "Sensor", "id": "targetDetectArea", "sensePred": )" + predicate + "}";
    }
    template <class T>
    std::vector<T*> componentsOf(const char* type, const char* component)
    {
        std::vector<T*> found;
        // Settles what the last script added, as the lookup by type comes next.
        live();
        for (Entity* entity : entities().getEntitiesByType(StringHash(type))) {
            // An entity without the component, or with one of another class, leaves a null entry,
            // so the size of the result counts entities and not components.
            found.push_back(dynamic_cast<T*>(entity->getComponent(StringHash(component))));
        }
        return found;
    }
    Component_EntityCountLevelCondition* condition()
    {
        const auto found =
            componentsOf<Component_EntityCountLevelCondition>("SurvivorManager", "EntityCountLevelCondition");
        // Null both when no manager exists and when there is more than one, so a test that gets a
        // pointer has also proved that there is just one.
        return found.size() == 1 ? found[0] : nullptr;
    }

    bool gameplayShown = true;
    std::vector<std::string> hudCalls;
    testsupport::GameEventLog events;
};

TEST_F(ThemeCommands, LasersAreChargedAndLockedAllTogether)
{
    run(R"( world/addEntities "LaserEmitter" [(2, 2), (8, 2)])");
    const auto emitters = componentsOf<Component_LaserEmitter>("LaserEmitter", "LaserEmitter");
    ASSERT_EQ(emitters.size(), 2u);
    LaserRay* beam = emitters[1]->getBeam();
    ASSERT_NE(beam, nullptr);

    // Any number other than 0 charges every emitter, and 0 below takes the charge away; the 5 is
    // no amount.
    run(" world/toggleLasers 5");
    for (Component_LaserEmitter* emitter : emitters) {
        EXPECT_TRUE(emitter->isCharged());
        EXPECT_EQ(emitter->getBeam()->drawable.colour[0], 255) << "a charged beam is red";
        EXPECT_EQ(emitter->getBeam()->interactor, nullptr) << "unlinked from what it hit";
    }
    EXPECT_TRUE(Component_LaserEmitter::areLasersCharged(entities()));
    run(" world/toggleLasers 0");
    for (Component_LaserEmitter* emitter : emitters) {
        EXPECT_FALSE(emitter->isCharged());
        EXPECT_EQ(emitter->getBeam()->drawable.colour[0], 0) << "an uncharged beam is black";
    }

    // -1 locks just as 1 would; only 0 unlocks.
    run(" world/lockLasersInput -1");
    Entity* first = emitters[0]->getOwner();
    // The events are sent straight to the entity, as a player's touch would arrive. The direction
    // index stays at 0 while locked, and the same Tap moves it to 1 once the lock is gone.
    first->dispatch(EntityEvent(entity_events::LongTouch));
    first->dispatch(EntityEvent(entity_events::Tap));
    EXPECT_EQ(emitters[0]->getBeam()->dirIndex, 0) << "a locked emitter ignores the player";
    run(" world/lockLasersInput 0");
    first->dispatch(EntityEvent(entity_events::Tap));
    EXPECT_EQ(emitters[0]->getBeam()->dirIndex, 1);
    EXPECT_FALSE(emitters[1]->isInputLocked());
    EXPECT_EQ(notes(), (Notes{"done"}));
}

TEST_F(ThemeCommands, WorkerStartsBeginSpawning)
{
    // The Lemming has no LemmingStart component, so the command has to cope with a worker that is
    // no start.
    run(R"( world/addEntities "LemmingStart" [(2, 2), (8, 2)]
 world/addEntities "Lemming" [(12, 2)])");
    run(" world/startHumanSpawns");
    EXPECT_EQ(notes(), (Notes{"done"}));
    for (Entity* entity : entities().getEntitiesByType(StringHash("LemmingStart"))) {
        EXPECT_TRUE(
            dynamic_cast<Component_LemmingStart*>(entity->getComponent(StringHash("LemmingStart")))->isSpawning());
        EXPECT_FALSE(entity->getComponent(StringHash("Tooltip"))->isEnabled()) << "the tooltip is hidden";
        EXPECT_TRUE(entity->getComponent(StringHash("EntitySpawner"))->isEnabled());
    }

    // With the board emptied, each theme command finds nothing to act on, and the block must still
    // reach its end.
    entities().clear();
    run(" world/startHumanSpawns\n world/toggleLasers 1\n world/lockLasersInput 1\n "
        "world/setupRescueSurvivorsConditions");
    EXPECT_EQ(notes(), (Notes{"done"})) << "a board without the themes' entities";
    EXPECT_TRUE(live().empty()) << "no survivor manager without survivors";
}

TEST_F(ThemeCommands, RescueCountsTheSurvivorsTheGoalsLookForAndOnlyOnce)
{
    // Three goals but survivors of one type only, to show which of the types that the goals look
    // for end up in the count.
    run(R"( world/addEntities "RescueTruck" [(20, 2)]
 world/addEntities "CaveDoor" [(26, 2)]
 world/addEntities "Shed" [(28, 10)]
 world/addEntities "SurvivorGuy" [(2, 2), (4, 2), (6, 2)])");
    live();
    run(" world/setupRescueSurvivorsConditions");
    EXPECT_EQ(notes(), (Notes{"done"}));
    Component_EntityCountLevelCondition* counting = condition();
    ASSERT_NE(counting, nullptr) << "the manager is made when missing";
    Entity* manager = counting->getOwner();
    EXPECT_EQ(manager->getX(), 0.0f);
    EXPECT_EQ(manager->getY(), 0.0f);
    EXPECT_EQ(static_cast<ProbeBox*>(manager->getComponent(StringHash("ProbeBox")))->heard,
              (std::vector<std::string>{"BoardReady"}));
    // SurvivorWoman stays listed although none is on the board, because the truck also looks for
    // SurvivorGuy, which has entities. The cave door's single type has none and drops out.
    EXPECT_EQ(counting->getEntityTypes(), (std::vector<StringHash>{"SurvivorGuy", "SurvivorWoman"}))
        << "the truck's types, the cave door's have no entity, the shed tests no types";
    // Three SurvivorGuy entities are left and none has arrived. All three are needed to win, hence
    // the text "0/3".
    EXPECT_EQ(counting->getRemainingCount(), 3);
    EXPECT_EQ(counting->getArrivedCount(), 0);
    EXPECT_EQ(counting->getVictoryCount(), 3);
    EXPECT_EQ(counting->getCounterText(), "0/3");
    EXPECT_EQ(hudCalls, (std::vector<std::string>{"acquire SurvivorIcon.png", "text 0/3"}));

    // Running the setup again must reuse the manager and the counter. The third HUD call is the
    // text being set again, with no second "acquire".
    run(" world/setupRescueSurvivorsConditions");
    EXPECT_EQ(condition(), counting) << "the same manager";
    EXPECT_EQ(counting->getRemainingCount(), 3) << "counted from 0 again";
    EXPECT_EQ(hudCalls.size(), 3u) << "one counter, its text set again";

    // Two are left where three are needed, so the loss posts "notEnoughEntities", and does so once
    // although the setup ran twice.
    entities().getEntitiesByType(StringHash("SurvivorGuy"))[1]->kill();
    EXPECT_EQ(counting->getRemainingCount(), 2) << "one loss heard once";
    EXPECT_EQ(events.names, (std::vector<std::string>{"notEnoughEntities"}));
}

TEST_F(ThemeCommands, RescueCountsTheSurvivorsThatTheSameSetupJustAdded)
{
    // As a level's setup block does it: the truck and the survivors added, then counted, in one
    // go without a board step between.
    run(R"( world/addEntities "RescueTruck" [(20, 2)]
 world/addEntities "SurvivorGuy" [(2, 2), (4, 2)]
 world/addEntities "SurvivorWoman" [(6, 2), (8, 2)]
 world/setupRescueSurvivorsConditions)");
    EXPECT_EQ(notes(), (Notes{"done"}));
    // condition() flushes, but only after the script has run. The command itself therefore had to
    // find the truck and the survivors added just before it.
    Component_EntityCountLevelCondition* counting = condition();
    ASSERT_NE(counting, nullptr) << "the truck and its survivors were seen";
    // Two of each type give 4; an entity still waiting to be settled would be missing from the
    // sum.
    EXPECT_EQ(counting->getRemainingCount(), 4);
    EXPECT_EQ(counting->getVictoryCount(), 4) << "every survivor is wanted, not the first one";
    EXPECT_EQ(counting->getCounterText(), "0/4");
}

TEST_F(ThemeCommands, TheCounterWaitsForTheGameplaySceneAndPicksTheIconOfMostSurvivors)
{
    // With the scene hidden the counting goes on, 2 + 1 = 3 survivors, but no counter is asked
    // for.
    gameplayShown = false;
    run(R"( world/addEntities "CaveDoor" [(26, 2)]
 world/addEntities "RescueTruck" [(20, 2)]
 world/addEntities "MaleCaveman" [(2, 2), (4, 2)]
 world/addEntities "SurvivorGuy" [(6, 2)])");
    live();
    run(" world/setupRescueSurvivorsConditions");
    ASSERT_NE(condition(), nullptr);
    EXPECT_FALSE(condition()->hasHudCounter());
    EXPECT_EQ(condition()->getCounterText(), "0/3");
    EXPECT_TRUE(hudCalls.empty());

    gameplayShown = true;
    run(" world/setupRescueSurvivorsConditions");
    // The second setup gets the counter. Two MaleCaveman outnumber one SurvivorGuy, so the cave
    // icon is chosen, where the test with SurvivorGuy alone gets the other icon.
    EXPECT_EQ(hudCalls, (std::vector<std::string>{"acquire zGuiAtlas/CaveSurvivorIcon.png", "text 0/3"}));
}

} // namespace
