#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "elements/ParticleBehaviour.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/JSONNode.h"
#include "world/ParticleDescriptor.h"
#include "support/LogCapture.h"
#include "support/ParticleTestElements.h"

// The families register one behaviour for each element the game describes, and nothing else:
// the registrations are the table of elements, and a family that forgets one, or registers a
// name the data does not describe, is caught here.
TEST(BehaviourRegistry, RegistersExactlyTheDescribedElements)
{
    testsupport::registerGameElementsAfresh();
    std::vector<std::string> registered;
    std::set<int32_t> hashes;
    for (const StringHash& name : ParticleBehaviourRegistry::getInstance()->names()) {
        registered.push_back(name.text());
        hashes.insert(name.hash());
    }

    EXPECT_EQ(registered.size(), 117u);
    EXPECT_EQ(hashes.size(), registered.size()) << "no two names share a key";
    const std::vector<std::string> described = testsupport::gameElementNames();
    EXPECT_EQ(std::set<std::string>(registered.begin(), registered.end()),
              std::set<std::string>(described.begin(), described.end()));
}

TEST(BehaviourRegistry, CreatesRegisteredBehavioursAndRefusesOthers)
{
    registerGameFactories();
    ParticleBehaviourRegistry* registry = ParticleBehaviourRegistry::getInstance();
    std::unique_ptr<ParticleBehaviour> outside(registry->create(StringHash("Outside")));
    ASSERT_NE(outside, nullptr);
    EXPECT_NE(dynamic_cast<OutsideBehaviour*>(outside.get()), nullptr);
    EXPECT_TRUE(outside->update());

    testsupport::LogCapture log;
    EXPECT_EQ(registry->create(StringHash("NoSuchElement")), nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Error, creating ParticleBehaviour of type \"NoSuchElement\"!"}));
}

TEST(BehaviourRegistry, ASecondRegistrationIsRefusedAndTheFirstStays)
{
    struct First : ParticleBehaviour {};
    struct Second : ParticleBehaviour {};
    ParticleBehaviourRegistry* registry = ParticleBehaviourRegistry::getInstance();
    EXPECT_TRUE(registry->registerFactory("TwiceRegistered", [] { return new First(); }));
    testsupport::LogCapture log;
    EXPECT_FALSE(registry->registerFactory("TwiceRegistered", [] { return new Second(); }));
    EXPECT_TRUE(log.contains("[Registry] ParticleBehaviour \"TwiceRegistered\" is already registered"));
    std::unique_ptr<ParticleBehaviour> made(registry->create(StringHash("TwiceRegistered")));
    EXPECT_NE(dynamic_cast<First*>(made.get()), nullptr);
    registry->unregisterFactory("TwiceRegistered");
    EXPECT_FALSE(registry->isRegistered("TwiceRegistered"));
}

TEST(BehaviourRegistry, BaseBehaviourDefaults)
{
    ParticleBehaviour base;
    std::unique_ptr<qz::tools::JSONNode> saved(base.serialize());
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->isNull());
    EXPECT_TRUE(base.deserialize(nullptr));
    EXPECT_TRUE(base.update());
    EXPECT_FALSE(base.onInteract());
    EXPECT_FALSE(base.isVictoryCondition());
    ParticleBehaviour other;
    EXPECT_TRUE(base.isSameAs(&other));
    EXPECT_FALSE(base.isSameAs(nullptr));
    EXPECT_TRUE(base.copyTo(&other));
    EXPECT_FALSE(base.copyTo(nullptr));
    EXPECT_EQ(base.getGrid(), nullptr);
    EXPECT_EQ(base.getBoard(), nullptr);
}

// Every described element gets its rules, as they stand after the game's registrations.
TEST(BehaviourRegistry, EveryElementNameHasItsRules)
{
    registerGameFactories();
    std::string missing;
    size_t registered = 0;
    for (const std::string& name : testsupport::gameElementNames()) {
        if (ParticleBehaviourRegistry::getInstance()->isRegistered(name)) {
            ++registered;
        } else {
            missing += " " + name;
        }
    }
    EXPECT_EQ(registered, 117u) << "without rules:" << missing;
}

// The elements that show their state have a second look, the lit face, which differs from their
// own: switching one on must be visible.
TEST(BehaviourRegistry, ElementsThatShowTheirStateHaveALitLook)
{
    ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
    for (const char* name : {"Switch", "E.Drain", "E.Spawner", "E.BlockSwitch", "Lever", "LaserSensor", "Detector"}) {
        SCOPED_TRACE(name);
        const ParticleDescriptor* d = ParticleDescriptorDepot::getInstance()->getDescriptor(name);
        ASSERT_NE(d, nullptr);
        ASSERT_GE(d->textureIndexes.size(), 2u);
        EXPECT_NE(d->textureIndexes[0], d->textureIndexes[1]);
    }
}

// The maze elements pick one tile per neighbourhood mask: 256 texture pairs each, walls dim
// inside and bright at their open sides.
TEST(BehaviourRegistry, MazeElementsHaveATileForEveryMask)
{
    ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
    std::vector<std::string> names = {"PacmanPath", "PacmanGrid"};
    for (int n = 2; n <= 10; ++n) names.push_back("PacmanGrid" + std::to_string(n));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const ParticleDescriptor* d = ParticleDescriptorDepot::getInstance()->getDescriptor(name);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->textureIndexes.size(), 256u);
        EXPECT_NE(d->textureIndexes[0], d->textureIndexes[255]);
    }
}

// The grid tells a rule of moves only when it says it acts on them (hearsMoves): every
// element's rules, and the test elements', are checked against their class's own onMoved.
TEST(BehaviourRegistry, RulesThatActOnMovesSaySo)
{
#if defined(__GNUC__) && !defined(__clang__)
    registerGameFactories();
    using Moved = void (*)(ParticleBehaviour*, const Vec2f&, const Vec2f&);
    // The function a behaviour's onMoved calls, read through the compiler's bound member pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    auto onMovedOf = [](ParticleBehaviour& b) { return (Moved)(b.*(&ParticleBehaviour::onMoved)); };
#pragma GCC diagnostic pop
    ParticleBehaviour base;
    const Moved quiet = onMovedOf(base);
    EXPECT_FALSE(base.hearsMoves());
    ParticleBehaviourRegistry* registry = ParticleBehaviourRegistry::getInstance();
    size_t hearing = 0;
    for (const std::string& name : testsupport::gameElementNames()) {
        if (!registry->isRegistered(name)) continue;
        std::unique_ptr<ParticleBehaviour> rules(registry->create(StringHash(name)));
        ASSERT_NE(rules, nullptr) << name;
        const bool acts = onMovedOf(*rules) != quiet;
        EXPECT_EQ(rules->hearsMoves(), acts) << name;
        hearing += acts ? 1 : 0;
    }
    // Lava, snow and the conductors among them: the check saw the classes that act.
    EXPECT_GE(hearing, 8u);
    testsupport::RecordingBehaviour recording("Rock");
    EXPECT_NE(onMovedOf(recording), quiet);
    EXPECT_TRUE(recording.hearsMoves());
#else
    GTEST_SKIP() << "reads member function addresses the GCC way";
#endif
}
