// The entity placing and entity path tools: the limit rules with their banner messages, the
// placement formula with snap and offset, the place checks over particles, the commit, undo
// while an entity is held, the edge pan and erasing; the path tool's cleared cells, blocking
// "Invisible", its own limit rule and its maze walls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolBoardFixture.h"
#include "app/CompositionRoot.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/Component_Render.h"
#include "entities/EntityEvents.h"
#include "fields/PropertyCodec.h"
#include "foundation/Localization.h"
#include "foundation/audio/Sound.h"
#include "modes/tools/GameBoardToolEntityPath.h"
#include "modes/tools/GameBoardToolEntityPlacing.h"
#include "render/KRVCamera.h"
#include "support/GameEventLog.h"

using namespace modetest;
using qz::tools::JSONNode;
using Point = qz::tools::Vector2<float>;

namespace {

// Gives its entity the box size of its "w" and "h" settings.
class SizeComponent : public Component {
public:
    // Missing "w" or "h" falls back to 1, so a type that gives neither gets a 1 x 1 box. Without
    // an owner nothing is sized, yet the call still reports success.
    bool deserialize(const JSONNode* json) override
    {
        if (owner != nullptr)
            owner->setSize(readProperty<float>("w", 1.0f, json, nullptr),
                           readProperty<float>("h", 1.0f, json, nullptr));
        return true;
    }
};

// Accepts whatever settings it is given and does nothing with them. The fixture registers it under
// the name "Controllable", so that a type can carry a component of that name without needing any
// behaviour from it.
class PlainComponent : public Component {
public:
    bool deserialize(const JSONNode*) override { return true; }
};

// The registry is one shared instance while SetUp runs again for each test, so a name that is
// already held keeps its first maker and the one passed here is dropped.
void registerOnce(const char* name, const ComponentRegistry::Maker& maker)
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    if (!registry.isRegistered(name)) registry.registerFactory(name, maker);
}

// Sets up a table of small entity types whose boxes and properties the tests reason about in board
// units, and drives the tools through real touch events. A test that replaces the board must read
// "entities" and "grid" again, because both belong to the board SetUp found.
class EntityToolTest : public ToolBoardFixture {
protected:
    void SetUp() override
    {
        ToolBoardFixture::SetUp();
        // Runs before the test's own makers. Since registerOnce never replaces a name, a maker
        // registered here would win over a test one of the same name.
        registerGameFactories();
        registerOnce("Controllable", [] { return new PlainComponent(); });
        registerOnce("TestSize", [] { return new SizeComponent(); });
        // Hero, Car and Walker carry the same component but differ in category, which lets the
        // tests tell a rule about categories from one about the component. Car is "CONTROLLED" and
        // also "VEHICLE"; Walker is neither.
        addType("Hero", R"("categories": ["CONTROLLED"])", 2, 3, R"({"type": "Controllable"})");
        addType("Car", R"("categories": ["CONTROLLED", "VEHICLE"])", 4, 2, R"({"type": "Controllable"})");
        addType("Walker", R"("categories": ["ANIMAL"])", 1, 2, R"({"type": "Controllable"})");
        addType("Boss", R"("categories": ["BOSS"])", 3, 3);
        addType("Totem", R"("amountLimit": 1)", 1, 1);
        addType("Lemming", "", 1, 1);
        addType("LemmingStart", "", 1, 1);
        addType("LemmingFinish", "", 1, 1);
        addType("LaserEmitter", "", 1, 1);
        // Crate, Ghost and Block share a 2 x 2 box and differ in one property each, so a different
        // outcome at the same point comes from that property and not from the size.
        addType("Crate", "", 2, 2);
        addType("Ghost", R"("canBePlacedOverParticles": 1)", 2, 2);
        addType("Block", R"("checkHitboxWhilePlacing": 1)", 2, 2);
        bool error = false;
        // Written out by hand because the commit test needs what addType does not give: a creation
        // sound and a Render component whose colour can be read. It has no TestSize, so tests
        // should not count on its box.
        JSONNode* lamp = JSONNode::parse(
            R"({"type": "Lamp", "sfx": {"on_create": ["GameResources/SFX/Elements/stone.ogg"]},
                "components": [{"type": "Render", "pfg": "GameResources/Graphics/Entities/Effect_Rainbow.pfg",
                                "frame": "Rainbow0", "scale": 0.1}]})",
            &error);
        ASSERT_FALSE(error);
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(lamp, "test"));
        entities = mode.getBoard()->getEntityManager();
    }

    // Builds the template as text. "properties" is pasted between braces, so it must be bare key
    // and value pairs, and an empty string gives an empty object; "extra" is a whole component
    // object put after TestSize. For Totem the result is {"type": "Totem", "properties":
    // {"amountLimit": 1}, "components": [{"type": "TestSize", "w": 1.000000, "h": 1.000000}]}.
    void addType(const std::string& type, const std::string& properties, float w, float h,
                 const std::string& extra = "")
    {
        const std::string text = R"({"type": ")" + type + R"(", "properties": {)" + properties +
                                 R"(}, "components": [{"type": "TestSize", "w": )" + std::to_string(w) + R"(, "h": )" +
                                 std::to_string(h) + "}" + (extra.empty() ? "" : ", " + extra) + "]}";
        bool error = false;
        JSONNode* root = JSONNode::parse(text, &error);
        // A failed ASSERT leaves this helper but not the SetUp that called it; the text is printed
        // so that the broken template can be recognised.
        ASSERT_FALSE(error) << text;
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
    }

    // The real tool of that kind made the mode's current tool.
    template <class T>
    T* use(int32_t kind, const char* element)
    {
        BoardToolRegistry& registry = BoardToolRegistry::getInstance();
        // Whatever maker holds this kind's name is taken out first, so that setTool below builds a
        // T and the cast finds it.
        registry.unregisterFactory(GameBoardTool::getKindName(kind));
        registry.registerFactory(GameBoardTool::getKindName(kind), [] { return new T(); });
        mode.setTool(kind, 1);
        T* tool = dynamic_cast<T*>(mode.getTool());
        EXPECT_NE(tool, nullptr);
        tool->setElement(StringHash(element));
        // Strokes make no undo point unless a test asks for one, as the undo test does.
        tool->setSaveForUndo(false);
        return tool;
    }

    // An entity already in the world, placed and enabled.
    Entity* existing(const char* type, float x, float y)
    {
        Entity* entity = entities->createEntity(x, y, type);
        EXPECT_NE(entity, nullptr) << type;
        // Flushed at once so that the entity is in place before the test counts or taps.
        entities->flushPending();
        return entity;
    }

    cocos2d::Vec2 pixelOf(const Point& p) { return mode.getCamera()->worldToScreen(cocos2d::Vec2(p.x, p.y)); }
    void touch(GameBoardTool& tool, uint8_t type, const Point& p)
    {
        // Worked out anew for each touch, because the pixel of a board point depends on where the
        // camera stands at that moment.
        const cocos2d::Vec2 pixel = pixelOf(p);
        tool.onTouchEvent(TouchEvent(type, pixel.x, pixel.y));
    }
    // A touch that stays a tick under the pointer, then ends.
    void tap(GameBoardTool& tool, const Point& p)
    {
        // The tick between the two touches matters: a tool may try to place during update as well
        // as at the release, so a refused tap is refused twice and leaves two banners.
        touch(tool, TouchEvent::Began, p);
        tool.update(1.0f / 60.0f);
        touch(tool, TouchEvent::Ended, p);
        entities->flushPending();
    }
    int32_t count(const char* type) const { return entities->countOfType(StringHash(type)); }

    EntityManager* entities = nullptr;
};

TEST_F(EntityToolTest, TheLimitRulesRefuseWithTheirBannerMessages)
{
    struct Case {
        const char* placed;
        std::vector<const char*> present;
        const char* key; // empty: the entity is placed
        const char* id;
    };
    const char* controllable = GameBoardToolEntityPlacing::CONTROLLABLE_LIMIT;
    const char* tooMany = GameBoardToolEntityPlacing::ENTITY_LIMIT;
    const char* platformer = GameBoardToolEntityPlacing::CLONES_PLATFORMER;
    const char* laser = GameBoardToolEntityPlacing::CLONES_LASER;
    // Some rows are about order. A Car may join a Hero, but a Hero may not join a Car, so what
    // counts is which of the two is being placed. LemmingStart with both a Hero and a LaserEmitter
    // present gets the platformer message, so that rule is asked before the laser one. A plain
    // Lemming sets off neither rule.
    const std::vector<Case> cases = {
        {"Hero", {}, "", ""},
        {"Hero", {"Hero"}, controllable, "ControllableLimit"},
        {"Car", {"Hero"}, "", ""},
        {"Hero", {"Car"}, controllable, "ControllableLimit"},
        {"Hero", {"LemmingStart"}, platformer, ""},
        {"LemmingStart", {"LaserEmitter"}, laser, ""},
        {"LemmingStart", {"Hero"}, platformer, ""},
        {"LemmingStart", {"Hero", "LaserEmitter"}, platformer, ""},
        {"Lemming", {}, "", ""},
        {"LaserEmitter", {"LemmingFinish"}, laser, ""},
        {"LaserEmitter", {"Lemming"}, "", ""},
        {"Boss", {"Boss"}, tooMany, "TooMany"},
        {"Totem", {}, "", ""},
        {"Totem", {"Totem"}, tooMany, "TooMany"},
    };
    for (const Case& c : cases) {
        // Entities and banners are both emptied so that no row is judged by what the row before
        // left behind.
        entities->clear();
        host.banners.clear();
        // The others stand at y 18 with 6 units between their left edges, wider than the widest
        // type (Car, 4). They overlap neither each other nor the tap at (16.5, 8.5), so a refusal
        // can come from a limit rule and not from the place.
        float x = 2.0f;
        for (const char* type : c.present) {
            existing(type, x, 18.0f);
            x += 6.0f;
        }
        auto* tool = use<GameBoardToolEntityPlacing>(GameBoardTool::EntityPlacing, c.placed);
        // Taken after the others are made, since some rows place a type that is already present:
        // Hero beside Hero starts from 1, not 0.
        const int32_t before = count(c.placed);
        tap(*tool, {16.5f, 8.5f});
        EXPECT_FALSE(tool->hasPendingEntity());
        const std::string what = std::string(c.placed) + " with " + std::to_string(c.present.size()) + " others";
        if (*c.key == '\0') {
            EXPECT_EQ(count(c.placed), before + 1) << what;
            EXPECT_TRUE(host.banners.empty()) << what;
        } else {
            EXPECT_EQ(count(c.placed), before) << what;
            // Pushed at the held tick and at the release; the banner keeps one per id.
            ASSERT_EQ(host.banners.size(), 2u) << what;
            for (const auto& banner : host.banners) {
                EXPECT_EQ(banner.text, Localization::getInstance().get(c.key)) << what;
                EXPECT_EQ(banner.id, c.id) << what;
                EXPECT_FLOAT_EQ(banner.seconds, 2.0f);
            }
        }
    }
}

TEST_F(EntityToolTest, AControllableThatCannotBeControlledNowDoesNotCount)
{
    Entity* sleeping = existing("Hero", 2.0f, 2.0f);
    // The Hero stays in the world and keeps its category; switching off the component alone is
    // enough for the placing tool to leave it out of its limit.
    sleeping->setComponentEnabled(StringHash("Controllable"), false);
    auto* tool = use<GameBoardToolEntityPlacing>(GameBoardTool::EntityPlacing, "Hero");
    tap(*tool, {16.5f, 8.5f});
    // The sleeping Hero plus the new one. Had the first been counted, the tap would have been
    // refused and the count would be 1.
    EXPECT_EQ(count("Hero"), 2);
    // The path tool asks for no more than a "Controllable" component, whatever its state or
    // categories.
    auto* path = use<GameBoardToolEntityPath>(GameBoardTool::EntityPath, "Walker");
    tap(*path, {20.5f, 8.5f});
    EXPECT_EQ(count("Walker"), 0);
    ASSERT_FALSE(host.banners.empty());
    EXPECT_EQ(host.banners.back().id, "ControllableLimit");
}

// An entity's position is its lower left corner. With snap 4 the 2 x 2 crate is centred in its 4 x
// 4 square: point 11.9 falls in the square that starts at 8, and 8 + (4 - 2) / 2 = 9. With snap 0
// it is centred on the point: 10 - 1 = 9.
TEST_F(EntityToolTest, ThePlacementFormulaSnapsOrCentresAndAddsTheOffset)
{
    auto* tool = use<GameBoardToolEntityPlacing>(GameBoardTool::EntityPlacing, "Crate");
    struct Case {
        int32_t snap;
        Point offset;
        bool onEdge;
        Point point;
        Point expected;
    };
    // With onEdge the point moves half a cell on before the rest: 11.6 becomes 12.1, which lies in
    // the square from 12, so x is 13; without snap 10 gives 10.5 - 1 = 9.5. An offset of 1 shifts
    // the crate by 1 under snap 4 (9 to 10) but by 2 without snap (9 to 11).
    for (const Case& c : {
             Case{4, {0, 0}, false, {8.0f, 4.0f}, {9.0f, 5.0f}},
             Case{4, {0, 0}, false, {11.9f, 7.9f}, {9.0f, 5.0f}},
             Case{4, {0, 0}, false, {10.2f, 2.0f}, {9.0f, 1.0f}},
             Case{4, {1, 2}, false, {9.5f, 4.5f}, {10.0f, 7.0f}},
             Case{4, {0, 0}, true, {11.6f, 3.6f}, {13.0f, 5.0f}},
             Case{0, {0, 0}, false, {10.0f, 6.0f}, {9.0f, 5.0f}},
             Case{0, {1, 0}, false, {10.0f, 6.0f}, {11.0f, 5.0f}},
             Case{0, {0, 0}, true, {10.0f, 6.0f}, {9.5f, 5.5f}},
         }) {
        tool->snap = c.snap;
        tool->placingOffset = c.offset;
        tool->onEdge = c.onEdge;
        // Called directly instead of through a touch, so that the point reaches the formula
        // exactly and not by way of a pixel.
        tool->applyAt(c.point);
        Entity* held = tool->getPendingEntity();
        ASSERT_NE(held, nullptr);
        EXPECT_FLOAT_EQ(held->getX(), c.expected.x) << c.snap << " at " << c.point.x;
        EXPECT_FLOAT_EQ(held->getY(), c.expected.y) << c.snap << " at " << c.point.y;
        EXPECT_FALSE(held->isEnabled()) << "disabled while pending";
        // Drops the held crate so that the next row starts with nothing pending and its applyAt
        // makes a new one under the new settings.
        tool->cancel();
        EXPECT_FALSE(tool->hasPendingEntity());
    }
}

TEST_F(EntityToolTest, EntitiesMayStandInWaterAndGasButNotInSand)
{
    fill("Water", 2, 2, 5, 5);
    fill("Gas", 8, 2, 11, 5);
    fill("Sand", 14, 2, 17, 5);
    struct Case {
        const char* type;
        Point at;
        bool validatePlace;
        bool placed;
    };
    // The three tries at (16, 4) differ in one thing each: a checked Crate is refused by the sand,
    // Ghost passes through its property, and a Crate passes once validatePlace is off. The last
    // row shows a limit that the switch does not lift: a 2 x 2 box centred on (0.5, 0.5) would
    // begin at -0.5, off the board.
    for (const Case& c : {Case{"Crate", {4.0f, 4.0f}, true, true}, Case{"Crate", {10.0f, 4.0f}, true, true},
                          Case{"Crate", {16.0f, 4.0f}, true, false}, Case{"Ghost", {16.0f, 4.0f}, true, true},
                          Case{"Crate", {16.0f, 4.0f}, false, true}, Case{"Crate", {0.5f, 0.5f}, false, false}}) {
        entities->clear();
        auto* tool = use<GameBoardToolEntityPlacing>(GameBoardTool::EntityPlacing, c.type);
        tool->validatePlace = c.validatePlace;
        tap(*tool, c.at);
        EXPECT_EQ(count(c.type), c.placed ? 1 : 0) << c.type << " at " << c.at.x << " check " << c.validatePlace;
    }
    // Two of the rows above did place an entity on this cell, so the sand outlasted them.
    EXPECT_EQ(typeAt(16, 4), "Sand") << "placing removes no particle";
}

TEST_F(EntityToolTest, OverlapsRefuseTheSameTypeOrAnyEntityForTypesThatCheckTheirBox)
{
    // The boxes to keep in mind are the crate over x 10 to 12 and the lemming over x 20 to 21,
    // both starting at y 10. A tap at x puts a 2 x 2 box over x - 1 to x + 1, so 11.5 cuts into
    // the crate, 21 covers the lemming, and 13 gives 12 to 14, which shares just the edge at 12.
    existing("Crate", 10.0f, 10.0f);
    existing("Lemming", 20.0f, 10.0f);
    auto* tool = use<GameBoardToolEntityPlacing>(GameBoardTool::EntityPlacing, "Crate");
    tap(*tool, {11.5f, 11.5f});
    EXPECT_EQ(count("Crate"), 1) << "on a crate";
    tap(*tool, {21.0f, 11.0f});
    EXPECT_EQ(count("Crate"), 2) << "another type may overlap";
    tap(*tool, {13.0f, 11.0f});
    EXPECT_EQ(count("Crate"), 3) << "touching edges do not overlap";
    tool->setElement(StringHash("Block"));
    // The same point took a Crate a moment ago. Block checks its box against other types too, and
    // both the lemming and that crate are now in the way.
    tap(*tool, {21.0f, 11.0f});
    EXPECT_EQ(count("Block"), 0);
    tap(*tool, {26.0f, 11.0f});
    EXPECT_EQ(count("Block"), 1);
}

TEST_F(EntityToolTest, TheCommitPlacesTheEntityWithItsSoundEventAndBoardReady)
{
    auto* tool = use<GameBoardToolEntityPlacing>(GameBoardTool::EntityPlacing, "Lamp");
    testsupport::GameEventLog events;
    // Sand fills rows 0 to 3, so the lamp at y 2 stands over it and at y 12 is clear of it.
    fill("Sand", 0, 0, 31, 3);
    touch(*tool, TouchEvent::Began, {8.0f, 2.0f});
    Entity* held = tool->getPendingEntity();
    ASSERT_NE(held, nullptr);
    EventProbe probe;
    // The probe lives on this test's stack while the entity belongs to the board, so it has to be
    // taken off again before the test returns.
    held->addListener(&probe, entity_events::BoardReady);
    auto* render = dynamic_cast<Component_Render*>(held->getComponent(StringHash("Render")));
    ASSERT_NE(render, nullptr);
    // The tint is read after a tick, as the held entity is moved and judged anew in update.
    tool->update(1.0f / 60.0f);
    EXPECT_EQ(render->color, cocos2d::Color4B(255, 0, 0, 255)) << "red over sand";
    touch(*tool, TouchEvent::Moved, {8.0f, 12.0f});
    tool->update(1.0f / 60.0f);
    EXPECT_EQ(render->color, cocos2d::Color4B(255, 255, 255, 255));
    EXPECT_FALSE(held->isEnabled());
    // Nothing is announced while the entity is merely held; the creation event comes with the
    // release.
    EXPECT_TRUE(events.names.empty());
    touch(*tool, TouchEvent::Ended, {8.0f, 12.0f});
    EXPECT_FALSE(tool->hasPendingEntity());
    EXPECT_TRUE(held->isEnabled());
    // Just a lower bound, because Lamp sets no box from which an exact corner could be worked out.
    EXPECT_GT(held->getY(), 10.0f) << "placed where it was dragged";
    EXPECT_EQ(events.names, (std::vector<std::string>{"created_Lamp"}));
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"BoardReady"}));
    EXPECT_EQ(tool->getSound()->getFile(), "GameResources/SFX/Elements/stone.ogg");
    entities->flushPending();
    EXPECT_EQ(count("Lamp"), 1);
    held->removeListener(&probe);
}

TEST_F(EntityToolTest, UndoWhileAnEntityIsHeldRemovesItBeforeTheBoardsSwap)
{
    auto* tool = use<GameBoardToolEntityPlacing>(GameBoardTool::EntityPlacing, "Crate");
    // The undo point made at the touch down is what undo goes back to; with saving off there would
    // be none from this stroke.
    tool->setSaveForUndo(true);
    // Undo puts another board in the mode, so the manager that held the crate is kept here and
    // asked separately from the mode's new one.
    EntityManager* before = entities;
    touch(*tool, TouchEvent::Began, {8.0f, 8.0f});
    Entity* held = tool->getPendingEntity();
    ASSERT_NE(held, nullptr);
    mode.undo();
    EXPECT_FALSE(tool->hasPendingEntity());
    EXPECT_EQ(before->countOfType(StringHash("Crate")), 0) << "the held crate was removed";
    EXPECT_EQ(mode.getBoard()->getEntityManager()->countOfType(StringHash("Crate")), 0);
    // The finger is still down when the undo happens. Its later release must not place a crate on
    // the board that has been put in.
    touch(*tool, TouchEvent::Ended, {8.0f, 8.0f});
    EXPECT_EQ(mode.getBoard()->getEntityManager()->countOfType(StringHash("Crate")), 0);
}

TEST_F(EntityToolTest, AHeldEntityNearTheEdgePansTheCameraUnlessPanIsLocked)
{
    // A board this large leaves the camera room to move at full zoom. Creating it replaces the
    // fixture's board, hence the two pointers read again below.
    ASSERT_TRUE(mode.createGameBoard(400, 300));
    grid = mode.getBoard()->getGrid();
    entities = mode.getBoard()->getEntityManager();
    auto* tool = use<GameBoardToolEntityPlacing>(GameBoardTool::EntityPlacing, "Crate");
    KRVCamera* camera = mode.getCamera();
    camera->setZoom(camera->getMaxZoom());
    camera->setPosition(cocos2d::Vec2(0.0f, 0.0f));
    // The point lies far to one side and level with the middle of the view, so the pan must be
    // purely sideways: x grows and y stays 0.
    const cocos2d::Vec2 edge = camera->viewPointToBoard(cocos2d::Vec2(0.45f, 0.0f));
    tool->applyAt({edge.x, edge.y});
    ASSERT_TRUE(tool->hasPendingEntity());

    // With "Pan" locked the entity stays held but the tick must leave the camera alone; the same
    // tick after the unlock moves it, with nothing else changed in between.
    mode.lock("Pan");
    tool->update(1.0f / 60.0f);
    EXPECT_EQ(camera->getPosition(), cocos2d::Vec2(0.0f, 0.0f));
    mode.unlock("Pan");
    tool->update(1.0f / 60.0f);
    EXPECT_GT(camera->getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(camera->getPosition().y, 0.0f);
    tool->cancel();
}

TEST_F(EntityToolTest, ErasingEmptiesADiscAndAsksTheEntitiesThereToLeave)
{
    fill("Sand", 0, 0, 31, 12);
    auto* tool = use<GameBoardToolEntityPlacing>(GameBoardTool::EntityPlacing, "Crate");
    tool->setBrushSize(2);
    tool->setEraseMode(true);
    testsupport::GameEventLog events;
    tool->eraseAt({10.0f, 10.0f});
    // Size 2 around (10, 10): the cells whose truncated squares add up to less than 4.
    std::set<Cell> cleared;
    // The differences are unsigned, so 9 - 10 wraps round, but its square wraps back to 1. A
    // corner cell therefore gives 1 + 1 = 2, which is under 4, and all nine cells of the 3 x 3
    // square belong to the disc.
    for (uint32_t y = 9; y <= 11; ++y)
        for (uint32_t x = 9; x <= 11; ++x)
            if ((x - 10) * (x - 10) + (y - 10) * (y - 10) < 4u) cleared.insert({x, y});
    for (const Cell& cell : cleared) EXPECT_EQ(grid->getParticle(cell.first, cell.second), nullptr);
    // The fill covers 32 columns and 13 rows, 416 cells; with nine cleared 407 remain, so nothing
    // outside the disc was touched.
    EXPECT_EQ(occupied().size(), 32u * 13u - cleared.size());
    EXPECT_TRUE(events.names.empty());
    // Here part of the disc lies off the board; the cells that are on it must still be cleared.
    tool->eraseAt({0.2f, 0.2f});
    EXPECT_EQ(grid->getParticle(0, 0), nullptr);
}

// ---------------------------------------------------------------- the path tool

TEST_F(EntityToolTest, ThePathClearsTheCellAndItsLowerLeftNeighboursBeforeLaying)
{
    auto* path = use<GameBoardToolEntityPath>(GameBoardTool::EntityPath, "Lemming");
    fill("Sand", 0, 0, 31, 12);
    // Size 1 at column 0: the left neighbour is off the board.
    tap(*path, {0.5f, 5.5f});
    EXPECT_EQ(count("Lemming"), 0);
    EXPECT_EQ(typeAt(0, 5), "") << "the cell itself is cleared all the same";

    // Size 2: the cell and its left, lower and lower-left neighbours.
    path->setBrushSize(2);
    // The grid is filled afresh so that the cell cleared above does not upset the count of 412
    // below.
    grid->clear();
    fill("Sand", 0, 0, 31, 12);
    testsupport::GameEventLog events;
    tap(*path, {9.6f, 5.6f});
    EXPECT_EQ(count("Lemming"), 1);
    // An even size starts half a cell on: 9.6 + 0.5 lands in column 10 and 5.6 + 0.5 in row 6.
    // With the left and lower neighbours the window is columns 9 and 10, rows 5 and 6.
    for (const Cell& cell : {Cell{9, 5}, Cell{10, 5}, Cell{9, 6}, Cell{10, 6}}) {
        EXPECT_EQ(typeAt(cell.first, cell.second), "") << cell.first << ", " << cell.second;
    }
    EXPECT_EQ(occupied().size(), 32u * 13u - 4u);
    // One clearing event stands for the whole window of four cells, and the tick and the release
    // of one tap lay one entity between them.
    EXPECT_EQ(events.count("used_Clear"), 1);
    EXPECT_EQ(events.count("created_Lemming"), 1);
}

TEST_F(EntityToolTest, InvisibleUnderThePathStopsTheLaying)
{
    auto* path = use<GameBoardToolEntityPath>(GameBoardTool::EntityPath, "Lemming");
    path->setBrushSize(2);
    // The tap at 5.6 starts from cell (6, 6), so "Invisible" sits in the lower left corner of the
    // window and not in the cell tapped. One such neighbour is enough to stop the laying, but not
    // the clearing.
    put("Invisible", 5, 5);
    put("Sand", 6, 6);
    tap(*path, {5.6f, 5.6f});
    EXPECT_EQ(count("Lemming"), 0);
    EXPECT_EQ(typeAt(5, 5), "Invisible");
    EXPECT_EQ(typeAt(6, 6), "") << "the rest of the window is cleared";
}

TEST_F(EntityToolTest, APathStrokeLaysOneEntityPerCellAlongItsAxis)
{
    auto* path = use<GameBoardToolEntityPath>(GameBoardTool::EntityPath, "Lemming");
    // With drawOnce on, the stroke would be over at the touch down; with a rate of 0 the moves are
    // queued and walked instead of the pointer being sampled on a timer.
    path->drawOnce = false;
    path->spawnRate = 0.0f;
    touch(*path, TouchEvent::Began, {3.5f, 8.5f});
    // The first move goes 3 across and 1 up, so the stroke locks to the horizontal and keeps row 8
    // although the pointer ends in row 10.
    touch(*path, TouchEvent::Moved, {6.5f, 9.5f});
    touch(*path, TouchEvent::Moved, {9.5f, 10.5f});
    path->update(1.0f / 60.0f);
    EXPECT_EQ(path->getAxis(), LineAxisLock::AXIS_HORIZONTAL);
    touch(*path, TouchEvent::Ended, {9.5f, 10.5f});
    entities->flushPending();
    std::set<int> columns;
    for (Entity* lemming : entities->getEntitiesByType(StringHash("Lemming"))) {
        EXPECT_FLOAT_EQ(lemming->getY(), 7.5f) << "row 8, centred";
        // A 1 x 1 lemming laid for column 3 has its corner at 3 - 0.5 = 2.5, so half a cell is
        // added back before the cast to get the column number.
        columns.insert(static_cast<int>(lemming->getX() + 0.5f));
    }
    EXPECT_EQ(columns, (std::set<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(count("Lemming"), 7) << "a cell walked twice keeps one";
}

TEST_F(EntityToolTest, ErasingWithThePathDragsAMazeWallAlongARow)
{
    auto* path = use<GameBoardToolEntityPath>(GameBoardTool::EntityPath, "Lemming");
    path->setEraseMode(true);
    put("Sand", 6, 10);
    touch(*path, TouchEvent::Began, {3.5f, 10.5f});
    // Five across and one up locks the stroke to row 10, so the climb to 13.5 later on does not
    // bend the wall.
    touch(*path, TouchEvent::Moved, {8.5f, 11.5f});
    touch(*path, TouchEvent::Moved, {12.5f, 13.5f});
    path->update(1.0f / 60.0f);
    touch(*path, TouchEvent::Ended, {12.5f, 13.5f});
    std::set<Cell> wall;
    // Column 6 is left out because the wall goes into empty cells and leaves the sand there as it
    // is.
    for (uint32_t x = 3; x <= 12; ++x)
        if (x != 6) wall.insert({x, 10});
    EXPECT_EQ(cellsOf("PacmanGrid"), wall);
    EXPECT_EQ(typeAt(6, 10), "Sand");
    EXPECT_EQ(count("Lemming"), 0);
}

} // namespace
