#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BeamsFlashRecorder.h"
#include "WeaponTestSupport.h"
#include "components/combat/BeamHost.h"
#include "components/combat/Component_NukeExplosion.h"
#include "components/combat/Component_NukeMissile.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/Particle.h"
#include "world/PointSpriteManager.h"
#include "world/TemperatureBehaviour.h"

using qz::tools::JSONNode;
using weapontest::componentOf;

namespace {

constexpr float NUKE_DT = 1.0f / 60.0f;

// A 120 x 80 board with a small blast (radius 20, first explosion 0) so that the wave's cells
// can be checked one by one; the dummies of the combat board are the targets.
class NukeBoard : public weapontest::WeaponBoard {
protected:
    void SetUp() override
    {
        boardWidth = 120;
        boardHeight = 80;
        WeaponBoard::SetUp();
        entitytest::replaceTestComponent("NukeMissile", [] { return new Component_NukeMissile(); });
        entitytest::replaceTestComponent("NukeExplosion", [] { return new Component_NukeExplosion(); });
        addTemplate(R"({"type": "NukeExplosion", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]},
            {"type": "NukeExplosion", "maxRadius": 20, "firstExplosionForce": 0}]})");
        addTemplate(R"({"type": "NukeWave", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        addTemplate(R"({"type": "NukeSmoke", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]}]})");
        addTemplate(R"({"type": "NukeMissile", "components": [{"type": "HitBox", "rect": [0, 0, 2, 4]},
            {"type": "Physics", "canBeBuried": 0}, {"type": "NukeMissile"}]})");
        addTemplate(R"({"type": "Bystander", "components": [{"type": "HitBox", "rect": [0, 0, 2, 2]}]})");
        board->getTweaks().setValue(StringHash("Very Hot Temp"), 200.0f);
        board->getTweaks().setValue(StringHash("Normal Temp"), 20.0f);
        qz::tools::srand(83);
    }

    // A blast entity whose centre is (cx, cy).
    Component_NukeExplosion* blast(float cx, float cy)
    {
        Entity* entity = place("NukeExplosion", cx, 0.0f);
        auto* nuke = componentOf<Component_NukeExplosion>(*entity, "NukeExplosion");
        nuke->setCenter(cocos2d::Vec2(cx, cy));
        return nuke;
    }
    // Steps the blast until its wave is over (the heat phase has begun).
    void runWave(Component_NukeExplosion* nuke)
    {
        nuke->update(NUKE_DT);
        for (int n = 0; n < 600 && nuke->hasPhase(Component_NukeExplosion::WAVE); ++n) nuke->update(NUKE_DT);
        ASSERT_TRUE(nuke->hasPhase(Component_NukeExplosion::HEAT));
    }
    bool alive(Entity* entity)
    {
        manager->flushPending();
        for (Entity* each : manager->getEntitiesByType(entity->getType()))
            if (each == entity) return true;
        return false;
    }
};

} // namespace

TEST_F(NukeBoard, TheWaveVisitsEveryCellWithinItsRadiusAndNoOther)
{
    struct Case {
        const char* what;
        float cx, cy;
    };
    // In the open, half a cell off the grid, and in a corner (rings clamped to the grid).
    const std::vector<Case> cases = {{"open", 60.5f, 40.5f}, {"off-centre", 60.2f, 39.7f}, {"corner", 3.0f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Component_NukeExplosion* nuke = blast(c.cx, c.cy);
        runWave(nuke);
        int wrong = 0;
        for (uint32_t x = 0; x < boardWidth; ++x) {
            for (uint32_t y = 0; y < boardHeight; ++y) {
                const float dx = static_cast<float>(x) + 0.5f - c.cx;
                const float dy = static_cast<float>(y) + 0.5f - c.cy;
                if (nuke->isVisited(x, y) != (dx * dx + dy * dy <= 20.0f * 20.0f)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        nuke->getOwner()->remove(removal_causes::arbitrary);
        manager->flushPending();
    }
}

TEST_F(NukeBoard, TheBlastClearsCellsButWallsShelterWhatLiesBehindThem)
{
    // Sand all around, a wall three cells right of the centre on its row, gas above.
    paint(40, 30, 80, 50, "Sand");
    grid->removeParticleAt(63, 40);
    paint(63, 40, 63, 40, "Wall");
    for (uint32_t x : {60u, 61u}) grid->removeParticleAt(x, 45);
    paint(60, 45, 61, 45, "Steam");
    Component_NukeExplosion* nuke = blast(60.5f, 40.5f);
    runWave(nuke);
    // The wall stays and the sand straight behind it (direction (1, 0)) too.
    ASSERT_NE(grid->getParticle(63, 40), nullptr);
    EXPECT_EQ(grid->getParticle(63, 40)->getType(), StringHash("Wall"));
    for (uint32_t x = 64; x <= 79; ++x) EXPECT_NE(grid->getParticle(x, 40), nullptr) << x;
    // Gases are never touched.
    EXPECT_NE(grid->getParticle(60, 45), nullptr);
    // Near the centre everything else went (chance 1 at the centre, above 0.99 within 3 cells).
    EXPECT_EQ(grid->getParticle(60, 41), nullptr);
    EXPECT_EQ(grid->getParticle(59, 40), nullptr);

    // The shelter is a cone of cosine 0.99 around the wall's direction.
    EXPECT_TRUE(nuke->isShielded(nuke->getWallDirections(), 80.5f, 42.5f));  // cosine 0.9950
    EXPECT_FALSE(nuke->isShielded(nuke->getWallDirections(), 80.5f, 43.5f)); // cosine 0.9889
    EXPECT_FALSE(nuke->isShielded(nuke->getWallDirections(), 40.5f, 40.5f)); // the other side
}

TEST_F(NukeBoard, DirectionsAreOrderedCounterClockwiseFromTheRight)
{
    Component_NukeExplosion::Directions directions;
    const std::vector<cocos2d::Vec2> inOrder = {{1.0f, 0.0f},  {0.6f, 0.8f},   {0.0f, 1.0f},  {-0.6f, 0.8f},
                                                {-1.0f, 0.0f}, {-0.6f, -0.8f}, {0.0f, -1.0f}, {0.6f, -0.8f}};
    for (auto it = inOrder.rbegin(); it != inOrder.rend(); ++it) directions.insert(*it);
    std::vector<cocos2d::Vec2> seen(directions.begin(), directions.end());
    ASSERT_EQ(seen.size(), inOrder.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_FLOAT_EQ(seen[i].x, inOrder[i].x) << i;
        EXPECT_FLOAT_EQ(seen[i].y, inOrder[i].y) << i;
    }
    // The removal chance: 1 at the centre, 0.625 at half the radius, 0.25 at the full radius.
    EXPECT_FLOAT_EQ(Component_NukeExplosion::removeChance(0.0f, 96.0f), 1.0f);
    EXPECT_FLOAT_EQ(Component_NukeExplosion::removeChance(48.0f, 96.0f), 0.625f);
    EXPECT_FLOAT_EQ(Component_NukeExplosion::removeChance(96.0f, 96.0f), 0.25f);
}

TEST_F(NukeBoard, EachEntityInReachDiesOnceAndTheShelteredAndIgnoredLive)
{
    paint(66, 0, 66, 6, "Wall");
    Component_Defense* near = dummy(55.0f, 0.0f);        // centre (56, 1.5)
    Component_Defense* behind = dummy(70.0f, 0.0f);      // behind the wall
    Component_Defense* far = dummy(100.0f, 0.0f);        // beyond the radius
    Entity* bystander = place("Bystander", 50.0f, 0.0f); // no Defense: removed as "died"
    Entity* smoke = place("NukeSmoke", 58.0f, 0.0f);     // an ignored type
    combattest::EventCounter deaths;
    deaths.watch(near->getOwner(), entity_events::BeginDie);
    Component_NukeExplosion* nuke = blast(60.5f, 1.5f);
    runWave(nuke);
    EXPECT_EQ(deaths.seen, 1);
    EXPECT_EQ(nuke->getKilledIds().count(static_cast<int32_t>(near->getOwner()->getUID())), 1u);
    EXPECT_TRUE(alive(behind->getOwner()));
    EXPECT_FALSE(behind->isDead());
    EXPECT_TRUE(alive(far->getOwner()));
    EXPECT_FALSE(alive(bystander));
    EXPECT_TRUE(alive(smoke));
}

TEST_F(NukeBoard, HeatIsVeryHotAtTheCentreAndNormalAtTheEdgeThenShrinks)
{
    TemperatureBehaviour* heat = board->getTemperature();
    ASSERT_NE(heat, nullptr);
    // A blast restored 10 s into its 20 s heat phase: the hot disc has half the radius.
    Entity* entity = place("NukeExplosion", 60.0f, 0.0f);
    auto* nuke = componentOf<Component_NukeExplosion>(*entity, "NukeExplosion");
    std::unique_ptr<JSONNode> state(JSONNode::parse(R"({"states": [3], "timer": 10, "center": [60, 40]})"));
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(nuke->deserialize(state.get()));
    struct Cell {
        uint32_t x, y;
        float before;
    };
    std::vector<Cell> cells = {{60, 40, 0}, {68, 40, 0}, {71, 40, 0}, {60, 48, 0}};
    for (Cell& c : cells) c.before = heat->get(c.x, c.y);
    nuke->update(0.5f); // the start phase, then the heat with radius 20 * (1 - 10.5 / 20) = 9.5
    EXPECT_FLOAT_EQ(nuke->currentRadius, 9.5f);
    const auto expected = [](uint32_t x, uint32_t y) {
        const float d2 = (60.0f - x) * (60.0f - x) + (40.0f - y) * (40.0f - y);
        return 0.5f * (200.0f + d2 * (20.0f - 200.0f) / 400.0f);
    };
    EXPECT_NEAR(heat->get(60, 40) - cells[0].before, expected(60, 40), 1e-3f) << "centre: very hot";
    EXPECT_NEAR(heat->get(68, 40) - cells[1].before, expected(68, 40), 1e-3f);
    EXPECT_FLOAT_EQ(heat->get(71, 40), cells[2].before) << "beyond the shrinking disc";
    EXPECT_NEAR(heat->get(60, 48) - cells[3].before, expected(60, 48), 1e-3f);
    // At the full radius the formula gives the normal temperature.
    EXPECT_FLOAT_EQ(200.0f + 400.0f * (20.0f - 200.0f) / 400.0f, 20.0f);
}

TEST_F(NukeBoard, SavedMidWaveAndReloadedItFinishes)
{
    BeamsFlashRecorder flash;
    BeamHost::set(&flash);
    paint(40, 20, 80, 60, "Sand");
    Component_NukeExplosion* nuke = blast(60.5f, 40.5f);
    for (int n = 0; n < 40; ++n) nuke->update(NUKE_DT);
    ASSERT_TRUE(nuke->hasPhase(Component_NukeExplosion::WAVE));
    EXPECT_EQ(board->getBackground().key, "wasteland");
    EXPECT_TRUE(board->getBackground().changed);
    EXPECT_EQ(board->getLutTableID(), "LUTTableNuke");
    std::unique_ptr<JSONNode> saved(nuke->serialize());
    ASSERT_NE(saved->get("states"), nullptr);
    const float radius = nuke->currentRadius;

    // A fresh entity reads the saved state: no visited cells, no killed ids, no wave sprite.
    Entity* again = place("NukeExplosion", 20.0f, 0.0f);
    auto* loaded = componentOf<Component_NukeExplosion>(*again, "NukeExplosion");
    ASSERT_TRUE(loaded->deserialize(saved.get()));
    EXPECT_FLOAT_EQ(loaded->currentRadius, radius);
    EXPECT_EQ(loaded->getActivePhases().front(), Component_NukeExplosion::START);
    nuke->getOwner()->remove(removal_causes::arbitrary);
    manager->flushPending();

    bool removed = false;
    for (int n = 0; n < 60 * 60 && !removed; ++n) {
        loaded->update(NUKE_DT);
        board->getPointSprites()->update(NUKE_DT);
        removed = !alive(again);
    }
    EXPECT_TRUE(removed) << "the restored blast ran its wave, heat and finish";
    EXPECT_EQ(board->getLutTableID(), "LUTTableNuke") << "the look stays with the world";
    BeamHost::set(nullptr);
}

TEST_F(NukeBoard, TheFinishEndsByItsOwnTimeWhenTheAshIsNeverStepped)
{
    Component_NukeExplosion* nuke = blast(60.5f, 40.5f);
    nuke->heatAfterExplosionTime = 0.5f;
    Entity* owner = nuke->getOwner();
    bool removed = false;
    // The board's point sprites are never stepped here, so the falling ash never goes out.
    for (int n = 0; n < 60 * 40 && !removed; ++n) {
        nuke->update(NUKE_DT);
        nuke->getFallingAsh().update(NUKE_DT);
        removed = !alive(owner);
    }
    EXPECT_TRUE(removed);
}

TEST_F(NukeBoard, TheAshEmitterSpawnsItsCountEveryIntervalUntilItsDuration)
{
    NukeAshEmitter ash;
    ash.manager = board->getPointSprites();
    ash.material = PointSpriteManager::getMaterial("nuke_ash");
    ash.xMin = 10.0f;
    ash.xMax = 20.0f;
    ash.yMin = 30.0f;
    ash.yMax = 40.0f;
    ash.interval = 0.1f;
    ash.count = 4;
    ash.duration = 0.5f;
    board->getPointSprites()->registerEmitter(&ash);
    for (int n = 0; n < 10; ++n) ash.update(0.07f);
    // Emits at 0.14, 0.21, 0.35, 0.42 and 0.56 s (the timer keeps its remainder); the last
    // update that runs is the one starting at 0.49 s.
    std::vector<PointSprite> spawned;
    for (const PointSprite* sprite : ash.sprites) spawned.push_back(*sprite);
    board->getPointSprites()->unregisterEmitter(&ash);
    ASSERT_EQ(spawned.size(), 20u);
    for (const PointSprite& sprite : spawned) {
        EXPECT_GE(sprite.x, 10.0f);
        EXPECT_LE(sprite.x, 20.0f);
        EXPECT_GE(sprite.y, 30.0f);
        EXPECT_LE(sprite.y, 40.0f);
        EXPECT_FLOAT_EQ(sprite.lifetime, 20.0f);
        EXPECT_FLOAT_EQ(sprite.ay, -1.0f);
    }
}

TEST_F(NukeBoard, TheMissileScansDownFlashesAndBlastsOnlyAfterTheFlash)
{
    BeamsFlashRecorder flash;
    BeamHost::set(&flash);
    paint(0, 0, 119, 4, "Stone");
    Entity* entity = place("NukeMissile", 60.0f, 60.0f);
    auto* missile = componentOf<Component_NukeMissile>(*entity, "NukeMissile");
    // The scan looks 4 rows further each step: 60, 56, ..., until it meets the stone at row 4.
    int steps = 0;
    while (!missile->foundCollision && steps < 40) {
        missile->update(NUKE_DT);
        ++steps;
    }
    EXPECT_EQ(steps, 14);
    EXPECT_FLOAT_EQ(missile->collisionY, 4.0f);
    EXPECT_TRUE(flash.flashOn);
    EXPECT_FLOAT_EQ(flash.level, 0.0f);
    for (int n = 0; n < 30; ++n) missile->update(NUKE_DT);
    EXPECT_NEAR(flash.level, (1.0f - std::cos(0.5f * 3.14159265f)) / 2.0f, 1e-4f) << "half way up the pulse";

    // A collision before the flash has run its time leaves the missile lying.
    entity->dispatch(EntityEvent(entity_events::Collision));
    EXPECT_TRUE(missile->impacted);
    EXPECT_TRUE(alive(entity));
    EXPECT_TRUE(manager->getEntitiesByType(StringHash("NukeExplosion")).empty());
    for (int n = 0; n < 40; ++n) missile->update(NUKE_DT);
    entity->dispatch(EntityEvent(entity_events::Collision));
    EXPECT_FALSE(alive(entity));
    const std::vector<Entity*> blasts = manager->getEntitiesByType(StringHash("NukeExplosion"));
    ASSERT_EQ(blasts.size(), 1u);
    auto* nuke = componentOf<Component_NukeExplosion>(*blasts[0], "NukeExplosion");
    EXPECT_FLOAT_EQ(nuke->getCenter().x, 61.0f);
    EXPECT_FLOAT_EQ(nuke->getCenter().y, 62.0f);
    EXPECT_FLOAT_EQ(blasts[0]->getCenterX(), 61.0f) << "the blast stands centred on the impact";
    BeamHost::set(nullptr);
}
