/*
 * Turns board particles into copy types and checks how such a copy looks, counts down, cooks,
 * emits, flies, saves and is copied. The path runs from makeCopy, which remembers the original,
 * through steps that advance the copy's timer, to a return by countdown or turnToOriginal. Tests
 * step single particles by hand with a fixed step time, so durations become step counts. Watchers
 * record what a copy reports, and the host what is posted or sounded.
 */
#include <memory>
#include <string>
#include <vector>

#include "elements/CopyBehaviours.h"
#include "foundation/JSONNode.h"
#include "tests/elements/ElementBoardFixture.h"
#include "tests/elements/SoundingBoardHost.h"
#include "world/ParticleDescriptor.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

namespace {

// Twenty-two steps make a second; the step counts and flight distances expected below rest on this
// value.
constexpr float kTick = 1.0f / 22.0f;

// Keeps the calls in order as text, so one comparison also shows that nothing else was reported.
// The type is read during the call, so "TurnedToOriginal FakeCopy" needs the report to come while
// the particle still has its copy type.
struct Watcher : ParticleObserver {
    void onParticleRemoved(Particle* p) override { calls.push_back("removed " + std::string(p->getType().c_str())); }
    void onParticleEvent(const StringHash& event, Particle* p) override
    {
        calls.push_back(std::string(event.c_str()) + " " + p->getType().c_str());
    }
    std::vector<std::string> calls;
};

} // namespace

class Copies : public ElementBoard {
protected:
    void SetUp() override
    {
        ElementBoard::SetUp();
        board->setStepTime(kTick);
        board->setHost(&host);
    }
    // Null when the behaviour is no copy behaviour, which runFor takes as the sign to stop.
    static FakeCopyBehaviour* copyOf(Particle* p) { return dynamic_cast<FakeCopyBehaviour*>(p->getBehaviour()); }
    // Accepts any palette entry, but all four channels must match exactly. The element must have a
    // descriptor.
    static bool inPalette(const Particle* p, const char* element)
    {
        const ParticleDescriptor* d = ParticleDescriptorDepot::getInstance()->getDescriptor(element);
        for (const ParticleColor& c : d->palette) {
            if (c.r == p->color.r && c.g == p->color.g && c.b == p->color.b && c.a == p->color.a) return true;
        }
        return false;
    }
    // Steps the copy's rule until `seconds` of step time passed (or it is no copy any more).
    int runFor(Particle* p, float seconds)
    {
        int steps = 0;
        // The behaviour is looked up anew before each step because a step can turn the particle
        // back. Summed float ticks may round to one step more or less, hence the tolerance of 1 on
        // step counts.
        for (float t = 0.0f; t < seconds && copyOf(p) != nullptr; t += kTick) {
            step(p);
            ++steps;
        }
        return steps;
    }

    elementtest::SoundingBoardHost host;
    Watcher watcher;
    Watcher otherWatcher;
};

TEST_F(Copies, ACopyLooksLikeItsElementAndIgnoresHeat)
{
    Particle* sand = put(10, 10, "Sand");
    FakeCopyBehaviour::makeCopy(sand, "TornadoCopy", &watcher);
    EXPECT_EQ(typeAt(10, 10), "TornadoCopy");
    ASSERT_NE(copyOf(sand), nullptr);
    EXPECT_EQ(copyOf(sand)->getOriginal()->type, StringHash("Sand"));
    EXPECT_TRUE(inPalette(sand, "Sand"));
    EXPECT_EQ(sand->getLowThreshold(), -FLT_MAX);
    EXPECT_EQ(sand->getHighThreshold(), FLT_MAX);

    // Already a tornado copy: nothing changes, the observer included.
    FakeCopyBehaviour::makeCopy(sand, "TornadoCopy", &otherWatcher);
    EXPECT_TRUE(copyOf(sand)->hasObserver());
    // Into another copy type: it keeps remembering the sand, not the copy.
    FakeCopyBehaviour::makeCopy(sand, "FireTornadoCopy", &otherWatcher);
    EXPECT_EQ(typeAt(10, 10), "FireTornadoCopy");
    EXPECT_EQ(copyOf(sand)->getOriginal()->type, StringHash("Sand"));
    // The board and its copies post and sound nothing.
    EXPECT_EQ(host.soundsMade, 0);
    EXPECT_TRUE(host.events.empty());
}

TEST_F(Copies, CountdownTurnsBackAndTellsTheObserver)
{
    Particle* p = put(10, 10, "Stone");
    FakeCopyBehaviour::makeCopy(p, "FakeCopy", &watcher);
    copyOf(p)->startTimer(2.5f);
    // The 10 s are only a ceiling: the loop ends once p is no copy, so the count measures the
    // countdown. 2.5 * 22 = 55 steps reach the limit and one more passes it.
    const int steps = runFor(p, 10.0f);
    EXPECT_EQ(typeAt(10, 10), "Stone");
    // 2.5 s of 1/22 s steps: the first step past it.
    EXPECT_NEAR(steps, 56, 1);
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"TurnedToOriginal FakeCopy"}));

    // Removed before its time: the observer hears of the removal instead.
    Watcher second;
    Particle* q = put(12, 10, "Stone");
    FakeCopyBehaviour::makeCopy(q, "FakeCopy", &second);
    copyOf(q)->startTimer(2.5f);
    runFor(q, 1.0f);
    grid->removeParticle(q);
    EXPECT_EQ(second.calls, (std::vector<std::string>{"removed FakeCopy"}));
}

TEST_F(Copies, FireTornadoCopiesCookWhatTheyRemember)
{
    struct Case {
        const char* element;
        const char* released;
    };
    const Case cases[] = {{"Stone", "Lava"}, {"Mud", "Soil"}, {"Sand", "Sand"}, {"Ice", "Permafrost"}};
    uint32_t x = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        Particle* p = put(x, 5, c.element);
        x += 3;
        FakeCopyBehaviour::makeCopy(p, "FireTornadoCopy", nullptr);
        auto* fire = dynamic_cast<FireTornadoCopyBehaviour*>(p->getBehaviour());
        ASSERT_NE(fire, nullptr);
        fire->setState(TornadoCopyBehaviour::kCooking);
        // No step runs between setState and this call, so the cooking state alone must decide what
        // is released. Sand shows that an element may also come back unchanged.
        FakeCopyBehaviour::turnToOriginal(p);
        EXPECT_EQ(std::string(p->getType().c_str()), c.released);
    }
}

TEST_F(Copies, FireTornadoCopyEmitsIntoAFreeCellAboveOrNowhere)
{
    Particle* p = put(10, 10, "Sand");
    FakeCopyBehaviour::makeCopy(p, "FireTornadoCopy", nullptr);
    auto* fire = dynamic_cast<FireTornadoCopyBehaviour*>(p->getBehaviour());
    for (uint32_t cx = 9; cx <= 11; ++cx) put(cx, 11, "Wall");
    fire->setNextEmitTime(1.0f);
    // 1.1 s make 25 steps, enough to pass the emission time while all three cells above are
    // walled.
    runFor(p, 1.1f);
    for (uint32_t cx = 9; cx <= 11; ++cx) EXPECT_EQ(typeAt(cx, 11), "Wall");
    // The timer went round all the same: the next emission is a full interval away.
    grid->removeParticleAt(10, 11);
    grid->commitChanges(false);
    fire->setNextEmitTime(1.0f);
    // One step is 1/22 s, well short of the 1 s just set, so the freed cell must stay empty. The
    // next run passes that time, and the walls left at x = 9 and 11 leave only (10, 11) to emit
    // into.
    step(p);
    EXPECT_EQ(typeAt(10, 11), "");
    runFor(p, 1.0f);
    const std::string above = typeAt(10, 11);
    EXPECT_TRUE(above == "Fire" || above == "Smoke") << above;
}

TEST_F(Copies, ThrownCopiesFlyByTheirVelocity)
{
    Particle* p = put(10, 10, "Sand");
    FakeCopyBehaviour::makeCopy(p, "TornadoCopy", nullptr);
    auto* tornado = dynamic_cast<TornadoCopyBehaviour*>(p->getBehaviour());
    tornado->setState(TornadoCopyBehaviour::kFlying);
    p->setVelocity(44.0f, 0.0f); // two cells a step
    EXPECT_FALSE(step(p));
    EXPECT_EQ(typeAt(12, 10), "TornadoCopy");
    // Blocked: it stays, and a copy that does not fly rests.
    put(14, 10, "Wall");
    put(13, 10, "Wall");
    step(grid->getParticle(12, 10));
    EXPECT_EQ(typeAt(12, 10), "TornadoCopy");
    tornado = dynamic_cast<TornadoCopyBehaviour*>(grid->getParticle(12, 10)->getBehaviour());
    tornado->setState(0);
    EXPECT_TRUE(step(grid->getParticle(12, 10)));
}

TEST_F(Copies, SavedCopiesResumeOrTurnBackAfterASecond)
{
    Particle* p = put(10, 10, "Stone");
    FakeCopyBehaviour::makeCopy(p, "TornadoCopy", nullptr);
    copyOf(p)->startTimer(3.0f);
    runFor(p, 1.0f);
    std::unique_ptr<JSONNode> saved(p->getBehaviour()->serialize());
    EXPECT_EQ(saved->get("original")->as_string(), "Stone");
    // The saved timer holds the time passed, not the time left: about 1 after 22 steps, where 2 of
    // the 3 s remain.
    EXPECT_NEAR(saved->get("timer")->as_double(), 1.0, 0.05);
    EXPECT_NE(saved->get("state"), nullptr);

    Particle* loaded = put(20, 20, "TornadoCopy");
    loaded->getBehaviour()->deserialize(saved.get());
    EXPECT_NEAR(copyOf(loaded)->getTimer(), copyOf(p)->getTimer(), 1e-4);
    // The 2 s left are 44 steps, plus one to pass the limit, so loading must restore the 3 s limit
    // as well as the timer.
    EXPECT_NEAR(runFor(loaded, 5.0f), 45, 1);

    struct Case {
        const char* text;
        const char* after2s;
    };
    const Case cases[] = {
        {R"({"original": "Stone"})", "Stone"},   // no countdown saved: back after a second
        {R"({"original": "Nope"})", "FakeCopy"}, // nothing known to turn back into: stays
        {R"({})", "FakeCopy"},
        {R"({"original": 7, "timer": "x"})", "FakeCopy"},
    };
    uint32_t x = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Particle* q = put(x, 2, "FakeCopy");
        x += 2;
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.text));
        EXPECT_TRUE(q->getBehaviour()->deserialize(node.get()));
        // Two seconds outlast the one-second fallback countdown, so a copy still unchanged
        // afterwards had nothing to turn back into.
        runFor(q, 2.0f);
        EXPECT_EQ(std::string(q->getType().c_str()), c.after2s);
    }
}

TEST_F(Copies, CopiesOfCopiesRestartTheirCountdownAndDropTheObserver)
{
    Particle* p = put(10, 10, "Sand");
    FakeCopyBehaviour::makeCopy(p, "TornadoCopy", &watcher);
    dynamic_cast<TornadoCopyBehaviour*>(p->getBehaviour())->setState(7);
    Particle* copy = grid->addParticleCopy(CellCoord{11, 10}, p);
    ASSERT_NE(copy, nullptr);
    // Placing runs setup once more: the copy forgets, as any placed copy does.
    EXPECT_FALSE(copyOf(copy)->hasObserver());

    Particle* target = put(12, 10, "TornadoCopy");
    // Called directly, without placing a particle, copyTo carries over the original and the state,
    // but the countdown starts at 1 s and the observer stays with the source.
    ASSERT_TRUE(p->getBehaviour()->copyTo(target->getBehaviour()));
    EXPECT_EQ(copyOf(target)->getOriginal()->type, StringHash("Sand"));
    EXPECT_FLOAT_EQ(copyOf(target)->getTimeToTurnToOriginal(), 1.0f);
    EXPECT_EQ(dynamic_cast<TornadoCopyBehaviour*>(target->getBehaviour())->getState(), 7);
    EXPECT_FALSE(copyOf(target)->hasObserver());
    // A plain FakeCopy is not a tornado copy, so it is refused as a target.
    EXPECT_FALSE(p->getBehaviour()->copyTo(put(13, 10, "FakeCopy")->getBehaviour()));
}
