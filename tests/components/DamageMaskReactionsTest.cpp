/*
 * Drives the melt, shock, burn and erosion components by hand and checks how far they push the
 * damage frame shown on an entity's mask. The first fixture registers a template that carries all
 * four reactions on one sprite, so what one reaction has shown can be picked up by the next. Tests
 * paint particles against a hit box or fill a counter, call update or erode with a chosen time
 * step, then read the counters, the shown frame and the listeners that log hits and removals. The
 * second fixture writes its own sprite sheet, because plants melt backwards through growth frames
 * instead of using the mask.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReactionTestSupport.h"
#include "components/body/Component_Motion.h"
#include "components/reactions/Component_Burn.h"
#include "components/reactions/Component_Eroded.h"
#include "components/reactions/Component_Melt.h"
#include "components/reactions/Component_Shock.h"
#include "components/reactions/DamageMask.h"
#include "elements/ElectroField.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/StandInComponents.h"
#include "pictures/PFG.h"
#include "support/GameEventLog.h"
#include "support/PfgWriter.h"
#include "support/TempStorage.h"

namespace {

using reactiontest::componentOf;
using reactiontest::RemovalLog;

// Remembers the hits a defence takes (amount and kind).
class HurtLog : public EntityEventListener {
public:
    void watch(Entity* entity) { entity->addListener(this, entity_events::Hurt); }
    void onEntityEvent(const EntityEvent& event) override
    {
        // Keeps the damage amount alone, in order of arrival, so one vector comparison checks
        // number, order and size of the hits.
        if (const auto* hurt = dynamic_cast<const EventHurt*>(&event)) amounts.push_back(hurt->damage);
    }
    std::vector<float> amounts;
};

// Objects with a sprite and the game's mask sheet.
class DamageMaskReactions : public reactiontest::ReactionBoard {
protected:
    void SetUp() override
    {
        ReactionBoard::SetUp();
        entitytest::replaceTestComponent("Motion", [] { return new Component_Motion(); });
        // Shared by Robot and Gel. Placed at (10, 10), the 4 by 4 box covers cells 10 to 13 on
        // both axes, so particles painted in column 14 touch it and those in column 15 do not.
        const char* sprite = R"({"type": "Render", "pfg": "GameResources/Graphics/Entities/Crate.pfg", "frame": "Idle"},
            {"type": "HitBox", "rect": [0, 0, 4, 4]})";
        addTemplate(std::string(R"({"type": "Robot", "components": [)") + sprite + R"(,
            {"type": "Melt", "_acidPerLevel": 2, "_persistence": 0.5}, {"type": "Shock", "_persistence": 0.5},
            {"type": "Eroded", "_getErodedErosion": 1}, {"type": "Burn"}]})");
        addTemplate(std::string(R"({"type": "Gel", "components": [)") + sprite + R"(,
            {"type": "Melt"}]})");
        // Mutant has no sprite and a defence with lives, which leads acid and shocks to hits
        // instead of mask frames. Its invulnerability time is 0, so hits in two consecutive
        // updates both register.
        addTemplate(R"({"type": "Mutant", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
            {"type": "Defense", "_maxHealth": 500, "_invulnTime": 0, "_useLivesSystem": 1, "_lives": 3},
            {"type": "Melt", "_acidPerLevel": 1}, {"type": "Shock"}]})");
    }
    static Component_Render* renderOf(Entity* entity) { return componentOf<Component_Render>(*entity, "Render"); }
    // Dereferences the Render component, so it is only for templates with a sprite; Mutant and
    // Ghost have none.
    static int32_t shown(Entity* entity) { return DamageMask::shownFrame(*renderOf(entity)); }
    // Reads the sheet's length from a throwaway Gel placed away from the test's own entities, so
    // the expectations follow the shipped sheet instead of a fixed number.
    int32_t maskFrames()
    {
        Entity* probe = place("Gel", 30.0f, 25.0f);
        const auto frames = int32_t(renderOf(probe)->getMaskSheet()->getFrames().size());
        probe->remove(removal_causes::arbitrary);
        return frames;
    }
};

TEST_F(DamageMaskReactions, AcidRaisesTheLevelByWholeMeasuresAndTheMaskShowsIt)
{
    Entity* robot = place("Robot", 10.0f, 10.0f);
    auto* melt = componentOf<Component_Melt>(*robot, "Melt");
    EXPECT_FALSE(renderOf(robot)->masked) << "the mask waits for the first damage";
    // Five acid particles touching the box (the body and one more column and row).
    paint(14, 10, 14, 14, "Acid");
    // The level starts at -1. Five particles at two per level make two whole measures with one
    // left over: -1 + 2 = 1, and acidPool keeps 1.
    melt->update(0.1f);
    EXPECT_EQ(melt->meltLevel, 1);
    EXPECT_EQ(melt->acidPool, 1);
    EXPECT_TRUE(renderOf(robot)->masked);
    EXPECT_EQ(shown(robot), 1);
    EXPECT_TRUE(cellsOf("Acid").empty());

    // Acid steam counts too; cells beyond the box do not.
    paint(15, 10, 15, 12, "Acid");
    paint(12, 14, 12, 14, "AcidSteam");
    // The particle left in the pool and the one of steam complete another measure, which gives
    // level 2. The three acid cells in column 15 must survive.
    melt->update(0.1f);
    EXPECT_EQ(melt->meltLevel, 2);
    EXPECT_EQ(cellsOf("Acid").size(), 3u);
}

TEST_F(DamageMaskReactions, AnUnusableMeasureReadsAsOneAndTheFirstUpdateReturns)
{
    Entity* gel = place("Gel", 10.0f, 10.0f);
    auto* melt = componentOf<Component_Melt>(*gel, "Melt");
    EXPECT_EQ(melt->acidPerLevel, 1) << "no \"acidPerLevel\" in the template";
    paint(14, 10, 14, 11, "Acid");
    // With a measure of 1, two particles are two levels: -1 + 2 = 1.
    melt->update(0.1f);
    EXPECT_EQ(melt->meltLevel, 1);
    // Loading over a live component must replace the negative measure with 1 as well, not only
    // fill in a value the template leaves out.
    load(melt, R"({"acidPerLevel": -3})");
    EXPECT_EQ(melt->acidPerLevel, 1);
}

TEST_F(DamageMaskReactions, BurnMeltAndErosionShareOneCounterThatNeverStepsBack)
{
    Entity* robot = place("Robot", 10.0f, 10.0f);
    auto* melt = componentOf<Component_Melt>(*robot, "Melt");
    auto* eroded = componentOf<Component_Eroded>(*robot, "Eroded");
    auto* shock = componentOf<Component_Shock>(*robot, "Shock");
    const int32_t frames = maskFrames();
    ASSERT_GE(frames, 4);

    // Erosion at three quarters shows three quarters of the sheet.
    eroded->erode(0.75f);
    // On a sheet of 8 frames this is 8 * 0.75 = 6; halves round away from zero, so 10 frames would
    // give 8.
    const int32_t eroding = int32_t(std::lround(frames * 0.75f));
    EXPECT_EQ(shown(robot), eroding);
    // A melt at level 0 continues from the frame shown, not from its own count.
    paint(14, 10, 14, 11, "Acid");
    // Two particles are one measure for Robot, so the melt's own count would go from -1 to 0. It
    // has to adopt the frame already shown, or the mask would jump back to the start.
    melt->update(0.1f);
    EXPECT_EQ(melt->meltLevel, eroding);
    EXPECT_EQ(shown(robot), eroding);
    // Less erosion than the frame shown never steps the mask back.
    eroded->erosion = 0.0f;
    eroded->erode(0.05f);
    EXPECT_EQ(shown(robot), eroding);
    // Burning takes up the frame shown and goes on from there a frame's time later.
    auto* burn = componentOf<Component_Burn>(*robot, "Burn");
    burn->burning = true;
    // The first call only takes over the shown frame; the second, after another 0.16 s, moves one
    // frame on.
    burn->updateBurning(0.16f);
    EXPECT_EQ(burn->burnFrame, eroding);
    burn->updateBurning(0.16f);
    EXPECT_EQ(burn->burnFrame, eroding + 1);
    EXPECT_EQ(shown(robot), eroding + 1);
    burn->burning = false;
    // A shock's first frame continues from there as well.
    shock->shocking = true;
    shock->update(0.16f);
    EXPECT_EQ(shock->shockFrame, eroding + 1);
    std::vector<int32_t> seen{shown(robot)};
    // The bound of 40 ends the loop if the shock gets stuck, and the expectation after it then
    // fails instead of the test hanging.
    for (int i = 0; i < 40 && !shock->shocked; ++i) {
        shock->update(0.16f);
        seen.push_back(shown(robot));
    }
    EXPECT_TRUE(shock->shocked) << "the mask ran out";
    // Equal neighbours count as sorted, so a frame may last several updates, but a single step
    // back fails.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), frames - 1);
}

TEST_F(DamageMaskReactions, AMoltenEntityStaysItsPersistenceAndLeaves)
{
    Entity* robot = place("Robot", 10.0f, 10.0f);
    auto* melt = componentOf<Component_Melt>(*robot, "Melt");
    RemovalLog removals;
    removals.watch(robot);
    const int32_t frames = maskFrames();
    // Two absorbed particles a step: a level a step.
    for (int i = 0; i < 4 * frames && !melt->molten; ++i) {
        // Filling the pool directly stands for absorbed acid; 2 is exactly Robot's measure, so no
        // remainder builds up.
        melt->acidPool += 2;
        melt->update(0.1f);
    }
    ASSERT_TRUE(melt->molten);
    EXPECT_EQ(shown(robot), frames - 1) << "the last frame stays";
    // Robot's persistence is 0.5 s: 0.3 s leaves it standing and a total of 0.6 s removes it.
    melt->update(0.3f);
    EXPECT_TRUE(removals.causes.empty());
    melt->update(0.3f);
    EXPECT_TRUE(removals.removedAs(removal_causes::died));
}

TEST_F(DamageMaskReactions, AtomicMeltsGoOnAloneOrganicOnesEatVirusAndLivesTakeHits)
{
    Entity* gel = place("Gel", 10.0f, 10.0f);
    auto* melt = componentOf<Component_Melt>(*gel, "Melt");
    load(melt, R"({"atomic": true, "acidPerLevel": 5, "organic": true})");
    paint(14, 10, 14, 10, "Virus");
    // The virus counts as 5 particles, one full measure here, so the level goes from -1 to 0; the
    // atomic step adds one more and gives 1.
    melt->update(0.1f);
    EXPECT_EQ(melt->meltLevel, 1) << "one virus is worth five: a level, and one more for the atomic start";
    EXPECT_TRUE(melt->melting);
    melt->update(0.1f);
    EXPECT_EQ(melt->meltLevel, 2) << "a level every step without acid";

    Entity* mutant = place("Mutant", 20.0f, 10.0f);
    auto* lives = componentOf<Component_Melt>(*mutant, "Melt");
    HurtLog hurts;
    hurts.watch(mutant);
    paint(22, 10, 22, 11, "Acid");
    // On an object two particles at one per level would be two levels. With the lives system they
    // become a single hit of 99, the pool is emptied and the level stays at -1.
    lives->update(0.1f);
    EXPECT_EQ(lives->meltLevel, -1);
    EXPECT_EQ(lives->acidPool, 0);
    EXPECT_EQ(hurts.amounts, std::vector<float>{99.0f});
}

TEST_F(DamageMaskReactions, ShocksHurtCreaturesAndRunTheMaskOnObjects)
{
    Entity* mutant = place("Mutant", 20.0f, 10.0f);
    auto* creature = componentOf<Component_Shock>(*mutant, "Shock");
    HurtLog hurts;
    hurts.watch(mutant);
    paint(21, 11, 21, 11, "Electro");
    // The painted cell lies inside the 2 by 3 box. Each update sends its own hit, and the mask run
    // that objects go through must not start.
    creature->update(0.1f);
    creature->update(0.1f);
    EXPECT_EQ(hurts.amounts.size(), 2u);
    EXPECT_FLOAT_EQ(hurts.amounts[0], 0.2f);
    EXPECT_FALSE(creature->shocking);

    // Metal beside an object: a tail does not shock, a head does.
    Entity* robot = place("Robot", 5.0f, 10.0f);
    auto* shock = componentOf<Component_Shock>(*robot, "Shock");
    paint(9, 12, 9, 12, "Metal");
    ElectroField* field = board->getElectroField();
    // Both cases use the same metal cell, one column right of the box, so Tail or Head is the only
    // difference between them.
    field->setCell(9, 12, ElectroCell::Conductor);
    field->setCell(9, 12, ElectroCell::Tail);
    shock->update(0.1f);
    EXPECT_FALSE(shock->shocking);
    field->setCell(9, 12, ElectroCell::Conductor);
    field->setCell(9, 12, ElectroCell::Head);
    shock->update(0.1f);
    EXPECT_TRUE(shock->shocking);

    testsupport::GameEventLog story;
    RemovalLog removals;
    removals.watch(robot);
    // The loop allows up to 20 s for the mask to run out and the 0.5 s persistence to pass, and
    // stops at the first recorded removal.
    for (int i = 0; i < 200 && removals.causes.empty(); ++i) shock->update(0.1f);
    EXPECT_TRUE(removals.removedAs(removal_causes::died));
    EXPECT_EQ(story.count("Shocked_Robot"), 1);

    // A frame rate of 0 is replaced by 0.15 on load.
    load(shock, R"({"shockFrameRate": 0})");
    EXPECT_FLOAT_EQ(shock->shockFrameRate, 0.15f);
}

TEST_F(DamageMaskReactions, ErosionPastTheLimitErodesAndAnEntityWithoutASpriteToo)
{
    addTemplate(R"({"type": "Ghost", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
        {"type": "Eroded", "_persistence": 0.2}]})");
    Entity* ghost = place("Ghost", 10.0f, 10.0f);
    auto* eroded = componentOf<Component_Eroded>(*ghost, "Eroded");
    EXPECT_EQ(Component_Eroded::getFrom(ghost), eroded);
    RemovalLog removals;
    removals.watch(ghost);
    // The comparison with the limit is strict: a total of 1.0 is still whole, 1.001 is eroded.
    eroded->erode(1.0f);
    EXPECT_FALSE(eroded->eroded) << "reaching the limit is not past it";
    eroded->erode(0.001f);
    EXPECT_TRUE(eroded->eroded);
    eroded->update(0.1f);
    EXPECT_TRUE(removals.causes.empty());
    // 0.1 s is under the persistence of 0.2 s; 0.1 + 0.15 = 0.25 s is past it.
    eroded->update(0.15f);
    EXPECT_TRUE(removals.removedAs(removal_causes::died));
}

// Plants melt down their own growth frames.
class MeltingPlants : public reactiontest::ReactionBoard {
protected:
    void SetUp() override
    {
        ReactionBoard::SetUp();
        storage = std::make_unique<testsupport::TempStorage>();
        testsupport::PfgWriter writer(24, 4);
        writer.fill({40, 200, 60, 255});
        // Grow0 to Grow4 sit side by side at x = 0, 4, 8, 12 and 16. Spare makes the sheet's six
        // frames differ from the five growth frames, so counting the whole sheet would give a
        // wrong start.
        for (int i = 0; i < 5; ++i) writer.addFrame("Grow" + std::to_string(i), 4 * i, 0, 4, 4);
        writer.addFrame("Spare", 20, 0, 4, 4);
        storage->writeBundleFile("GameResources/Graphics/Entities/TestMeltingPlant.pfg", writer.bytes());
        addTemplate(R"({"type": "Fern", "components": [
            {"type": "Render", "pfg": "GameResources/Graphics/Entities/TestMeltingPlant.pfg", "frame": "Grow4"},
            {"type": "HitBox", "rect": [0, 0, 2, 2]}, {"type": "MeltOrganic", "_acidPerLevel": 1}]})");
    }
    void TearDown() override
    {
        // Released here because the member would otherwise outlive the base tear-down.
        storage.reset();
        ReactionBoard::TearDown();
    }
    std::unique_ptr<testsupport::TempStorage> storage;
};

TEST_F(MeltingPlants, EachLevelShowsAnEarlierGrowthFrameUntilThePlantIsMolten)
{
    Entity* fern = place("Fern", 10.0f, 10.0f);
    auto* melt = componentOf<Component_MeltOrganic>(*fern, "MeltOrganic");
    auto* render = componentOf<Component_Render>(*fern, "Render");
    std::vector<std::string> frames;
    // Each pass paints one particle beside the box, worth one level. Levels 0 to 3 show Grow3 down
    // to Grow0; the fifth pass reaches level 4, keeps Grow0 and sets molten.
    for (int level = 0; level < 5; ++level) {
        paint(12, 10, 12, 10, "Acid");
        melt->update(0.1f);
        frames.push_back(render->getFrameName());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"Grow3", "Grow2", "Grow1", "Grow0", "Grow0"}));
    EXPECT_TRUE(melt->molten) << "level 4 has no frame";

    // Acid steam leaves plants alone.
    Entity* other = place("Fern", 20.0f, 10.0f);
    paint(22, 10, 22, 10, "AcidSteam");
    componentOf<Component_MeltOrganic>(*other, "MeltOrganic")->update(0.1f);
    EXPECT_EQ(typeAt(22, 10), "AcidSteam");
}

} // namespace
