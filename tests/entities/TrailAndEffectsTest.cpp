#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandInComponents.h"
#include "entities/Component_Effects.h"
#include "entities/Component_Trail.h"
#include "foundation/Random.h"

using namespace entitytest;

namespace {

const char* kEffectTypes[] = {"Effect_Fast",    "Effect_ShieldTrail",  "Effect_Generic",
                              "Effect_Healing", "Effect_Jump",         "Effect_Run",
                              "Effect_Shield",  "Effect_WeaponPickup", "Effect_Rainbow"};

class PresentationFixture : public BoardWithEntities {
protected:
    void SetUp() override
    {
        BoardWithEntities::SetUp();
        for (const char* type : kEffectTypes) {
            addTemplate(std::string(R"({"type": ")") + type +
                        R"(", "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1}, {"type": "FollowEntity"}]})");
        }
        addTemplate(R"({"type": "Runner", "components": [{"type": "TestProbe", "boxW": 4, "boxH": 6},
                        {"type": "Physics"}, {"type": "Motion"}, {"type": "Trail", "offset": [-0.5, 0]}, {"type": "Effects"}]})");
        addTemplate(
            R"({"type": "Statue", "components": [{"type": "TestProbe", "boxW": 4, "boxH": 6}, {"type": "Trail"}]})");
        addTemplate(
            R"({"type": "Mite", "components": [{"type": "TestProbe", "boxW": 0.5, "boxH": 1}, {"type": "Effects"}]})");
    }
    Entity* newest(const char* type)
    {
        std::vector<Entity*> all = manager->getEntitiesByType(StringHash(type));
        return all.empty() ? nullptr : all.back();
    }
    FollowStandIn* followOf(Entity* effect) { return componentOf<FollowStandIn>(*effect, "FollowEntity"); }
};

class TrailTest : public PresentationFixture {};
class EffectsTest : public PresentationFixture {
protected:
    void SetUp() override
    {
        PresentationFixture::SetUp();
        runner = place("Runner", 30, 20);
        effects = componentOf<Component_Effects>(*runner, "Effects");
        ASSERT_NE(effects, nullptr);
    }
    Entity* runner = nullptr;
    Component_Effects* effects = nullptr;
};

} // namespace

TEST_F(TrailTest, AStandingEntityLeavesNoTrailAndAMovingOneAfterItsSpawnTime)
{
    Entity* runner = place("Runner", 30, 20);
    place("Statue", 60, 20); // no physics at all: never a trail
    for (int i = 0; i < 120; ++i) step();
    EXPECT_EQ(countOf("Effect_Rainbow"), 0u);

    componentOf<PhysicsStandIn>(*runner, "Physics")->vx = 0.05f;
    componentOf<PhysicsStandIn>(*runner, "Physics")->vy = 0.05f; // 0.1 in all: still standing
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(countOf("Effect_Rainbow"), 0u);

    componentOf<PhysicsStandIn>(*runner, "Physics")->vy = -0.2f;
    // spawnTime 0.1 s: six steps of 1/60 s add up to 0.1 only in exact arithmetic, so the
    // first effect comes at the sixth or seventh step.
    int first = 0;
    for (int i = 1; i <= 10 && first == 0; ++i) {
        step();
        if (countOf("Effect_Rainbow") == 1u) first = i;
    }
    EXPECT_GE(first, 6);
    EXPECT_LE(first, 7);
}

TEST_F(TrailTest, TheOffsetIsMirroredSoTheEffectAppearsAtTheBackOnEitherFacing)
{
    Entity* runner = place("Runner", 30, 20);
    componentOf<PhysicsStandIn>(*runner, "Physics")->vx = 1.0f;
    auto* motion = componentOf<MotionStandIn>(*runner, "Motion");
    struct Row {
        bool facingRight;
        float expectedX;
    };
    // Box 4 wide at x 30: the back edge is x 30 facing right, x 34 facing left.
    for (const Row& row : {Row{true, 30.0f}, Row{false, 34.0f}}) {
        motion->facingRight = row.facingRight;
        const std::size_t before = countOf("Effect_Rainbow");
        for (int i = 0; i < 7; ++i) step();
        ASSERT_EQ(countOf("Effect_Rainbow"), before + 1) << row.facingRight;
        Entity* effect = newest("Effect_Rainbow");
        EXPECT_FLOAT_EQ(effect->getX(), row.expectedX) << row.facingRight;
        EXPECT_FLOAT_EQ(effect->getY(), 20.0f);
    }
}

TEST_F(TrailTest, SwitchedOffTheTrailKeepsItsSettings)
{
    Entity* runner = place("Runner", 30, 20);
    componentOf<PhysicsStandIn>(*runner, "Physics")->vx = 1.0f;
    auto* trail = componentOf<Component_Trail>(*runner, "Trail");
    trail->active = false;
    for (int i = 0; i < 60; ++i) step();
    EXPECT_EQ(countOf("Effect_Rainbow"), 0u);
    EXPECT_EQ(trail->offset.x, -0.5f);
    trail->active = true;
    for (int i = 0; i < 2; ++i) step();
    EXPECT_EQ(countOf("Effect_Rainbow"), 1u); // the time gathered while off counts at once

    std::unique_ptr<JSONNode> json(trail->serialize());
    EXPECT_EQ(json->get("effectType")->as_string(), "Effect_Rainbow");
    EXPECT_EQ(json->get("spawnTime")->as_float(), 0.1f);
}

TEST_F(EffectsTest, ASpeedBoostMakesOneStreakPerStepAndASparkleEveryHalfSecond)
{
    effects->speedBoost = true;
    std::vector<std::size_t> streaks, sparkles;
    for (int i = 0; i < 20; ++i) {
        step(0.1f);
        streaks.push_back(countOf("Effect_Fast"));
        sparkles.push_back(countOf("Effect_Generic"));
    }
    for (std::size_t i = 0; i < streaks.size(); ++i) EXPECT_EQ(streaks[i], i + 1) << i;
    // The sparkle timer restarts at 0.5 s and runs out after the sixth step of 0.1 s.
    EXPECT_EQ(sparkles.front(), 1u);
    EXPECT_EQ(sparkles.back(), 4u);
    for (Entity* streak : manager->getEntitiesByType("Effect_Fast")) {
        EXPECT_EQ(streak->getX(), 30.0f);
        const float dy = streak->getY() - 20.0f;
        EXPECT_TRUE(dy == 0.0f || dy == 1.0f || dy == 2.0f) << dy; // rand() mod trunc(6 / 2)
    }
    for (Entity* sparkle : manager->getEntitiesByType("Effect_Generic")) {
        FollowStandIn* follow = followOf(sparkle);
        EXPECT_EQ(follow->target, runner);
        EXPECT_FLOAT_EQ(sparkle->getX(), 30.0f + follow->offsetX);
        EXPECT_FLOAT_EQ(sparkle->getY(), 20.0f + follow->offsetY);
        EXPECT_GE(follow->offsetY, 1.5f); // + a quarter of the height
    }
    effects->speedBoost = false;
    step(0.1f);
    EXPECT_EQ(countOf("Effect_Fast"), 20u);
}

TEST_F(EffectsTest, OneShieldFollowsTheOwnerAndLeavesATrail)
{
    effects->setShield(true);
    effects->setShield(false);
    manager->flushPending();
    ASSERT_EQ(countOf("Effect_Shield"), 1u);
    Entity* shield = effects->getShield();
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(followOf(shield)->target, runner);
    // Centred across the owner (4 x 6) whatever the shield's own size (1 x 1 here), standing on
    // the ground with it.
    EXPECT_FLOAT_EQ(followOf(shield)->offsetX, 1.5f);
    EXPECT_FLOAT_EQ(followOf(shield)->offsetY, -0.4f);
    EXPECT_FLOAT_EQ(shield->getX(), 31.5f) << "in place from the start";
    EXPECT_FLOAT_EQ(shield->getY(), 19.6f);
    step(0.1f);
    step(0.1f);
    EXPECT_EQ(countOf("Effect_ShieldTrail"), 2u);
    EXPECT_EQ(countOf("Effect_Fast"), 0u);

    // The shield ends by itself: forgotten, and the next call makes a new one.
    shield->remove(removal_causes::finished);
    EXPECT_EQ(effects->getShield(), nullptr);
    step(0.1f);
    EXPECT_EQ(countOf("Effect_ShieldTrail"), 2u);
    effects->setShield(true);
    EXPECT_NE(effects->getShield(), nullptr);
}

TEST_F(EffectsTest, TheOwnerTakesItsShieldAndRunDustWithIt)
{
    effects->setShield(true);
    effects->setRunEffect(true);
    effects->speedBoost = true;
    manager->flushPending();
    RemovalRecorder removals;
    removals.watch(effects->getShield());
    removals.watch(effects->getRunEffect());
    Entity* shield = effects->getShield();
    Entity* dust = effects->getRunEffect();

    runner->remove(removal_causes::died);
    ASSERT_EQ(removals.seen.size(), 2u);
    EXPECT_EQ(std::set<Entity*>({removals.seen[0].entity, removals.seen[1].entity}), std::set<Entity*>({shield, dust}));
    for (const auto& seen : removals.seen) EXPECT_EQ(seen.cause, removal_causes::finished);
    EXPECT_EQ(effects->getShield(), nullptr);
    EXPECT_EQ(effects->getRunEffect(), nullptr);
    EXPECT_FALSE(effects->speedBoost);
    step();
    EXPECT_EQ(countOf("Effect_Shield"), 0u);
    EXPECT_EQ(countOf("Effect_Run"), 0u);
}

TEST_F(EffectsTest, RemovingTheRunDustByHandAndTheOneShotEffects)
{
    effects->setRunEffect(false);
    manager->flushPending();
    ASSERT_EQ(countOf("Effect_Run"), 1u);
    // Centred under the owner's feet, a little sunk.
    EXPECT_FLOAT_EQ(followOf(effects->getRunEffect())->offsetX, 1.5f);
    EXPECT_FLOAT_EQ(followOf(effects->getRunEffect())->offsetY, -0.4f);
    effects->removeRunEffect();
    effects->removeRunEffect();
    step();
    EXPECT_EQ(countOf("Effect_Run"), 0u);

    effects->showHealing();
    effects->showWeaponPickup();
    effects->showJump();
    manager->flushPending();
    Entity* healing = newest("Effect_Healing");
    Entity* pickup = newest("Effect_WeaponPickup");
    Entity* jump = newest("Effect_Jump");
    ASSERT_TRUE(healing && pickup && jump);
    EXPECT_EQ(healing->getX(), 31.5f); // centred over the owner's head
    EXPECT_EQ(healing->getY(), 26.0f);
    EXPECT_EQ(followOf(healing)->target, runner);
    EXPECT_EQ(followOf(healing)->offsetY, 6.0f);
    EXPECT_EQ(followOf(pickup)->target, runner);
    EXPECT_EQ(pickup->getX(), 31.5f); // on the owner's middle
    EXPECT_EQ(pickup->getY(), 22.5f);
    EXPECT_EQ(followOf(jump)->target, nullptr); // dust stays where the jump began
    EXPECT_EQ(jump->getX(), 30.0f);
}

TEST_F(EffectsTest, AnOwnerTooSmallForTheRandomOffsetsGetsThemAtZero)
{
    Entity* mite = place("Mite", 50, 10);
    auto* small = componentOf<Component_Effects>(*mite, "Effects");
    small->speedBoost = true;
    for (int i = 0; i < 10; ++i) step(0.1f);
    ASSERT_EQ(countOf("Effect_Fast"), 10u);
    for (Entity* streak : manager->getEntitiesByType("Effect_Fast")) EXPECT_EQ(streak->getY(), 10.0f);
    Entity* sparkle = newest("Effect_Generic");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(followOf(sparkle)->offsetX, 0.0f);
    EXPECT_FLOAT_EQ(followOf(sparkle)->offsetY, 0.25f);
}
