// The point-sprite pool, spawning, stepping and emitters, and reading materials.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Random.h"
#include "render/RayMaterial.h"
#include "render/passes/ParticleSystemPass.h"
#include "support/LogCapture.h"
#include "renderer/GLHeaders.h"
#include "world/PointSprite.h"
#include "world/PointSpriteManager.h"

namespace {

// Takes every free sprite so a test starts from an empty pool, and gives them back at the end.
class SpritePool : public ::testing::Test {
protected:
    // The manager must exist before the pool is drained: the first one of the run fills the pool,
    // so draining earlier would take nothing and leave the new sprites free for the test.
    void SetUp() override
    {
        manager = std::make_unique<PointSpriteManager>();
        // Asking for exactly the free count empties the pool without making it grow.
        drained = PointSpriteManager::getFreeSprites(PointSpriteManager::getFreeCount());
    }
    void TearDown() override
    {
        // The manager goes first, so the sprites it still shows return to the pool before the
        // drained ones do. A sprite must not be both in use by the manager and listed in drained,
        // or it would be released twice.
        manager.reset();
        for (PointSprite* s : drained) PointSpriteManager::releaseSprite(s);
    }

    std::unique_ptr<PointSpriteManager> manager;
    // Sprites held out of the pool for the length of a test. A test that releases one of them
    // early also removes it here, and a test that takes one for itself adds it.
    std::vector<PointSprite*> drained;
};

TEST_F(SpritePool, ItGrowsByFiveHundredWhenItRunsDryAndSaysSo)
{
    // Compared as a difference, because the count is static and earlier tests of the same run may
    // already have raised it.
    const size_t created = PointSpriteManager::getSpritesCreated();
    testsupport::LogCapture log;
    PointSprite* sprite = PointSpriteManager::getFreeSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(PointSpriteManager::getSpritesCreated(), created + 500);
    // 500 made, one of them handed out at once.
    EXPECT_EQ(PointSpriteManager::getFreeCount(), 499u);
    EXPECT_TRUE(log.contains("[PointSpriteManager::getFreeSprite] Enlarging sprite pool. Sprites instanciated: " +
                             std::to_string(created + 500)))
        << log.raw();
    // Handed to the fixture so that TearDown returns it; the other 499 are in the pool already.
    drained.push_back(sprite);
}

TEST_F(SpritePool, TheFirstThousandAreMadeWithTheFirstManager)
{
    // The pool was filled once, by the first manager of the run (this fixture's).
    EXPECT_GE(PointSpriteManager::getSpritesCreated(), 1000u);
    // Holds in whatever order the tests run: after one growth the count is 1500, and 1500 - 1000 =
    // 500 leaves no remainder.
    EXPECT_EQ((PointSpriteManager::getSpritesCreated() - 1000u) % 500u, 0u);
}

TEST_F(SpritePool, ManySpritesAtOnceGrowThePoolOnceAndComeInPoolOrder)
{
    // 600 free sprites, 700 asked: one growth to 1100 free, the first 700 taken.
    ASSERT_GE(drained.size(), 600u);
    // Copied out before the resize, which drops the same 600 from drained so that TearDown does
    // not release them a second time.
    std::vector<PointSprite*> given(drained.end() - 600, drained.end());
    drained.resize(drained.size() - 600);
    for (PointSprite* s : given) PointSpriteManager::releaseSprite(s);
    ASSERT_EQ(PointSpriteManager::getFreeCount(), 600u);
    const size_t created = PointSpriteManager::getSpritesCreated();
    testsupport::LogCapture log;
    // The pool is 100 short, yet a whole step of 500 is added: 600 + 500 - 700 leaves 400 free.
    std::vector<PointSprite*> taken = PointSpriteManager::getFreeSprites(700);
    EXPECT_EQ(taken.size(), 700u);
    EXPECT_EQ(PointSpriteManager::getSpritesCreated(), created + 500);
    EXPECT_EQ(PointSpriteManager::getFreeCount(), 400u);
    EXPECT_TRUE(log.contains("[PointSpriteManager::getFreeSprites] Enlarging sprite pool. Sprites instanciated: " +
                             std::to_string(created + 500)));
    // Pool order: the 600 given back first, then the first 100 new ones.
    EXPECT_TRUE(std::equal(given.begin(), given.end(), taken.begin()));
    // Includes the 600 removed above, so every sprite taken here is returned once.
    drained.insert(drained.end(), taken.begin(), taken.end());
}

TEST_F(SpritePool, SpritesMoveWithTheNewVelocityAndRetireKeepingTheOthersInOrder)
{
    PointSpriteMaterial material("test");
    // Equal minimum and maximum leave nothing to chance in the frame duration and size, so exact
    // values can be expected below.
    material.animations.push_back(PointSpriteAnimation{8, 0.1f, 0.1f, false, 0, 0, 1.0f, 1.0f});
    // One free sprite is enough for the call below; without it the pool would grow by 500.
    PointSpriteManager::releaseSprite(drained.back());
    drained.pop_back();
    PointSprite* s = PointSpriteManager::getFreeSprite();
    PointSpriteDescription d;
    d.x = 5.0f;
    d.y = 7.0f;
    d.vx = 1.0f;
    // With vy starting at 0, one step of 0.1 gives vy = -10 * 0.1 = -1, then y = 7 - 1 * 0.1 =
    // 6.9. Moving with the old velocity would leave y at 7.
    d.ay = -10.0f;
    // Zero asks initSprite to work the lifetime out from the animation: 8 * 0.1 = 0.8.
    d.lifetime = 0.0f;
    PointSpriteManager::initSprite(*s, d, &material);
    EXPECT_FLOAT_EQ(s->lifetime, 0.8f) << "no lifetime: one run of eight frames of 0.1 s";
    EXPECT_FLOAT_EQ(s->frameDuration, 0.1f);
    EXPECT_FLOAT_EQ(s->rotationSpeed, 0.0f);

    std::vector<PointSprite*> list{s};
    PointSpriteManager::stepSprites(list, 0.1f);
    EXPECT_FLOAT_EQ(s->x, 5.1f);
    EXPECT_FLOAT_EQ(s->y, 6.9f) << "the new velocity -1 times 0.1";
    EXPECT_FLOAT_EQ(s->vy, -1.0f);
    EXPECT_FLOAT_EQ(s->age, 0.1f);

    // Three sprites, the middle one at the end of its life: the other two stay in order.
    PointSprite a = *s, b = *s, c = *s;
    // The copies start at age 0.1, so the next step brings them to 0.2: past 0.15 for b, well
    // short of 0.8 for a and c.
    b.lifetime = 0.15f;
    std::vector<PointSprite*> three{&a, &b, &c};
    // Zero at this point, since the one released sprite was taken again. That is why the next
    // sprite handed out after the step has to be b.
    const size_t free = PointSpriteManager::getFreeCount();
    PointSpriteManager::stepSprites(three, 0.1f);
    EXPECT_EQ(three, (std::vector<PointSprite*>{&a, &c}));
    EXPECT_EQ(PointSpriteManager::getFreeCount(), free + 1);
    // b went to the pool: take it out again so the pool never hands out a stack sprite.
    EXPECT_EQ(PointSpriteManager::getFreeSprite(), &b);
    // Only the pooled sprite goes back to the fixture; a and c are copies on the stack and must
    // not be released.
    drained.push_back(s);
}

// Runs without the fixture: initSprite fills a sprite the caller owns, so the pool is not
// involved.
TEST(SpriteInit, RandomValuesStayWithinTheirAnimationsRanges)
{
    PointSpriteMaterial material("test");
    // The two rows have size and duration ranges that do not overlap (sizes 0.6 to 1.4 against 1.5
    // to 3.0). A sprite that took its row from one and its values from the other would fail the
    // checks.
    material.animations.push_back(PointSpriteAnimation{4, 0.4f, 0.8f, true, 0.5f, 3.0f, 0.6f, 1.4f});
    material.animations.push_back(PointSpriteAnimation{8, 0.05f, 0.1f, false, 0, 0, 1.5f, 3.0f});
    // A fixed seed repeats the same 400 draws on each run, so the counts at the end cannot fail by
    // chance.
    qz::tools::srand(11);
    int turningLeft = 0, turningRight = 0, rows[2] = {0, 0};
    PointSpriteDescription d;
    d.lifetime = 2.0f;
    for (int i = 0; i < 400; ++i) {
        PointSprite s;
        PointSpriteManager::initSprite(s, d, &material);
        ASSERT_TRUE(s.animation == 0 || s.animation == 1) << s.animation;
        ++rows[s.animation];
        const PointSpriteAnimation& a = material.animations[size_t(s.animation)];
        ASSERT_GE(s.size, a.sizeMin);
        ASSERT_LE(s.size, a.sizeMax);
        ASSERT_GE(s.frameDuration, a.frameDurationMin);
        ASSERT_LE(s.frameDuration, a.frameDurationMax);
        if (a.canRotate) {
            ASSERT_GE(s.rotation, 0.0f);
            ASSERT_LE(s.rotation, 0.6366198f);
            // The range bounds the magnitude; the sign is drawn apart from it and gives the
            // direction of turning.
            ASSERT_GE(std::fabs(s.rotationSpeed), a.rotationSpeedMin);
            ASSERT_LE(std::fabs(s.rotationSpeed), a.rotationSpeedMax);
            (s.rotationSpeed < 0.0f ? turningRight : turningLeft) += 1;
        } else {
            ASSERT_EQ(s.rotationSpeed, 0.0f);
        }
    }
    // Loose bounds on purpose: they catch a draw stuck on one row or one direction, not a slightly
    // uneven one.
    EXPECT_GT(rows[0], 100);
    EXPECT_GT(rows[1], 100);
    EXPECT_GT(turningLeft, 20);
    EXPECT_GT(turningRight, 20);
}

TEST_F(SpritePool, SpawnedSpritesJoinTheirMaterialsGroupAndAreSteppedByTheManager)
{
    // Ten free sprites cover the four spawned below without growth. Each is removed from drained
    // as it is released, so it has a single owner.
    for (int i = 0; i < 10; ++i) {
        PointSpriteManager::releaseSprite(drained.back());
        drained.pop_back();
    }
    qz::tools::srand(7);
    PointSpriteDescription d[3];
    for (int i = 0; i < 3; ++i) {
        d[i].x = float(i);
        // Lifetimes of 0.25, 0.5 and 0.75: the first sprite ends in the step to 0.3, the second in
        // the step to 0.6, and the third outlives both.
        d[i].lifetime = 0.25f * float(i + 1);
    }
    std::vector<PointSprite*> sprites = manager->spawnSprites(d, 3, "particle");
    ASSERT_EQ(sprites.size(), 3u);
    // Also lives 0.25, so the "pixel" group is empty after the first update and yet counts among
    // the two groups at the end.
    PointSprite* single = manager->spawnSprite(d[0], "pixel");
    ASSERT_NE(single, nullptr);
    ASSERT_EQ(manager->getGroups().size(), 2u);
    EXPECT_EQ(manager->getGroups().begin()->first, "particle") << "groups in name order";
    EXPECT_EQ(manager->getGroups().at("particle"), sprites);
    EXPECT_FLOAT_EQ(sprites[2]->x, 2.0f);
    EXPECT_EQ(manager->getSpriteCount(), 4u);

    manager->update(0.3f);
    EXPECT_EQ(manager->getGroups().at("particle"), (std::vector<PointSprite*>{sprites[1], sprites[2]}));
    manager->update(0.3f);
    EXPECT_EQ(manager->getGroups().at("particle"), (std::vector<PointSprite*>{sprites[2]}));
    EXPECT_EQ(manager->getGroups().size(), 2u) << "groups stay, possibly empty";
}

// Stands in for a real emitter: it spawns nothing by itself and counts its steps, which shows
// whether the manager calls it once per update.
struct CountingEmitter : PointSpriteEmitter {
    int updates = 0;
    void update(float) override { ++updates; }
};

TEST_F(SpritePool, EmittersAreSteppedAndGiveTheirSpritesBackWhenUnregistered)
{
    for (int i = 0; i < 10; ++i) {
        PointSpriteManager::releaseSprite(drained.back());
        drained.pop_back();
    }
    CountingEmitter emitter;
    // spawnEmitterSprites is given no material name, so the emitter has to carry its material
    // before it spawns.
    emitter.material = PointSpriteManager::getMaterial("nuke_ash");
    CountingEmitter stranger;
    manager->registerEmitter(&emitter);
    // A second registration must not add a second entry, or one update would step the emitter
    // twice and the count of 1 below would fail.
    manager->registerEmitter(&emitter);
    EXPECT_EQ(manager->getEmitters().size(), 1u);

    PointSpriteDescription d[4];
    for (PointSpriteDescription& one : d) one.lifetime = 5.0f;
    manager->spawnEmitterSprites(d, 4, &emitter);
    EXPECT_EQ(emitter.sprites.size(), 4u);
    EXPECT_EQ(PointSpriteManager::getFreeCount(), 6u);
    manager->update(0.1f);
    EXPECT_EQ(emitter.updates, 1);
    EXPECT_FLOAT_EQ(emitter.sprites[0]->age, 0.1f);

    manager->unregisterEmitter(&stranger);
    EXPECT_EQ(manager->getEmitters().size(), 1u) << "never registered: nothing changes";
    // Returns the four sprites, 6 + 4 = 10 free, and clears the emitter's list. It also has to
    // happen before the test ends, because the manager belongs to the fixture and outlives this
    // local emitter.
    manager->unregisterEmitter(&emitter);
    EXPECT_TRUE(emitter.sprites.empty());
    EXPECT_TRUE(manager->getEmitters().empty());
    EXPECT_EQ(PointSpriteManager::getFreeCount(), 10u);
}

TEST_F(SpritePool, TheDrawingPassGetsTheMaterialGroupsInNameOrderThenTheEmittersWithoutEmptyLists)
{
    for (int i = 0; i < 10; ++i) {
        PointSpriteManager::releaseSprite(drained.back());
        drained.pop_back();
    }
    PointSpriteDescription d[2];
    d[0].x = 3.0f;
    d[0].lifetime = 5.0f;
    d[0].startRed = 0.25f;
    d[0].endBlue = 0.5f;
    // Shorter than the single step of 0.1 below, so whatever is spawned from d[1] retires in it,
    // while d[0] lives on.
    d[1].lifetime = 0.05f;
    // Spawned in the reverse of name order, so the result can't pass by following the order of
    // spawning.
    manager->spawnSprites(&d[0], 1, "pixel");
    manager->spawnSprites(&d[0], 1, "particle");
    manager->spawnSprites(&d[1], 1, "explosions");
    CountingEmitter emitter;
    emitter.material = PointSpriteManager::getMaterial("nuke_ash");
    manager->registerEmitter(&emitter);
    // Registered but without sprites, to show that an emitter with an empty list is left out as
    // well.
    CountingEmitter idle;
    idle.material = PointSpriteManager::getMaterial("nuke_ash");
    manager->registerEmitter(&idle);
    manager->spawnEmitterSprites(d, 2, &emitter);
    manager->update(0.1f); // the explosion's sprite retires, its group stays empty

    std::vector<ParticleSystemPass::SpriteGroup> groups;
    ParticleSystemPass::collectGroups(*manager, groups);
    // Five candidates, two of them empty: "explosions" and the idle emitter.
    ASSERT_EQ(groups.size(), 3u) << "particle, pixel, then the one emitter with sprites";
    const PointSpriteMaterial* particle = PointSpriteManager::getMaterial("particle");
    EXPECT_EQ(groups[0].blendSource, particle->blendSource);
    EXPECT_EQ(groups[0].blendDestination, particle->blendDestination);
    EXPECT_EQ(groups[0].look.alphaEnd, 0.0f);
    EXPECT_FLOAT_EQ(groups[0].look.frameWidth, particle->frameWidth);
    ASSERT_EQ(groups[0].sprites.size(), 1u);
    const passvalues::SpriteState& state = groups[0].sprites[0];
    EXPECT_EQ(state.frameCount, 8) << "the sprite's animation row";
    EXPECT_FLOAT_EQ(state.x, 3.0f);
    EXPECT_FLOAT_EQ(state.age, 0.1f);
    EXPECT_FLOAT_EQ(state.startRed, 0.25f);
    EXPECT_FLOAT_EQ(state.endBlue, 0.5f);
    EXPECT_EQ(groups[1].sprites.size(), 1u);
    EXPECT_EQ(groups[2].sprites.size(), 1u) << "the emitter's second sprite retired";
    // The emitter's frame count comes from its own material, "nuke_ash", not from the groups
    // collected before it.
    EXPECT_EQ(groups[2].sprites[0].frameCount, 4);
    // Both emitters are locals that end before the fixture's manager, so they must leave its list
    // first.
    manager->unregisterEmitter(&emitter);
    manager->unregisterEmitter(&idle);
}

TEST_F(SpritePool, AManagerGivesItsSpritesBackWhenItGoes)
{
    for (int i = 0; i < 10; ++i) {
        PointSpriteManager::releaseSprite(drained.back());
        drained.pop_back();
    }
    {
        // A second manager shares the static pool and adds nothing to it: five of the ten sprites
        // remain after its spawn. Its destructor, at the end of the block, returns the other five.
        PointSpriteManager other;
        PointSpriteDescription d[5];
        for (PointSpriteDescription& one : d) one.lifetime = 5.0f;
        other.spawnSprites(d, 5, "tinyParticle");
        EXPECT_EQ(PointSpriteManager::getFreeCount(), 5u);
    }
    EXPECT_EQ(PointSpriteManager::getFreeCount(), 10u);
}

TEST_F(SpritePool, AMaterialThatCannotBeReadSpawnsNothing)
{
    for (int i = 0; i < 10; ++i) {
        PointSpriteManager::releaseSprite(drained.back());
        drained.pop_back();
    }
    testsupport::LogCapture log;
    PointSpriteDescription d;
    EXPECT_EQ(manager->spawnSprite(d, "noSuchMaterial"), nullptr);
    EXPECT_TRUE(manager->spawnSprites(&d, 1, "noSuchMaterial").empty());
    // A name that leads out of the folder is turned down with its own log line, apart from the one
    // for a file that cannot be read.
    EXPECT_EQ(manager->spawnSprite(d, "../Graphics/x"), nullptr);
    EXPECT_EQ(PointSpriteManager::getFreeCount(), 10u) << "nothing taken from the pool";
    EXPECT_TRUE(
        log.contains("[PointSpriteMaterial::PointSpriteMaterial] an error occured during the file reading operation"));
    EXPECT_TRUE(log.contains("[PointSpriteMaterial::PointSpriteMaterial] refused material name"));
    // A failed read still yields a material object carrying the name, so a non-null result does
    // not mean that the file was loaded.
    EXPECT_EQ(PointSpriteManager::getMaterial("noSuchMaterial")->name, "noSuchMaterial");
}

TEST(SpriteMaterial, ItsFileGivesFramesBlendingAndAnimations)
{
    // The game's "particle": 16-pixel frames on a 128 x 16 sheet, additive, eight frames.
    PointSpriteMaterial particle("particle");
    EXPECT_EQ(particle.imageWidth, 128);
    EXPECT_FLOAT_EQ(particle.frameWidth, 16.0f / 128.0f);
    EXPECT_EQ(particle.blendSource, unsigned(GL_SRC_ALPHA));
    EXPECT_EQ(particle.blendDestination, unsigned(GL_ONE));
    ASSERT_EQ(particle.animations.size(), 1u);
    EXPECT_EQ(particle.animations[0].frameCount, 8);

    // Without sizes every sprite is as large as a frame's share of the sheet; an unknown blend
    // name gives the default with a log line; alpha defaults to 1.
    testsupport::LogCapture log;
    PointSpriteMaterial m("test");
    // The frame shares are taken against the 128 x 16 sheet of "particle": 32 / 128 = 0.25 wide
    // and 16 / 16 = 1 high.
    ASSERT_TRUE(m.parse(R"({"material": {"image": "particle", "frame_size_x": 32, "frame_size_y": 16,
        "blend_mode_src": "GL_ONE", "blend_mode_target": "GL_SOMETHING",
        "animations": [{"frame_amount": 3, "frame_rate_min": 0.1, "frame_rate_max": 0.2, "can_rotate": 1,
                        "vel_rot_min": 1}]}})"));
    EXPECT_FLOAT_EQ(m.frameWidth, 0.25f);
    EXPECT_FLOAT_EQ(m.frameHeight, 1.0f);
    EXPECT_EQ(m.blendSource, unsigned(GL_ONE));
    EXPECT_EQ(m.blendDestination, unsigned(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(log.contains(
        "[PointSpriteMaterial::PointSpriteMaterial] unknown blend factor \"GL_SOMETHING\", using the default"))
        << log.raw();
    EXPECT_FLOAT_EQ(m.alphaStart, 1.0f);
    ASSERT_EQ(m.animations.size(), 1u);
    // No size is given in the animation, so both limits fall back to the frame's width share,
    // 0.25.
    EXPECT_FLOAT_EQ(m.animations[0].sizeMin, 0.25f);
    EXPECT_FLOAT_EQ(m.animations[0].sizeMax, 0.25f);
    EXPECT_TRUE(m.animations[0].canRotate);
    EXPECT_FLOAT_EQ(m.animations[0].rotationSpeedMax, 0.0f) << "only one speed given: none";

    // Text that is not JSON makes parse return false and log; it does not throw.
    EXPECT_FALSE(m.parse("{ not json"));
    EXPECT_TRUE(
        log.contains("[PointSpriteMaterial::PointSpriteMaterial] an error occured during the parsing operation"));
}

TEST(RayMaterialFile, ReadsItsLookAndLogsWhatItCannotRead)
{
    const RayMaterial* chipper = RayMaterial::get("ghostbusters_chipper");
    // Compares addresses: the second call has to return the same object, not an equal one.
    EXPECT_EQ(chipper, RayMaterial::get("ghostbusters_chipper")) << "cached";
    EXPECT_EQ(chipper->centerFile, "ghostbusters_chipper_center.png");
    EXPECT_FLOAT_EQ(chipper->centerSpeed, 2.5f);
    EXPECT_FLOAT_EQ(chipper->tipScale, 0.8f);
    EXPECT_EQ(chipper->blendSource, unsigned(GL_ONE));

    testsupport::LogCapture log;
    const RayMaterial* missing = RayMaterial::get("noSuchRay");
    // As with sprite materials, a missing file gives an object with its name set and its picture
    // names empty, not null.
    EXPECT_EQ(missing->name, "noSuchRay");
    EXPECT_TRUE(missing->centerFile.empty());
    EXPECT_TRUE(log.contains("[RayMaterial::RayMaterial] an error occured during the file reading operation"));
    RayMaterial broken("broken");
    EXPECT_FALSE(broken.parse("[1, 2"));
    EXPECT_TRUE(log.contains("[RayMaterial::RayMaterial] an error occured during the parsing operation"));
}

} // namespace
