/*
 * Drives Entity through building from a template, saving, loading, copying, stepping and
 * replacement, with probe components recording what reaches them. Templates go into the shared
 * depot before each test, and both initForType and deserialize draw on them. Components built by
 * initForType are attached at once, while loaded or copied ones wait as pending additions until
 * they are applied. Several tests change the entity from inside its own step or dispatch, where
 * lists must hold still and objects must outlive the call that drops them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EntityTestSupport.h"
#include "entities/ComponentRegistry.h"
#include "entities/Entity.h"
#include "support/LogCapture.h"
#include "support/RecordingEntityHost.h"

using namespace entitytest;

namespace {

// Covers the cases the tests tell apart. In a component entry, a plain key such as "scale" is
// fixed by the type and stays out of saves, while a key with a leading underscore such as "_count"
// is a per-entity starting value and is saved as "count". The sound hooks come as a list of two, a
// list of one, an empty list and bare text.
const char* kWalker = R"({
  "type": "Walker", "version": 2,
  "properties": {"z": 0.3, "score": 25, "showScore": 0, "categories": ["HUMAN", "ACTIVABLE"],
                 "stepInPause": 1, "checkHitboxWhilePlacing": -1, "canBePlacedOverParticles": 1},
  "components": [
    {"type": "TestProbe", "scale": 2, "_count": 4, "listen": ["Activated", "Removed"]},
    {"type": "TestProbe2", "_label": "start"}
  ],
  "sfx": {"on_jump": ["a.ogg", "b.ogg"], "on_land": ["only.ogg"], "on_hit": [], "on_text": "plain.ogg"}
})";
// Its "properties" object is present but sets no depth, which the depth test needs to tell apart
// from a template without that object.
const char* kPlain = R"({"type": "Plain", "properties": {}, "components": [{"type": "TestProbe"}]})";
// The probe passes boxW and boxH to its owner's setSize, so building a Small gives a 2 by 2 entity
// and a Big one 4 by 6. The replacement test relies on the difference.
const char* kSmall = R"({"type": "Small", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 2}]})";
const char* kBig = R"({"type": "Big", "components": [{"type": "TestProbe", "boxW": 4, "boxH": 6}]})";

class EntityTest : public TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        // The base set-up empties the depot, so the templates have to be added after it and again
        // for each test.
        for (const char* text : {kWalker, kPlain, kSmall, kBig}) addTemplate(text);
    }
};

// Takes ownership of the node that serialize returns, so no test has to delete it.
std::unique_ptr<JSONNode> saved(Entity& entity)
{
    return std::unique_ptr<JSONNode>(entity.serialize());
}

} // namespace

TEST_F(EntityTest, InitForTypeBuildsTheTemplate)
{
    Entity entity;
    ASSERT_TRUE(entity.initForType("Walker"));
    EXPECT_EQ(entity.getType(), StringHash("Walker"));
    EXPECT_EQ(entity.getVersion(), 2u);
    EXPECT_TRUE(entity.isEnabled());
    EXPECT_FLOAT_EQ(entity.getZ(), 0.3f);
    EXPECT_EQ(entity.getScore(), 25);
    EXPECT_FALSE(entity.getShowScore());
    EXPECT_EQ(entity.getCategories(), categories::HUMAN | categories::ACTIVABLE);
    EXPECT_TRUE(entity.getStepInPause());
    EXPECT_FALSE(entity.getCheckHitboxWhilePlacing()); // template booleans: true only above 0
    EXPECT_TRUE(entity.getCanBePlacedOverParticles());
    // The template gives no id, so the test can pin down only the range of the one assigned.
    EXPECT_LE(entity.getUID(), 32767u);

    // Components in template order, attached at once, with their template settings.
    ASSERT_EQ(entity.getAttachedComponents().size(), 2u);
    EXPECT_TRUE(entity.getPendingAdditions().empty());
    auto* probe = componentOf<ProbeComponent>(entity, "TestProbe");
    auto* second = componentOf<ProbeComponent>(entity, "TestProbe2");
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(entity.getAttachedComponents()[0], probe);
    EXPECT_EQ(probe->getOwner(), &entity);
    EXPECT_EQ(probe->attaches, 1);
    EXPECT_EQ(probe->scale, 2.0f);
    EXPECT_EQ(probe->count, 4);
    EXPECT_EQ(second->label, "start");
    // The TestProbe2 entry has no "scale", so the value is the member's initial one.
    EXPECT_EQ(second->scale, 1.5f);
    // The probe registers for its "listen" names while it is being deserialized, and can do so
    // only because its owner is already set by then.
    EXPECT_TRUE(entity.hasListener("Activated"));
}

TEST_F(EntityTest, TemplateProblemsAreReported)
{
    testsupport::LogCapture log;
    Entity unknown;
    EXPECT_FALSE(unknown.initForType("NoSuchType"));
    // An unknown type is an ordinary false answer, without a log line, unlike the failures below.
    EXPECT_TRUE(log.lines().empty());

    // Entries that yield no component are skipped and the rest are still attached: of three
    // entries, one component remains and the build succeeds.
    addTemplate(R"({"type": "Odd", "components": [{"type": "NoSuchComponent"}, {"type": ""}, {"type": "TestProbe"}]})");
    Entity odd;
    ASSERT_TRUE(odd.initForType("Odd"));
    EXPECT_EQ(odd.getAttachedComponents().size(), 1u);
    EXPECT_TRUE(log.contains("Error, creating Component of type \"NoSuchComponent\"!"));

    // "fail" makes the probe's deserialize return false. A component that exists but rejects its
    // settings fails the whole build, whereas an unknown component type is merely left out.
    addTemplate(R"({"type": "Broken", "components": [{"type": "TestProbe", "fail": 1}]})");
    Entity broken;
    EXPECT_FALSE(broken.initForType("Broken"));
    EXPECT_TRUE(log.contains("[Entity::initForType] Failed to initialize entity of type Broken"));

    // A template without "components" builds an entity without components.
    addTemplate(R"({"type": "Empty"})");
    Entity empty;
    EXPECT_TRUE(empty.initForType("Empty"));
    EXPECT_TRUE(empty.getAttachedComponents().empty());

    Entity variant;
    // The Walker template exists, but nothing was added for a variant of that name, so there is no
    // fallback to the base type.
    EXPECT_FALSE(variant.initVariant("Walker", "Blue"));
}

TEST_F(EntityTest, DepthAndTemplateFlagsComeFromTheTemplateWhenLoading)
{
    addTemplate(R"({"type": "Bare", "components": []})");
    // The two depths differ by a factor of 100 when the template has "properties": Walker's 0.3
    // loads as 30, and Plain, which names no depth, goes from 0.5 to 50. Bare has no "properties",
    // so loading leaves the initial 0.5 alone.
    struct Row {
        const char* type;
        float built, loaded;
    };
    // A template without "properties" leaves the depth as the entity had it.
    const Row rows[] = {{"Walker", 0.3f, 30.0f}, {"Plain", 0.5f, 50.0f}, {"Bare", 0.5f, 0.5f}};
    for (const Row& row : rows) {
        Entity entity;
        ASSERT_TRUE(entity.initForType(row.type));
        EXPECT_FLOAT_EQ(entity.getZ(), row.built) << row.type;
        auto json = saved(entity);
        // 99 matches none of the expected depths, so reading it back by mistake would show in
        // every row.
        json->addNodeToObject("z", JSONNode::newNumber(99)); // the saved depth plays no part
        Entity loaded;
        ASSERT_TRUE(loaded.deserialize(json.get()));
        EXPECT_FLOAT_EQ(loaded.getZ(), row.loaded) << row.type;
    }

    // "copyable" 0 keeps new and loaded entities out of saves and copies alike.
    addTemplate(R"({"type": "Fleeting", "properties": {"copyable": 0}, "components": []})");
    Entity fleeting;
    ASSERT_TRUE(fleeting.initForType("Fleeting"));
    EXPECT_FALSE(fleeting.isCopyable());
    auto json = saved(fleeting);
    // The flag is written only in the 0 case; an entity that may be copied saves without the key.
    EXPECT_EQ(json->get("copyable")->as_int(), 0);
    Entity loaded;
    ASSERT_TRUE(loaded.deserialize(json.get()));
    EXPECT_FALSE(loaded.isCopyable());
}

TEST_F(EntityTest, SavingWritesPerEntityValuesAndLoadingRestoresThem)
{
    Entity entity;
    ASSERT_TRUE(entity.initForType("Walker"));
    entity.setPosition(3.5f, 4.0f);
    entity.setSize(2.0f, 3.0f);
    entity.setOrder(12.0f);
    entity.setUID(777);
    entity.setEnabled(false);
    // The three fields stand for three rules: count is per entity, scale is fixed by the template,
    // and label is not named in this component's entry at all, so it is saved like any run-time
    // value.
    auto* probe = componentOf<ProbeComponent>(entity, "TestProbe");
    probe->count = 9;    // per entity ("_count" in the template)
    probe->scale = 7.0f; // fixed by the template: not saved
    probe->label = "mine";

    auto json = saved(entity);
    EXPECT_EQ(json->get("type")->as_string(), "Walker");
    // The box is written as x, y, width, height.
    EXPECT_EQ(print(json->get("aabb")), "[3.5,4,2,3]\n");
    EXPECT_EQ(json->get("enabled")->as_double(), 0.0);
    EXPECT_FALSE(json->contains_node_at_key("copyable"));
    EXPECT_FALSE(json->contains_node_at_key("properties"));
    const JSONNode* first = json->get("components")->getAt(0);
    EXPECT_EQ(first->get("type")->as_string(), "TestProbe");
    // A saved scale would have no effect on loading, since the template's value wins; leaving it
    // out keeps saves in step with later template changes.
    EXPECT_FALSE(first->contains_node_at_key("scale"));
    EXPECT_EQ(first->get("count")->as_int(), 9);

    Entity loaded;
    ASSERT_TRUE(loaded.deserialize(json.get()));
    EXPECT_EQ(loaded.getType(), StringHash("Walker"));
    EXPECT_FALSE(loaded.isEnabled());
    EXPECT_EQ(loaded.getX(), 3.5f);
    EXPECT_EQ(loaded.getHeight(), 3.0f);
    EXPECT_EQ(loaded.getOrder(), 12.0f);
    EXPECT_EQ(loaded.getUID(), 777u);
    EXPECT_EQ(loaded.getVersion(), 2u);
    // Loaded components wait for the manager's flush.
    EXPECT_TRUE(loaded.getAttachedComponents().empty());
    ASSERT_EQ(loaded.getPendingAdditions().size(), 2u);
    auto* loadedProbe = componentOf<ProbeComponent>(loaded, "TestProbe");
    EXPECT_EQ(loadedProbe->count, 9);
    // The 7 set before saving is gone: loading takes scale from the template entry again.
    EXPECT_EQ(loadedProbe->scale, 2.0f);
    EXPECT_EQ(loadedProbe->label, "mine");
    // The template entry serves only while the settings are read; afterwards the component holds
    // no pointer into the depot.
    EXPECT_EQ(loadedProbe->getTemplateNode(), nullptr);
    // Writing it again gives the same document, apart from the depth (taken in hundredths
    // when loading, and not read back from saves).
    auto again = saved(loaded);
    EXPECT_FLOAT_EQ(again->get("z")->as_float(), 30.0f);
    // The same depth is put into both documents so that the text comparison covers everything
    // else.
    again->addNodeToObject("z", JSONNode::newNumber(0));
    json->addNodeToObject("z", JSONNode::newNumber(0));
    EXPECT_EQ(print(again.get()), print(json.get()));
}

TEST_F(EntityTest, TheTemplateDecidesWhichComponentsALoadedEntityHas)
{
    Entity entity;
    ASSERT_TRUE(entity.initForType("Walker"));
    // A component added at run time is saved with every value...
    entity.addComponent(new ProbeComponent(), "TestProbe3");
    auto json = saved(entity);
    ASSERT_EQ(json->get("components")->as_array().size(), 3u);
    EXPECT_TRUE(json->get("components")->getAt(2)->contains_node_at_key("scale"));
    // ...and the second template component is dropped from the save.
    auto edited = parse(R"({"type": "Walker", "enabled": 1, "components": [
        {"type": "TestProbe", "count": 3}, {"type": "TestProbe3", "count": 1}]})");

    Entity loaded;
    ASSERT_TRUE(loaded.deserialize(edited.get()));
    // Moves the pending additions into the attached list, as the manager's flush would.
    loaded.applyPendingComponents();
    EXPECT_EQ(loaded.getAttachedComponents().size(), 2u);
    // The save lists TestProbe3, but Walker's template does not, so it is not rebuilt. Two
    // components remain: TestProbe with its saved count and TestProbe2 from the template.
    EXPECT_EQ(loaded.getComponent("TestProbe3"), nullptr);
    EXPECT_EQ(componentOf<ProbeComponent>(loaded, "TestProbe")->count, 3);
    // The missing one is built from its template entry alone: per-entity values ("_label")
    // have no saved value there and read as the zero value, the others as the defaults.
    auto* missing = componentOf<ProbeComponent>(loaded, "TestProbe2");
    EXPECT_EQ(missing->label, "");
    EXPECT_EQ(missing->scale, 1.5f);
}

TEST_F(EntityTest, LoadingEdgeCases)
{
    struct Row {
        const char* json;
        bool ok;
        float width, height;
        uint32_t uID;
        bool enabled;
    };
    // A box of exactly 64 by 64 loads as no size, while 64 by 63 is kept; a list of two numbers
    // gives no size either. A missing "uID" takes the value of "order" (5 in the first row), or 0
    // when that is missing too. A missing "enabled" reads as false and any positive number, such
    // as 3, as true. An empty "components" list is fine, but a missing one fails the load, as does
    // an unknown type.
    const Row rows[] = {
        {R"({"type": "Plain", "aabb": [1, 1, 64, 64], "order": 5, "components": []})", true, 0, 0, 5, false},
        {R"({"type": "Plain", "aabb": [1, 1, 64, 63], "order": 5, "uID": 8, "enabled": 3, "components": []})", true, 64,
         63, 8, true},
        {R"({"type": "Plain", "aabb": [1, 1], "enabled": 0, "components": []})", true, 0, 0, 0, false},
        {R"({"type": "Plain"})", false, 0, 0, 0, false},
        {R"({"type": "Nobody", "components": []})", false, 0, 0, 0, false},
    };
    for (const Row& row : rows) {
        auto json = parse(row.json);
        Entity entity;
        EXPECT_EQ(entity.deserialize(json.get()), row.ok) << row.json;
        // After a refused load the entity's values are not specified by this test, so only the
        // answer is compared.
        if (!row.ok) continue;
        EXPECT_EQ(entity.getWidth(), row.width) << row.json;
        EXPECT_EQ(entity.getHeight(), row.height) << row.json;
        EXPECT_EQ(entity.getUID(), row.uID) << row.json;
        EXPECT_EQ(entity.isEnabled(), row.enabled) << row.json;
    }

    // A saved component that fails falls back to its template entry.
    auto failing = parse(R"({"type": "Plain", "components": [{"type": "TestProbe", "fail": 1}]})");
    Entity fallback;
    EXPECT_TRUE(fallback.deserialize(failing.get()));
    // A template entry that fails, with nothing saved for it, fails the load with a log line.
    addTemplate(R"({"type": "Broken", "components": [{"type": "TestProbe", "fail": 1}]})");
    auto broken = parse(R"({"type": "Broken", "components": []})");
    testsupport::LogCapture log;
    Entity entity;
    EXPECT_FALSE(entity.deserialize(broken.get()));
    EXPECT_TRUE(log.contains("[Entity::deserialize] Failed to create a non serialized component for the entity"));
}

TEST_F(EntityTest, EntityUpgradesRewriteACopyOfTheSavedObject)
{
    // Registered for saves of version 1. The upgrade registry is emptied before and after each
    // test by the base fixture, so this step does not reach other tests' walkers.
    ComponentUpgradeRegistry::getInstance().registerEntityUpgrade("Walker", 1, [](JSONNode* json) {
        json->addNodeToObject("uID", JSONNode::newNumber(4242));
        // The step writes the version it leads to, and that number is what the loaded entity
        // reports.
        json->addNodeToObject("version", JSONNode::newNumber(2));
    });
    auto json = parse(R"({"type": "Walker", "version": 1, "uID": 1, "components": []})");
    Entity entity;
    ASSERT_TRUE(entity.deserialize(json.get()));
    EXPECT_EQ(entity.getUID(), 4242u);
    EXPECT_EQ(entity.getVersion(), 2u);
    // The caller's object still holds its old id, so the same save can be loaded again from the
    // start.
    EXPECT_EQ(json->get("uID")->as_int(), 1);
}

TEST_F(EntityTest, ListenersAreKeptOncePerEventAndDispatchUsesACopyOfTheList)
{
    Entity entity;
    // These probes belong to no entity; they serve as plain listeners whose heard list counts
    // deliveries.
    ProbeComponent a, b, late;
    entity.addListener(&a, "Tap");
    // A repeated registration for the same name is ignored, so a hears the event once.
    entity.addListener(&a, "Tap");
    entity.addListener(&b, "Tap");
    entity.addListener(&b, "Swipe");
    entity.dispatch(EntityEvent("Tap"));
    EXPECT_EQ(a.heard.size(), 1u);
    EXPECT_EQ(b.heard.size(), 1u);

    // During a dispatch, removing b or adding late does not change who gets this event.
    struct Meddler : EntityEventListener {
        Entity* entity;
        EntityEventListener *victim, *newcomer;
        void onEntityEvent(const EntityEvent&) override
        {
            entity->removeListener(victim);
            entity->addListener(newcomer, "Tap");
        }
    } meddler;
    meddler.entity = &entity;
    meddler.victim = &b;
    meddler.newcomer = &late;
    // From here the listeners for "Tap" are b and the meddler; b is already registered, so adding
    // it again below changes nothing.
    entity.removeListener(&a);
    entity.addListener(&meddler, "Tap");
    entity.addListener(&b, "Tap");
    entity.dispatch(EntityEvent("Tap"));
    EXPECT_EQ(b.heard.size(), 2u);
    EXPECT_TRUE(late.heard.empty());
    // The changes made during the previous dispatch show now: b stays at 2 and late hears its
    // first event. The meddler repeats both calls, which has no further effect, as b is gone and
    // late is already listed.
    entity.dispatch(EntityEvent("Tap"));
    EXPECT_EQ(b.heard.size(), 2u);
    EXPECT_EQ(late.heard.size(), 1u);

    // Removing the last listener of a name drops the name's list.
    EXPECT_FALSE(entity.hasListener("Swipe"));
    entity.removeListenerForEvent(&late, "Tap");
    entity.removeListenerForEvent(&meddler, "Tap");
    EXPECT_FALSE(entity.hasListener("Tap"));
}

TEST_F(EntityTest, ComponentsRemovedDuringTheStepFinishAndAreDeletedLater)
{
    Entity entity;
    ASSERT_TRUE(entity.initForType("Walker"));
    auto* probe = componentOf<ProbeComponent>(entity, "TestProbe");
    auto* second = componentOf<ProbeComponent>(entity, "TestProbe2");
    int destroyed = 0;
    probe->destroyed = &destroyed;
    // The probe asks for its own removal while its update is running. Deleting it at once would
    // free the object whose method is still on the stack.
    probe->onUpdate = [&entity](ProbeComponent& self) { entity.removeComponent(&self); };

    entity.update(0.016f, false);
    EXPECT_EQ(probe->updates, 1);
    EXPECT_EQ(second->updates, 1); // the loop runs over the list as it stood
    EXPECT_EQ(destroyed, 0);
    // Pending changes are applied at the start of a step, so the removal asked for in the first
    // one takes effect here.
    entity.update(0.016f, false);
    EXPECT_EQ(destroyed, 1); // detached and deleted before the second step ran
    EXPECT_EQ(entity.getComponent("TestProbe"), nullptr);
    // The probe had registered for "Activated" through its template entry; its registrations go
    // when it is detached, so no later dispatch can reach the deleted object.
    EXPECT_FALSE(entity.hasListener("Activated"));
    EXPECT_EQ(second->updates, 2);

    // A component removed while still pending is deleted without ever being attached.
    auto* pending = new ProbeComponent();
    pending->destroyed = &destroyed;
    entity.addComponent(pending, "TestProbe");
    // The component is in the pending additions and is now also marked for removal. The count of 2
    // below includes the first probe, so exactly one more object was deleted despite the two
    // requests.
    entity.removeComponent(pending);
    entity.removeComponent(pending); // a second request changes nothing
    entity.applyPendingComponents();
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(entity.getComponent("TestProbe"), nullptr);
}

TEST_F(EntityTest, PausedStepsOnlyComponentsThatStepInPause)
{
    Entity entity;
    ASSERT_TRUE(entity.initForType("Walker"));
    auto* probe = componentOf<ProbeComponent>(entity, "TestProbe");
    auto* second = componentOf<ProbeComponent>(entity, "TestProbe2");
    // The Walker template lets the entity itself step in pause; this flag is the component's own.
    // The disabled probe stays at 0 in both modes, and second runs in both.
    second->setStepInPause(true);
    probe->setEnabled(false);
    entity.update(0.016f, true);
    EXPECT_EQ(probe->updates, 0);
    EXPECT_EQ(second->updates, 1);
    entity.update(0.016f, false);
    EXPECT_EQ(probe->updates, 0);
    EXPECT_EQ(second->updates, 2);
}

TEST_F(EntityTest, AComponentThatClearsItsEntityDuringTheStepIsNotDeletedUnderItself)
{
    Entity entity;
    ASSERT_TRUE(entity.initForType("Walker"));
    auto* probe = componentOf<ProbeComponent>(entity, "TestProbe");
    auto* second = componentOf<ProbeComponent>(entity, "TestProbe2");
    int destroyed = 0;
    probe->destroyed = &destroyed;
    second->destroyed = &destroyed;
    // The callback is stored in the component it runs for, so deleting the component inside clear
    // would destroy the function being executed and leave self dangling for the lines after it.
    probe->onUpdate = [&entity, &destroyed](ProbeComponent& self) {
        entity.clear();
        // Still alive: only detached until the step is over.
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(self.getOwner(), nullptr);
        self.label = "still here";
    };
    entity.update(0.016f, false);
    // Both components are gone by the time update returns; the deletion was put off only to the
    // end of the step.
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(entity.getAttachedComponents().empty());
    EXPECT_EQ(entity.getType(), StringHash(""));
}

TEST_F(EntityTest, CopyToRebuildsTheComponentsAsPendingAdditions)
{
    Entity source;
    ASSERT_TRUE(source.initForType("Walker"));
    source.setPosition(5, 6);
    source.setFramePrefix("Gun_");
    componentOf<ProbeComponent>(source, "TestProbe")->count = 11;
    Entity target;
    // The target starts as a different type with its own attached component, to show that the copy
    // replaces what was there and does not add to it.
    ASSERT_TRUE(target.initForType("Plain"));
    ASSERT_TRUE(source.copyTo(&target));
    EXPECT_EQ(target.getType(), StringHash("Walker"));
    EXPECT_EQ(target.getX(), 5.0f);
    EXPECT_EQ(target.getUID(), source.getUID());
    EXPECT_EQ(target.getFramePrefix(), "Gun_");
    EXPECT_EQ(target.getCategories(), source.getCategories());
    // The source has 25 from its template, while the target shows 0.
    EXPECT_EQ(target.getScore(), 0); // score is not copied
    EXPECT_TRUE(target.getAttachedComponents().empty());
    ASSERT_EQ(target.getPendingAdditions().size(), 2u);
    EXPECT_EQ(componentOf<ProbeComponent>(target, "TestProbe")->count, 11);
    // The copied components are new objects that belong to the target, so the two entities share
    // none of them.
    EXPECT_EQ(componentOf<ProbeComponent>(target, "TestProbe")->getOwner(), &target);
    // copyTo takes a pointer to the common base, so it must reject a target that is not an entity.
    ProbeComponent notAnEntity;
    EXPECT_FALSE(source.copyTo(&notAnEntity));
}

TEST_F(EntityTest, TypeReplacementKeepsTheAnchorPoint)
{
    Entity entity;
    ASSERT_TRUE(entity.initForType("Small"));
    entity.setPosition(10, 10);
    ProbeComponent listener;
    entity.addListener(&listener, "Tap");
    // The anchor is given as fractions of the box: 0.5 across and 0 up. The call only records the
    // request; the change is made by the next update, so an entity can ask for it in the middle of
    // its own step.
    entity.scheduleTypeReplacement("Big", 0.5f, 0.0f);
    EXPECT_TRUE(entity.isWaitingToReplace());
    entity.update(0.016f, false);
    EXPECT_FALSE(entity.isWaitingToReplace());
    EXPECT_EQ(entity.getType(), StringHash("Big"));
    EXPECT_EQ(entity.getWidth(), 4.0f);
    EXPECT_EQ(entity.getHeight(), 6.0f);
    // The anchor lies at 10 + 0.5 * 2 = 11, and the new left edge at 11 - 0.5 * 4 = 9. With a
    // vertical fraction of 0, y is unchanged although the height grows from 2 to 6.
    EXPECT_EQ(entity.getX(), 9.0f); // bottom centre stays at x 11
    EXPECT_EQ(entity.getY(), 10.0f);
    // Replacement drops outside listeners too; whoever still wants events from the entity has to
    // register again.
    EXPECT_FALSE(entity.hasListener("Tap"));
    // The swap comes before the components are stepped, so the new probe already gets this update.
    EXPECT_EQ(componentOf<ProbeComponent>(entity, "TestProbe")->updates, 1);
}

TEST_F(EntityTest, ActivatorActivatesOnlyActivableEntities)
{
    addTemplate(
        R"({"type": "Switcher", "components": [{"type": "Activator"}, {"type": "TestProbe", "listen": ["Activated"]}]})");
    Entity activator, activable, other;
    ASSERT_TRUE(activator.initForType("Switcher"));
    ASSERT_TRUE(activable.initForType("Walker")); // ACTIVABLE
    ASSERT_TRUE(other.initForType("Switcher"));   // not ACTIVABLE

    // No other entity is set on this event, so the activator must do nothing with it.
    EventCollision withParticle;
    activator.dispatch(withParticle);
    EventCollision collision;
    collision.other = &other;
    activator.dispatch(collision);
    // This probe does listen for "Activated", so an empty list means that the event was not sent,
    // not that it went unheard.
    EXPECT_TRUE(componentOf<ProbeComponent>(other, "TestProbe")->heard.empty());

    collision.other = &activable;
    activator.dispatch(collision);
    auto& heard = componentOf<ProbeComponent>(activable, "TestProbe")->heard;
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], StringHash("Activated"));
    // The event goes to the other party of the collision; the activator's own entity listens for
    // it as well and hears nothing.
    EXPECT_TRUE(componentOf<ProbeComponent>(activator, "TestProbe")->heard.empty());
}

TEST_F(EntityTest, SoundHooksComeFromTheTemplateOfTheBaseType)
{
    Entity entity;
    ASSERT_TRUE(entity.initForType("Walker"));
    // A list of one always gives its entry. An empty list, bare text in place of a list and an
    // unknown hook all give no sound.
    EXPECT_EQ(entity.getSfx("on_land"), "only.ogg");
    EXPECT_EQ(entity.getSfx("on_hit"), "");
    EXPECT_EQ(entity.getSfx("on_text"), "");
    EXPECT_EQ(entity.getSfx("on_nothing"), "");
    bool sawA = false, sawB = false;
    // With two entries the pick varies, so the loop draws often enough to see both and checks that
    // nothing else comes back.
    for (int i = 0; i < 50; ++i) {
        std::string pick = entity.getSfx("on_jump");
        sawA |= pick == "a.ogg";
        sawB |= pick == "b.ogg";
        ASSERT_TRUE(pick == "a.ogg" || pick == "b.ogg") << pick;
    }
    EXPECT_TRUE(sawA && sawB);
    Entity plain;
    ASSERT_TRUE(plain.initForType("Plain"));
    EXPECT_EQ(plain.getSfx("on_jump"), "");
}

TEST_F(EntityTest, AddScoreShowsALabelOnlyForPositivePointsAndStopsAtTheMaximum)
{
    testsupport::RecordingEntityHost host;
    // References to the host's records, so they show each later call without being fetched again.
    const std::vector<int>& added = host.addedScores;
    const std::vector<std::string>& labels = host.scoreLabels;
    Entity entity;
    ASSERT_TRUE(entity.initForType("Plain"));
    entity.setPosition(10, 20);
    entity.setSize(4, 2);

    // Zero points are dropped before both the score and the label, even though a label is asked
    // for.
    entity.addScore(0, true);
    EXPECT_TRUE(added.empty() && labels.empty());
    entity.addScore(25, true);
    entity.addScore(5, false);
    entity.addScore(-5, false);
    // The -5 is missing: negative points are ignored and not subtracted. The 5 counts but was
    // added without a label.
    EXPECT_EQ(added, (std::vector<int>{25, 5}));
    // The label sits at the centre of the box: 10 + 4 / 2 = 12 and 20 + 2 / 2 = 21.
    EXPECT_EQ(labels, std::vector<std::string>{"+25@12,21"});
    // At the maximum no points reach the host, so the list stays at two entries, but a requested
    // label still appears with other text.
    host.scoreBelowMax = false;
    entity.addScore(25, true);
    entity.addScore(25, false);
    EXPECT_EQ(added.size(), 2u);
    EXPECT_EQ(labels.back(), "MAX@12,21");
}

TEST_F(EntityTest, GeometryHelpers)
{
    Entity a, b;
    a.setPosition(0, 0);
    a.setSize(2, 2);
    b.setPosition(3, 4);
    b.setSize(2, 2);
    EXPECT_EQ(a.getDirectionTo(b), 1);
    EXPECT_EQ(b.getDirectionTo(a), -1);
    // Only a target further right gives 1; equal positions count as left.
    EXPECT_EQ(a.getDirectionTo(a), -1);
    // Measured between centres: (1, 1) to (4, 5) gives 9 + 16 = 25.
    EXPECT_FLOAT_EQ(a.distanceSquaredTo(b), 25.0f);
    // Offsets and sizes are fractions of the entity's box. For b at (3, 4), sized 2 by 2, x is 3 +
    // 0.5 * 2 = 4, y is 4 + 0.25 * 2 = 4.5 and the width is 0.5 * 2 = 1.
    const float relative[4] = {0.5f, 0.25f, 0.5f, 0.5f};
    float absolute[4];
    b.toAbsoluteRect(relative, absolute);
    EXPECT_EQ(absolute[0], 4.0f);
    EXPECT_EQ(absolute[1], 4.5f);
    EXPECT_EQ(absolute[2], 1.0f);
    int32_t column, row;
    // Cells are rounded to the nearest, with a half going up: -0.6 gives -1 and 2.5 gives 3.
    // Truncation would give 0 and 2.
    b.setPosition(-0.6f, 2.5f);
    b.getCellPosition(column, row);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(row, 3);
    EXPECT_FALSE(a.isFacingRight());
    EXPECT_FALSE(a.isInView()); // no manager, no camera
    a.addCategories(categories::HUMAN | categories::ENEMY);
    a.removeCategories(categories::ENEMY);
    EXPECT_TRUE(a.hasAnyCategory(categories::HUMAN));
    EXPECT_TRUE(a.hasNoCategory(categories::ENEMY));
}
