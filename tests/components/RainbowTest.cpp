// The rainbow: counting raindrops, its appear and fade ramps through the mask, and its sparkles.
#include <gtest/gtest.h>

#include <cmath>

#include "PresentationTestSupport.h"
#include "components/presentation/Component_Mask.h"
#include "components/presentation/Component_Rainbow.h"
#include "components/reactions/Component_ParticleSensor.h"
#include "world/PointSpriteManager.h"

using namespace presentationtest;

namespace {

// Sixty steps make one second of test time.
constexpr float kStep = 1.0f / 60.0f;

class Rainbow : public PresentationBoard {
protected:
    void SetUp() override
    {
        PresentationBoard::SetUp();
        // The mask timer starts at 10, the end of the ten-second fade, so the rainbow begins fully
        // hidden.
        addTemplate(R"({"type": "Arc", "components": [)" + renderEntry() +
                    R"(, {"type": "Mask", "pfg": "PresentationTestMask", "frame": "Fade"},
                         {"type": "Rainbow", "minAlpha": 1, "maskTimer": 10}]})");
        arc = place("Arc", 20, 5);
        rainbow = componentOf<Component_Rainbow>(arc, "Rainbow");
        mask = Component_Mask::getFrom(arc);
        ready();
    }
    // A sensor's report of drops number first .. first + count - 1 (stand-ins never read).
    void report(int first, int count)
    {
        EventSensedParticles sensed;
        // Only the address of each array element stands for a drop, so the same number is the same
        // drop in every report. The numbers must stay below 64, the size of drops.
        for (int i = first; i < first + count; ++i) sensed.particles.push_back(reinterpret_cast<Particle*>(&drops[i]));
        arc->dispatch(sensed);
    }
    // Seconds of steps; with rain, seven distinct drops are reported every step.
    void run(float seconds, bool raining)
    {
        // Adding 0.5 rounds to the nearest step. A run of kStep seconds is then one step, even if
        // the product comes out slightly under 1.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            // The report comes before the update, so a check made in this step already sees its
            // drops.
            if (raining) report(0, 7);
            rainbow->update(kStep);
            sparkles += rainbow->getLastBurst();
            biggestBurst = std::max(biggestBurst, rainbow->getLastBurst());
        }
    }

    Entity* arc = nullptr;
    Component_Rainbow* rainbow = nullptr;
    Component_Mask* mask = nullptr;
    int sparkles = 0;
    int biggestBurst = 0;
    char drops[64] = {};
};

TEST_F(Rainbow, SevenDistinctDropsInACheckMeanRainAndSixOrRepeatsDoNot)
{
    struct Case {
        int distinct;
        int repeats;
        bool raining;
    };
    // What counts is different drops and not reports: six drops reported five times are still six,
    // and one drop reported thirty times is one.
    for (const Case& c : {Case{7, 1, true}, Case{6, 1, false}, Case{1, 30, false}, Case{6, 5, false}}) {
        for (int r = 0; r < c.repeats; ++r) report(0, c.distinct);
        // One step more than a second, so that the once-a-second check is sure to have run.
        for (int i = 0; i < 61; ++i) rainbow->update(kStep);
        EXPECT_EQ(rainbow->isRaining, c.raining) << c.distinct << " drops, " << c.repeats << " reports";
        EXPECT_EQ(rainbow->getSensedCount(), 0u) << "each check empties the set";
        for (int i = 0; i < 60; ++i) rainbow->update(kStep); // a dry check in between
    }
}

TEST_F(Rainbow, RainBringsItFullyIntoViewAfterTwentySecondsAndItFadesFiveSecondsAfterTheRain)
{
    EXPECT_EQ(rainbow->getState(), Component_Rainbow::State::Dry);
    run(1.0f, false);
    EXPECT_EQ(mask->getCurrentFrame(), 9) << "hidden while dry";
    // Eleven seconds are about half of the twenty-second appear ramp, so the frame has to lie
    // strictly between shown (0) and hidden (9).
    run(11.0f, true);
    EXPECT_EQ(rainbow->getState(), Component_Rainbow::State::Raining);
    EXPECT_GT(mask->getCurrentFrame(), 0);
    EXPECT_LT(mask->getCurrentFrame(), 9);
    EXPECT_EQ(sparkles, 0) << "no sparkles before it is fully shown";
    run(11.0f, true);
    EXPECT_EQ(mask->getCurrentFrame(), 0) << "fully shown";
    EXPECT_GT(sparkles, 0);
    EXPECT_LE(biggestBurst, 9);
    // The rain stops: the next check notices, sparkles go on for five seconds, then it fades.
    run(1.5f, false);
    EXPECT_EQ(rainbow->getState(), Component_Rainbow::State::AfterRain);
    sparkles = 0;
    run(4.0f, false);
    EXPECT_GT(sparkles, 0);
    EXPECT_EQ(mask->getCurrentFrame(), 0);
    run(1.0f, false);
    EXPECT_EQ(rainbow->getState(), Component_Rainbow::State::Dry);
    sparkles = 0;
    run(5.0f, false);
    EXPECT_GE(mask->getCurrentFrame(), 4);
    EXPECT_LE(mask->getCurrentFrame(), 5) << "half way through the ten-second fade";
    // Together with the five seconds above this makes 10.5, just past the end of the fade.
    run(5.5f, false);
    EXPECT_EQ(mask->getCurrentFrame(), 9);
    EXPECT_EQ(sparkles, 0);
}

TEST_F(Rainbow, RainInTheMiddleOfAFadeGoesOnFromTheSameVisibility)
{
    rainbow->maskTimer = 5.0f; // half faded
    float lastDryTimer = 0.0f;
    int32_t lastDryFrame = -1;
    // At most 120 steps, or two seconds, which is long enough for a rain check. The values are
    // stored before each step, so after the loop they belong to the moment just before the switch.
    for (int i = 0; i < 120 && rainbow->getState() == Component_Rainbow::State::Dry; ++i) {
        lastDryTimer = rainbow->maskTimer;
        lastDryFrame = mask->getCurrentFrame();
        run(kStep, true);
    }
    ASSERT_EQ(rainbow->getState(), Component_Rainbow::State::Raining);
    // The switching step adds its time, then turns the fade position into the appear position.
    const float fadeAtSwitch = lastDryTimer + kStep;
    // Visibility is carried over, not time. If the switch comes at 6 seconds of the 10-second
    // fade, 0.4 of the rainbow is visible, and 0.4 of the 20-second appear ramp is 8 seconds.
    EXPECT_NEAR(rainbow->maskTimer, (1.0f - fadeAtSwitch / 10.0f) * 20.0f, 1e-3f);
    run(kStep, true);
    EXPECT_LE(std::abs(mask->getCurrentFrame() - lastDryFrame), 1) << "no jump back to hidden";
    EXPECT_GT(mask->getCurrentFrame(), 0);
}

TEST_F(Rainbow, BurstsStayWithinSixteenSparklesOnTheArc)
{
    // Setting the field directly goes past the cap. The trip through serialize and deserialize
    // applies it, turning 40 and 50 into 16 and 16.
    rainbow->minMaxShineCount = qz::tools::Vector2<int32_t>(40, 50);
    std::unique_ptr<qz::tools::JSONNode> saved(rainbow->serialize());
    ASSERT_TRUE(rainbow->deserialize(saved.get()));
    EXPECT_EQ(rainbow->minMaxShineCount, qz::tools::Vector2<int32_t>(16, 16));
    rainbow->isRaining = true;
    // Twenty seconds is the end of the appear ramp, so the rainbow can sparkle without a long
    // run-up. The board-ready event is sent again after both fields are set.
    rainbow->maskTimer = 20.0f;
    arc->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    run(2.0f, true);
    EXPECT_EQ(biggestBurst, 16);
}

TEST_F(Rainbow, WithoutMinAlphaTheProgressStaysAtZero)
{
    rainbow->minAlpha = 0.0f;
    run(3.0f, false);
    // The timer still starts at 10, which with a minAlpha of 1 would mean the hidden frame 9. With
    // 0 the mask stays at its first frame.
    EXPECT_EQ(mask->getCurrentFrame(), 0);
}

} // namespace
