/*
 * Tests the workers: their job changes, powders, falls, digging, building, doors, win and loss
 * counting, play-test start and saving. Each test runs on a WorkerBoard, which installs a
 * recording host in place of the scene, so calls that would reach the screen end up in plain
 * fields the test can compare. Most tests put a worker in a known job and then either call its
 * update directly or dispatch a hand-made collision, touch or animation event, so that only the
 * reaction under test happens; a few let the whole board step. Data kept by the worker class
 * itself is reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BodyTestSupport.h"
#include "components/devices/Component_EntitySpawner.h"
#include "components/presentation/Component_Counter.h"
#include "components/presentation/Component_Tooltip.h"
#include "components/workers/Component_Lemming.h"
#include "components/workers/Component_LemmingFinish.h"
#include "components/workers/Component_LemmingLevelConditions.h"
#include "components/workers/Component_LemmingPlaytestCoordinator.h"
#include "components/workers/Component_LemmingStart.h"
#include "components/workers/WorkerHost.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "elements/ElementSound.h"
#include "foundation/JSONNode.h"
#include "support/LogCapture.h"
#include "support/GameEventLog.h"
#include "support/RecordingBoardHost.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"

using bodytest::componentOf;

namespace {

// One step is a 24th of a second, so a loop of 24 * n steps covers n seconds.
constexpr float WORKER_DT = 1.0f / 24.0f;

// The scene's side of the worker host, recorded.
class RecordingWorkerHost : public WorkerHost {
public:
    bool isPlaytesting() const override { return playtesting; }
    void startPlaytest(const std::string& script) override
    {
        playtests.push_back(script);
        // Starting a play test also makes isPlaytesting() true, so a later request in the same
        // test meets a host that is already busy.
        playtesting = true;
    }
    bool hasGameplay() const override { return gameplay; }
    // The handle is just the address of a member: it is not null, and callers can only hand it
    // back. The counter's real output is the text kept in counterText.
    void* acquireFinishCounter(const std::string&) override { return &counterHandle; }
    void setFinishCounterText(void*, const std::string& text) override { counterText = text; }
    void releaseFinishCounter(void*) override { ++countersReleased; }
    void* acquireJobsButton() override
    {
        ++buttonsLent;
        return &buttonHandle;
    }
    void releaseJobsButton(void*) override { ++buttonsReturned; }
    void pushBanner(const std::string& key, float seconds, const std::string& id) override
    {
        // Joined as key, seconds and id so that one string compare checks all three. The seconds
        // are cut to a whole number, so 4.0 is recorded as "4" and 4.9 would be too.
        banners.push_back(key + "|" + std::to_string(static_cast<int>(seconds)) + "|" + id);
    }
    void removeBanner(const std::string& id) override { removedBanners.push_back(id); }
    StringHash heldPowder() const override { return held; }

    StringHash held{""};
    bool playtesting = false;
    bool gameplay = false;
    int counterHandle = 0;
    int buttonHandle = 0;
    std::string counterText;
    int countersReleased = 0;
    // Lending and returning are counted apart, so a test can tell a button that is still held (1
    // lent, 0 returned) from one given back.
    int buttonsLent = 0;
    int buttonsReturned = 0;
    std::vector<std::string> playtests;
    std::vector<std::string> banners;
    std::vector<std::string> removedBanners;
};

// A 120 x 60 board with the game's worker templates (sheet and all) and a stone floor at rows
// 0 to 4.
class WorkerBoard : public bodytest::BodyBoard {
protected:
    void SetUp() override
    {
        // The size is set before the base set-up runs, so that the board made there has it.
        boardWidth = 120;
        boardHeight = 60;
        BodyBoard::SetUp();
        // Some worker data belongs to the class and not to one worker, such as the dig exceptions
        // read from the first saved worker. Without this reset, one test's exceptions would carry
        // over into the next.
        Component_Lemming::resetClassData();
        WorkerHost::set(&host);
        board->setHost(&boardHost);
        addTemplate(R"({"type": "Lemming", "properties": {"categories": ["HUMAN"]}, "components": [
            {"type": "Render", "pfg": "GameResources/Graphics/Entities/Lemming.pfg", "frame": "Fall0", "scale": 0.25},
            {"type": "Animation", "animID": "Fall", "frameRate": 0.1, "playing": 1, "looping": 1},
            {"type": "HitBox", "rect": [0, 0, 2, 4]},
            {"type": "Physics", "canBeBuried": 0, "slopeClimbHeight": 2},
            {"type": "CollisionResponse", "categories": ["SOLID"]},
            {"type": "TransmuteArea", "transmuteMap": [["Sand", "Air"]], "centerX": 0.5, "centerY": 0.25,
             "shape": "circle", "radius": 3},
            {"type": "Lemming"}]})");
        // The least and greatest spawn times are equal, as are the corners of the spawn area, so
        // the door has nothing random about it: three workers, one second apart, at one spot.
        addTemplate(R"({"type": "LemmingStart", "components": [{"type": "HitBox", "rect": [0, 0, 6, 6]},
            {"type": "EntitySpawner", "entityToSpawn": "Lemming", "_toSpawnCount": 3, "_minSpawnTime": 1,
             "_maxSpawnTime": 1, "areaMin": [0.4, 0.2], "areaMax": [0.4, 0.2]},
            {"type": "Counter"}, {"type": "Tooltip"}, {"type": "LemmingStart"}]})");
        addTemplate(R"({"type": "LemmingFinish", "components": [{"type": "HitBox", "rect": [0, 0, 6, 6]},
            {"type": "LemmingFinish"}]})");
        addTemplate(R"({"type": "LemmingManager", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "LemmingLevelConditions", "_arriveTargetCount": 1}, {"type": "LemmingPlaytestCoordinator"}]})");
        // The top stone row is 4, so a worker placed at y 5 stands right on the floor.
        paint(0, 0, 119, 4, "Stone");
    }
    void TearDown() override
    {
        // The installed host is a member of this fixture and dies with it, so the global pointer
        // is cleared before that can leave it dangling.
        WorkerHost::set(nullptr);
        Component_Lemming::resetClassData();
        BodyBoard::TearDown();
    }
    Component_Lemming* worker(float x, float y)
    {
        Entity* entity = place("Lemming", x, y);
        // Null when the entity could not be placed.
        return entity != nullptr ? Component_Lemming::getFrom(entity) : nullptr;
    }
    bool alive(Entity* entity)
    {
        manager->flushPending();
        for (Entity* each : manager->getEntitiesByType(entity->getType()))
            if (each == entity) return true;
        return false;
    }
    static std::string look(Component_Lemming* w)
    {
        auto* animation = componentOf<Component_Animation>(*w->getOwner(), "Animation");
        auto* render = componentOf<Component_Render>(*w->getOwner(), "Render");
        // A running animation wins over the frame. The frame name is reported only when nothing
        // plays, which is how a worker holding a still pose, such as "frame Bomber0", is told from
        // one that is animated.
        if (animation != nullptr && animation->playing) return "play " + animation->animID;
        return "frame " + (render != nullptr ? render->getFrameName() : std::string());
    }
    static std::string queueOf(const Component_Lemming* w)
    {
        std::string text;
        // The jobs are joined with commas in queue order, so an empty queue reads as "".
        for (const StringHash& job : w->getQueuedJobs()) text += (text.empty() ? "" : ",") + std::string(job);
        return text;
    }
    void land(Component_Lemming* w)
    {
        // Fakes the moment of touching down: a bottom-side hit on the floor's top row, in the
        // column of the worker's left edge. Nothing falls here, so a test sets fallVel first to
        // choose how hard the landing is.
        EventCollision hit;
        hit.side = EventCollision::Bottom;
        hit.particle = grid->getParticle(static_cast<uint32_t>(w->getOwner()->x), 4);
        w->getOwner()->dispatch(hit);
    }

    RecordingWorkerHost host;
    testsupport::RecordingBoardHost boardHost;
};

} // namespace

// ---------------------------------------------------------------- job changes

TEST_F(WorkerBoard, EveryListedJobChangeGivesItsJobLookAndQueueAndEveryOtherIsRefused)
{
    // One row is one permitted change. Some changes take effect at once, while others only queue
    // the job and leave the worker waiting, walking or falling until it can begin: Walk to Bomber
    // gives the job "Wait" with "Bomber" queued, and Wait to Bomber then gives "Bomber" with an
    // empty queue.
    struct Row {
        const char* from;
        const char* to;
        const char* job;   // the job after the change
        const char* queue; // the queue after it
        const char* look;  // "play X", "frame X0", or "" (not checked)
    };
    // The queue before a change is empty, except "Miner" for a walker told to walk.
    const std::vector<Row> rows = {{"Walk", "Bomber", "Wait", "Bomber", "frame Bomber0"},
                                   {"Walk", "Limit", "Limit", "", "play Limit"},
                                   {"Walk", "Driller", "Wait", "Driller", "frame Driller0"},
                                   {"Walk", "Miner", "Walk", "Miner", "play MinerWalk"},
                                   {"Walk", "Mountaineer", "Walk", "Mountaineer", "play MountaineerWalk"},
                                   {"Walk", "Paratrooper", "Walk", "Paratrooper", "play ParatrooperWalk"},
                                   {"Walk", "Builder", "Builder", "", ""},
                                   {"Walk", "Walk", "Walk", "", "play Walk"},
                                   {"Limit", "Bomber", "Wait", "Bomber", "frame Bomber0"},
                                   {"Limit", "Driller", "Wait", "Driller", "frame Driller0"},
                                   {"Limit", "Miner", "Walk", "Miner", "play MinerWalk"},
                                   {"Limit", "Mountaineer", "Walk", "Mountaineer", "play MountaineerWalk"},
                                   {"Limit", "Paratrooper", "Walk", "Paratrooper", "play ParatrooperWalk"},
                                   {"Limit", "Builder", "Wait", "Builder", "frame Builder0"},
                                   {"Limit", "Walk", "Walk", "", "play Walk"},
                                   {"Fall", "Paratrooper", "Paratrooper", "", "play Paratrooper"},
                                   {"Fall", "Bomber", "Fall", "Bomber", "frame Bomber0"},
                                   {"Fall", "Limit", "Fall", "Limit", "frame Limit0"},
                                   {"Fall", "Driller", "Fall", "Driller", "frame Driller0"},
                                   {"Fall", "Miner", "Fall", "Miner", "frame Miner0"},
                                   {"Fall", "Mountaineer", "Fall", "Mountaineer", "frame Mountaineer0"},
                                   {"Fall", "Builder", "Fall", "Builder", "frame Builder0"},
                                   {"Fall", "Walk", "Fall", "", "frame Walk0"},
                                   {"Paratrooper", "Bomber", "Fall", "Bomber", "frame Bomber0"},
                                   {"Wait", "Walk", "Walk", "", "play Walk"},
                                   {"Wait", "Limit", "Limit", "", "play Limit"},
                                   {"Wait", "Bomber", "Bomber", "", "frame Bomber0"},
                                   {"Wait", "Driller", "Driller", "", "play Driller"},
                                   {"Wait", "Miner", "Walk", "Miner", "play MinerWalk"},
                                   {"Wait", "Builder", "Builder", "", ""},
                                   {"Wait", "Mountaineer", "Walk", "Mountaineer", "play MountaineerWalk"},
                                   {"Wait", "Paratrooper", "Walk", "Paratrooper", "play ParatrooperWalk"},
                                   {"Driller", "Bomber", "Wait", "Bomber", "frame Bomber0"},
                                   {"Driller", "Paratrooper", "Driller", "Paratrooper", ""},
                                   {"Driller", "Mountaineer", "Driller", "Mountaineer", ""},
                                   {"Driller", "Limit", "Wait", "Limit", "frame Limit0"},
                                   {"Driller", "Miner", "Walk", "Miner", "play MinerWalk"},
                                   {"Driller", "Walk", "Walk", "", "play Walk"},
                                   {"Driller", "Builder", "Wait", "Builder", "frame Builder0"},
                                   {"Miner", "Bomber", "Wait", "Bomber", "frame Bomber0"},
                                   {"Miner", "Paratrooper", "Miner", "Paratrooper", ""},
                                   {"Miner", "Mountaineer", "Miner", "Mountaineer", ""},
                                   {"Miner", "Limit", "Wait", "Limit", "frame Limit0"},
                                   {"Miner", "Walk", "Walk", "", "play Walk"},
                                   {"Miner", "Driller", "Driller", "", "play Driller"},
                                   {"Builder", "Bomber", "Wait", "Bomber", "frame Bomber0"},
                                   {"Builder", "Limit", "Limit", "", "play Limit"},
                                   {"Builder", "Driller", "Driller", "", "play Driller"},
                                   {"Builder", "Miner", "Walk", "Miner", "play MinerWalk"},
                                   {"Builder", "Mountaineer", "Walk", "Mountaineer", "play MountaineerWalk"},
                                   {"Builder", "Paratrooper", "Walk", "Paratrooper", "play ParatrooperWalk"},
                                   {"Builder", "Walk", "Walk", "", "play Walk"},
                                   {"Mountaineer", "Bomber", "Fall", "Bomber", "frame Bomber0"},
                                   {"Mountaineer", "Paratrooper", "Paratrooper", "", "play Paratrooper"},
                                   {"Mountaineer", "Limit", "Fall", "Limit", "frame Limit0"},
                                   {"Mountaineer", "Driller", "Fall", "Driller", "frame Driller0"},
                                   {"Mountaineer", "Miner", "Fall", "Miner", "frame MinerWalk0"},
                                   {"Mountaineer", "Walk", "Fall", "", "play Fall"}};
    ASSERT_EQ(rows.size(), 58u);
    // Ties this list to the real table: a change added to or taken out of the table fails here
    // until the rows follow.
    EXPECT_EQ(Component_Lemming::transitionTable().size(), 58u);
    std::set<std::pair<std::string, std::string>> listed;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.from) + " -> " + row.to);
        // Remembered so that the second half can skip these pairs and expect a refusal for the
        // rest.
        listed.emplace(row.from, row.to);
        Component_Lemming* w = worker(60.0f, 5.0f);
        ASSERT_NE(w, nullptr);
        // setJob puts the worker straight into the starting job, without going through the table
        // that changeJob consults.
        w->setJob(StringHash(row.from));
        w->waitTime = 1.0f;
        // Telling a walker to walk only has an effect when something is queued. The first call is
        // therefore refused, then "Miner" is queued, and the change checked below succeeds by
        // emptying the queue.
        if (std::string(row.from) == "Walk" && std::string(row.to) == "Walk") {
            EXPECT_FALSE(w->changeJob(StringHash("Walk"), false)) << "nothing queued: nothing to clear";
            w->changeJob(StringHash("Miner"), false);
        }
        ASSERT_TRUE(w->changeJob(StringHash(row.to), false));
        EXPECT_EQ(std::string(w->getJob()), row.job);
        EXPECT_EQ(queueOf(w), row.queue);
        // Rows with an empty look are skipped, so for these only the job and the queue are
        // checked.
        if (*row.look != '\0') {
            EXPECT_EQ(look(w), row.look);
        }
        w->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
    // Thirteen jobs make 169 pairs. Less the 58 listed ones, 111 must be refused, among them every
    // change out of "Die", "Change" and "Reach".
    const std::vector<std::string> jobs = {"Die",     "Bomber", "Fall", "Paratrooper", "Limit",
                                           "Driller", "Miner",  "Walk", "Builder",     "Mountaineer",
                                           "Wait",    "Change", "Reach"};
    Component_Lemming* w = worker(60.0f, 5.0f);
    for (const std::string& from : jobs) {
        for (const std::string& to : jobs) {
            if (listed.count({from, to}) != 0) continue;
            // The same worker serves for all the refusals, so its job is set anew for each pair.
            w->setJob(StringHash(from));
            EXPECT_FALSE(w->changeJob(StringHash(to), true)) << from << " -> " << to;
            EXPECT_EQ(std::string(w->getJob()), from);
        }
    }
}

TEST_F(WorkerBoard, APowderTouchingTheWorkerGivesItsJobAndIsUsedUpUnlessTheJobIsRefused)
{
    // The worker's box is 2 wide and 4 high, so at (20, 5) it covers columns 20 and 21 and rows 5
    // to 8. The grain at (21, 6) lies inside it, and a single update is enough to find it.
    Component_Lemming* w = worker(20.0f, 5.0f);
    w->startWalk();
    grid->addParticle(21, 6, StringHash("StopPowder"));
    w->update(WORKER_DT);
    EXPECT_EQ(std::string(w->getJob()), "Limit");
    EXPECT_EQ(grid->getParticle(21, 6), nullptr) << "the powder is taken";

    // A blocker given "Limit" again refuses: the powder stays.
    grid->addParticle(21, 6, StringHash("StopPowder"));
    // "Limit" to "Limit" is not in the table, so the change is refused. A grain is only used up by
    // a change that was accepted.
    w->update(WORKER_DT);
    EXPECT_NE(grid->getParticle(21, 6), nullptr);
    // A worker that is changing takes nothing.
    w->setJob(StringHash("Change"));
    // The refused grain is still in this cell. It is taken out first, so that the check below can
    // only be about the new "WalkPowder".
    grid->removeParticleAt(21, 6);
    grid->addParticle(21, 6, StringHash("WalkPowder"));
    w->update(WORKER_DT);
    EXPECT_NE(grid->getParticle(21, 6), nullptr);
}

// A click on a worker reaches it as a tap (the board's entities take presses over them, so the
// brush lays nothing there): it takes the job of the powder the player's tool holds, as a powder
// dropped on it would. A walker running into a powder grain ahead takes it instead of turning
// back from it.
TEST_F(WorkerBoard, AClickedWorkerTakesTheHeldPowdersJobAndAWalkerTakesAGrainItRunsInto)
{
    struct Case {
        const char* held;
        const char* event;
        const char* job;
    };
    // "DigSidePowder" leaves the job at "Walk" because a walker becomes a miner through its queue.
    // "Sand" and an empty tool also end at "Walk", but there because they carry no job.
    const Case cases[] = {{"BuildPowder", "Tap", "Builder"},
                          {"StopPowder", "LongTouch", "Limit"},
                          {"DigSidePowder", "Tap", "Walk"},
                          {"Sand", "Tap", "Walk"},
                          {"", "Tap", "Walk"}};
    for (const Case& each : cases) {
        Component_Lemming* w = worker(20.0f, 5.0f);
        w->startWalk();
        host.held = StringHash(each.held);
        w->getOwner()->dispatch(EntityEvent(StringHash(each.event)));
        EXPECT_EQ(std::string(w->getJob()), each.job) << each.held << " by " << each.event;
        // The job alone cannot show that this powder was accepted, since an ignored tap would
        // leave "Walk" as well. The queue tells the two apart.
        if (std::string(each.held) == "DigSidePowder") EXPECT_EQ(queueOf(w), "Miner");
        w->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
    host.held = StringHash("");

    for (int dir : {1, -1}) {
        Component_Lemming* w = worker(40.0f, 5.0f);
        w->startWalk();
        w->getWalker().dir = dir;
        // The first column beyond the box on the side the worker faces: at x 40 it covers columns
        // 40 and 41, so 42 lies ahead to the right and 39 to the left.
        const uint32_t ahead = dir > 0 ? 42 : 39;
        grid->addParticle(ahead, 5, StringHash("BuildPowder"));
        EventCollision hit;
        hit.side = dir > 0 ? EventCollision::Right : EventCollision::Left;
        hit.particle = grid->getParticle(ahead, 5);
        w->getOwner()->dispatch(hit);
        EXPECT_EQ(std::string(w->getJob()), "Builder") << "walking " << dir;
        // A side hit normally turns a walker, so this shows that the grain is taken before the hit
        // can count as a wall.
        EXPECT_EQ(w->getWalker().dir, dir) << "the builder turned back from the grain";
        EXPECT_EQ(grid->getParticle(ahead, 5), nullptr) << "the grain is used up";
        w->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
    // A grain of no job is a wall like any other.
    Component_Lemming* w = worker(60.0f, 5.0f);
    w->startWalk();
    w->getWalker().dir = 1;
    // The cell just right of the box, as in the loop above, but with an element that stands for no
    // job. The worker must keep its job and the grain must stay.
    grid->addParticle(62, 5, StringHash("Sand"));
    EventCollision hit;
    hit.side = EventCollision::Right;
    hit.particle = grid->getParticle(62, 5);
    w->getOwner()->dispatch(hit);
    EXPECT_EQ(std::string(w->getJob()), "Walk");
    EXPECT_NE(grid->getParticle(62, 5), nullptr);
}

// ---------------------------------------------------------------- falls and explosions

TEST_F(WorkerBoard, ALandingAfterAFallTooFastKillsAndAQueuedBomberExplodesInstead)
{
    Component_Lemming* slow = worker(10.0f, 5.0f);
    // Downward speed is negative. A landing at -1 is survived and one at -5 kills, so the limit
    // lies somewhere between; these tests do not pin its exact value.
    slow->fallVel = -1.0f;
    land(slow);
    EXPECT_EQ(std::string(slow->getJob()), "Walk");

    Component_Lemming* fast = worker(30.0f, 5.0f);
    fast->fallVel = -5.0f;
    land(fast);
    EXPECT_EQ(std::string(fast->getJob()), "Die");
    // No animation runs in this test, so its end is sent by hand. The body stays on the board
    // through "Die" and leaves when the animation "Dead" reports its end.
    fast->getOwner()->dispatch([] {
        EventAnimationEnded ended;
        ended.animID = "Dead";
        return ended;
    }());
    EXPECT_FALSE(alive(fast->getOwner())) << "removed when \"Dead\" ends";

    // A bomber queued during the fall blows up on landing, taking the sand around it.
    paint(50, 5, 52, 5, "Sand");
    Component_Lemming* bomber = worker(55.0f, 6.0f);
    // A falling worker cannot explode yet, so the change is accepted but only queued. The landing
    // is what starts it.
    ASSERT_TRUE(bomber->changeJob(StringHash("Bomber"), false));
    EXPECT_EQ(queueOf(bomber), "Bomber");
    // The same speed that killed the worker above: the queued bomber has to be looked at before
    // the fall is judged, or this one would die and leave a body.
    bomber->fallVel = -5.0f;
    land(bomber);
    EXPECT_FALSE(alive(bomber->getOwner()));

    // A paratrooper falls at its float speed, above the death speed.
    Component_Lemming* floater = worker(80.0f, 5.0f);
    ASSERT_TRUE(floater->changeJob(StringHash("Paratrooper"), false));
    // The update comes before the landing so that the paratrooper's own speed is in force when the
    // floor is hit; land() by itself only sends the contact.
    floater->update(WORKER_DT);
    land(floater);
    EXPECT_EQ(std::string(floater->getJob()), "Walk");
}

TEST_F(WorkerBoard, AWorkerFallingFromHighDiesOnTheFloor)
{
    Component_Lemming* w = worker(40.0f, 50.0f);
    // Here the whole board steps, so the fall speed builds up by itself. The loop ends as soon as
    // the job changes and gives up after 144 steps, or six seconds, so a worker that never lands
    // fails the check below and does not hang the test.
    for (int n = 0; n < 24 * 6 && std::string(w->getJob()) == "Fall"; ++n) step(WORKER_DT);
    EXPECT_EQ(std::string(w->getJob()), "Die");
    // The counterpart: a drop of one cell, from y 6 to the floor's top at 5, never gets fast
    // enough to kill.
    Component_Lemming* low = worker(70.0f, 6.0f);
    for (int n = 0; n < 24 * 2 && std::string(low->getJob()) == "Fall"; ++n) step(WORKER_DT);
    EXPECT_EQ(std::string(low->getJob()), "Walk");
}

// ---------------------------------------------------------------- digging and building

TEST_F(WorkerBoard, TheMinerDigsAboveTwoUndiggableCellsButTurnsAtThree)
{
    // Ice gives way to the pick; walls do not.
    for (int undiggable : {2, 3}) {
        SCOPED_TRACE(undiggable);
        Component_Lemming* w = worker(40.0f, 5.0f);
        paint(42, 5, 46, 14, "Ice");
        // Swaps the lowest cells of the block's front column for wall. With 2 that is rows 5 and
        // 6, so the first ice is at row 7; with 3 the wall reaches row 7.
        for (int r = 5; r < 5 + undiggable; ++r) {
            grid->removeParticleAt(42, static_cast<uint32_t>(r));
            grid->addParticle(42, static_cast<uint32_t>(r), StringHash("Wall"));
        }
        w->getWalker().dir = 1;
        w->startMiner();
        // Slightly more than a second, so that one update is enough to carry the miner through one
        // step of its work. The first finds the height of the obstacle and moves digSideState to
        // 1.
        w->update(1.01f);
        if (undiggable == 2) {
            EXPECT_EQ(std::string(w->getJob()), "Miner");
            EXPECT_EQ(w->forwardSlopeHeight, 2);
            EXPECT_EQ(w->digSideState, 1);
            w->update(1.01f);
            w->update(1.01f);
            // Two more steps after the first have dug the cell at row 7, the lowest one above the
            // two wall cells.
            EXPECT_EQ(grid->getParticle(42, 7), nullptr) << "the first ice above the wall is dug";
        } else {
            EXPECT_EQ(std::string(w->getJob()), "Walk");
            // Three wall cells are too high to pass, so the miner gives up its job and walks back
            // the way it came.
            EXPECT_EQ(w->getWalker().dir, -1);
        }
        w->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
        // Both passes use the same columns, so whatever is left of the block is taken away before
        // the next one is painted.
        for (uint32_t x = 42; x <= 46; ++x)
            for (uint32_t y = 5; y <= 14; ++y) grid->removeParticleAt(x, y);
    }
}

// The ground of the game's worlds is heaped powder (soil, sand, stone, snow, mud): the pick and
// the drill go through it as through ice, while walls, metal, wood and the job powders stop
// them. Dynamic ground over the tunnel gets its wooden roof.
TEST_F(WorkerBoard, TheMinerAndTheDrillerDigTheGroundPowdersButNotWallsOrJobGrains)
{
    struct Case {
        const char* element;
        bool diggable;
    };
    // The flag answers for both tools: each element is tried against the miner as a wall and
    // against the driller as a floor.
    const Case cases[] = {{"Soil", true},  {"Sand", true},    {"Stone", true},      {"Snow", true},
                          {"Mud", true},   {"Ice", true},     {"Wall", false},      {"Metal", false},
                          {"Wood", false}, {"Girder", false}, {"WalkPowder", false}};
    const auto clear = [&](int x0, int y0, int x1, int y1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) grid->removeParticleAt(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // The miner, facing a block of the element.
        Component_Lemming* miner = worker(40.0f, 5.0f);
        paint(42, 5, 46, 16, c.element);
        miner->getWalker().dir = 1;
        // Asked before any digging starts, while the face is still whole, so the answer can be
        // compared with what the tool then really does.
        EXPECT_EQ(miner->minerFaceDiggable(), c.diggable);
        miner->startMiner();
        for (int n = 0; n < 3; ++n) miner->update(1.01f);
        const Particle* face = grid->getParticle(42, 5);
        if (c.diggable) {
            EXPECT_EQ(face, nullptr) << "the face's first cell is dug";
            EXPECT_EQ(std::string(miner->getJob()), "Miner");
            // Row 11 is six rows above the miner's feet at 5, inside the painted block that
            // reaches up to row 16, so there is still ground above it to hold up.
            const Particle* roof = grid->getParticle(42, 11);
            const bool dynamic = ParticleDescriptorDepot::getInstance()->getDescriptor(StringHash(c.element))->dynamic;
            // Comparing with the descriptor's own flag tests both directions: an element marked
            // dynamic must get wood in this cell, and one that is not must get none.
            EXPECT_EQ(roof != nullptr && roof->getType() == StringHash("Wood"), dynamic)
                << "loose ground over the tunnel is held up by a wooden roof";
        } else {
            EXPECT_NE(face, nullptr);
            EXPECT_NE(std::string(miner->getJob()), "Miner");
        }
        miner->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
        clear(42, 5, 46, 16);

        // The driller, standing on a floor of the element.
        clear(30, 0, 36, 4);
        paint(30, 0, 36, 4, c.element);
        // The box covers columns 32 and 33 and stands in the middle of the painted strip, with the
        // tested element under it and on both sides.
        Component_Lemming* driller = worker(32.0f, 5.0f);
        driller->startDriller();
        driller->update(1.01f);
        if (c.diggable) {
            EXPECT_EQ(std::string(driller->getJob()), "Driller");
            // Column 31 is one to the left of the box, so the shaft is wider than the worker and
            // begins outside its feet.
            EXPECT_EQ(grid->getParticle(31, 4), nullptr) << "the first floor cell under its feet is dug";
        } else {
            EXPECT_EQ(std::string(driller->getJob()), "Walk");
            EXPECT_NE(grid->getParticle(31, 4), nullptr);
        }
        driller->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
        clear(30, 0, 36, 4);
        // The floor is put back as the fixture made it, so the next element starts from the same
        // board.
        paint(30, 0, 36, 4, "Stone");
    }
}

// A job sound is made once and kept; a name whose file cannot be made into a sound gives none
// and is not kept, so a worker asks again (and finds it once the file is there).
TEST_F(WorkerBoard, AJobSoundIsKeptOnlyWhenItsFileIsASound)
{
    Component_Lemming* w = worker(40.0f, 5.0f);
    ElementSound* builder = w->jobSound("Builder");
    ASSERT_NE(builder, nullptr);
    // The same pointer comes back, which shows the sound was not made a second time.
    EXPECT_EQ(w->jobSound("Builder"), builder) << "kept";
    // Capturing starts only now, so the log holds what the failing name writes and nothing from
    // the sound that worked.
    testsupport::LogCapture log;
    EXPECT_EQ(w->jobSound("Juggler"), nullptr);
    EXPECT_EQ(w->jobSound("Juggler"), nullptr) << "asked again, still none";
    // The file name is the job's name followed by "Job.ogg", and the failure is reported under
    // that name.
    EXPECT_NE(log.raw().find("JugglerJob.ogg cannot be played"), std::string::npos) << log.raw();
}

TEST_F(WorkerBoard, TheBuilderLaysItsRowsOfStairsAndClimbsThem)
{
    Component_Lemming* w = worker(20.0f, 5.0f);
    w->getWalker().dir = 1;
    // With a count of 2 the builder lays three rows before it stops, as the loop below relies on.
    w->buildLevelCount = 2;
    w->startBuilder();
    const auto endBuilder = [&] {
        EventAnimationEnded ended;
        ended.animID = "Builder";
        w->getOwner()->dispatch(ended);
    };
    // One row takes two ends of the "Builder" animation, after which buildState is 1, and then
    // about half a second of update before the next row can begin. Leaving out the update would
    // send the next animation ends to a worker that is still climbing.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        endBuilder();
        endBuilder();
        EXPECT_EQ(w->buildState, 1);
        w->update(0.51f);
    }
    // Three rows of two stair cells, each a cell higher and two further on.
    for (int row = 0; row < 3; ++row) {
        for (int i = 1; i <= 2; ++i) {
            // Started at x 20, the cells are columns 23 and 24 at row 5, 25 and 26 at row 6, and
            // 27 and 28 at row 7.
            const Particle* stair = grid->getParticle(static_cast<uint32_t>(22 + 2 * row + i), 5u + row);
            ASSERT_NE(stair, nullptr) << row << " " << i;
            EXPECT_EQ(stair->getType(), StringHash("LemmingStair"));
        }
    }
    EXPECT_EQ(std::string(w->getJob()), "Wait") << "an empty queue waits before walking";
    EXPECT_EQ(queueOf(w), "Walk");

    // At the world's right edge the builder walks instead.
    Component_Lemming* edge = worker(117.0f, 5.0f);
    edge->getWalker().dir = 1;
    edge->startBuilder();
    EventAnimationEnded ended;
    ended.animID = "Builder";
    edge->getOwner()->dispatch(ended);
    edge->getOwner()->dispatch(ended);
    EXPECT_EQ(std::string(edge->getJob()), "Walk");
}

TEST_F(WorkerBoard, AWalkerTurnsAtABlockerAheadButNotAtOneBehind)
{
    Component_Lemming* blocker = worker(30.0f, 5.0f);
    blocker->startWalk();
    ASSERT_TRUE(blocker->changeJob(StringHash("Limit"), false));
    Component_Lemming* walker = worker(26.0f, 5.0f);
    walker->startWalk();
    walker->getWalker().dir = 1;
    // The two workers do not really touch: the walker covers columns 26 and 27 and the blocker
    // starts at 30. The hit is made up so that only the answer to it is tested, without any
    // movement.
    EventCollision hit;
    hit.side = EventCollision::Right;
    hit.other = blocker->getOwner();
    walker->getOwner()->dispatch(hit);
    EXPECT_EQ(walker->getWalker().dir, -1);
    // A plain walker is no obstacle.
    Component_Lemming* other = worker(50.0f, 5.0f);
    other->startWalk();
    Component_Lemming* mover = worker(46.0f, 5.0f);
    mover->startWalk();
    mover->getWalker().dir = 1;
    // The same hit with another entity in it, so the only thing that differs from the turn above
    // is that this worker is not blocking.
    hit.other = other->getOwner();
    mover->getOwner()->dispatch(hit);
    EXPECT_EQ(mover->getWalker().dir, 1);
}

// IsLemmingLimit, the walkers' obstacle test: a worker is an obstacle only while it blocks (job
// "Limit"); negated, no worker passes and every other entity does. Its copies keep the flag
// and it is written as "Limmingt".
TEST_F(WorkerBoard, IsLemmingLimitPassesOnlyBlockingWorkers)
{
    Component_Lemming* blocker = worker(30.0f, 5.0f);
    blocker->startWalk();
    ASSERT_TRUE(blocker->changeJob(StringHash("Limit"), false));
    Component_Lemming* walker = worker(40.0f, 5.0f);
    walker->startWalk();
    Entity* door = place("LemmingStart", 10.0f, 5.0f);
    ASSERT_NE(door, nullptr);
    struct Case {
        const char* what;
        Entity* entity;
        bool plain;
        bool negated;
    };
    // Negating is not a plain reversal: the walking worker fails both tests, because the negated
    // one turns away every worker, blocking or not. Only the door changes from false to true.
    const Case cases[] = {
        {"blocking worker", blocker->getOwner(), true, false},
        {"walking worker", walker->getOwner(), false, false},
        {"no worker", door, false, true},
    };
    IsLemmingLimit plain;
    IsLemmingLimit negated;
    negated.negated = true;
    // Copied after the flag is set, so the copy has a value other than the default to carry over.
    // The caller owns the copy, hence the unique_ptr.
    std::unique_ptr<EntityPredicate> copy(negated.clone());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plain.test(c.entity), c.plain);
        EXPECT_EQ(negated.test(c.entity), c.negated);
        EXPECT_EQ(copy->test(c.entity), c.negated);
    }
    // serialize() hands over a new node that the caller must free.
    std::unique_ptr<qz::tools::JSONNode> saved(negated.serialize());
    EXPECT_EQ(qz::tools::json::getStringOrDefault(saved->get("type"), ""), "Limmingt");
}

// ---------------------------------------------------------------- doors and conditions

TEST_F(WorkerBoard, TheStartDoorLetsOutItsCountAtItsIntervalAndTheFinishTakesWorkersIn)
{
    Entity* door = place("LemmingStart", 10.0f, 5.0f);
    auto* spawner = componentOf<Component_EntitySpawner>(*door, "EntitySpawner");
    ASSERT_NE(spawner, nullptr);
    EXPECT_FALSE(spawner->isEnabled()) << "the door waits for the level's start";
    Component_LemmingStart::getFrom(door)->startSpawning();
    // Only the spawner is updated, so the workers it lets out stay where they appear. Five seconds
    // is more than three workers at one a second need, and the spare time shows that the door
    // stops at its count.
    for (int n = 0; n < 24 * 5; ++n) spawner->update(WORKER_DT);
    manager->flushPending();
    EXPECT_EQ(manager->countOfType(Component_Lemming::TYPE), 3);
    EXPECT_TRUE(spawner->isFinished());
    // The door's counter shows how many are still to come, which is none once the spawner has
    // finished.
    EXPECT_EQ(componentOf<Component_Counter>(*door, "Counter")->getPendingCount(), 0);

    Entity* finish = place("LemmingFinish", 60.0f, 5.0f);
    auto* exit = componentOf<Component_LemmingFinish>(*finish, "LemmingFinish");
    Component_Lemming* inside = worker(62.0f, 5.0f); // centre 63, the check point's x
    Component_Lemming* aside = worker(63.5f, 5.0f);  // centre 64.5: too far
    // Its centre is 63.2, nearer to the check point than the one that is too far, so it is the job
    // "Die" and not the distance that keeps it out.
    Component_Lemming* dying = worker(62.2f, 5.0f);
    dying->die();
    // One update looks at all the workers at once, and of the three only the first is counted.
    exit->update(WORKER_DT);
    EXPECT_EQ(std::string(inside->getJob()), "Reach");
    EXPECT_NE(std::string(aside->getJob()), "Reach");
    EXPECT_EQ(std::string(dying->getJob()), "Die");
    EXPECT_EQ(exit->getArrivals(), 1);
}

TEST_F(WorkerBoard, ThreeArrivalsWinAndTooManyLossesLose)
{
    testsupport::GameEventLog events;
    // No manager entity has been placed at this point, so get() has to supply one by itself.
    auto* conditions = Component_LemmingLevelConditions::get(manager);
    ASSERT_NE(conditions, nullptr);
    conditions->setArriveTargetCount(3);
    host.gameplay = true;
    Entity* door = place("LemmingStart", 2.0f, 5.0f);
    auto* spawner = componentOf<Component_EntitySpawner>(*door, "EntitySpawner");
    spawner->setToSpawnCount(5);
    // The target, the gameplay flag and the door's count are all set before this call, so the
    // refreshed counter starts from them.
    conditions->refresh();
    EXPECT_EQ(host.counterText, "0/3");

    std::vector<Component_Lemming*> out;
    for (int n = 0; n < 4; ++n) {
        // Spawned directly instead of by the timer: four of the door's five workers are out and
        // one is still to come.
        spawner->spawnAndCount();
        manager->flushPending();
    }
    for (Entity* e : manager->getEntitiesByType(Component_Lemming::TYPE)) out.push_back(Component_Lemming::getFrom(e));
    ASSERT_EQ(out.size(), 4u);
    // One to come and four alive: two deaths leave three that can still make it.
    out[0]->getOwner()->remove(removal_causes::died);
    out[1]->getOwner()->remove(removal_causes::died);
    EXPECT_EQ(events.count("tooManyHumansDied"), 0);
    out[2]->getOwner()->remove(removal_causes::died);
    EXPECT_EQ(events.count("tooManyHumansDied"), 1) << "one to come and one alive are too few";
    manager->flushPending();

    // A fresh level: three arrivals of five win at the third.
    conditions->getOwner()->remove(removal_causes::arbitrary);
    manager->flushPending();
    auto* again = Component_LemmingLevelConditions::get(manager);
    again->setArriveTargetCount(3);
    again->refresh();
    for (int n = 0; n < 3; ++n) {
        Component_Lemming* w = worker(30.0f + 5.0f * n, 5.0f);
        // Arrival is reported by the worker itself, so no finish door is needed here. The win must
        // come exactly with the third call and not be announced before it.
        w->reachFinish();
        EXPECT_EQ(events.count("humansReachFinish"), n == 2 ? 1 : 0) << n;
    }
    EXPECT_EQ(host.counterText, "3/3");
}

TEST_F(WorkerBoard, TheCoordinatorWantsAFinishShowsTheTipsAndStartsThePlayTestOnALongTouch)
{
    boardHost.modeKind = 2;
    host.gameplay = true;
    // The coordinator learns of the door by its being placed. With a start but no finish there is
    // nothing to test, so it asks for a banner and keeps the door's tip off.
    Entity* start = place("LemmingStart", 10.0f, 5.0f);
    auto* coordinator = Component_LemmingPlaytestCoordinator::get(manager);
    ASSERT_NE(coordinator, nullptr);
    EXPECT_EQ(coordinator->getStarts().size(), 1u);
    ASSERT_EQ(host.banners.size(), 1u);
    EXPECT_EQ(host.banners[0], "Generic/MissingCloneFinish|4|cloneModeTip");
    auto* tooltip = componentOf<Component_Tooltip>(*start, "Tooltip");
    EXPECT_FALSE(tooltip->isEnabled()) << "no tip while nothing can be tested";
    // Without a finish the long touch must do nothing.
    start->dispatch(EntityEvent(entity_events::LongTouch));
    EXPECT_TRUE(host.playtests.empty());

    // Placing the finish completes the pair, and four things follow from it: the banner goes, the
    // tip comes on, its text is set and the jobs button is borrowed. The finish itself stays off,
    // so no worker can arrive before the play test.
    Entity* finish = place("LemmingFinish", 60.0f, 5.0f);
    EXPECT_FALSE(finish->getComponent(StringHash("LemmingFinish"))->isEnabled()) << "it waits for the play test";
    EXPECT_EQ(host.removedBanners, std::vector<std::string>{"cloneModeTip"});
    EXPECT_TRUE(tooltip->isEnabled());
    EXPECT_EQ(tooltip->getPendingText(), Component_LemmingStart::PLAYTEST_TIP);
    EXPECT_EQ(host.buttonsLent, 1);

    // The same touch now starts the script, switches the finish on and gives the button back.
    start->dispatch(EntityEvent(entity_events::LongTouch));
    EXPECT_EQ(host.playtests, std::vector<std::string>{"HumanJobs"});
    EXPECT_TRUE(finish->getComponent(StringHash("LemmingFinish"))->isEnabled());
    EXPECT_EQ(host.buttonsReturned, 1);
    // The recording host has said it is play-testing since the first touch, so this one must not
    // start a second run.
    start->dispatch(EntityEvent(entity_events::LongTouch));
    EXPECT_EQ(host.playtests.size(), 1u) << "not while a play test runs";

    // The level settings' steppers reach the real components.
    auto* target = dynamic_cast<ArriveTargetValues*>(Component_LemmingLevelConditions::get(manager));
    ASSERT_NE(target, nullptr);
    target->setArriveTargetCount(7);
    EXPECT_EQ(target->getArriveTargetCount(), 7);
    EXPECT_NE(dynamic_cast<CounterValues*>(start->getComponent(StringHash("Counter"))), nullptr);

    // Deleting every door removes the manager.
    Entity* managerEntity = coordinator->getOwner();
    start->remove(removal_causes::erased);
    finish->remove(removal_causes::erased);
    EXPECT_FALSE(alive(managerEntity));
}

TEST_F(WorkerBoard, AWorkerIsSavedAndReadWithItsJobAndTheFirstWorkersDigExceptions)
{
    Component_Lemming* first = worker(10.0f, 5.0f);
    const qz::tools::JSONNode* one =
        qz::tools::JSONNode::parse(R"({"job": "Walk", "dir": -1, "DigSideExceptions": ["Stone"],
                                       "explosionDamage": 2.9, "diesByFallImpact": false})");
    first->deserialize(one);
    EXPECT_EQ(std::string(first->getJob()), "Walk");
    EXPECT_EQ(first->getWalker().dir, -1);
    // The damage is kept as a whole number, and the fraction is cut off, not rounded: 2.9 is read
    // as 2.
    EXPECT_EQ(first->explosionDamage, 2);
    Component_Lemming* second = worker(30.0f, 5.0f);
    const qz::tools::JSONNode* two = qz::tools::JSONNode::parse(R"({"DigSideExceptions": ["Soil"]})");
    second->deserialize(two);
    // The exceptions are shared by all workers and the first list read stays, so "Soil" from the
    // second worker is ignored until the class data is reset.
    EXPECT_EQ(Component_Lemming::digSideExceptions(), std::vector<StringHash>{StringHash("Stone")});
    std::unique_ptr<qz::tools::JSONNode> saved(first->serialize());
    ASSERT_NE(saved, nullptr);
    // Only a value that differs from the default is written: false appears in the first worker's
    // data, while the second, which never set it, has no such entry.
    ASSERT_NE(saved->get("diesByFallImpact"), nullptr);
    std::unique_ptr<qz::tools::JSONNode> other(second->serialize());
    EXPECT_EQ(other->get("diesByFallImpact"), nullptr) << "true is not written";
    EXPECT_EQ(saved->get("digDir"), nullptr) << "only while digging";
    // The parsed nodes still belong to the test after deserialize(), so they are freed here.
    delete one;
    delete two;
}
