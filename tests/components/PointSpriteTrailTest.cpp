// The point-sprite trail: its rhythm, its caps and where its sprites start.
#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "components/presentation/Component_PointSpriteTrail.h"
#include "support/LogCapture.h"
#include "world/PointSprite.h"
#include "world/PointSpriteManager.h"

using namespace presentationtest;

namespace {

// Each test builds its trail through trailFor, steps it by hand with update, and reads the result
// from the board's sprite groups.
class Trail : public PresentationBoard {
protected:
    Component_PointSpriteTrail* trailFor(const std::string& settings, float x = 10.0f, float y = 5.0f)
    {
        // The settings text lands straight after the materialID value, so it must be empty or
        // start with a comma. Counting up made gives every call its own type name (Firefly1,
        // Firefly2), so templates with different settings do not share a name.
        addTemplate(R"({"type": "Firefly)" + std::to_string(++made) + R"(", "components": [)" + renderEntry() +
                    R"(, {"type": "PointSpriteTrail", "materialID": ")" + kDotMaterial + "\"" + settings + "}]}");
        Entity* entity = place(("Firefly" + std::to_string(made)).c_str(), x, y);
        return componentOf<Component_PointSpriteTrail>(entity, "PointSpriteTrail");
    }
    size_t sprites()
    {
        const auto& groups = board->getPointSprites()->getGroups();
        auto it = groups.find(kDotMaterial);
        // A material with no group yet counts as zero sprites, so tests can ask before anything
        // has spawned.
        return it != groups.end() ? it->second.size() : 0;
    }
    int made = 0;
};

TEST_F(Trail, NothingSpawnsBeforeAFullIntervalAndALongStepMakesSeveralSpawns)
{
    Component_PointSpriteTrail* trail = trailFor(R"(, "minMaxSpawnCount": [1, 1])");
    trail->update(0.6f);
    trail->update(0.4f);
    EXPECT_EQ(sprites(), 0u) << "exactly one second is not past the interval";
    // Clearing the timer makes the next sum plain: 2.5 seconds hold two whole one-second intervals
    // and leave 0.5 on the timer.
    trail->timer = 0.0f;
    trail->update(2.5f);
    EXPECT_EQ(trail->getLastSpawns(), 2);
    EXPECT_FLOAT_EQ(trail->timer, 0.5f);
    EXPECT_EQ(sprites(), 2u);
}

TEST_F(Trail, CountsAboveSixteenActAsSixteenAndTheSaveKeepsTheCap)
{
    Component_PointSpriteTrail* trail = trailFor(R"(, "minMaxSpawnCount": [20, 40])");
    // Both ends exceed the cap, so the range shrinks to a single value and the spawn count below
    // is exact rather than random.
    EXPECT_EQ(trail->minMaxSpawnCount, qz::tools::Vector2<int32_t>(16, 16));
    trail->update(1.5f);
    EXPECT_EQ(sprites(), 16u);
    std::unique_ptr<qz::tools::JSONNode> saved(trail->serialize());
    EXPECT_NE(entitytest::print(saved.get()).find("\"minMaxSpawnCount\":[16,16]"), std::string::npos);
}

TEST_F(Trail, SpritesStartStillAtTheBoxCornerWithTheirColourAndGravity)
{
    Component_PointSpriteTrail* trail =
        trailFor(R"(, "minMaxSpawnCount": [3, 3], "gravity": -4, "startColors": [[255, 0, 51, 10]])", 10.0f, 5.0f);
    // Just past one interval, so a single spawn of three sprites is expected.
    trail->update(1.01f);
    ASSERT_EQ(sprites(), 3u);
    for (const PointSprite* sprite : board->getPointSprites()->getGroups().at(kDotMaterial)) {
        EXPECT_FLOAT_EQ(sprite->x, 10.0f);
        EXPECT_FLOAT_EQ(sprite->y, 5.0f);
        EXPECT_FLOAT_EQ(sprite->vx, 0.0f);
        EXPECT_FLOAT_EQ(sprite->ay, -4.0f);
        // Colour bytes become fractions of 255: red 255 gives 1.0 and blue 51 gives 0.2. With one
        // start colour listed and no end colour given, the sprite's end blue matches it too.
        EXPECT_FLOAT_EQ(sprite->startRed, 1.0f);
        EXPECT_FLOAT_EQ(sprite->endBlue, 0.2f);
    }
    std::unique_ptr<qz::tools::JSONNode> saved(trail->serialize());
    EXPECT_NE(entitytest::print(saved.get()).find("\"startColors\":[[255,0,51,10]]"), std::string::npos);
}

TEST_F(Trail, NoColoursOrARefusedMaterialSpawnNothing)
{
    Component_PointSpriteTrail* bare = trailFor(R"(, "startColors": [])");
    // Three seconds are well past the interval, so the zero comes from the empty colour list and
    // not from the timing.
    bare->update(3.0f);
    EXPECT_EQ(sprites(), 0u);
    // The capture starts before the template is added, so a refusal logged at loading, placing or
    // updating is counted. The total must stay at one although several intervals pass.
    testsupport::LogCapture logs;
    addTemplate(R"({"type": "Escaper", "components": [{"type": "PointSpriteTrail", "materialID": "../x"}]})");
    auto* escaper = componentOf<Component_PointSpriteTrail>(place("Escaper"), "PointSpriteTrail");
    escaper->update(3.0f);
    EXPECT_TRUE(board->getPointSprites()->getGroups().count("../x") == 0);
    EXPECT_EQ(logs.count("[Component_PointSpriteTrail] refused material"), 1);
}

} // namespace
