/*
 * Exercises a Component_MovementH on a walker: where it turns, what counts as a cliff, how its
 * saved fields become a range, and what happens while another entity holds it. The Patrol fixture
 * lays a wood floor, and patroller() puts a walker on it with a chosen direction. Some tests call
 * update() or isCliffAhead() directly to see one decision; the longer runs drive the whole board
 * with step(DT) and check the body's path. Tests that loop over cases share one board, so each
 * pass ends by removing its entities and restoring the cells.
 */
#include <memory>
#include <vector>

#include "MotionTestSupport.h"
#include "components/body/Component_MovementH.h"
#include "components/body/Component_Physics.h"
#include "entities/Component_Render.h"

using namespace bodytest;

namespace {

// Counts the "FlippedX" events of an entity with their directions.
class FlipLog : public EntityEventListener {
public:
    void watch(Entity* entity) { entity->addListener(this, entity_events::FlippedX); }
    void onEntityEvent(const EntityEvent& event) override
    {
        if (const auto* flipped = dynamic_cast<const EventFlippedX*>(&event)) seen.push_back(flipped->direction);
    }
    std::vector<int32_t> seen;
};

// The floor fills rows 0 to 9, so its top is at y = 10 and a body placed at that height starts out
// standing on it.
class Patrol : public MotionBoard {
protected:
    void SetUp() override
    {
        MotionBoard::SetUp();
        addTemplate(R"({"type": "Patroller", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
            {"type": "Physics", "canBeBuried": 0}, {"type": "CollisionResponse", "categories": ["SOLID"]},
            {"type": "Motion", "_canWalk": 1, "_groundMaxSpeed": 0.5}, {"type": "MovementH", "speed": 1},
            {"type": "MovementHControlByOther"}]})");
        addTemplate(R"({"type": "Marker", "properties": {"categories": ["LIMIT"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 3]}]})");
        paint(0, 0, 39, 9, "Wood");
    }
    // Writes dirX directly instead of through setDirX(), so choosing the start direction sends no
    // FlippedX. Returns null when the entity could not be placed; callers assert on that before
    // use.
    Component_MovementH* patroller(float x, int32_t dir, const char* type = "Patroller")
    {
        Entity* entity = place(type, x, 10.0f);
        Component_MovementH* walker = entity != nullptr ? Component_MovementH::get(entity) : nullptr;
        if (walker != nullptr) walker->dirX = dir;
        return walker;
    }
    void clearCells(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) grid->removeParticleAt(x, y);
    }
    // The flush completes the removals, so a walker or marker of one case cannot influence the
    // next.
    void removeAll()
    {
        for (const char* type : {"Patroller", "Marker"})
            for (Entity* e : manager->getEntitiesByType(StringHash(type))) e->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
};

} // namespace

TEST_F(Patrol, AtTheEndOfItsRangeAWalkerTurnsUnlessTheWayBackIsBlockedToo)
{
    struct Case {
        const char* what;
        int32_t expected;
    };
    // The walker spans x 20 to 22 and its range ends at 20, so it would turn left. Each obstacle
    // sits right behind it: the wall fills column 19 at body height, the marker spans 19.4 to 20.4
    // and overlaps the body's edge, and the cliff is a hole three rows deep in columns 17 to 19.
    // With any of these the direction stays 1.
    const Case cases[] = {
        {"nothing behind", -1}, {"a wall behind", 1}, {"a limit marker behind", 1}, {"a cliff behind", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        if (what == "a wall behind") paint(19, 11, 19, 12, "Wood");
        if (what == "a limit marker behind") place("Marker", 19.4f, 10.0f);
        if (what == "a cliff behind") clearCells(17, 7, 19, 9);
        Component_MovementH* walker = patroller(20.0f, 1);
        ASSERT_NE(walker, nullptr);
        walker->maxLeft = 0;
        walker->maxRight = 20;
        FlipLog flips;
        flips.watch(walker->getOwner());
        // A single direct update, without a board step, shows the decision made at the starting
        // position.
        walker->update(DT);
        EXPECT_EQ(walker->dirX, c.expected);
        EXPECT_EQ(flips.seen.size(), c.expected == -1 ? 1u : 0u);
        // The walker goes while the FlipLog it reports to still exists, since flips ends with this
        // pass. The cells are then restored whichever case ran.
        removeAll();
        clearCells(19, 11, 19, 12);
        paint(17, 7, 19, 9, "Wood");
    }
}

TEST_F(Patrol, APoolCountsAsADropAndOnlyADeepOneIsACliff)
{
    struct Case {
        int depth;
        const char* fill;
        int maxFall;
        bool cliff;
    };
    // A drop counts from maxFall upwards: three cells of water are a cliff for limits 2 and 3 but
    // not for 4. Water does not carry the walker, wood does.
    const Case cases[] = {{3, "Water", 2, true},
                          {1, "Water", 2, false},
                          {3, "Wood", 2, false},
                          {3, "Water", 3, true},
                          {3, "Water", 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fill) + " " + std::to_string(c.depth));
        // Depth 3 empties rows 7 to 9 from column 22 on. The walker spans x 21 to 23, so wood
        // remains under its left column while the pool begins under its right one.
        clearCells(22, 10 - c.depth, 27, 9);
        paint(22, 10 - c.depth, 27, 9, c.fill);
        Component_MovementH* walker = patroller(21.0f, 1);
        ASSERT_NE(walker, nullptr);
        walker->maxFallCliffHeight = c.maxFall;
        EXPECT_EQ(walker->isCliffAhead(1), c.cliff);
        EXPECT_FALSE(walker->isCliffAhead(-1)) << "solid ground behind";
        removeAll();
        clearCells(22, 0, 27, 9);
        paint(22, 0, 27, 9, "Wood");
    }
}

TEST_F(Patrol, TheSavedFormResolvesTheAmplitudeAndTheCliffSwitch)
{
    addTemplate(R"({"type": "Wide", "components": [{"type": "MovementH", "_amplitude": -1, "cliffFlip": 0}]})");
    addTemplate(R"({"type": "Ranged", "components": [{"type": "MovementH", "_maxLeft": 50, "_maxRight": 500,
        "_amplitude": 10}]})");
    Entity* wide = place("Wide", 5.0f, 10.0f);
    ASSERT_NE(wide, nullptr);
    Component_MovementH* w = Component_MovementH::get(wide);
    EXPECT_EQ(w->amplitude, 80) << "twice the board's width";
    EXPECT_EQ(w->maxFallCliffHeight, static_cast<int32_t>(boardHeight)) << "no cliff ever";
    EXPECT_TRUE(w->hasCenter);
    // Half the amplitude to the left of x = 5 would be -35, so the left end is 0. The right end
    // lies a full amplitude from there, at 80, not at 5 + 40 = 45.
    EXPECT_EQ(w->maxLeft, 0u);
    EXPECT_EQ(w->maxRight, 80u);

    // Created without place() so that the range can be read as loaded, before EventBoardReady
    // replaces it with one around the entity: 12 - 5 = 7 and 12 + 5 = 17.
    Entity* ranged = manager->createEntity(12.0f, 10.0f, "Ranged");
    ASSERT_NE(ranged, nullptr);
    manager->flushPending();
    Component_MovementH* r = Component_MovementH::get(ranged);
    EXPECT_EQ(r->maxRight, boardWidth) << "clipped to the board";
    EXPECT_EQ(r->maxLeft, 0u) << "past the right end: back to 0";
    ranged->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    EXPECT_EQ(r->maxLeft, 7u);
    EXPECT_EQ(r->maxRight, 17u);

    // The saved form holds the results, 80 instead of -1 and a fall height instead of the switch,
    // so neither shorthand has to be resolved again.
    std::unique_ptr<JSONNode> saved(w->serialize());
    ASSERT_TRUE(saved->contains_node_at_key("amplitude"));
    EXPECT_EQ(saved->get("amplitude")->as_double(), 80.0) << "written resolved";
    EXPECT_FALSE(saved->contains_node_at_key("cliffFlip"));
    EXPECT_TRUE(saved->contains_node_at_key("maxFallCliffHeight"));
}

TEST_F(Patrol, WithoutMotionAWalkerNeitherMovesNorSeesCliffs)
{
    addTemplate(R"({"type": "Lame", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
        {"type": "Physics", "canBeBuried": 0}, {"type": "MovementH"}]})");
    // With the whole floor gone there is a drop on both sides, so the two false answers below come
    // from the absent Motion and not from solid ground.
    clearCells(0, 0, 39, 9);
    Entity* lame = place("Lame", 20.0f, 25.0f);
    ASSERT_NE(lame, nullptr);
    Component_MovementH* walker = Component_MovementH::get(lame);
    EXPECT_EQ(walker->motion, nullptr);
    EXPECT_FALSE(walker->isCliffAhead(1));
    EXPECT_FALSE(walker->isCliffAhead(-1));
    const float x = lame->x;
    for (int i = 0; i < 10; ++i) step(DT);
    EXPECT_EQ(lame->x, x);
}

TEST_F(Patrol, FlippedXIsSentOnlyForARealTurnAndAVoidCellKills)
{
    Component_MovementH* walker = patroller(20.0f, 1);
    ASSERT_NE(walker, nullptr);
    FlipLog flips;
    flips.watch(walker->getOwner());
    // The first call repeats the current direction and the third repeats the second, so one event
    // is expected from three calls.
    walker->setDirX(1);
    walker->setDirX(-1);
    walker->setDirX(-1);
    EXPECT_EQ(flips.seen, std::vector<int32_t>{-1});

    // The Void cell is far from the walker, which stands at (20, 10). The hand-made collision
    // event alone brings the two together, so no movement is needed.
    grid->addParticle(30, 20, StringHash("Void"));
    EventCollision voidHit;
    voidHit.side = EventCollision::Bottom;
    voidHit.particle = grid->getParticle(30, 20);
    walker->getOwner()->dispatch(voidHit);
    manager->flushPending();
    EXPECT_TRUE(manager->getEntitiesByType(StringHash("Patroller")).empty());
}

TEST_F(Patrol, AWalkerPatrolsBetweenAWallAndALimitMarker)
{
    paint(4, 10, 4, 20, "Wood");
    Entity* marker = place("Marker", 30.0f, 10.0f);
    ASSERT_NE(marker, nullptr);
    Component_MovementH* walker = patroller(15.0f, 1);
    ASSERT_NE(walker, nullptr);
    FlipLog flips;
    flips.watch(walker->getOwner());
    Entity* body = walker->getOwner();
    float lowest = body->x, highest = body->x;
    // Twelve seconds at 60 steps each. The extremes are tracked on every step because the final
    // position would not reveal an overrun in between.
    for (int i = 0; i < 60 * 12; ++i) {
        step(DT);
        lowest = std::min(lowest, body->x);
        highest = std::max(highest, body->x);
    }
    EXPECT_GE(flips.seen.size(), 3u);
    EXPECT_GE(lowest, 5.0f - Component_Physics::MARGIN) << "stopped by the wall";
    // The marker spans x 30 to 31, so the body may overlap it but not get past its far edge.
    EXPECT_LE(highest + body->width, 31.0f) << "turned at the marker";
    EXPECT_GT(highest - lowest, 10.0f) << "it did walk";
    EXPECT_GE(body->y, 10.0f - Component_Physics::MARGIN) << "on the floor all the while";
    EXPECT_LE(body->y, 10.0f);
}

TEST_F(Patrol, WhileHeldByAnotherEntityTheWalkerStandsAndResumesWhereItWasLetGo)
{
    addTemplate(R"({"type": "Holder", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    Component_MovementH* walker = patroller(10.0f, 1);
    Entity* holder = place("Holder", 30.0f, 25.0f);
    ASSERT_TRUE(walker != nullptr && holder != nullptr);
    Entity* body = walker->getOwner();
    // The lookup uses the general name "ControlByOther", although the template lists the component
    // as "MovementHControlByOther".
    auto* hold = dynamic_cast<Component_ControlByOtherEntity*>(body->findComponent(StringHash("ControlByOther")));
    ASSERT_NE(hold, nullptr);
    // Lets the walker get going first, so that the zero velocity checked after beginControl()
    // means it was halted.
    for (int i = 0; i < 10; ++i) step(DT);
    ASSERT_TRUE(hold->canAccept(holder));
    hold->beginControl(holder, -1.0f);
    EXPECT_FALSE(walker->isEnabled());
    EXPECT_EQ(physicsOf(body)->velocity.x, 0.0f);
    const float x = body->x;
    for (int i = 0; i < 30; ++i) step(DT);
    EXPECT_NEAR(body->x, x, 1e-4f) << "stands while held";
    // Moved while held, so that the range after release shows which position it was built from.
    body->setPosition(25.0f, 10.0f);
    hold->release(holder);
    EXPECT_TRUE(walker->isEnabled());
    // Twenty cells each side of the new x = 25; around the old x = 10 the left end would be 0. The
    // right end may lie beyond the 40-wide board.
    EXPECT_EQ(walker->maxLeft, 5u);
    EXPECT_EQ(walker->maxRight, 45u);
}
