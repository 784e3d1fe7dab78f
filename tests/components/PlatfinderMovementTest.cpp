/*
 * Walkers are sent across small painted worlds to check how trips are planned, carried out,
 * replanned and ended. A test paints the cells first, then places the entities, builds the graph
 * and lets everything settle, because planning works on the finished graph. goTo plans at once, so
 * the path and the first movement can be checked before time passes; ticks then carry the walker
 * along. A TripLog attached to the movement collects the finished, stopped and waiting reports
 * that the loops and checks read.
 */
#include <cmath>
#include <memory>

#include "PlatfinderTestSupport.h"
#include "PlatfinderWalkerSupport.h"
#include "components/body/Component_Physics.h"

using namespace walkertest;

// The world must be painted before setUpTrip is called, since that call builds the graph. The
// pointers below stay null until then, and the fixture deletes none of the entities; only the log
// is owned here.
class PlatfinderMovement : public WalkerWorld {
protected:
    // Floor rows 0-2 over the whole width.
    void floor() { paint(0, 0, 63, 2, "Wood"); }
    // The floor, and a block of rows 3-10 over columns 0-20: a ledge whose ground row is 10,
    // 8 rows above the floor's, with a wall on its right side.
    void ledge()
    {
        floor();
        paint(0, 3, 20, 10, "Wood");
    }
    // A walker and a target placed and settled, and the graph built.
    void setUpTrip(float wx, float wy, float tx, float ty, const char* walkerType = "PfWalker")
    {
        // The heights are the row a body stands in, one above the ground row: 3 on the floor,
        // whose ground row is 2, and 11 on the ledge, whose ground row is 10.
        walker = place(walkerType, wx, wy);
        goal = place("PfGoal", tx, ty);
        ASSERT_TRUE(walker != nullptr && goal != nullptr);
        buildGraph();
        settle();
        movement = movementOf(walker);
        ASSERT_NE(movement, nullptr);
        // The log needs the movement, so it can only be made here, and it has to exist before the
        // first goTo for it to record the whole trip.
        log = std::make_unique<TripLog>(movement);
    }
    // Only the horizontal distance counts, against the same 2 that the tests pass to goTo as
    // reach. Tests in which the walker changes height check its y separately.
    bool closeToGoal() const { return std::fabs(goal->getCenterX() - walker->getCenterX()) < 2.0f; }

    Entity* walker = nullptr;
    Entity* goal = nullptr;
    Component_PlatfinderMovement* movement = nullptr;
    std::unique_ptr<TripLog> log;
};

TEST_F(PlatfinderMovement, ATargetOnTheSamePlatformIsReachedByWalkingAloneAndTheTripEndsWithinReach)
{
    floor();
    setUpTrip(5.0f, 3.0f, 30.0f, 3.0f);
    ASSERT_EQ(movement->goTo(goal, 2.0f), Component_PlatfinderMovement::FOUND);
    // The path holds only edges between platforms. Start and goal share one here, so it is empty,
    // and the walk itself is left to ReachTarget.
    EXPECT_TRUE(movement->getPath().empty());
    ASSERT_STREQ(movement->runningMovementName(), "ReachTarget");
    EXPECT_TRUE(movement->isEnabled());
    ASSERT_TRUE(tickUntil([&] { return !log->finished.empty(); }));
    EXPECT_EQ(log->finished, std::vector<int>{Component_PlatfinderMovement::TO_TARGET});
    EXPECT_TRUE(closeToGoal()) << walker->getCenterX() << " vs " << goal->getCenterX();
    // Together with closeToGoal this pins the final distance between 1 and 2. A walker that went
    // on to the goal's centre would end near 0 and fail.
    EXPECT_GT(std::fabs(goal->getCenterX() - walker->getCenterX()), 1.0f) << "it stops as soon as it is in reach";
    EXPECT_FALSE(movement->isEnabled());
    // A finished trip lets go of its target, so another trip needs a new goTo.
    EXPECT_EQ(movement->getTarget(), nullptr);
    EXPECT_TRUE(movement->isFinished());
}

TEST_F(PlatfinderMovement, AWalkerFallsOffTheLedgeToATargetBelowThroughItsMovementsInOrder)
{
    ledge();
    setUpTrip(5.0f, 11.0f, 45.0f, 3.0f);
    ASSERT_EQ(movement->goTo(goal, 2.0f), Component_PlatfinderMovement::FOUND);
    EXPECT_EQ(kindsOf(movement->getPath()), std::vector<std::string>{"Fall"});
    std::vector<std::string> seen;
    // The running movement is sampled at each check and noted only when it changes. The comparison
    // is by text, because seen holds strings, and a null name is skipped.
    ASSERT_TRUE(tickUntil([&] {
        const char* now = movement->runningMovementName();
        if (now != nullptr && (seen.empty() || seen.back() != now)) seen.push_back(now);
        return !log->finished.empty();
    }));
    // The single Fall edge is carried out as two movements, the walk over the edge and the drop.
    // ReachTarget then covers the rest of the way on the floor.
    EXPECT_EQ(seen, (std::vector<std::string>{"WalkPastPlatEdge", "FallToPlat", "ReachTarget"}));
    EXPECT_NEAR(walker->y, 3.0f, 0.25f);
    EXPECT_TRUE(closeToGoal());
}

// The ledge is 8 rows above the floor: a fall of exactly fallHeight is taken, one row more is
// not; a climb of exactly climbHeight is taken, and without climbHeight only a step the body
// walks up is.
TEST_F(PlatfinderMovement, FallsAndClimbsAreTakenUpToTheWalkersLimits)
{
    ledge();
    setUpTrip(5.0f, 11.0f, 45.0f, 3.0f);
    Entity* below = goal;
    Entity* above = place("PfGoal", 10.0f, 11.0f);
    Entity* climber = place("PfWalker", 40.0f, 3.0f);
    // These two were placed after setUpTrip had settled the world, so they need a settling of
    // their own before platforms are looked up under them.
    settle();
    Component_PlatfinderMovement* up = movementOf(climber);
    struct Case {
        // The height to cross is 10 - 2 = 8 rows, so 8 passes and 7 fails. A limit of -1 lets the
        // 8 rows through as well, so it does not act like a limit of 0.
        int32_t fallHeight, climbHeight;
        int down, upward;
    } cases[] = {
        {8, 8, Component_PlatfinderMovement::FOUND, Component_PlatfinderMovement::FOUND},
        {7, 7, Component_PlatfinderMovement::NO_PATH, Component_PlatfinderMovement::NO_PATH},
        {-1, 0, Component_PlatfinderMovement::FOUND, Component_PlatfinderMovement::NO_PATH},
        {35, -1, Component_PlatfinderMovement::FOUND, Component_PlatfinderMovement::FOUND},
    };
    for (const Case& c : cases) {
        movement->capabilities.fallHeight = c.fallHeight;
        up->capabilities.climbHeight = c.climbHeight;
        std::vector<const PlatformEdge*> path;
        // findPath only plans and the loop never ticks, so the four cases start from the same
        // positions.
        EXPECT_EQ(movement->findPath(below, path), c.down) << "fall limit " << c.fallHeight;
        EXPECT_EQ(up->findPath(above, path), c.upward) << "climb limit " << c.climbHeight;
        if (c.upward == Component_PlatfinderMovement::FOUND) {
            // The vector was already handed to the search for the way down. Finding Climb alone
            // shows that the second search replaces the earlier content instead of adding to it.
            EXPECT_EQ(kindsOf(path), std::vector<std::string>{"Climb"});
        }
    }
}

TEST_F(PlatfinderMovement, AOneCellStepIsWalkedUpAsASlopeWithoutClimbing)
{
    floor();
    // This raises the ground from row 2 to row 3 from column 32 on, so the goal beyond it stands
    // at y 4.
    paint(32, 3, 63, 3, "Wood");
    setUpTrip(5.0f, 3.0f, 50.0f, 4.0f);
    ASSERT_EQ(movement->capabilities.climbHeight, 0);
    ASSERT_EQ(movement->capabilities.slopeClimbHeight, 1) << "taken from the body at BoardReady";
    ASSERT_EQ(movement->goTo(goal, 2.0f), Component_PlatfinderMovement::FOUND);
    // The edge is of the same kind as for a high wall. The height decides how it is carried out:
    // one row is within slopeClimbHeight, so ClimbSlope runs even though climbHeight is 0.
    ASSERT_EQ(kindsOf(movement->getPath()), std::vector<std::string>{"Climb"});
    EXPECT_STREQ(movement->runningMovementName(), "ClimbSlope");
    ASSERT_TRUE(tickUntil([&] { return !log->finished.empty(); }));
    EXPECT_NEAR(walker->y, 4.0f, 0.25f);
    EXPECT_TRUE(closeToGoal());
}

TEST_F(PlatfinderMovement, AHighClimbIsAWalkToTheWallAndAClimbOfOneCellPerClimbTime)
{
    ledge();
    setUpTrip(40.0f, 3.0f, 8.0f, 11.0f);
    // The limit has to be set before goTo, which plans with it. 8 is exactly the height of the
    // ledge.
    movement->capabilities.climbHeight = 8;
    movement->climbTime = 0.1f;
    ASSERT_EQ(movement->goTo(goal, 2.0f), Component_PlatfinderMovement::FOUND);
    ASSERT_EQ(kindsOf(movement->getPath()), std::vector<std::string>{"Climb"});
    EXPECT_STREQ(movement->runningMovementName(), "WalkTilWall");
    // The std::string on the right makes this a comparison of text, not of pointers.
    ASSERT_TRUE(tickUntil([&] { return movement->runningMovementName() == std::string("ClimbWall"); }));
    // The block ends at column 20, so column 21 is the first one free beside it.
    EXPECT_NEAR(walker->x, 21.0f, 0.3f) << "against the wall";
    const float startY = walker->y;
    // One cell per 0.1 s: after half a second it is four or five cells up.
    run(0.5f);
    EXPECT_GE(walker->y - startY, 4.0f);
    EXPECT_LE(walker->y - startY, 5.0f);
    EXPECT_FALSE(physicsOf(walker)->gravityEnabled) << "it hangs on the wall";
    ASSERT_TRUE(tickUntil([&] { return !log->finished.empty(); }));
    EXPECT_NEAR(walker->y, 11.0f, 0.25f) << "on the ledge";
    // Gravity was off during the climb and has to be back on at the end, or the walker would no
    // longer fall from anything.
    EXPECT_TRUE(physicsOf(walker)->gravityEnabled);
    EXPECT_TRUE(closeToGoal());
}

TEST_F(PlatfinderMovement, ATargetThatMovesToAnotherPlatformMakesTheWalkerPlanAgainInTheNextUpdate)
{
    ledge();
    setUpTrip(40.0f, 3.0f, 55.0f, 3.0f);
    movement->capabilities.climbHeight = 8;
    ASSERT_EQ(movement->goTo(goal, 2.0f), Component_PlatfinderMovement::FOUND);
    EXPECT_TRUE(movement->getPath().empty());
    // Read after goTo, so the plan made by goTo itself is not counted as a replan.
    const uint32_t plans = movement->getPlanCount();
    goal->setPosition(8.0f, 11.0f); // jumped onto the ledge
    tick();
    EXPECT_EQ(movement->getPlanCount(), plans + 1);
    EXPECT_EQ(kindsOf(movement->getPath()), std::vector<std::string>{"Climb"});
    // A second tick shows that the replan happens once for the move, not again in each update
    // while the target stays on the ledge.
    tick();
    EXPECT_EQ(movement->getPlanCount(), plans + 1) << "the new trip ends where the target is";
}

TEST_F(PlatfinderMovement, ANewGraphReplansAtOnceAndAnEventForAnOlderGraphIsIgnored)
{
    ledge();
    setUpTrip(5.0f, 11.0f, 45.0f, 3.0f);
    ASSERT_EQ(movement->goTo(goal, 2.0f), Component_PlatfinderMovement::FOUND);
    const PlatfinderGraph* planned = cartographer()->getGraph();
    const uint32_t plans = movement->getPlanCount();

    // The event of a graph that is not the published one changes nothing.
    PlatfinderGraph stranger;
    // The event is queued and delivered by endTick, so stranger has to live until then, as the
    // event carries its address.
    qz::tools::GlobalNotifier::getInstance().postEvent("pf_graph_update", &stranger);
    endTick();
    EXPECT_EQ(movement->getPlanCount(), plans);

    cartographer()->buildNow();
    // The earlier graph's address is only compared here. It must not be dereferenced once a new
    // graph has been built.
    EXPECT_NE(cartographer()->getGraph(), planned);
    endTick();
    EXPECT_EQ(movement->getPlanCount(), plans + 1);
    ASSERT_EQ(kindsOf(movement->getPath()), std::vector<std::string>{"Fall"});
    // ownsNode goes by address, so an edge kept from the replaced graph would fail here even if
    // its columns and row were the same.
    EXPECT_TRUE(platfindertest::ownsNode(*cartographer()->getGraph(), movement->getPath().front()->from));
    ASSERT_TRUE(tickUntil([&] { return !log->finished.empty(); }));
    EXPECT_TRUE(closeToGoal());
}

TEST_F(PlatfinderMovement, TowardAnUnreachableTargetItWalksToTheNearestPointAndStopsClampedOnThatPlatform)
{
    ledge();
    // A pillar the walker cannot climb, its top a platform of its own far to the right.
    paint(50, 3, 58, 16, "Wood");
    setUpTrip(30.0f, 3.0f, 53.0f, 17.0f);
    // FOUND only says that there is a trip to make. That it leads to the nearest point and not to
    // the target shows in the result code.
    ASSERT_EQ(movement->goToOrNearest(goal, 2.0f), Component_PlatfinderMovement::FOUND);
    EXPECT_EQ(movement->getModeFlags(), 3);
    EXPECT_EQ(movement->getResultCode(), Component_PlatfinderMovement::TO_NEAREST);
    const PlatformNode* end = movement->getEndPlatform();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->y, 2) << "the floor between the ledge and the pillar";
    ASSERT_TRUE(tickUntil([&] { return !log->finished.empty(); }));
    EXPECT_EQ(log->finished, std::vector<int>{Component_PlatfinderMovement::TO_NEAREST});
    // The goal's centre lies beyond the floor's right end: the walk stops past the clamp.
    const float hi = float(end->x1) - 1.0f - 1.0f;
    // The pillar starts at column 50. For a floor platform ending at column 49, hi is 49 - 1 - 1 =
    // 47, and the walker has to stop between 47 and 48.5.
    EXPECT_GT(walker->getCenterX(), hi);
    EXPECT_LT(walker->getCenterX(), hi + 1.5f);
}

TEST_F(PlatfinderMovement, AWalkerWaitsForATargetWithoutPlatformAndGivesUpAfterThreeSeconds)
{
    floor();
    // A tunnel too low for the walkers' body under a roof: nothing under it is a platform.
    paint(44, 8, 63, 14, "Wood");
    setUpTrip(5.0f, 3.0f, 30.0f, 3.0f);
    ASSERT_EQ(movement->goTo(goal, 2.0f), Component_PlatfinderMovement::FOUND);
    // The roof leaves only rows 3 to 7 free, too low for a platform. The trip was planned while
    // the goal still stood in the open at column 30.
    goal->setPosition(52.0f, 3.0f); // into the tunnel
    tick();
    ASSERT_TRUE(movement->isWaiting());
    EXPECT_EQ(log->waits, 1);
    EXPECT_TRUE(movement->getPath().empty());
    EXPECT_EQ(movement->getEndPlatform(), nullptr);
    EXPECT_EQ(movement->runningMovementName(), nullptr) << "nothing moves while waiting";
    // The two runs bracket the limit: after 2.9 s the walker still waits, and at 3.1 s it has
    // given up.
    run(2.9f);
    EXPECT_TRUE(log->stopped.empty());
    run(0.2f);
    // Giving up is reported as stopped, not finished, with the code of the kind of trip that was
    // under way.
    EXPECT_EQ(log->stopped, std::vector<int>{Component_PlatfinderMovement::TO_TARGET});
    EXPECT_FALSE(movement->isEnabled());
}

TEST_F(PlatfinderMovement, AWaitEndsWithANewTripOnceTheTargetStandsOnAPlatformAgain)
{
    floor();
    paint(44, 8, 63, 14, "Wood");
    setUpTrip(5.0f, 3.0f, 30.0f, 3.0f);
    ASSERT_EQ(movement->goTo(goal, 2.0f), Component_PlatfinderMovement::FOUND);
    goal->setPosition(52.0f, 3.0f);
    tick();
    ASSERT_TRUE(movement->isWaiting());
    // One second is well below the three after which the walker would give up, so the wait is
    // still on when the goal comes back.
    run(1.0f);
    goal->setPosition(25.0f, 3.0f); // back out
    tick();
    EXPECT_FALSE(movement->isWaiting());
    EXPECT_STREQ(movement->runningMovementName(), "ReachTarget");
    ASSERT_TRUE(tickUntil([&] { return !log->finished.empty(); }));
    EXPECT_TRUE(log->stopped.empty());
}

// A body of particles stands on cells that are its own: it looks for platforms one cell
// further to each side.
TEST_F(PlatfinderMovement, ABodyOfParticlesLooksForPlatformsUnderItsBoxWidenedByOneCell)
{
    floor();
    paint(30, 3, 63, 20, "Wood"); // the floor's platform ends near column 29
    Entity* walkerOfCells = place("PfCrawler", 5.0f, 3.0f);
    Entity* plain = place("PfWalker", 5.0f, 3.0f);
    buildGraph();
    settle();
    Component_PlatfinderMovement* wide = movementOf(walkerOfCells);
    Component_PlatfinderMovement* narrow = movementOf(plain);
    // Looked up while the plain walker still stands at column 5, to have the node that the later
    // lookups are compared with.
    const PlatformNode* floorNode = narrow->platformUnder(plain);
    ASSERT_NE(floorNode, nullptr);
    // Just beyond the platform's right end, over the block's side.
    const float x = float(floorNode->x1) + 1.5f;
    // No tick follows the moves, so platformUnder has to work from the positions as they are now.
    walkerOfCells->setPosition(x, 3.0f);
    plain->setPosition(x, 3.0f);
    EXPECT_EQ(narrow->platformUnder(plain), nullptr);
    EXPECT_EQ(wide->platformUnder(walkerOfCells), floorNode);
}

TEST_F(PlatfinderMovement, SettingsAreSavedUnderTheTemplateRuleAndCopiedWithTheBodysStep)
{
    floor();
    // These locals hide the fixture's members of the same names, which stay null because setUpTrip
    // is not called here. No graph is needed either, as nothing is planned.
    Entity* walker = place("PfWalker", 5.0f, 3.0f);
    Component_PlatfinderMovement* movement = movementOf(walker);
    // Saved as the entity saves it: with its template entry at hand.
    movement->setTemplateNode(
        EntityNodeDepot::getInstance().getComponentEntry(walker->getType(), StringHash("PlatfinderMovement")));
    // serialize hands over a new node that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<JSONNode> saved(movement->serialize());
    movement->setTemplateNode(nullptr);
    ASSERT_NE(saved, nullptr);
    // "walkSpeed" is fixed by the template; "_climbHeight" leaves the value to each walker.
    EXPECT_EQ(saved->get("walkSpeed"), nullptr);
    ASSERT_NE(saved->get("climbHeight"), nullptr);
    EXPECT_EQ(saved->get("climbHeight")->as_int(), 0);
    ASSERT_NE(saved->get("walkAnimation"), nullptr);
    EXPECT_EQ(saved->get("walkAnimation")->as_string(), "Walk");
    EXPECT_FLOAT_EQ(movement->walkSpeed, 0.25f);
    EXPECT_EQ(movement->capabilities.fallHeight, 35);

    // Changed from the saved 0 to 6, so that the value found after loading can only come from this
    // node.
    saved->get("climbHeight")->setNumberValue(6);
    Entity* loaded = place("PfWalker", 30.0f, 3.0f);
    ASSERT_TRUE(movementOf(loaded)->deserialize(saved.get()));
    EXPECT_FLOAT_EQ(movementOf(loaded)->walkSpeed, 1.0f) << "without its template entry the default";
    EXPECT_EQ(movementOf(loaded)->capabilities.climbHeight, 6);

    Entity* other = place("PfWalker", 20.0f, 3.0f);
    Component_PlatfinderMovement* copy = movementOf(other);
    // The order is slope climb, climb, fall. Three different numbers would reveal a copy that
    // mixes up the fields.
    movement->capabilities = {3, 5, 9};
    movement->walkAnimation = "Creep";
    movement->climbTime = 0.5f;
    ASSERT_TRUE(movement->copyTo(copy));
    EXPECT_EQ(copy->capabilities.slopeClimbHeight, 3);
    EXPECT_EQ(copy->capabilities.climbHeight, 5);
    EXPECT_EQ(copy->capabilities.fallHeight, 9);
    EXPECT_EQ(copy->walkAnimation, "Creep");
    EXPECT_FLOAT_EQ(copy->climbTime, 0.5f);
    EXPECT_FALSE(movement->copyTo(physicsOf(other))) << "only onto its own class";
}
