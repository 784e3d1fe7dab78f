/*
 * Checks how one entity is held by another, with a tornado as the controller and a sheep as the
 * held one. A probe component records the start and stop calls, and a listener on the tornado
 * records which entities it is told have got free. The tests begin holds directly and then end
 * them by time, by loading a save or by removing the controller.
 */
#include "BodyTestSupport.h"
#include "components/body/Component_ControlByOtherEntity.h"

using namespace bodytest;

namespace {

// A member of the family that records its starts and stops.
class HeldProbe : public Component_ControlByOtherEntity {
public:
    std::vector<std::pair<std::string, Entity*>> calls;
    void startControlBy(Entity* by) override { calls.emplace_back("start", by); }
    void stopControlBy(Entity* by) override { calls.emplace_back("stop", by); }
};

// Remembers the entities "ControlledGotFree" reports.
struct FreedLog : EntityEventListener {
    std::vector<Entity*> freed;
    void onEntityEvent(const EntityEvent& event) override
    {
        // The listener gets the general event type, so the cast picks out the one kind that
        // carries a freed entity and skips the rest.
        if (const auto* got = dynamic_cast<const EventControlledGotFree*>(&event)) freed.push_back(got->freed);
    }
};

class HoldBoard : public BodyBoard {
protected:
    void SetUp() override
    {
        BodyBoard::SetUp();
        // The probe has to be registered before the sheep is placed, since the sheep's template
        // refers to it by name.
        entitytest::registerTestComponent("HeldProbe", [] { return new HeldProbe(); });
        addTemplate(R"({"type": "Sheep", "components": [{"type": "HeldProbe"}]})");
        addTemplate(R"({"type": "Tornado", "components": []})");
        sheep = place("Sheep", 5.0f, 5.0f);
        tornado = place("Tornado", 9.0f, 5.0f);
        ASSERT_TRUE(sheep != nullptr && tornado != nullptr);
        // The lookup uses the family's shared name, not "HeldProbe", the way other code finds
        // whichever member an entity has.
        held = dynamic_cast<HeldProbe*>(sheep->findComponent(Component_ControlByOtherEntity::TYPE_NAME));
        ASSERT_NE(held, nullptr) << "every member answers \"ControlByOther\"";
        tornado->addListener(&freedLog, Component_ControlByOtherEntity::CONTROLLED_GOT_FREE);
    }
    void TearDown() override
    {
        // The listener is a member of this fixture, so it is taken off the tornado before the
        // board is torn down. A test that removes the tornado sets the pointer to null to skip
        // this.
        if (tornado != nullptr) tornado->removeListener(&freedLog);
        BodyBoard::TearDown();
    }

    Entity* sheep = nullptr;
    Entity* tornado = nullptr;
    HeldProbe* held = nullptr;
    FreedLog freedLog;
};

} // namespace

TEST_F(HoldBoard, ATimedHoldEndsAfterItsTimeAndTellsTheController)
{
    ASSERT_TRUE(held->canAccept(tornado));
    held->beginControl(tornado, 2.0f);
    EXPECT_FALSE(held->canAccept(tornado)) << "one controller at a time, even the same one";
    // Four updates of 0.5 s add up to exactly 2 s, which still holds; the fifth goes past it and
    // ends the hold.
    for (int i = 0; i < 4; ++i) held->update(0.5f);
    EXPECT_EQ(held->getController(), tornado) << "2 s exactly is not past the time";
    held->update(0.5f);
    EXPECT_EQ(held->getController(), nullptr);
    ASSERT_EQ(held->calls.size(), 2u);
    EXPECT_EQ(held->calls[1], std::make_pair(std::string("stop"), tornado));
    EXPECT_EQ(freedLog.freed, std::vector<Entity*>{sheep});
    EXPECT_TRUE(held->canAccept(tornado));
}

TEST_F(HoldBoard, AnOpenHoldEndsWhenTheControllerGoesOrOneSecondAfterLoading)
{
    // A negative time means a hold without a time limit.
    held->beginControl(tornado, -1.0f);
    std::unique_ptr<JSONNode> saved(held->serialize());
    // The save only notes that there was a controller, not which one.
    EXPECT_EQ(saved->get("hadController")->as_int(), 1);

    HeldProbe loaded;
    loaded.onAttach();
    ASSERT_TRUE(loaded.deserialize(saved.get()));
    // After loading, the open hold becomes one of 1 s, so the entity cannot stay held by a
    // controller that is no longer known.
    EXPECT_EQ(loaded.timeUnderControl, 1.0f);
    loaded.update(0.6f);
    // The first 0.6 s is within the second, and 1.2 s is past it. The stop then comes with a null
    // controller, which every stopControlBy has to accept.
    loaded.update(0.6f);
    ASSERT_EQ(loaded.calls.size(), 1u);
    EXPECT_EQ(loaded.calls[0], std::make_pair(std::string("stop"), static_cast<Entity*>(nullptr)));
    EXPECT_TRUE(freedLog.freed.empty()) << "nobody to tell";

    tornado->remove(removal_causes::arbitrary);
    manager->flushPending();
    EXPECT_EQ(held->getController(), nullptr);
    // These calls belong to the sheep's own probe: its start, and the stop caused by the tornado's
    // removal. The loaded copy keeps a separate list.
    ASSERT_EQ(held->calls.size(), 2u);
    EXPECT_EQ(held->calls[1].first, "stop");
    tornado = nullptr;
}
