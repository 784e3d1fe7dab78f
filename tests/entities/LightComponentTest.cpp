/*
 * Checks when a light component puts a light record on its board, what that record takes from the
 * entity, and when it goes away again. The fixture registers a Lantern with default light settings
 * and a Torch with its own. Once an entity has been built, EventBoardReady makes the component add
 * a record, which the board's list and the component then both refer to. A world step brings the
 * record's centre and covered rectangle up to date; disabling the component or removing the entity
 * takes the record off the board.
 */
#include <memory>

#include <gtest/gtest.h>

#include "StandInComponents.h"
#include "entities/Component_Light.h"
#include "entities/OmniLight.h"

using namespace entitytest;

namespace {

class LightComponentTest : public BoardWithEntities {
protected:
    void SetUp() override
    {
        BoardWithEntities::SetUp();
        addTemplate(
            R"({"type": "Lantern", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2}, {"type": "Light"}]})");
        // The underscore matters when saving: "lightSize" is fixed by the template and left out of
        // a save, while "_offsetY" is only a starting value and is saved with the entity.
        addTemplate(R"({"type": "Torch", "components": [{"type": "TestProbe", "boxW": 4, "boxH": 2},
                        {"type": "Light", "lightSize": 10, "_offsetY": 1}]})");
    }
    Component_Light* lightOf(Entity* entity) { return componentOf<Component_Light>(*entity, "Light"); }
};

} // namespace

TEST_F(LightComponentTest, ALightOfThirtyCellsAtTheBoxCentreIsClampedAtTheBoardEdge)
{
    Entity* lantern = manager->createEntity(9, 9, "Lantern");
    ASSERT_NE(lantern, nullptr);
    manager->flushPending();
    // No light before the entity is announced on its board.
    EXPECT_TRUE(board->getLights().empty());
    lantern->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    ASSERT_EQ(board->getLights().size(), 1u);
    const OmniLight* light = board->getLights()[0].get();
    EXPECT_EQ(lightOf(lantern)->getLight(), light);
    EXPECT_TRUE(light->active);
    EXPECT_EQ(light->size, 30.0f);
    // The default offsets are 0.5 of the box, so the centre is 9 + 0.5 * 2 = 10 on both axes.
    EXPECT_EQ(light->centre, (Vec2f{10.0f, 10.0f}));
    EXPECT_TRUE(light->colour == (ParticleColor{75, 75, 75, 255}));
    step();
    // The rectangle would start at 10 - 15 = -5 and is moved to 0; its width stays 30, so clamping
    // here shifts it without shrinking it.
    EXPECT_EQ(light->minX, 0u);
    EXPECT_EQ(light->minY, 0u);
    EXPECT_EQ(light->width, 30u);
    EXPECT_EQ(light->height, 30u);

    // It follows the entity; the template's size and offsets are taken.
    lantern->setPosition(40.0f, 20.0f);
    step();
    EXPECT_EQ(light->centre, (Vec2f{41.0f, 21.0f}));
    EXPECT_EQ(light->minX, 26u);
    EXPECT_EQ(light->minY, 6u);
    Entity* torch = place("Torch", 50, 30);
    const OmniLight* torchLight = lightOf(torch)->getLight();
    ASSERT_NE(torchLight, nullptr);
    EXPECT_EQ(torchLight->size, 10.0f);
    // Offsets are fractions of the 4 x 2 box, not cells: 50 + 0.5 * 4 = 52 and 30 + 1 * 2 = 32.
    EXPECT_EQ(torchLight->centre, (Vec2f{52.0f, 32.0f}));
}

TEST_F(LightComponentTest, DisablingAndEnablingRemovesAndAddsExactlyOneLight)
{
    Entity* lantern = place("Lantern", 20, 20);
    Component_Light* component = lightOf(lantern);
    ASSERT_EQ(board->getLights().size(), 1u);
    component->setEnabled(false);
    EXPECT_TRUE(board->getLights().empty());
    // The component must drop its own pointer together with the board's record, or it would keep
    // pointing at a record that is gone.
    EXPECT_EQ(component->getLight(), nullptr);
    component->setEnabled(true);
    ASSERT_EQ(board->getLights().size(), 1u);
    // A second announcement while the light exists adds none; none while disabled either.
    lantern->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    EXPECT_EQ(board->getLights().size(), 1u);
    component->setEnabled(false);
    lantern->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    EXPECT_TRUE(board->getLights().empty());
}

TEST_F(LightComponentTest, ChangingTheSizeLaterLeavesTheRecordAsItWasMade)
{
    Entity* lantern = place("Lantern", 20, 20);
    lightOf(lantern)->lightSize = 8.0f;
    step();
    const OmniLight* light = board->getLights()[0].get();
    EXPECT_EQ(light->size, 30.0f);
    EXPECT_EQ(light->width, 30u);
    EXPECT_EQ(light->minX, 6u); // trunc(21 - 15)
}

TEST_F(LightComponentTest, RemovingTheEntityTakesItsLightAway)
{
    Entity* lantern = place("Lantern", 20, 20);
    Entity* other = place("Lantern", 40, 20);
    ASSERT_EQ(board->getLights().size(), 2u);
    // Two lanterns are needed to show that the right record goes. The list is checked after a
    // step, not straight after the call.
    lantern->remove(removal_causes::erased);
    step();
    ASSERT_EQ(board->getLights().size(), 1u);
    EXPECT_EQ(board->getLights()[0].get(), lightOf(other)->getLight());
}

TEST_F(LightComponentTest, ACopyOfTheBoardGetsItsLightsOnlyWhenItIsAnnouncedAndOnlyOnItself)
{
    place("Lantern", 20, 20);
    const OmniLight* live = board->getLights()[0].get();
    GameBoard backup;
    ASSERT_TRUE(backup.reset(100, 60));
    ASSERT_TRUE(board->copyTo(backup));
    EXPECT_TRUE(backup.getLights().empty());
    ASSERT_EQ(board->getLights().size(), 1u);
    EXPECT_EQ(board->getLights()[0].get(), live);

    backup.notifyBoardCopied();
    ASSERT_EQ(backup.getLights().size(), 1u);
    EXPECT_EQ(board->getLights().size(), 1u);
    EXPECT_EQ(board->getLights()[0].get(), live);
    // The copied entity must point at the backup's record; a pointer carried over from the
    // original would tie it to the live board.
    Entity* copy = backup.getEntityManager()->getEntitiesByType("Lantern").at(0);
    EXPECT_EQ(componentOf<Component_Light>(*copy, "Light")->getLight(), backup.getLights()[0].get());
}

TEST_F(LightComponentTest, SettingsAreSavedAndCopied)
{
    Entity* torch = place("Torch", 20, 20);
    lightOf(torch)->offsetY = 0.25f;
    std::unique_ptr<JSONNode> whole(torch->serialize());
    const JSONNode* json = whole->get("components")->getAt(1);
    EXPECT_FALSE(json->contains_node_at_key("lightSize")); // fixed by the template
    EXPECT_EQ(json->get("offsetY")->as_float(), 0.25f);
    EXPECT_EQ(json->get("offsetX")->as_float(), 0.5f);

    Component_Light copy;
    // This component belongs to no entity, so copyTo can hand over settings but no light.
    copy.onAttach();
    ASSERT_TRUE(lightOf(torch)->copyTo(&copy));
    EXPECT_EQ(copy.lightSize, 10.0f);
    EXPECT_EQ(copy.offsetY, 0.25f);
    EXPECT_EQ(copy.getLight(), nullptr);
}
