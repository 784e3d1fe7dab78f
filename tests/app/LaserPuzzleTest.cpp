// The laser puzzle in the editor: a long touch on an emitter makes a checkpoint and starts the
// puzzle; a second long touch while the beams are charged restores the world from inside the
// emitter's own handler, and the restored emitter starts the puzzle again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/CompositionRoot.h"
#include "app/GameControlHost.h"
#include "app/GameLaserControlHost.h"
#include "components/laser/Component_LaserEmitter.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "modes/GameModeCreate.h"
#include "story/StoryManager.h"
#include "support/HostScope.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// Plays one laser emitter on a small editor board and checks when its puzzle starts, stops and
// rolls the world back. The fixture is itself the listener: it records the two control events by
// name, while the grid and the static laser queries show the state of the world. Events may wait
// in the notifier's queue, so the test dispatches pending ones before it reads what was heard. A
// restore replaces the board and its entities, so entity pointers must be fetched again
// afterwards.
class LaserPuzzleTest : public ::testing::Test, public qz::tools::GlobalListener {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
        registerGameFactories();
        qz::tools::GlobalNotifier& events = qz::tools::GlobalNotifier::getInstance();
        // Drains what earlier tests left in the process-wide queue before this fixture listens, so
        // that heard starts with this test's own events.
        events.dispatchPendingEvents();
        EntityNodeDepot::getInstance().clear();
        bool error = false;
        qz::tools::JSONNode* emitter = qz::tools::JSONNode::parse(
            R"({"type": "LaserEmitter", "components": [{"type": "HitBox", "rect": [0, 0, 4, 4]},
                {"type": "LaserEmitter"}]})",
            &error);
        ASSERT_FALSE(error);
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(emitter, "test"));
        events.addListener(this, Component_LaserEmitter::STARTED_CONTROL_LASER);
        events.addListener(this, Component_LaserEmitter::STOPPED_CONTROL_LASER);
        ASSERT_TRUE(mode.createGameBoard(40, 30));
        GameMode::setCurrent(&mode);
    }
    void TearDown() override
    {
        // The campaign is stopped first, so anything that posts is delivered by the next line
        // while the mode is still current.
        StoryManager::getInstance().stopCampaign();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        GameMode::setCurrent(nullptr);
        EntityNodeDepot::getInstance().clear();
    }
    void onEvent(const std::string& name, const qz::tools::Any&) override { heard.push_back(name); }

    EntityManager& entities() { return *mode.getBoard()->getEntityManager(); }
    // Looks the emitter up anew on each call, because a restore puts another entity in its place;
    // null when the board has none.
    Entity* firstEmitter()
    {
        const auto found = entities().getEntitiesByType(StringHash("LaserEmitter"));
        return found.empty() ? nullptr : found.front();
    }
    std::string typeAt(uint32_t x, uint32_t y)
    {
        // A cell without a particle gives an empty text, so a test can compare an empty cell
        // without a null check.
        const Particle* particle = mode.getBoard()->getGrid()->getParticle(x, y);
        return particle == nullptr ? std::string() : particle->getType().text();
    }

    GameModeCreate mode;
    std::vector<std::string> heard;
    // Declared after the mode, both host scopes end before it is destroyed.
    testsupport::HostScope<ControlHost> controlHost{GameControlHost::getInstance()};
    testsupport::HostScope<LaserControlHost> laserHost{GameLaserControlHost::getInstance()};
};

TEST_F(LaserPuzzleTest, ASecondLongTouchRestoresTheWorldAndAThirdStartsAgain)
{
    entities().createEntity(10.0f, 10.0f, "LaserEmitter");
    entities().flushPending();
    // Placed before the first touch, the stone belongs to the checkpoint; the sand added later
    // does not. The restore must therefore keep one and drop the other.
    mode.getBoard()->getGrid()->addParticle(5, 5, StringHash("Stone"));
    Entity* emitter = firstEmitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_FALSE(Component_LaserEmitter::isLaserControlRunning());

    emitter->dispatch(EntityEvent(entity_events::LongTouch));
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    EXPECT_EQ(heard, (std::vector<std::string>{Component_LaserEmitter::STARTED_CONTROL_LASER}));
    // The puzzle's script charges the beams.
    Component_LaserEmitter::setLasersCharged(entities(), true);
    EXPECT_TRUE(Component_LaserEmitter::isLaserControlRunning());
    EXPECT_TRUE(Component_LaserEmitter::hasActiveLaserEmitter(*mode.getBoard()));

    // Played: the world changes.
    mode.getBoard()->getGrid()->addParticle(6, 6, StringHash("Sand"));
    // This handler replaces the world its own emitter lives in, so the old pointer is not used
    // again after this call.
    emitter->dispatch(EntityEvent(entity_events::LongTouch));
    EXPECT_EQ(typeAt(6, 6), "") << "the world as it was when the puzzle started";
    EXPECT_EQ(typeAt(5, 5), "Stone");
    // The charge was set after the checkpoint was made, so the restored emitter comes back without
    // it.
    EXPECT_FALSE(Component_LaserEmitter::isLaserControlRunning()) << "the restored beams are not charged";
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    // The size is asserted first because the next line indexes the second entry.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], Component_LaserEmitter::STOPPED_CONTROL_LASER);

    // The next step lets go of the board the old emitter lived on.
    mode.update(1.0f / 60.0f);
    Entity* restored = firstEmitter();
    ASSERT_NE(restored, nullptr);
    restored->dispatch(EntityEvent(entity_events::LongTouch));
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2], Component_LaserEmitter::STARTED_CONTROL_LASER);
    Component_LaserEmitter::setLasersCharged(entities(), true);
    Component_LaserEmitter::stopLaserControl(true);
    mode.update(1.0f / 60.0f);
    EXPECT_FALSE(Component_LaserEmitter::isLaserControlRunning());
}

} // namespace
