// Laser beams traced through cells and entities, the interactors that turn, reflect, merge and
// split them, and the emitters.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BodyTestSupport.h"
#include "components/laser/Component_LaserEmitter.h"
#include "components/laser/LaserInteractors.h"
#include "elements/ElectroField.h"
#include "elements/SensorBehaviours.h"
#include "support/LogCapture.h"

namespace {

using bodytest::componentOf;

// Directions are indices from 0 to 7, going clockwise in steps of 45 degrees: 0 is Up, 2 Right, 4
// Down and 6 Left, with y growing upwards. The board measures 40 by 30 cells, so a beam that meets
// nothing ends at x = 40 on the right or y = 30 at the top.
class Lasers : public bodytest::BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        addTemplate(R"({"type": "Source", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "LaserBase"}]})");
        addTemplate(R"({"type": "Block", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
        // Ghost, Wisp and Bush have the same box as Block and differ from it by a category, which
        // is what lets a beam through them.
        addTemplate(R"({"type": "Ghost", "properties": {"categories": ["GHOST"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
        addTemplate(R"({"type": "Wisp", "properties": {"categories": ["ETHEREAL"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
        addTemplate(R"({"type": "Bush", "properties": {"categories": ["VEGETAL"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
        // AirBubble has no category and no component that Block lacks, so its type name alone
        // makes the difference.
        addTemplate(R"({"type": "AirBubble", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
        // Door lacks the SOLID category and counts as open; E.Door below has it and counts as
        // closed.
        addTemplate(R"({"type": "Door", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
        addTemplate(R"({"type": "E.Door", "properties": {"categories": ["SOLID"]},
            "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
        addTemplate(R"({"type": "TestElbow", "components": [{"type": "HitBox", "rect": [0, 0, 3, 3]},
            {"type": "Elbow"}]})");
        addTemplate(R"({"type": "TestAcuteElbow", "components": [{"type": "HitBox", "rect": [0, 0, 3, 3]},
            {"type": "Elbow", "acute": true}]})");
        addTemplate(R"({"type": "MirrorH", "components": [{"type": "HitBox", "rect": [0, 0, 5, 3]},
            {"type": "Mirror"}]})");
        // The upright mirror needs both the turned direction and the swapped box, 3 wide and 5
        // high.
        addTemplate(R"({"type": "MirrorV", "components": [{"type": "HitBox", "rect": [0, 0, 3, 5]},
            {"type": "Mirror", "dir": 2}]})");
        addTemplate(R"({"type": "RefractMirror", "components": [{"type": "HitBox", "rect": [0, 0, 5, 3]},
            {"type": "Mirror", "refract": true}]})");
        addTemplate(R"({"type": "TestLens", "components": [{"type": "HitBox", "rect": [0, 0, 5, 3]},
            {"type": "Lens"}]})");
        addTemplate(R"({"type": "TestMagnifier", "components": [{"type": "HitBox", "rect": [0, 0, 5, 3]},
            {"type": "Lens", "magnifier": true}]})");
        addTemplate(R"({"type": "TestWall", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
            {"type": "LaserWall"}]})");
        addTemplate(R"({"type": "LaserEmitter", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
            {"type": "LaserEmitter"}]})");
    }

    // A beam owner standing out of the way (its own entity never stops its beams).
    Component_LaserBase* source(float x = 38.0f, float y = 1.0f)
    {
        Entity* entity = place("Source", x, y);
        return entity != nullptr ? componentOf<Component_LaserBase>(*entity, "LaserBase") : nullptr;
    }
    // A root beam, on, from (x, y) in the direction.
    LaserRay* beam(Component_LaserBase* owner, float x, float y, int32_t dir, bool charged = false)
    {
        // The owner keeps the ray, and the pointer returned here is valid only until clearRays or
        // the owner's removal. ROOT_DEPTH is the depth of a beam that comes from no other; beams
        // passed on from it have less.
        LaserRay* ray = owner->addRay(x, y, dir, LaserRay::ROOT_DEPTH, nullptr);
        ray->on = true;
        if (charged) ray->setCharged(true);
        return ray;
    }
    void steps(int count)
    {
        for (int i = 0; i < count; ++i) step();
    }
    template <class C>
    static C* laserOf(Entity* entity)
    {
        // The interactors share one lookup name, so the cast picks the concrete kind and gives
        // null when the piece is of another.
        return dynamic_cast<C*>(entity->findComponent(StringHash("LaserInteractor")));
    }
    // The directions and starts of an interactor's own beams.
    static std::vector<std::pair<int32_t, std::pair<float, float>>> outgoing(const Component_LaserBase& laser)
    {
        std::vector<std::pair<int32_t, std::pair<float, float>>> out;
        for (const auto& ray : laser.getRays()) out.push_back({ray->dirIndex, {ray->start[0], ray->start[1]}});
        // Sorted by direction and then by start, so an expected list does not depend on the order
        // in which the piece made its beams.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Every pair of the interactor names one of its own beams.
    static void expectLinksValid(const Component_LaserInteractor& interactor)
    {
        for (const auto& link : interactor.getLinks()) {
            const auto& rays = interactor.getRays();
            // Compares addresses only and never reads through link.out, so the check itself works
            // even when a pair names a beam that has been deleted.
            EXPECT_TRUE(std::any_of(rays.begin(), rays.end(), [&](const auto& ray) { return ray.get() == link.out; }))
                << "a pair names a deleted beam";
        }
    }
};

// ---------------------------------------------------------------- the beam

TEST_F(Lasers, WhereABeamEndsInTheCells)
{
    struct Paint {
        int x, y;
        const char* element;
    };
    struct Case {
        const char* what;
        float sx, sy;
        int32_t dir;
        std::vector<Paint> cells;
        float ex, ey;
    };
    // The corner case runs from (5.5, 5.5) to (8, 8), where two stones touch only by their
    // corners: the cell beyond is empty, but the beam may not slip between them. In the last case
    // 9.5 cells remain to the top, so x ends at 5.5 + 9.5 = 15.
    const std::vector<Case> cases = {
        {"to the right over open cells: the outside's facing side", 5.5f, 10.5f, 2, {}, 40.0f, 10.5f},
        {"to the left over open cells: x = 0", 5.5f, 10.5f, 6, {}, 0.0f, 10.0f},
        {"to the left with column 0 blocking: x = 1", 5.5f, 10.5f, 6, {{0, 10, "Stone"}}, 1.0f, 10.5f},
        {"up onto stone: the centre line of its column", 5.5f, 2.5f, 0, {{5, 8, "Stone"}}, 5.5f, 8.0f},
        {"gas lets the beam through", 5.5f, 2.5f, 0, {{5, 8, "Gas"}, {5, 12, "Stone"}}, 5.5f, 12.0f},
        {"fire lets the beam through", 5.5f, 2.5f, 0, {{5, 8, "Fire"}, {5, 12, "Stone"}}, 5.5f, 12.0f},
        {"diagonal between cells touching at a corner", 5.5f, 5.5f, 1, {{8, 7, "Stone"}, {7, 8, "Stone"}}, 8.0f, 8.0f},
        {"diagonal over open cells to the top", 5.5f, 20.5f, 1, {}, 15.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The grid is shared by the cases; a stone left from one would stop the beam of the next.
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x) grid->removeParticleAt(x, y);
        for (const Paint& p : c.cells) paint(p.x, p.y, p.x, p.y, p.element);
        Component_LaserBase* owner = source();
        LaserRay* ray = beam(owner, c.sx, c.sy, c.dir);
        // Traced directly, without an update, so the result depends on nothing but the cells and
        // the beam's start and direction.
        owner->trace(*ray);
        EXPECT_FLOAT_EQ(ray->end[0], c.ex);
        EXPECT_FLOAT_EQ(ray->end[1], c.ey);
        owner->clearRays();
    }
}

TEST_F(Lasers, GhostsPlantsBubblesAndOpenDoorsLetTheBeamPassTheNearestOtherEntityStopsIt)
{
    for (const char* type : {"Ghost", "Wisp", "Bush", "AirBubble", "Door"}) {
        SCOPED_TRACE(type);
        Entity* passed = place(type, 20.0f, 10.0f);
        Component_LaserBase* owner = source();
        LaserRay* ray = beam(owner, 2.5f, 10.5f, 2);
        owner->trace(*ray);
        EXPECT_EQ(ray->hitEntity, nullptr);
        EXPECT_FLOAT_EQ(ray->end[0], 40.0f);
        // The removal takes effect with the step at the end of the loop, so the next type is
        // placed on a free spot.
        manager->removeEntity(passed);
        owner->clearRays();
        step();
    }
    place("E.Door", 20.0f, 10.0f);
    place("Block", 30.0f, 10.0f);
    // The nearest entity is placed last, after those at x = 20 and x = 30, so a search that kept
    // the first one found would fail.
    Entity* nearer = place("Block", 12.0f, 10.0f);
    Component_LaserBase* owner = source();
    LaserRay* ray = beam(owner, 2.5f, 10.5f, 2);
    owner->trace(*ray);
    EXPECT_EQ(ray->hitEntity, nearer) << "the nearest entity, wherever it was found";
    // The block covers x from 12 to 14 with its centre at (13, 11). Dropped onto the beam's line
    // at y = 10.5, that centre gives (13, 10.5); the beam does not end on the box's face.
    EXPECT_FLOAT_EQ(ray->end[0], 13.0f) << "the foot of its centre on the beam";
    EXPECT_FLOAT_EQ(ray->end[1], 10.5f);

    Component_LaserBase* behind = source();
    // Starts at x = 16.5, beyond the block at 12, and so meets the closed door, whose centre is at
    // x = 21.
    LaserRay* away = beam(behind, 16.5f, 10.5f, 2);
    behind->trace(*away);
    EXPECT_FLOAT_EQ(away->end[0], 21.0f) << "a closed door stops it; the block behind the start does not";
}

TEST_F(Lasers, OnlyAChargedBeamSwitchesALaserSensorAndNoneThroughAnEntity)
{
    paint(20, 10, 20, 10, "LaserSensor");
    auto* sensor = dynamic_cast<LaserSensorBaseBehaviour*>(grid->getParticle(20, 10)->getBehaviour());
    ASSERT_NE(sensor, nullptr);
    Component_LaserBase* owner = source();
    LaserRay* ray = beam(owner, 2.5f, 10.5f, 2);
    // An update of zero length still traces the beam and touches what it hits, so these checks do
    // not depend on time.
    owner->update(0.0f);
    EXPECT_EQ(ray->hitParticle, grid->getParticle(20, 10));
    EXPECT_FALSE(sensor->isHit()) << "an uncharged beam";
    ray->setCharged(true);
    owner->update(0.0f);
    EXPECT_TRUE(sensor->isHit());
    // The sensor stays hit from the check before. It is switched off by hand so that the next
    // check shows whether the blocked beam reaches it.
    sensor->switchOff();
    Entity* block = place("Block", 14.0f, 10.0f);
    owner->update(0.0f);
    EXPECT_FALSE(sensor->isHit()) << "the beam ends on the block";
    manager->removeEntity(block);
    step();

    paint(20, 20, 20, 20, "Detector");
    auto* detector = dynamic_cast<LaserSensorBaseBehaviour*>(grid->getParticle(20, 20)->getBehaviour());
    ASSERT_NE(detector, nullptr);
    // A detector works the other way round: a beam switches it off, and needs no charge for it. It
    // has to be on first, or there would be nothing to see.
    detector->switchOn();
    LaserRay* dark = beam(owner, 2.5f, 20.5f, 2);
    owner->update(0.0f);
    EXPECT_EQ(dark->charged, 0);
    EXPECT_FALSE(detector->isHit()) << "any beam switches a detector off";
}

// ---------------------------------------------------------------- interactors

TEST_F(Lasers, AnElbowSendsABeamOutOfItsOtherPortAndATurnRebuildsTheChain)
{
    // The 3 by 3 box at (20, 10) has its centre at (21.5, 11.5), the point where the beams sent
    // out below begin.
    Entity* piece = place("TestElbow", 20.0f, 10.0f);
    auto* elbow = laserOf<Component_LaserElbow>(piece);
    ASSERT_NE(elbow, nullptr);
    Component_LaserBase* owner = source();
    // Down into the upper port: out DownRight from the centre.
    beam(owner, 21.5f, 25.5f, 4);
    steps(2);
    using Out = std::vector<std::pair<int32_t, std::pair<float, float>>>;
    EXPECT_EQ(outgoing(*elbow), (Out{{3, {21.5f, 11.5f}}}));
    EXPECT_EQ(elbow->getRays()[0]->drawable.caps.at(elbow->getRays()[0]->startPoint()), 0.2f);

    // A turn: the beam no longer enters a port; eight turns bring it back.
    piece->dispatch(EntityEvent(entity_events::Tap));
    steps(2);
    EXPECT_TRUE(elbow->getRays().empty());
    for (int i = 0; i < 7; ++i) piece->dispatch(EntityEvent(entity_events::Tap));
    steps(2);
    EXPECT_EQ(outgoing(*elbow), (Out{{3, {21.5f, 11.5f}}}));
    // The outgoing beam lives only as long as the one that feeds it, so clearing the owner's rays
    // must empty the elbow after the next updates.
    owner->clearRays();
    steps(2);
    EXPECT_TRUE(elbow->getRays().empty()) << "the beam's feeder left";

    // UpLeft into the lower port: out Up.
    beam(owner, 26.5f, 6.5f, 7);
    steps(2);
    EXPECT_EQ(outgoing(*elbow), (Out{{0, {21.5f, 11.5f}}}));
    owner->clearRays();

    // From any other direction the beam ends where it enters the box, with its cap.
    LaserRay* across = beam(owner, 2.5f, 11.5f, 2);
    // The beam lies level with the centre but enters no port, so it stops at x = 20, the left side
    // of the box, and no beam comes out.
    steps(3);
    EXPECT_FLOAT_EQ(across->end[0], 20.0f);
    EXPECT_TRUE(across->drawable.hasCap(across->endPoint()));
    EXPECT_TRUE(elbow->getRays().empty());
    owner->clearRays();

    Entity* acutePiece = place("TestAcuteElbow", 5.0f, 20.0f);
    auto* acute = laserOf<Component_LaserElbow>(acutePiece);
    ASSERT_NE(acute, nullptr);
    beam(owner, 6.5f, 28.5f, 4);
    steps(2);
    EXPECT_EQ(outgoing(*acute), (Out{{1, {6.5f, 21.5f}}})) << "the acute elbow's second port is UpRight";
}

TEST_F(Lasers, AMirrorReflectsDiagonalBeamsRefractsOnRequestAndIgnoresItsAxesAndTips)
{
    // The horizontal mirror's centre is (22.5, 11.5). A start at (14.5, 3.5) reaches it after 8
    // cells diagonally, whereas one two cells further left arrives at (20.5, 11.5), near the tip,
    // and is not reflected.
    struct Case {
        const char* what;
        const char* mirror;
        float sx, sy;
        int32_t dir;
        std::vector<std::pair<int32_t, std::pair<float, float>>> out;
    };
    const std::vector<Case> cases = {
        {"UpRight onto a horizontal mirror: DownRight", "MirrorH", 14.5f, 3.5f, 1, {{3, {22.5f, 11.5f}}}},
        {"DownLeft from above: UpLeft", "MirrorH", 30.5f, 19.5f, 5, {{7, {22.5f, 11.5f}}}},
        {"a vertical beam ends on it", "MirrorH", 22.5f, 2.5f, 0, {}},
        {"a beam onto its tip is not reflected", "MirrorH", 12.5f, 3.5f, 1, {}},
        {"refracting: reflected and straight on",
         "RefractMirror",
         14.5f,
         3.5f,
         1,
         {{1, {22.5f, 11.5f}}, {3, {22.5f, 11.5f}}}},
        {"UpRight onto a vertical mirror: UpLeft", "MirrorV", 16.5f, 7.5f, 1, {{7, {21.5f, 12.5f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity* piece = place(c.mirror, 20.0f, 10.0f);
        auto* mirror = laserOf<Component_LaserMirror>(piece);
        ASSERT_NE(mirror, nullptr);
        Component_LaserBase* owner = source();
        LaserRay* ray = beam(owner, c.sx, c.sy, c.dir);
        steps(2);
        EXPECT_EQ(outgoing(*mirror), c.out);
        // Holds for the cases without an outgoing beam too: the mirror stops such a beam and is
        // recorded as its interactor, but sends nothing on.
        EXPECT_EQ(ray->interactor, mirror);
        owner->clearRays();
        manager->removeEntity(piece);
        step();
    }
}

TEST_F(Lasers, AWallStopsTheBeamWhereItEntersWithALargeCap)
{
    Entity* wall = place("TestWall", 20.0f, 8.0f);
    Component_LaserBase* owner = source();
    LaserRay* ray = beam(owner, 2.5f, 10.5f, 2);
    steps(2);
    EXPECT_EQ(ray->hitEntity, wall);
    // Unlike a plain block, which stops a beam level with its centre, the wall stops it at its
    // face, x = 20.
    EXPECT_FLOAT_EQ(ray->end[0], 20.0f);
    ASSERT_TRUE(ray->drawable.hasCap(ray->endPoint()));
    EXPECT_FLOAT_EQ(ray->drawable.caps.at(ray->endPoint()), 0.66f);
}

// Rays travelling Up that end on a lens at the given positions of its segment.
class LensRays : public Lasers {
protected:
    std::vector<float> sendAt(const char* type, const std::vector<float>& positions)
    {
        piece = place(type, 20.0f, 10.0f);
        lens = laserOf<Component_LaserLens>(piece);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return one.
        EXPECT_NE(lens, nullptr);
        owner = source();
        for (float p : positions) {
            LaserRay* ray = beam(owner, lens->segment.pointX(p), 2.5f, 0);
            // End and interactor are set by hand instead of by a trace, so the beam meets the lens
            // exactly at position p. The lens is then told of the beams one after another, in the
            // order given.
            ray->setEnd(lens->segment.pointX(p), lens->segment.pointY(p));
            ray->interactor = lens;
            lens->startInteraction(ray);
            sent.push_back(ray);
        }
        return positionsOut();
    }
    std::vector<float> positionsOut() const
    {
        std::vector<float> out;
        for (const auto& ray : lens->getRays()) out.push_back(lens->segment.positionOf(ray->start[0], ray->start[1]));
        std::sort(out.begin(), out.end());
        return out;
    }
    // The lens leaves the board with the beams sent into it.
    void clear()
    {
        // The incoming beams go first, while the lens still stands, to show that the lens drops
        // what it made from them at once, without waiting for an update.
        owner->clearRays();
        sent.clear();
        EXPECT_TRUE(lens->getRays().empty()) << "no beam left without its feeders";
        manager->removeEntity(piece);
        step();
    }
    Entity* piece = nullptr;
    Component_LaserLens* lens = nullptr;
    Component_LaserBase* owner = nullptr;
    std::vector<LaserRay*> sent;
};

TEST_F(LensRays, APlainLensMergesAdjacentBeamsTowardsItsMiddle)
{
    // Position 2 is the middle. Beams at 1 and 2 join at 2, a pair between the middle and an end
    // joins at the inner one (0 and 1 at 1, 3 and 4 at 3), and three neighbours still make a
    // single beam. A beam without a neighbour is not passed on.
    const std::vector<std::pair<std::vector<float>, std::vector<float>>> cases = {
        {{1.0f, 2.0f}, {2.0f}}, {{1.0f, 2.0f, 3.0f}, {2.0f}}, {{0.0f, 1.0f}, {1.0f}}, {{3.0f, 4.0f}, {3.0f}},
        {{2.0f}, {}},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(in));
        EXPECT_EQ(sendAt("TestLens", in), out);
        clear();
    }
}

TEST_F(LensRays, WhenOneOfTwoMergedBeamsLeavesTheOtherIsStopped)
{
    ASSERT_EQ(sendAt("TestLens", {1.0f, 2.0f}), (std::vector<float>{2.0f}));
    // The beam left over is then a single one, and a plain lens passes none of those on, so the
    // merged beam has to go and not live on with one feeder.
    sent[0]->leaveInteractor();
    EXPECT_TRUE(positionsOut().empty());
}

TEST_F(LensRays, AMagnifierSplitsABeamIntoItsNeighbours)
{
    // Outgoing beams start at whole positions. 2.3 spreads to 2 and its neighbours 1 and 3, while
    // 2.5 lies halfway and gives only 2 and 3. Near the ends there are fewer: 0.5 gives 1 alone,
    // and 4.0 gives 3 and 4 with nothing beyond.
    const std::vector<std::pair<float, std::vector<float>>> cases = {
        {2.3f, {1.0f, 2.0f, 3.0f}},
        {2.5f, {2.0f, 3.0f}},
        {0.5f, {1.0f}},
        {4.0f, {3.0f, 4.0f}},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(sendAt("TestMagnifier", {in}), out);
        owner->clearRays();
        sent.clear();
        step();
        EXPECT_TRUE(lens->getRays().empty());
        manager->removeEntity(piece);
        step();
    }
}

// ---------------------------------------------------------------- chains and loops

class MirrorLoop : public Lasers {
protected:
    // Four mirrors around a diamond: a beam entering the bottom one DownRight goes round.
    void build()
    {
        const char* types[4] = {"MirrorH", "MirrorV", "MirrorH", "MirrorV"};
        // The centres come out at (22.5, 11.5), (28.5, 17.5), (22.5, 23.5) and (16.5, 17.5), so
        // each leg runs 6 cells across and 6 up or down. Moving one mirror breaks the loop.
        const float at[4][2] = {{20.0f, 10.0f}, {27.0f, 15.0f}, {20.0f, 22.0f}, {15.0f, 15.0f}};
        for (int i = 0; i < 4; ++i) {
            Entity* piece = place(types[i], at[i][0], at[i][1]);
            mirrors[i] = laserOf<Component_LaserMirror>(piece);
            ASSERT_NE(mirrors[i], nullptr);
        }
    }
    size_t beamCount() const
    {
        size_t count = 0;
        for (const Component_LaserMirror* mirror : mirrors) count += mirror->getRays().size();
        return count;
    }
    Component_LaserMirror* mirrors[4] = {};
};

TEST_F(MirrorLoop, ALoopClosesOnItselfAndGoesWhenItsEmitterGoes)
{
    build();
    Entity* emitter = place("Source", 38.0f, 28.0f);
    auto* owner = componentOf<Component_LaserBase>(*emitter, "LaserBase");
    // Starts on the line of the last leg, 4 cells diagonally from the bottom mirror, so the beam
    // that comes round arrives there with the same direction as this one.
    beam(owner, 18.5f, 15.5f, 3, true);
    steps(20);
    EXPECT_EQ(beamCount(), 4u) << "one beam per leg; the last leg feeds the first beam again";
    // A second run shows that the count is steady: a beam that returns must join the existing one
    // and not start another round.
    steps(20);
    EXPECT_EQ(beamCount(), 4u);
    for (const Component_LaserMirror* mirror : mirrors) {
        ASSERT_EQ(mirror->getRays().size(), 1u);
        EXPECT_EQ(mirror->getRays()[0]->charged, 1) << "the loop carries the emitter's charge";
        EXPECT_LT(mirror->getRays()[0]->depth, LaserRay::ROOT_DEPTH);
    }

    // Each beam of the loop is fed by the one before it, so without the emitter they could keep
    // each other alive for ever. They have to go all the same.
    manager->removeEntity(emitter);
    steps(20);
    EXPECT_EQ(beamCount(), 0u) << "the loop is torn down over the following updates";
    for (const Component_LaserMirror* mirror : mirrors) expectLinksValid(*mirror);
}

TEST_F(MirrorLoop, ABeamOfDepthZeroIsNotPassedOn)
{
    build();
    Component_LaserBase* owner = source(38.0f, 28.0f);
    // Added directly because beam() starts at ROOT_DEPTH. Depth drops by one at each piece: 1
    // becomes 0 at the first mirror, and a beam of depth 0 is not passed on, which is what brings
    // long chains to an end.
    LaserRay* ray = owner->addRay(18.5f, 15.5f, 3, 1, nullptr);
    ray->on = true;
    steps(10);
    EXPECT_EQ(mirrors[0]->getRays().size(), 1u);
    EXPECT_EQ(mirrors[0]->getRays()[0]->depth, 0);
    EXPECT_TRUE(mirrors[1]->getRays().empty()) << "one generation only";
}

TEST_F(Lasers, AMirrorFedByTwoEmittersKeepsNoPairOfARemovedOne)
{
    Entity* piece = place("RefractMirror", 20.0f, 10.0f);
    auto* mirror = laserOf<Component_LaserMirror>(piece);
    ASSERT_NE(mirror, nullptr);
    Entity* first = place("Source", 38.0f, 1.0f);
    Entity* second = place("Source", 38.0f, 28.0f);
    // Both meet the mirror at (22.5, 11.5): each reflected beam is the other's straight one.
    beam(componentOf<Component_LaserBase>(*first, "LaserBase"), 14.5f, 3.5f, 1);
    LaserRay* kept = beam(componentOf<Component_LaserBase>(*second, "LaserBase"), 14.5f, 19.5f, 3);
    steps(4);
    EXPECT_EQ(mirror->getRays().size(), 2u) << "two beams, each fed by both";
    // Two incoming beams times two outgoing ones make four pairs, although only two beams exist.
    EXPECT_EQ(mirror->getLinks().size(), 4u);

    manager->removeEntity(first);
    steps(4);
    expectLinksValid(*mirror);
    // Both outgoing beams can still be fed by the second emitter, but no pair may name the deleted
    // beam of the first.
    for (const auto& link : mirror->getLinks()) EXPECT_EQ(link.in, kept);
}

// ---------------------------------------------------------------- emitters

TEST_F(Lasers, AnEmitterStartsItsBeamOffItsCentreAndTurnsByTaps)
{
    // The 4 by 4 box at (10, 10) has its centre at (12, 12), from which the start points below are
    // measured.
    Entity* entity = place("LaserEmitter", 10.0f, 10.0f);
    auto* emitter = componentOf<Component_LaserEmitter>(*entity, "LaserEmitter");
    ASSERT_NE(emitter, nullptr);
    step();
    LaserRay* ray = emitter->getBeam();
    ASSERT_NE(ray, nullptr);
    EXPECT_FLOAT_EQ(ray->start[0], 12.0f);
    EXPECT_FLOAT_EQ(ray->start[1], 14.0f) << "two cells above the centre";
    EXPECT_EQ(ray->depth, LaserRay::ROOT_DEPTH);

    // The tap turns the existing ray in place; the pointer fetched before stays in use for the
    // rest of the test.
    entity->dispatch(EntityEvent(entity_events::Tap));
    EXPECT_EQ(ray->dirIndex, 1);
    // The start stays two cells from the centre: on a diagonal that is 2 / sqrt(2) = 1.41421 along
    // each axis. The drawn width grows by sqrt(2) at the same time, from 5 to about 7.07.
    EXPECT_NEAR(ray->start[0], 12.0f + 1.41421f, 1e-4);
    EXPECT_NEAR(ray->start[1], 12.0f + 1.41421f, 1e-4);
    EXPECT_FLOAT_EQ(ray->drawable.width, 5.0f * std::sqrt(2.0f));
    for (int i = 0; i < 7; ++i) entity->dispatch(EntityEvent(entity_events::Tap));
    EXPECT_EQ(ray->dirIndex, 0) << "eight taps go round";
    EXPECT_FLOAT_EQ(ray->drawable.width, 5.0f);
}

TEST_F(Lasers, TheBoardHasAnActiveEmitterOnlyWhileTheFirstIsCharged)
{
    EXPECT_FALSE(Component_LaserEmitter::hasActiveLaserEmitter(*board)) << "no emitter";
    EXPECT_FALSE(Component_LaserEmitter::areLasersCharged(*manager));
    place("LaserEmitter", 10.0f, 10.0f);
    place("LaserEmitter", 20.0f, 10.0f);
    // Emitters on the board are not enough; they start uncharged, and the answer follows the
    // charge.
    EXPECT_FALSE(Component_LaserEmitter::hasActiveLaserEmitter(*board));
    Component_LaserEmitter::setLasersCharged(*manager, true);
    EXPECT_TRUE(Component_LaserEmitter::hasActiveLaserEmitter(*board));
    Component_LaserEmitter::setLasersCharged(*manager, false);
    EXPECT_FALSE(Component_LaserEmitter::hasActiveLaserEmitter(*board));
}

TEST_F(Lasers, AnElectricLaserShinesWhilePoweredAndTwelveUpdatesAfter)
{
    addTemplate(R"({"type": "TestELaser", "components": [{"type": "HitBox", "rect": [0, 0, 5, 5]},
        {"type": "E.Laser"}]})");
    // The stone takes one of the cells that the laser would otherwise wall in, to show that it is
    // neither replaced now nor removed along with the walls later.
    paint(11, 12, 11, 12, "Stone");
    paint(12, 15, 12, 15, "Metal");
    Entity* entity = place("TestELaser", 10.0f, 10.0f);
    auto* laser = componentOf<Component_ELaser>(*entity, "E.Laser");
    ASSERT_NE(laser, nullptr);
    step();
    EXPECT_EQ(grid->getParticle(12, 12)->getType(), StringHash("Invisible")) << "its centre cells are walled";
    EXPECT_EQ(grid->getParticle(12, 13)->getType(), StringHash("Invisible"));
    EXPECT_EQ(grid->getParticle(11, 12)->getType(), StringHash("Stone")) << "an occupied cell stays as it was";
    EXPECT_FALSE(laser->getBeam()->on);
    EXPECT_EQ(laser->getBeam()->charged, 1) << "always charged";

    ElectroField* field = board->getElectroField();
    field->setCell(12, 15, 1);
    // Makes sure of the setup: the powered metal at (12, 15) borders on (12, 14). Without this a
    // dark laser could be put down to the wrong cause.
    ASSERT_TRUE(field->isPoweredAdjacent(12, 14, true));
    step();
    EXPECT_TRUE(laser->getBeam()->on) << "lit in the update that sees the power";
    field->setCell(12, 15, 4);
    int lit = 0;
    // The step that turns the beam off is counted too, so 13 means twelve updates still lit and
    // dark in the thirteenth. The limit of 20 ends the loop if the beam never goes out.
    for (int i = 0; i < 20 && laser->getBeam()->on; ++i, ++lit) step();
    EXPECT_EQ(lit, 13) << "off in the 13th update after the power left";

    manager->removeEntity(entity);
    step();
    EXPECT_EQ(grid->getParticle(12, 12), nullptr) << "its walls go with it";
    EXPECT_EQ(grid->getParticle(11, 12)->getType(), StringHash("Stone"));
}

TEST_F(Lasers, ADirectionOutsideTheTableReadsAsZeroWithALogLine)
{
    // Valid directions run from 0 to 7, so 9 lies above the range and -3 below it. Both must read
    // as 0 and not be used as an index.
    addTemplate(R"({"type": "BadMirror", "components": [{"type": "HitBox", "rect": [0, 0, 5, 3]},
        {"type": "Mirror", "dir": 9}]})");
    addTemplate(R"({"type": "BadEmitter", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
        {"type": "LaserEmitter", "dir": -3}]})");
    // Set up before the entities are placed, because the two log lines are written while their
    // components are read from the templates.
    testsupport::LogCapture log;
    Entity* mirror = place("BadMirror", 20.0f, 10.0f);
    Entity* emitter = place("BadEmitter", 5.0f, 5.0f);
    EXPECT_EQ(laserOf<Component_LaserMirror>(mirror)->dir, 0);
    EXPECT_EQ(componentOf<Component_LaserEmitter>(*emitter, "LaserEmitter")->getBeam()->dirIndex, 0);
    EXPECT_TRUE(log.contains("Laser piece: direction 9"));
    EXPECT_TRUE(log.contains("LaserEmitter: direction -3"));
}

} // namespace
