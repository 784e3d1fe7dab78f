/*
 * Checks plants, seeds, rooted trees and the way acid eats pictures and flowers. The first fixture
 * uses small templates and a light probe that returns a global number, so a test sets the light
 * directly and can fake landings and animation ends by dispatching events. The second fixture
 * swaps those templates for the ones on disk and lets whole scenes run step by step, with an upper
 * limit on the steps. Removals are queued, so tests that update or dispatch to a single entity
 * flush the manager before asking whether it still lives.
 */
#include <memory>
#include <string>
#include <vector>

#include "BodyTestSupport.h"
#include "components/body/Component_ControlByOtherEntity.h"
#include "components/devices/Component_EntitySpawner.h"
#include "components/reactions/Component_PixelPerfectCollision.h"
#include "components/reactions/Component_Plant.h"
#include "components/reactions/Component_Rooted.h"
#include "components/reactions/Component_Seed.h"
#include "components/reactions/Component_Split.h"
#include "elements/LightProbe.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "foundation/GameEvents.h"
#include "render/LightCounter.h"
#include "render/LightCounterProbe.h"
#include "support/LogCapture.h"
#include "support/PfgWriter.h"
#include "support/TempStorage.h"
#include "world/WeatherField.h"

using namespace bodytest;

namespace {

// The light every plant measures while a test runs.
uint8_t gPlantTestLight = 0;

// Ignores place and area and returns the global number, so a light threshold can be tested
// exactly.
class SetLight : public LightProbe {
public:
    uint8_t getLight(const GameBoard&, const Vec2f&) const override { return gPlantTestLight; }
    uint8_t getLightOver(const GameBoard&, int32_t, int32_t, int32_t, int32_t) const override
    {
        return gPlantTestLight;
    }
};

// Puts back the probe that measures real light. The maker is shared by the whole program, so a
// test that needs real light calls this itself, and TearDown calls it for whatever runs next.
void installGameLight()
{
    LightProbe::installMaker([](uint32_t w, uint32_t h) -> std::unique_ptr<LightProbe> {
        return std::make_unique<LightCounterProbe>(w, h);
    });
}

class Plants : public BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        LightProbe::installMaker(
            [](uint32_t, uint32_t) -> std::unique_ptr<LightProbe> { return std::make_unique<SetLight>(); });
        // The number is global and would otherwise carry over from the test before. Noon is set so
        // that darkness by the clock plays no part.
        gPlantTestLight = 0;
        board->getClock().setHour(12);
        // No pictures: a growth lasts until the test ends it.
        addTemplate(R"({"type": "Daisy", "components": [{"type": "HitBox", "rect": [0, 0, 2, 3]},
            {"type": "Plant", "terrains": ["Soil"], "smogClean": 1}]})");
        addTemplate(R"({"type": "Oak", "components": [{"type": "HitBox", "rect": [0, 0, 3, 5]},
            {"type": "Rooted", "growTypes": ["Soil", "Grass"], "targetDelay": 1}]})");
        addTemplate(R"({"type": "Acorn", "components": [{"type": "HitBox", "rect": [0, 0, 1, 1]},
            {"type": "Seed", "entityType": "Oak", "terrains": ["Soil"]}]})");
    }
    void TearDown() override
    {
        installGameLight();
        BodyBoard::TearDown();
    }
    // A landing (moving down) on the particle of the cell.
    void land(Entity* entity, int x, int y, const char* element, int32_t side = EventCollision::Bottom)
    {
        // Sends a made-up contact straight to the entity without moving it. A particle already in
        // the cell is used as it is, so the element name counts only for an empty cell; a second
        // landing on another element needs another cell. The assertion ends this helper but not
        // the test that called it.
        EventCollision hit;
        hit.side = side;
        hit.particle = grid->getParticle(uint32_t(x), uint32_t(y));
        if (hit.particle == nullptr) hit.particle = grid->addParticle(x, y, StringHash(element));
        ASSERT_NE(hit.particle, nullptr) << element;
        entity->dispatch(hit);
    }
    static Component_Plant* plantOf(Entity* e) { return componentOf<Component_Plant>(*e, "Plant"); }
};

TEST_F(Plants, APlantGrowsOnItsTerrainInLightAboveNine)
{
    Entity* daisy = place("Daisy", 5.0f, 11.0f);
    Component_Plant* plant = plantOf(daisy);
    ASSERT_NE(plant, nullptr);
    // The daisy's foot is at 11, so the cell it lands on is in row 10.
    land(daisy, 5, 10, "Soil");
    EXPECT_TRUE(plant->isOnTerrain());
    gPlantTestLight = 9;
    step();
    EXPECT_FALSE(plant->isGrowing()) << "9 is not enough";
    gPlantTestLight = 10;
    step();
    EXPECT_TRUE(plant->isGrowing());

    // The reversed growth of burning ends with "Burning": no growth.
    EventAnimationEnded burnt;
    burnt.animID = "Grow";
    burnt.userData = Component_Plant::BURNING;
    daisy->dispatch(burnt);
    EXPECT_FALSE(plant->isGrown());
    std::vector<std::string> posted;
    // The handler writes into a local vector, which is why it is unsubscribed before the test
    // ends. It is added after the burning event, so the list holds only what the real end of
    // growth posts: "grown_" followed by the entity type.
    GameEventOutbox::getInstance().subscribe(this, [&](const StringHash& name) { posted.push_back(name.text()); });
    // Carries no user data, and that alone sets it apart from the burning event above, as both
    // name the animation "Grow".
    EventAnimationEnded grown;
    grown.animID = "Grow";
    daisy->dispatch(grown);
    GameEventOutbox::getInstance().unsubscribe(this);
    EXPECT_TRUE(plant->isGrown());
    EXPECT_FALSE(plant->isGrowing());
    EXPECT_EQ(posted, std::vector<std::string>{"grown_Daisy"});
}

TEST_F(Plants, ALandingOnAnotherElementOrSidewaysDecidesAnew)
{
    Entity* daisy = place("Daisy", 5.0f, 11.0f);
    Component_Plant* plant = plantOf(daisy);
    gPlantTestLight = 200;
    land(daisy, 5, 10, "Soil");
    // Column 7 is used because the cell in column 5 already holds soil.
    land(daisy, 7, 10, "Stone");
    EXPECT_FALSE(plant->isOnTerrain()) << "slid onto stone";
    land(daisy, 5, 10, "Soil", EventCollision::Left);
    EXPECT_FALSE(plant->isOnTerrain()) << "a side touch is no landing";
    step();
    EXPECT_FALSE(plant->isGrowing());
}

TEST_F(Plants, NightGivesNoLightAndTheMaskWindowStaysOnTheBoard)
{
    // Replaces the fixed light of the fixture before the plant is placed, so the clock has an
    // effect on what is measured.
    installGameLight();
    Entity* daisy = place("Daisy", 5.0f, 11.0f);
    Component_Plant* plant = plantOf(daisy);
    board->getClock().setHour(21);
    EXPECT_EQ(plant->sampleLight(), 0);
    board->getClock().setHour(6);
    EXPECT_GT(plant->sampleLight(), 9) << "open sky by day";

    // The window: one column more on each side, four rows from the foot.
    int32_t x0, y0, x1, y1;
    // The daisy is 2 cells wide and stands at x 5, so its columns run from 5 to 7 and the window
    // from 4 to 8. Upwards it goes from 11 to 15, one row more than the hit box.
    plant->lightWindow(x0, y0, x1, y1);
    EXPECT_EQ(x0, 4);
    EXPECT_EQ(x1, 8);
    EXPECT_EQ(y0, 11);
    EXPECT_EQ(y1, 15);

    // A hand-filled mask of 8 x 6 cells: 9 everywhere, 10 inside the window.
    std::vector<uint8_t> bytes(8 * 6, 9);
    const LightMaskView mask{bytes.data(), 8, 8, 6};
    // The corners are given as left, bottom, right, top, with the last two exclusive: 1, 1, 4, 3
    // means columns 1 to 3 and rows 1 to 2, the same six cells the loops below raise to 10.
    EXPECT_EQ(LightCounter::sampleMaskWindow(mask, 8, 6, 1, 1, 4, 3), 9);
    for (int row = 1; row < 3; ++row)
        for (int column = 1; column < 4; ++column) bytes[size_t(row * 8 + column)] = 10;
    EXPECT_EQ(LightCounter::sampleMaskWindow(mask, 8, 6, 1, 1, 4, 3), 10);
    // At the top-right corner the window is clipped: 255 just outside would lift the mean.
    std::vector<uint8_t> padded(9 * 7, 255);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 8; ++column) padded[size_t(row * 9 + column)] = 9;
    // The rows are 9 bytes apart but only 8 cells wide, so column 8 is padding. The window 6, 4,
    // 10, 8 shrinks to columns 6 to 7 and rows 4 to 5, four cells of 9. Ignoring the width would
    // mix in the 255s.
    const LightMaskView wide{padded.data(), 9, 8, 6};
    EXPECT_EQ(LightCounter::sampleMaskWindow(wide, 8, 6, 6, 4, 10, 8), 9);
    // A window that starts beyond the last cell has nothing to average and must give 0.
    EXPECT_EQ(LightCounter::sampleMaskWindow(wide, 8, 6, 8, 6, 10, 8), 0) << "nothing of the window on the board";
}

TEST_F(Plants, PlantsCleanTheSmogOncePerSecondDownToZero)
{
    Entity* one = place("Daisy", 5.0f, 11.0f);
    board->getWeather()->smog = 2.5f;
    // With smogClean 1 the smog goes 2.5, 1.5, 0.5 and then stops at 0 instead of turning
    // negative.
    for (int i = 0; i < 3; ++i) one->update(1.0f, false);
    EXPECT_EQ(board->getWeather()->smog, 0.0f);

    // The first daisy is still on the board, so a single step of one second takes 2 away.
    place("Daisy", 9.0f, 11.0f);
    board->getWeather()->smog = 2.0f;
    step(1.0f);
    EXPECT_EQ(board->getWeather()->smog, 0.0f) << "two plants, twice as fast";
}

TEST_F(Plants, VoidKillsAPlantEvenWhileItGrows)
{
    Entity* daisy = place("Daisy", 5.0f, 11.0f);
    // Growth is started directly, without terrain or light, because only the landing on Void
    // matters here.
    plantOf(daisy)->startGrowing();
    land(daisy, 5, 10, "Void");
    manager->flushPending();
    EXPECT_FALSE(manager->isLive(daisy));
}

TEST_F(Plants, AcidUnderAnOpaquePixelAsksForRemovalAndUnderAClearCornerDoesNot)
{
    testsupport::TempStorage storage;
    // 4 x 4, clear corners.
    testsupport::PfgWriter writer(4, 4);
    writer.fill({60, 160, 70, 255});
    for (auto [x, y] : {std::pair{0, 0}, {3, 0}, {0, 3}, {3, 3}}) writer.pixel(x, y) = {0, 0, 0, 0};
    writer.addFrame("Idle", 0, 0, 4, 4).addFrame("Other", 0, 0, 1, 1);
    // The picture has to be in storage before an entity whose template names it is placed.
    storage.writeBundleFile("GameResources/Graphics/Entities/PlantTestLeaf.pfg", writer.bytes());
    addTemplate(R"({"type": "Leaf", "components": [{"type": "Render",
        "pfg": "GameResources/Graphics/Entities/PlantTestLeaf.pfg", "frame": "Idle", "scale": 1},
        {"type": "PPCollision"}]})");
    Entity* leaf = place("Leaf", 10.0f, 10.0f);
    auto* pixels = componentOf<Component_PixelPerfectCollision>(*leaf, "PPCollision");
    ASSERT_NE(pixels, nullptr);
    // At scale 1 the leaf covers cells 10 to 13 both ways, one per pixel. These two cells lie
    // under its clear corners, while 11 and 12 in row 11 lie under opaque pixels.
    paint(10, 10, 10, 10, "Acid");
    paint(13, 13, 13, 13, "Acid");
    leaf->update(1.0f / 60.0f, false);
    EXPECT_EQ(pixels->getLastRequestCount(), 0u) << "acid under the clear corners only";
    paint(11, 11, 12, 11, "Acid");
    leaf->update(1.0f / 60.0f, false);
    EXPECT_EQ(pixels->getLastRequestCount(), 2u) << "one request per opaque pixel over acid";

    addTemplate(R"({"type": "Blank", "components": [{"type": "PPCollision"}]})");
    Entity* blank = place("Blank", 2.0f, 2.0f);
    testsupport::LogCapture log;
    for (int i = 0; i < 3; ++i) blank->update(1.0f / 60.0f, false);
    EXPECT_EQ(log.count("No render component available for pixel perfect collision check!"), 1)
        << "said once, not every step";
}

TEST_F(Plants, ARootedTreeLivesWhileAnyCellUnderItHoldsItsSoil)
{
    paint(10, 9, 12, 9, "Soil");
    Entity* oak = place("Oak", 10.0f, 10.0f);
    auto* rooted = componentOf<Component_Rooted>(*oak, "Rooted");
    ASSERT_NE(rooted, nullptr);
    // The delay is 1 second, so the first 0.6 is too short and the second makes 1.2 and triggers
    // the check. A passed check sets the elapsed time back to 0, so the pairs of updates below
    // trigger one check each.
    oak->update(0.6f, false);
    oak->update(0.6f, false);
    EXPECT_EQ(rooted->getElapsed(), 0.0f) << "checked on the second step and passed";
    // The oak is 3 cells wide, so cells 10 to 12 of row 9 are under it. Only cell 12 still holds
    // soil after this.
    grid->removeParticle(grid->getParticle(10, 9));
    grid->removeParticle(grid->getParticle(11, 9));
    for (int i = 0; i < 2; ++i) oak->update(0.6f, false);
    manager->flushPending();
    EXPECT_TRUE(manager->isLive(oak)) << "one soil cell is enough";
    grid->removeParticle(grid->getParticle(12, 9));
    // Stone is not among the growTypes, so a filled cell under the tree does not save it.
    paint(11, 9, 11, 9, "Stone");
    for (int i = 0; i < 2; ++i) oak->update(0.6f, false);
    manager->flushPending();
    EXPECT_FALSE(manager->isLive(oak)) << "dug away";
}

TEST_F(Plants, ASeedTakesRootOnlyWhenItLandsOnItsTerrain)
{
    Entity* acorn = place("Acorn", 5.0f, 12.0f);
    land(acorn, 5, 11, "Water");
    EXPECT_FALSE(acorn->isWaitingToReplace());
    // Cell 6 is used because cell 5 of this row already holds water. The element is now right, so
    // only the side can be the reason for refusal.
    land(acorn, 6, 11, "Soil", EventCollision::Right);
    EXPECT_FALSE(acorn->isWaitingToReplace()) << "sliding along soil";
    land(acorn, 5, 10, "Soil");
    // The seed is only marked here; the test reads the request and the type to come, and does not
    // carry out the replacement.
    EXPECT_TRUE(acorn->isWaitingToReplace());
    EXPECT_EQ(acorn->getReplaceType(), StringHash("Oak"));
}

TEST_F(Plants, APlantWithoutTerrainsIsRefusedAndSplitKeepsItsSavedFlag)
{
    Component_Plant plant;
    // A plain string in place of the list makes the whole component fail to load.
    auto bare = entitytest::parse(R"({"type": "Plant", "terrains": "Soil"})");
    EXPECT_FALSE(plant.deserialize(bare.get())) << "not an array";

    Component_Split split;
    auto saved = entitytest::parse(R"({"type": "Split", "checkSplit": 1})");
    ASSERT_TRUE(split.deserialize(saved.get()));
    EXPECT_TRUE(split.isCheckPending());
    // The flag loaded from the save lasts until the next PostStep event, which clears it even
    // though this component belongs to no entity.
    split.onEntityEvent(EntityEvent(entity_events::PostStep));
    EXPECT_FALSE(split.isCheckPending());
}

} // namespace

namespace {

// The shipped garden: the templates of the picker's garden and devices cards.
class ShippedGarden : public Plants {
protected:
    void SetUp() override
    {
        Plants::SetUp();
        // The small templates that Plants::SetUp has just added are thrown away here, so this has
        // to come after it. The fixed light and the noon clock stay.
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
    }
};

TEST_F(ShippedGarden, ASeedFallsOntoSoilAndBecomesASaplingWhileASunflowerGrowsInTheLight)
{
    // Soil fills rows 0 to 4 over 40 columns, so the ground is at y 5, where the sapling is
    // expected.
    paint(0, 0, 39, 4, "Soil");
    gPlantTestLight = 200;
    Entity* seed = place("TreeSeed", 10.0f, 12.0f);
    Entity* flower = place("Sunflower", 20.0f, 12.0f);
    ASSERT_TRUE(seed && flower);
    // Stops at the first sapling, so the position checked below is where it appeared and not where
    // it may have ended up later.
    for (int i = 0; i < 240 && manager->countOfType(StringHash("Sapling")) == 0; ++i) step();
    EXPECT_EQ(manager->countOfType(StringHash("TreeSeed")), 0) << "the seed took root";
    ASSERT_EQ(manager->countOfType(StringHash("Sapling")), 1);
    Entity* sapling = manager->getEntitiesByType(StringHash("Sapling")).front();
    EXPECT_NEAR(sapling->getCenterX(), 10.0f + 1.5f, 1.0f) << "where the seed landed";
    EXPECT_NEAR(sapling->y, 5.0f, 0.5f);
    Component_Plant* plant = plantOf(flower);
    ASSERT_NE(plant, nullptr);
    EXPECT_TRUE(plant->isGrowing() || plant->isGrown()) << "grew on the soil in the light";

    // The sapling stands as long as soil is under it.
    for (int i = 0; i < 150; ++i) step();
    EXPECT_TRUE(manager->isLive(sapling));
    // Digs away only the surface row; the four rows of soil beneath it stay.
    for (uint32_t x = 0; x < 40; ++x) grid->removeParticle(grid->getParticle(x, 4));
    for (int i = 0; i < 150; ++i) step();
    EXPECT_FALSE(manager->isLive(sapling)) << "its soil dug away";
}

TEST_F(ShippedGarden, ASunflowerInAcidShrinksBackThroughItsGrowthFramesAndMeltsAway)
{
    paint(0, 0, 39, 4, "Soil");
    // The light stays at 0 in this test, so the frames are not mixed with growth caused by light.
    Entity* flower = place("Sunflower", 20.0f, 5.0f);
    ASSERT_NE(flower, nullptr);
    auto* render = componentOf<Component_Render>(*flower, "Render");
    ASSERT_NE(render, nullptr);
    std::vector<std::string> frames;
    bool removed = false;
    for (int i = 0; i < 600 && !removed; ++i) {
        // Acid drips at the flower's foot, a drop a step.
        const int x = int(flower->getCenterX());
        if (grid->getParticle(uint32_t(x), 5) == nullptr) grid->addParticle(x, 5, StringHash("Acid"));
        step();
        removed = !manager->isLive(flower);
        // The order of the conditions matters: the render component belongs to the flower and must
        // not be read once the flower is gone. A frame is noted only when it differs from the last
        // one, so the list holds changes and not steps.
        if (!removed && (frames.empty() || frames.back() != render->getFrameName()))
            frames.push_back(render->getFrameName());
    }
    EXPECT_TRUE(removed) << "the flower melted away";
    // The growth frames shown backwards, level by level, down to the first one.
    std::vector<std::string> growth;
    for (const std::string& frame : frames)
        if (frame.rfind("Grow", 0) == 0) growth.push_back(frame);
    ASSERT_GE(growth.size(), 2u) << "it shrank through its growth frames";
    for (size_t i = 1; i < growth.size(); ++i)
        EXPECT_LT(std::stoi(growth[i].substr(4)), std::stoi(growth[i - 1].substr(4))) << growth[i];
    EXPECT_EQ(growth.back(), "Grow0");
}

// The sunflower's "Split" listens for "PixelRemoved", which nothing in the game sends: acid that
// eats the flower away (its cells absorbed from the grid, its frames shrinking) leaves its saved
// "checkSplit" at 0 at every step, and Split never looks for a picture. It has no visible effect.
TEST_F(ShippedGarden, AcidEatingASunflowerAwayNeverLeavesASplitCheckPending)
{
    paint(0, 0, 39, 4, "Soil");
    Entity* flower = place("Sunflower", 20.0f, 5.0f);
    ASSERT_NE(flower, nullptr);
    auto* split = componentOf<Component_Split>(*flower, "Split");
    ASSERT_NE(split, nullptr);
    testsupport::LogCapture log;
    size_t acidTaken = 0;
    int pending = 0;
    bool removed = false;
    for (int i = 0; i < 600 && !removed; ++i) {
        // Acid drips over the flower's foot, a drop a step.
        const int x = int(flower->getCenterX());
        if (grid->getParticle(uint32_t(x), 5) == nullptr) grid->addParticle(x, 5, StringHash("Acid"));
        step();
        // Counts the steps after which the cell that held the drop is empty. The next round fills
        // it again.
        acidTaken += grid->getParticle(uint32_t(x), 5) == nullptr ? 1 : 0;
        removed = !manager->isLive(flower);
        // Leaves before the component is asked to save itself, since it goes with the flower.
        if (removed) break;
        // The caller owns the node that serialize returns.
        std::unique_ptr<JSONNode> saved(split->serialize());
        ASSERT_NE(saved, nullptr);
        const JSONNode* flag = saved->get("checkSplit");
        ASSERT_TRUE(flag != nullptr && flag->isNumber()) << "always saved as a number";
        pending += flag->as_double() != 0.0 ? 1 : 0;
    }
    EXPECT_TRUE(removed) << "the acid took the flower";
    EXPECT_GT(acidTaken, 3u) << "the flower took the acid's cells";
    EXPECT_EQ(pending, 0) << "steps that saved a split check pending";
    EXPECT_EQ(log.count("No render component available for split check!"), 0);
}

// What a tornado does to a sunflower it takes hold of: carried off, the flower neither falls nor
// grows; let go, it falls back onto the soil, stands upright and grows on.
TEST_F(ShippedGarden, ASunflowerHeldByAnotherNeitherFallsNorGrowsUntilItIsLetGo)
{
    paint(0, 0, 39, 4, "Soil");
    gPlantTestLight = 200;
    Entity* flower = place("Sunflower", 20.0f, 5.0f);
    Entity* holder = place("Crate", 30.0f, 20.0f);
    ASSERT_TRUE(flower && holder);
    auto* hold =
        dynamic_cast<Component_ControlByOtherEntity*>(flower->findComponent(Component_ControlByOtherEntity::TYPE_NAME));
    ASSERT_NE(hold, nullptr) << "the sunflower can be taken hold of";
    auto* render = componentOf<Component_Render>(*flower, "Render");
    // The hold has to outlast the 120 steps below, until release is called with the same holder.
    hold->beginControl(holder, -1.0f);
    EXPECT_FALSE(plantOf(flower)->isEnabled()) << "its growth is off";
    // Lifted 13 cells above the soil and tilted, so that a fall, or an angle not set back on
    // release, would be plain to see.
    flower->setPosition(20.0f, 18.0f);
    render->angle = 40.0f;
    const std::string frame = render->getFrameName();
    for (int i = 0; i < 120; ++i) step();
    EXPECT_NEAR(flower->y, 18.0f, 0.01f) << "held up, it does not fall";
    EXPECT_EQ(render->getFrameName(), frame) << "held, it does not grow";

    hold->release(holder);
    EXPECT_EQ(render->angle, 0.0f) << "let go upright";
    // The flower first has to fall and land again before it can grow, so the limit is generous and
    // the loop ends as soon as growth begins.
    for (int i = 0; i < 600 && !(plantOf(flower)->isGrowing() || plantOf(flower)->isGrown()); ++i) step();
    EXPECT_NEAR(flower->y, 5.0f, 0.5f) << "it fell back onto the soil";
    EXPECT_TRUE(plantOf(flower)->isGrowing() || plantOf(flower)->isGrown()) << "and grows on";
}

TEST_F(ShippedGarden, TheCreatureBurrowLetsACreatureOutAtTheEndOfItsAnimation)
{
    paint(0, 0, 39, 4, "Stone");
    Entity* burrow = place("CreatureSpawner", 10.0f, 5.0f);
    ASSERT_NE(burrow, nullptr);
    auto* spawner = Component_EntitySpawner::getSpawner(burrow);
    ASSERT_NE(spawner, nullptr);
    // Equal lower and upper bounds take the chance out of the waiting time.
    spawner->setSpawnTimeRange(0.5f, 0.5f);
    int32_t beetles = 0;
    // 32 steps come to about 0.53 seconds, just past the spawn time of 0.5, so a beetle let out
    // without waiting for the animation would be counted here.
    for (int i = 0; i < 32; ++i) step();
    beetles = manager->countOfType(StringHash("PatrolBeetle"));
    EXPECT_EQ(beetles, 0) << "the birth waits for the burrow's animation";
    auto* animation = componentOf<Component_Animation>(*burrow, "Animation");
    ASSERT_NE(animation, nullptr);
    // Ends with the first beetle, so a second birth cannot disturb the counts of exactly one.
    for (int i = 0; i < 120 && manager->countOfType(StringHash("PatrolBeetle")) == 0; ++i) step();
    EXPECT_EQ(manager->countOfType(StringHash("PatrolBeetle")), 1);
    EXPECT_EQ(spawner->getSpawnedCount(), 1);
}

} // namespace
