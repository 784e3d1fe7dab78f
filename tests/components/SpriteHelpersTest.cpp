// The mask animation (by time and by progress), the random sheet and the flip by velocity.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PresentationTestSupport.h"
#include "components/body/Component_Physics.h"
#include "components/presentation/Component_Mask.h"
#include "components/presentation/Component_RandPFG.h"
#include "components/presentation/Component_VelocityFlipX.h"
#include "foundation/Random.h"
#include "pictures/PFG.h"
#include "support/LogCapture.h"

using namespace presentationtest;

namespace {

class SpriteHelpers : public PresentationBoard {
protected:
    void SetUp() override
    {
        PresentationBoard::SetUp();
        // Masked carries two Render components, so a mask put on both can be told from one put on
        // the first alone. Its frameTime of 0.01 s is shorter than the 1/60 s (about 0.0167 s)
        // passed to update, so one update is enough to move on a frame.
        addTemplate(R"({"type": "Masked", "components": [)" + renderEntry() + ", " + renderEntry() +
                    R"(, {"type": "Mask", "pfg": "PresentationTestMask", "frame": "Fade", "frameTime": 0.01}]})");
        addTemplate(R"({"type": "MeltDefault", "components": [)" + renderEntry() + R"(, {"type": "Mask"}]})");
        addTemplate(R"({"type": "Shuffled", "components": [)" + renderEntry() +
                    R"(, {"type": "RandPFG", "pfgs": ["PresentationTestSprite", "PresentationTestAlt"]}]})");
        addTemplate(R"({"type": "NoSheets", "components": [)" + renderEntry() +
                    R"(, {"type": "RandPFG", "pfgs": []}]})");
        addTemplate(R"({"type": "MissingSheets", "components": [)" + renderEntry() + R"(, {"type": "RandPFG"}]})");
        addTemplate(R"({"type": "Walker", "components": [)" + renderEntry() +
                    R"(, {"type": "Physics"}, {"type": "VelFlipX", "positiveVelFlipX": 1}]})");
    }
    // Gives one entry per Render, in the order getComponents returns them. An unmasked Render, or
    // one without a mask frame, becomes "-" instead of being left out, so the list keeps its
    // length and a mask missing from one Render shows up in a comparison.
    std::vector<std::string> maskFrames(const Entity* entity)
    {
        std::vector<std::string> names;
        for (Component* component : entity->getComponents(StringHash("Render"))) {
            auto* render = static_cast<Component_Render*>(component);
            names.push_back(render->masked && render->getMaskFrame() ? render->getMaskFrame()->name : "-");
        }
        return names;
    }
};

TEST_F(SpriteHelpers, AMaskStepsOneFrameEachSixtiethAndSwitchesItselfOffAfterTheLast)
{
    Entity* entity = place("Masked");
    ready();
    auto* mask = Component_Mask::getFrom(entity);
    ASSERT_NE(mask, nullptr);
    ASSERT_EQ(mask->getFrameCount(), 10);
    ASSERT_EQ(mask->getRenders().size(), 2u) << "every Render of the entity carries the mask";
    // Frame 0 is current at the start, so nine updates lead from Fade1 to Fade9. Together they
    // last 0.15 s, which would be fifteen frames of 0.01 s; the expected numbers hold only while
    // one update moves a single frame, however much time is left over.
    for (int step = 1; step <= 9; ++step) {
        mask->update(1.0f / 60.0f);
        EXPECT_EQ(mask->getCurrentFrame(), step);
        EXPECT_EQ(maskFrames(entity), std::vector<std::string>(2, "Fade" + std::to_string(step)));
        EXPECT_TRUE(mask->isEnabled());
    }
    mask->update(1.0f / 60.0f);
    EXPECT_FALSE(mask->isEnabled()) << "the tenth update passes the last frame";
    EXPECT_EQ(maskFrames(entity), std::vector<std::string>(2, "Fade9")) << "the last frame shown stays";
}

TEST_F(SpriteHelpers, AMaskDrivenByProgressPicksItsFrameAndLeavesTheTimer)
{
    Entity* entity = place("Masked");
    ready();
    auto* mask = Component_Mask::getFrom(entity);
    // A value other than zero, so that a setProgress that cleared or advanced the timer would show
    // in the check below.
    mask->timer = 0.004f;
    struct Case {
        float progress;
        int32_t frame;
    };
    // The expected frames fit progress times the ten frames, rounded down and kept within 0 to 9:
    // 0.5 gives 5, 0.95 gives 9.5 and so 9, 1.0 gives 10 and is held at 9. The -1.0 in the middle
    // also takes the mask back from the last frame to the first.
    for (const Case& c : {Case{0.5f, 5}, Case{1.0f, 9}, Case{-1.0f, 0}, Case{0.95f, 9}, Case{2.0f, 9}}) {
        mask->setProgress(c.progress);
        EXPECT_EQ(mask->getCurrentFrame(), c.frame) << c.progress;
    }
    EXPECT_EQ(maskFrames(entity), std::vector<std::string>(2, "Fade9"));
    EXPECT_FLOAT_EQ(mask->getTimer(), 0.004f);
    // A progress that selects the frame shown changes nothing, not even the masked flag.
    Entity* fresh = place("Masked", 30, 10);
    ready();
    // 0.05 x 10 = 0.5, which is frame 0, the one a new mask already has.
    Component_Mask::getFrom(fresh)->setProgress(0.05f);
    EXPECT_EQ(maskFrames(fresh), std::vector<std::string>(2, "-"));
}

TEST_F(SpriteHelpers, TheDefaultFramePrefixFindsNothingInTheMeltSheet)
{
    Entity* entity = place("MeltDefault");
    ready();
    auto* mask = Component_Mask::getFrom(entity);
    EXPECT_EQ(mask->pfg, "MaskMelt");
    EXPECT_EQ(renderOf(entity)->getMaskFrame(), nullptr) << "\"Mask0\" is no frame of the melt sheet";
}

TEST_F(SpriteHelpers, ASheetNameThatLeavesTheFolderIsRefusedLikeAMissingSheet)
{
    addTemplate(R"({"type": "Sneaky", "components": [)" + renderEntry() +
                R"(, {"type": "Mask", "pfg": "../../secret", "frame": "Fade"}]})");
    // Opened before the entity is placed, so a refusal logged during creation or at ready() is
    // caught either way.
    testsupport::LogCapture logs;
    Entity* entity = place("Sneaky");
    ready();
    EXPECT_EQ(Component_Mask::getFrom(entity)->getFrameCount(), 0);
    EXPECT_EQ(renderOf(entity)->getMaskSheet(), nullptr);
    EXPECT_NE(logs.raw().find("refused mask sheet name"), std::string::npos);
}

TEST_F(SpriteHelpers, TheRandomSheetFollowsTheSeededNumbersAndKeepsTheFrame)
{
    std::set<std::string> seen;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        std::string picks[2];
        for (std::string& pick : picks) {
            Entity* entity = place("Shuffled");
            // Seeded after placing, so numbers drawn during creation cannot shift the pick, and
            // the event goes to this entity rather than to those of earlier rounds. Both picks of
            // a seed then start from the same state and must agree.
            qz::tools::srand(seed);
            entity->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
            pick = renderOf(entity)->getSheet()->getPath();
            EXPECT_EQ(renderOf(entity)->getFrameName(), "Idle0");
        }
        EXPECT_EQ(picks[0], picks[1]) << "seed " << seed;
        seen.insert(picks[0]);
    }
    // Twelve seeds have to bring up both sheets; a pick stuck on one list entry would still pass
    // the pairwise check above.
    EXPECT_EQ(seen, (std::set<std::string>{kSprite, kAltSprite}));
}

TEST_F(SpriteHelpers, AnEmptySheetListIsAcceptedAndAMissingOneRefusesTheEntity)
{
    Entity* plain = place("NoSheets");
    ready();
    EXPECT_EQ(renderOf(plain)->getSheet()->getPath(), kSprite);
    testsupport::LogCapture logs;
    EXPECT_EQ(entities().createEntity(5, 5, "MissingSheets"), nullptr);
    EXPECT_NE(logs.raw().find("\"pfgs\" is missing or not a list"), std::string::npos);
}

TEST_F(SpriteHelpers, TheSpriteFlipsOnlyWhenTheVelocityStartsPointingTheOtherWay)
{
    Entity* walker = place("Walker");
    ready();
    auto* physics = componentOf<Component_Physics>(walker, "Physics");
    auto* flip = componentOf<Component_VelocityFlipX>(walker, "VelFlipX");
    Component_Render* render = renderOf(walker);
    ASSERT_NE(physics, nullptr);
    ASSERT_NE(flip, nullptr);
    struct Step {
        float vx;
        bool flipped;
    };
    // Starting right shows positiveVelFlipX (true); stopping keeps it; another call from the
    // sprite's owner in between is not undone while the velocity stays on one side.
    for (const Step& s : {Step{0.0f, false}, Step{2.0f, true}, Step{3.0f, true}, Step{0.0f, true}, Step{-1.0f, false},
                          Step{-4.0f, false}, Step{5.0f, true}}) {
        physics->setVelocity(s.vx, 0.0f);
        // The flip component is updated directly, without a board step, so vx reaches it exactly
        // as set.
        flip->update(1.0f / 60.0f);
        EXPECT_EQ(render->getFlipX(), s.flipped) << s.vx;
    }
    // The last velocity was 5, so 6 is still on the positive side. The component acts on a change
    // of side, which is why a flip set by other code survives.
    render->setFlipX(false);
    physics->setVelocity(6.0f, 0.0f);
    flip->update(1.0f / 60.0f);
    EXPECT_FALSE(render->getFlipX()) << "moving right on the same side flips nothing again";
}

} // namespace
