/*
 * Steps animations over a sprite sheet and checks which frame the Render component shows, when the
 * end is announced, and what survives a save or a copy. A test starts an animation with play or a
 * static helper, then feeds time straight into the component's update, so the results depend on
 * the given steps alone. A frame is found by the animation's name followed by its number, "Walk0"
 * to "Walk3" for example. SetUp gives each test a fresh walker whose end events go to a recorder,
 * and TearDown unhooks that recorder before the base class cleans up.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SpriteSheetFixture.h"
#include "foundation/Random.h"

using namespace entitytest;

namespace {

// Remembers the "AnimationEnded" events of an entity.
class EndRecorder : public EntityEventListener {
public:
    struct Ended {
        std::string animID, userData;
    };
    void onEntityEvent(const EntityEvent& event) override
    {
        // Events of other types fail the cast and are skipped. The strings are copied, since the
        // event is only lent for the call.
        if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event))
            seen.push_back({ended->animID, ended->userData});
    }
    std::vector<Ended> seen;
};

class AnimationTest : public SpriteFixture {
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        const std::string render =
            std::string(R"({"type": "Render", "_pfg": ")") + SHEET + R"(", "_frame": "Stand", "_flipX": 0})";
        // The rate is a per-entity key here, so a saved rate is really read on load. With a plain
        // "frameRate" the template would fix the value and a bad saved rate would never be looked
        // at.
        addTemplate(R"({"type": "Walker", "components": [)" + render +
                    R"(, {"type": "Animation", "_frameRate": 0.1}]})");
        // Hop has durations and an offset of its own, while Walk has neither and falls back on the
        // rate given to play and on the "Default" offset.
        addTemplate(R"({"type": "Dancer", "components": [)" + render + R"(, {"type": "Animation", "frameRate": 0.1,
            "animationsFrameRates": {"Hop": [0.1, 0.3]}, "animationsOffsets": {"Default": [1, 2], "Hop": [3, 4]}}]})");
        addTemplate(R"({"type": "Twins", "components": [)" + render + "," + render +
                    R"(, {"type": "Animation", "frameRate": 0.1}]})");
        // Neither the rate of -2 nor Hop's first duration of 0 is usable; Hop's second duration of
        // 0.2 is.
        addTemplate(R"({"type": "Broken", "components": [)" + render + R"(, {"type": "Animation", "frameRate": -2,
            "animationsFrameRates": {"Hop": [0, 0.2]}}]})");
        addTemplate(R"({"type": "Idle", "components": [)" + render + R"(, {"type": "Animation", "frameRate": 0.25,
            "_animID": "Walk", "_playing": 1, "_looping": 1}]})");
        walker = place("Walker", 30, 20);
        animation = animationOf(walker);
        // A fatal failure here makes gtest skip the test body but still run TearDown, which
        // therefore checks walker for null.
        ASSERT_NE(animation, nullptr);
        walker->addListener(&ends, entity_events::AnimationEnded);
    }
    void TearDown() override
    {
        if (walker != nullptr) walker->removeListener(&ends);
        SpriteFixture::TearDown();
    }
    std::string shown(Entity* entity) { return renderOf(entity)->getFrameName(); }
    // The frames shown after each of n steps of dt.
    std::vector<std::string> run(Entity* entity, int n, float dt)
    {
        std::vector<std::string> frames;
        for (int i = 0; i < n; ++i) {
            animationOf(entity)->update(dt);
            // Taken after the update, so the frame that play itself puts up is not part of the
            // list.
            frames.push_back(shown(entity));
        }
        return frames;
    }

    Entity* walker = nullptr;
    Component_Animation* animation = nullptr;
    // Listens to the walker alone: animations that end on other entities placed by a test are not
    // counted.
    EndRecorder ends;
};

} // namespace

TEST_F(AnimationTest, AOnceAnimationShowsEachFrameThenEndsOnceWithItsUserData)
{
    // The last two arguments are looping and reversed.
    animation->play("Walk", 0.1f, false, false);
    // Setting this after play is early enough, because the event takes the text when the animation
    // ends.
    animation->userData = "after walking";
    EXPECT_EQ(shown(walker), "Walk0");
    EXPECT_TRUE(animation->playing);
    // Steps of 0.07 s: a frame changes whenever its 0.1 s have run out.
    const std::vector<std::string> expected = {"Walk0", "Walk1", "Walk2", "Walk2", "Walk3", "Walk3", "Walk3", "Walk3"};
    // Time carries over between frames: 0.14 s shows Walk1 with 0.04 s used, then 0.11 s shows
    // Walk2 with 0.01 s used. The sixth step has 0.12 s on Walk3, which ends the animation, and
    // the last frame stays up.
    EXPECT_EQ(run(walker, 8, 0.07f), expected);
    ASSERT_EQ(ends.seen.size(), 1u);
    EXPECT_EQ(ends.seen[0].animID, "Walk");
    EXPECT_EQ(ends.seen[0].userData, "after walking");
    EXPECT_FALSE(animation->playing);
    EXPECT_EQ(animation->frame, 4); // one past the end
    // Further updates on a finished animation must not announce the end again.
    run(walker, 10, 0.1f);
    EXPECT_EQ(ends.seen.size(), 1u);
}

TEST_F(AnimationTest, LoopingWrapsBothWaysWithoutEnding)
{
    Component_Animation::playLoopOn(walker, "Walk");
    // The helper takes no rate, so the component's own 0.1 s applies. A step exactly as long as
    // the duration already changes the frame.
    EXPECT_EQ(run(walker, 6, 0.1f), (std::vector<std::string>{"Walk1", "Walk2", "Walk3", "Walk0", "Walk1", "Walk2"}));
    animation->play("Walk", 0.1f, true, true);
    // Played in reverse, it starts at the last frame and wraps from 0 back to 3.
    EXPECT_EQ(shown(walker), "Walk3");
    EXPECT_EQ(run(walker, 5, 0.1f), (std::vector<std::string>{"Walk2", "Walk1", "Walk0", "Walk3", "Walk2"}));
    EXPECT_TRUE(ends.seen.empty());
    EXPECT_TRUE(animation->playing);

    // Reversed once: from the last frame down to 0, then the end.
    animation->play("Walk", 0.1f, false, true);
    // Three steps go from Walk3 down to Walk0, and the fourth runs out Walk0's time and ends it.
    run(walker, 4, 0.1f);
    ASSERT_EQ(ends.seen.size(), 1u);
    EXPECT_EQ(shown(walker), "Walk0");
}

TEST_F(AnimationTest, OneLongStepAdvancesSeveralFrames)
{
    animation->play("Walk", 0.1f, true, false);
    // 0.35 s uses up three durations of 0.1 s and stops halfway through the fourth frame, hence
    // the 0.05 s; a single change per update would leave the frame at 1.
    animation->update(0.35f);
    EXPECT_EQ(animation->frame, 3);
    EXPECT_EQ(shown(walker), "Walk3");
    EXPECT_NEAR(animation->frameTime, 0.05f, 1e-5f);
}

TEST_F(AnimationTest, AnAnimationMayHaveItsOwnDurationsAndOffsets)
{
    Entity* dancer = place("Dancer", 30, 20);
    Component_Animation* dance = animationOf(dancer);
    Component_Render* render = renderOf(dancer);
    dance->play("Hop", 0.1f, true, false);
    EXPECT_EQ(render->offsetX, 3.0f);
    EXPECT_EQ(render->offsetY, 4.0f);
    EXPECT_EQ(dance->getCurrentDurations(), (std::vector<float>{0.1f, 0.3f}));
    // Frame 0 lasts 0.1 s and frame 1 lasts 0.3 s.
    EXPECT_EQ(run(dancer, 5, 0.15f), (std::vector<std::string>{"Hop1", "Hop1", "Hop0", "Hop1", "Hop1"}));

    dance->play("Walk", 0.2f, true, false);
    EXPECT_EQ(render->offsetX, 1.0f);
    EXPECT_EQ(render->offsetY, 2.0f);
    EXPECT_EQ(dance->getCurrentDurations(), (std::vector<float>{0.2f}));
}

TEST_F(AnimationTest, EveryRenderComponentWithTheFrameShowsIt)
{
    Entity* twins = place("Twins", 30, 20);
    Component_Animation::playOnceOn(twins, "Walk");
    animationOf(twins)->update(0.1f);
    // Both Render components are visited, since looking up a single one would not reveal a second
    // one left on "Stand".
    for (Component* c : twins->getComponents("Render"))
        EXPECT_EQ(static_cast<Component_Render*>(c)->getFrameName(), "Walk1");
}

TEST_F(AnimationTest, HelpersOnAnEntityWithoutAnimationDoNothing)
{
    addTemplate(std::string(R"({"type": "Still", "components": [{"type": "Render", "_pfg": ")") + SHEET +
                R"(", "_frame": "Stand"}]})");
    Entity* still = place("Still", 30, 20);
    Component_Animation::playLoopOn(still, "Walk");
    Component_Animation::playOnceOn(still, "Walk");
    Component_Animation::playRandomOn(still, "Dance", 3);
    Component_Animation::showFrameOn(still, "Walk", 2);
    // A null entity is accepted just like one that has no Animation component.
    Component_Animation::playLoopOn(nullptr, "Walk");
    EXPECT_EQ(shown(still), "Stand");
}

TEST_F(AnimationTest, MissingFramesEndAOnceAnimationAtOnceAndStopALoopingOne)
{
    animation->play("Nothing", 0.1f, false, false);
    // The event is already there before any update: play finds no first frame and ends the
    // animation itself, leaving the old frame on show.
    ASSERT_EQ(ends.seen.size(), 1u);
    EXPECT_EQ(ends.seen[0].animID, "Nothing");
    EXPECT_FALSE(animation->playing);
    EXPECT_EQ(shown(walker), "Stand");

    // A looping animation with no frame at all cannot wrap: it stops, without an event.
    animation->play("Ghost", 0.1f, true, false);
    EXPECT_FALSE(animation->playing);
    animation->play("Ghost", 0.1f, true, true);
    EXPECT_FALSE(animation->playing);
    // Even after resume and a full second the component is stopped again, and the one event is
    // still that of "Nothing".
    animation->resume();
    animation->update(1.0f);
    EXPECT_FALSE(animation->playing);
    EXPECT_EQ(ends.seen.size(), 1u);
}

TEST_F(AnimationTest, DurationsThatAreNotPositiveTakeTheTemplateRateOrOneSecond)
{
    Entity* broken = place("Broken", 30, 20); // template "frameRate" -2: not usable either
    Component_Animation* anim = animationOf(broken);
    EXPECT_EQ(anim->frameRate, 1.0f);
    anim->play("Hop", 0.0f, true, false);
    EXPECT_EQ(anim->frameRate, 1.0f);
    EXPECT_EQ(anim->getCurrentDurations(), (std::vector<float>{1.0f, 0.2f}));
    // Rounds of 1.0 + 0.2 s fit four times into 5 s with 0.2 s over. A duration of 0 would use up
    // no time and could keep such a loop running for ever.
    anim->update(5.0f); // ends: every step of the loop takes time
    EXPECT_TRUE(anim->playing);

    // A saved rate of 0 reads as the template's.
    auto saved = parse(R"({"type": "Animation", "frameRate": 0, "frameTime": 0})");
    ASSERT_TRUE(animation->deserialize(saved.get()));
    EXPECT_FLOAT_EQ(animation->frameRate, 0.1f);
    // The setter falls back to the template's rate just as loading does.
    animation->setFrameRate(-1.0f);
    EXPECT_FLOAT_EQ(animation->frameRate, 0.1f);
}

TEST_F(AnimationTest, PlayRandomPicksOneVariantByItsTrailingUnderscoreName)
{
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        // The variant number is closed by an underscore to keep it apart from the frame number, as
        // in "Dance2_0". If the picks are even, thirty of them miss one of the three names about
        // once in 60,000 runs.
        animation->playRandom("Dance", 3);
        seen.insert(animation->animID);
        EXPECT_FALSE(animation->looping);
        EXPECT_EQ(shown(walker), animation->animID + "0");
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Dance0_", "Dance1_", "Dance2_"}));
    animation->playRandom("Hop", 0); // no variant count: the first
    EXPECT_EQ(animation->animID, "Hop0_");
}

TEST_F(AnimationTest, QueriesOnTheSheetsFrames)
{
    EXPECT_TRUE(animation->hasAnimation("Walk"));
    // "Stand" is a single frame without a number, so it does not count as an animation.
    EXPECT_FALSE(animation->hasAnimation("Stand"));
    EXPECT_EQ(animation->countFrames("Walk"), 4);
    EXPECT_EQ(animation->countFrames("Hop"), 2);
    EXPECT_EQ(animation->countFrames("Ghost"), 0);
    EXPECT_FLOAT_EQ(animation->getAnimationDuration("Walk", 0.5f), 2.0f);
    // A rate that is not positive is replaced by the component's own: 4 frames of 0.1 s.
    EXPECT_FLOAT_EQ(animation->getAnimationDuration("Walk", -1.0f), 0.4f);
    EXPECT_FLOAT_EQ(animation->getAnimationDuration("Ghost", 0.5f), 0.0f);

    animation->play("Walk", 0.1f, true, false);
    // Showing a single frame also stops the running animation.
    animation->showFrame("Walk", 2);
    EXPECT_EQ(shown(walker), "Walk2");
    EXPECT_FALSE(animation->playing);
    animation->resume();
    animation->showFrame("Walk", 7); // absent: nothing
    EXPECT_TRUE(animation->playing);
}

TEST_F(AnimationTest, ALoadedEntityResumesWhereItWas)
{
    Entity* idle = place("Idle", 30, 20);
    Component_Animation* anim = animationOf(idle);
    EXPECT_TRUE(anim->playing);
    anim->update(0.6f); // two frames of 0.25 s, then 0.15 s left on the third
    EXPECT_EQ(anim->frame, 2);
    std::unique_ptr<JSONNode> json(idle->serialize());
    Entity loaded;
    ASSERT_TRUE(loaded.deserialize(json.get()));
    auto* back = componentOf<Component_Animation>(loaded, "Animation");
    EXPECT_EQ(back->animID, "Walk");
    EXPECT_EQ(back->frame, 2);
    // Time within the frame is kept as well as the frame number; otherwise the third frame would
    // start over after loading.
    EXPECT_NEAR(back->frameTime, anim->frameTime, 1e-6f);
    EXPECT_TRUE(back->playing);
    EXPECT_TRUE(back->looping);

    // A copy plays on the same way.
    Entity* copy = manager->createCopy(idle);
    manager->flushPending();
    Component_Animation* copied = animationOf(copy);
    EXPECT_EQ(copied->frame, 2);
    EXPECT_EQ(copied->getCurrentDurations(), anim->getCurrentDurations());
}
