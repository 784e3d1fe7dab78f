/*
 * Runs crawlers step by step over painted cells and checks which surface they cling to, which way
 * they walk, when they fall and how the sprite is turned. StickyBoard registers templates from
 * JSON text; a test typically paints cells, places a crawler, steps the board and reads the
 * MovementSticky fields. Those fields belong together: surfaceDir points from the body to the
 * surface, dirX and dirY give the walk along it, and clockWise ties the two. Clockwise is as seen
 * inside a room: left on the floor, up the left wall, right under the ceiling.
 */
#include <cmath>
#include <string>

#include "MoverTestSupport.h"
#include "components/movers/Component_MovementSticky.h"
#include "entities/Component_Render.h"
#include "support/LogCapture.h"

using namespace movertest;

namespace {

using Dir = Component_MovementSticky::Dir;

// The crawler's templates: a one-cell body with Physics and a blocker the crawler switches
// off, clinging clockwise to a floor unless a test says otherwise.
class StickyBoard : public MoverBoard {
protected:
    void SetUp() override
    {
        boardWidth = 40;
        boardHeight = 30;
        MoverBoard::SetUp();
        // A clockwise crawler on a floor walks left, so dirX -1 with clockWise 1 is what makes
        // surfaceDir come out as (0,-1).
        addCrawler("Crawler", R"("falling": 0, "clockWise": 1, "dirX": -1, "dirY": 0, "speed": 0.5)");
        addTemplate(R"({"type": "Limit", "properties": {"categories": ["LIMIT"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
    }
    // The settings are pasted into the JSON object right after a comma, so they must hold at least
    // one "name": value pair and must not end in a comma. Gravity is negative because y grows
    // upwards.
    void addCrawler(const std::string& type, const std::string& settings)
    {
        addTemplate(R"({"type": ")" + type + R"(", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Physics", "gravity": -0.1, "canBeBuried": 0},
            {"type": "CollisionResponse", "categories": ["SOLID"]},
            {"type": "MovementSticky", )" +
                    settings + "}]}");
    }
    static Component_MovementSticky* stickyOf(Entity* e)
    {
        return componentOf<Component_MovementSticky>(*e, "MovementSticky");
    }
    // Steps until the predicate holds (at most n steps); whether it did.
    template <class Pred>
    bool stepUntil(int n, Pred done)
    {
        // The predicate is tested before a step is taken, so one that already holds costs no step;
        // the call after the loop covers the n-th step.
        for (int i = 0; i < n; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
};

std::string dirText(const Dir& d)
{
    return "(" + std::to_string(d.x) + "," + std::to_string(d.y) + ")";
}

} // namespace

TEST_F(StickyBoard, AClockwiseCrawlerWalksLeftAlongTheFloorAndClimbsTheWallItMeets)
{
    // Rows 0 to 4 put the floor's top at y = 5 and columns 0 to 4 put the wall's face at x = 5,
    // hence the start at y = 5 and the later check for x = 5.
    paint(0, 0, 39, 4, "Wood");
    paint(0, 5, 4, 29, "Wood");
    Entity* e = place("Crawler", 15, 5);
    ASSERT_NE(e, nullptr);
    Component_MovementSticky* sticky = stickyOf(e);
    EXPECT_EQ(sticky->state, Component_MovementSticky::Clinging);
    EXPECT_FALSE(e->getComponent(StringHash("CollisionResponse"))->isEnabled()) << "the crawler answers collisions";
    EXPECT_EQ(dirText(sticky->surfaceDir), "(0,-1)");

    step();
    step(); // the body moves on the velocity the crawler set in the step before
    EXPECT_LT(e->x, 15.0f) << "left along the floor";
    EXPECT_FLOAT_EQ(e->y, 5.0f) << "no gravity while clinging";
    ASSERT_TRUE(stepUntil(200, [&] { return sticky->surfaceDir == Dir(-1, 0); })) << "never met the wall";
    EXPECT_FLOAT_EQ(e->x, 5.0f) << "snapped against the wall";
    EXPECT_EQ(dirText(Dir(sticky->dirX, sticky->dirY)), "(0,1)") << "up the wall";
    const float yAtWall = e->y;
    for (int i = 0; i < 20; ++i) step();
    EXPECT_GT(e->y, yAtWall + 3.0f) << "climbing";
    EXPECT_FLOAT_EQ(e->x, 5.0f);
    EXPECT_EQ(sticky->state, Component_MovementSticky::Clinging);
}

TEST_F(StickyBoard, ACrawlerWrapsAroundAOneCellLedgeAndFallsWithNothingToWrapAround)
{
    paint(10, 10, 20, 10, "Wood");
    Entity* e = place("Crawler", 15, 11);
    ASSERT_NE(e, nullptr);
    Component_MovementSticky* sticky = stickyOf(e);
    ASSERT_TRUE(stepUntil(200, [&] { return sticky->surfaceDir == Dir(0, 1); })) << "never reached the underside";
    EXPECT_LT(e->y, 10.0f) << "below the ledge";
    EXPECT_EQ(dirText(Dir(sticky->dirX, sticky->dirY)), "(1,0)") << "clockwise: right along the underside";
    EXPECT_EQ(sticky->state, Component_MovementSticky::Clinging);
    // The ledge fills row 10, columns 10 to 20, so a one-cell body hugging it has x between 9 and
    // 21 and y between 9 and 11. The limits add half a cell on every side.
    for (int i = 0; i < 400; ++i) {
        step();
        ASSERT_EQ(sticky->state, Component_MovementSticky::Clinging) << "fell off at step " << i;
        ASSERT_GE(e->x, 8.5f);
        ASSERT_LE(e->x, 21.5f);
        ASSERT_GE(e->y, 8.5f);
        ASSERT_LE(e->y, 11.5f);
    }

    Entity* lost = place("Crawler", 30, 20); // clinging to nothing
    ASSERT_NE(lost, nullptr);
    // It starts as Clinging because its settings say so, not because a surface is there. Four
    // quarter turns lead back to the first side, so a fourth corner without a wall means that no
    // side has one.
    ASSERT_TRUE(stepUntil(40, [&] { return stickyOf(lost)->state == Component_MovementSticky::Falling; }));
    EXPECT_EQ(stickyOf(lost)->noWallCounter, 4) << "four corners in a row";
    EXPECT_TRUE(physicsOf(lost)->gravityEnabled);
    const float y = lost->y;
    for (int i = 0; i < 60; ++i) step();
    EXPECT_LT(lost->y, y - 2.0f) << "falling under gravity";
}

TEST_F(StickyBoard, TheWorldsEdgeAndALimitEntityTurnTheCrawlerBack)
{
    paint(0, 0, 39, 4, "Wood");
    Entity* e = place("Crawler", 3, 5);
    ASSERT_NE(e, nullptr);
    Component_MovementSticky* sticky = stickyOf(e);
    // Turning back flips clockWise and the walking direction together while surfaceDir stays: the
    // same floor with the other sense gives (1,0) instead of (-1,0).
    ASSERT_TRUE(stepUntil(100, [&] { return !sticky->clockWise; })) << "never turned at the edge";
    EXPECT_FLOAT_EQ(e->x, 0.0f);
    EXPECT_EQ(dirText(Dir(sticky->dirX, sticky->dirY)), "(1,0)");
    EXPECT_EQ(dirText(sticky->surfaceDir), "(0,-1)") << "still on the floor";
    for (int i = 0; i < 10; ++i) step();
    EXPECT_GT(e->x, 1.0f) << "walking back right";

    place("Limit", 12, 5);
    ASSERT_TRUE(stepUntil(100, [&] { return sticky->clockWise; })) << "never turned at the LIMIT entity";
    // The LIMIT box covers x 12 to 13, so its centre is 12.5; the crawler's right edge is x + 1.
    EXPECT_LE(e->x + 1.0f, 12.5f) << "turned before its centre";
    EXPECT_EQ(sticky->dirX, -1);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_LT(e->x, 11.0f);
}

TEST_F(StickyBoard, AFallingCrawlerClingsToTheSideItHits)
{
    paint(0, 0, 39, 4, "Wood");
    paint(30, 5, 39, 29, "Wood");
    addCrawler("Faller", R"("falling": 1, "clockWise": 1)");
    struct Case {
        float x, y, vx;
        const char* surface;
    };
    const Case cases[] = {
        {10.0f, 15.0f, 0.0f, "(0,-1)"}, // lands on the floor
        {27.0f, 20.0f, 1.0f, "(1,0)"},  // hits the wall on its right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        Entity* e = place("Faller", c.x, c.y);
        ASSERT_NE(e, nullptr);
        Component_MovementSticky* sticky = stickyOf(e);
        EXPECT_EQ(sticky->state, Component_MovementSticky::Falling);
        // Set after placing, as the template gives no sideways speed. In the second case the
        // body's right edge starts at 28 and the wall begins at 30, so it is caught at x = 29.
        physicsOf(e)->velocity.x = c.vx;
        ASSERT_TRUE(stepUntil(200, [&] { return sticky->state == Component_MovementSticky::Clinging; }));
        EXPECT_EQ(dirText(sticky->surfaceDir), c.surface);
        EXPECT_FALSE(physicsOf(e)->gravityEnabled);
        if (c.vx > 0.0f) {
            EXPECT_FLOAT_EQ(e->x, 29.0f) << "against the wall";
        } else {
            EXPECT_FLOAT_EQ(e->y, 5.0f) << "on the floor";
        }
        e->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(StickyBoard, WithoutAStateANewCrawlerFallsAndAPushMakesAClingingOneFall)
{
    // With neither falling nor clockWise given, the sense is drawn, so the test checks surfaceDir
    // and leaves clockWise alone.
    addCrawler("Plain", R"("speed": 0.3)");
    Entity* plain = place("Plain", 10, 20);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(stickyOf(plain)->state, Component_MovementSticky::Falling);
    EXPECT_TRUE(physicsOf(plain)->gravityEnabled);
    const Component_MovementSticky* s = stickyOf(plain);
    EXPECT_EQ(s->surfaceDir, Dir(0, 1)) << "either drawn sense starts with the default direction under a ceiling";

    paint(0, 0, 39, 4, "Wood");
    Entity* e = place("Crawler", 20, 5);
    ASSERT_NE(e, nullptr);
    EventMovedExt pushed;
    // The event alone ends the clinging, without a step and although the floor is still right
    // below.
    e->dispatch(pushed);
    EXPECT_EQ(stickyOf(e)->state, Component_MovementSticky::Falling);
    EXPECT_TRUE(physicsOf(e)->gravityEnabled);
}

TEST_F(StickyBoard, TheSpriteTurnsAndShiftsWithTheSurfaceAndTheSense)
{
    // The json delimiter is needed: keys such as "(0,-1)" contain a closing bracket followed by a
    // quote, which would end a plain raw string there.
    addTemplate(R"json({"type": "Drawn", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
        {"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle", "scale": 1},
        {"type": "Physics", "gravity": -0.1},
        {"type": "MovementSticky", "falling": 0, "clockWise": 0, "dirX": 0, "dirY": -1,
         "renderOffsets": {"cw": {"(0,-1)": [0, 0.5]}, "ccw": {"(1,0)": [-0.25, 0], "(0,1)": [0, -0.5]}}}]})json");
    Entity* e = place("Drawn", 10, 10);
    ASSERT_NE(e, nullptr);
    Component_MovementSticky* sticky = stickyOf(e);
    auto* render = componentOf<Component_Render>(*e, "Render");
    struct Case {
        Dir surface;
        bool cw;
        float angle, ox, oy;
    };
    // Angles are quarter turns counted from the floor: right wall 1, ceiling 2, left wall 3. The
    // template lists no offset for the left wall clockwise or the floor counter-clockwise, so
    // those expect zero; the last case also shows that an earlier offset does not linger.
    const Case cases[] = {
        {{1, 0}, false, 1.5707964f, -0.25f, 0.0f}, {{0, 1}, false, 3.1415927f, 0.0f, -0.5f},
        {{0, -1}, true, 0.0f, 0.0f, 0.5f},         {{-1, 0}, true, 4.712389f, 0.0f, 0.0f},
        {{0, -1}, false, 0.0f, 0.0f, 0.0f},
    };
    EXPECT_EQ(dirText(sticky->surfaceDir), "(-1,0)") << "counter-clockwise, moving down: the wall is on the left";
    for (const Case& c : cases) {
        SCOPED_TRACE(dirText(c.surface) + (c.cw ? " cw" : " ccw"));
        // The sense is set first, since the offset and the flip that stickTo applies depend on it.
        sticky->clockWise = c.cw;
        sticky->stickTo(c.surface);
        EXPECT_FLOAT_EQ(render->angle, c.angle);
        EXPECT_FLOAT_EQ(render->offsetX, c.ox);
        EXPECT_FLOAT_EQ(render->offsetY, c.oy);
        EXPECT_EQ(render->flipX, c.cw);
    }
}

TEST_F(StickyBoard, TheCrawlSurvivesSavingAndCopyingAndVoidKillsIt)
{
    paint(0, 0, 39, 4, "Wood");
    Entity* e = place("Crawler", 20, 5);
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < 9; ++i) step();
    Component_MovementSticky* sticky = stickyOf(e);
    Entity* back = reloaded("Crawler");
    ASSERT_NE(back, nullptr);
    Entity* copy = manager->createCopy(e);
    manager->flushPending();
    ASSERT_NE(copy, nullptr);
    copy->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Copied));
    for (Entity* twin : {back, copy}) {
        Component_MovementSticky* other = stickyOf(twin);
        EXPECT_EQ(other->state, sticky->state);
        EXPECT_EQ(other->clockWise, sticky->clockWise);
        EXPECT_EQ(other->surfaceDir, sticky->surfaceDir);
        EXPECT_EQ(other->lastPosInGrid, sticky->lastPosInGrid);
        EXPECT_EQ(other->dirX, sticky->dirX);
        EXPECT_FLOAT_EQ(other->speed, sticky->speed);
        EXPECT_EQ(other->invertCategories, sticky->invertCategories);
    }

    // The crawlers head left from x = 20, so column 10 lies on their way. The wait ends once at
    // most one is left.
    paint(10, 5, 10, 8, "Void"); // a wall of void ahead
    ASSERT_TRUE(stepUntil(200, [&] { return manager->getEntitiesByType(StringHash("Crawler")).size() < 2; }));
}
