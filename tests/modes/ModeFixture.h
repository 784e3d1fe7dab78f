#pragma once
// A 1152 x 648 screen, the configuration registry without a top bar, a mode host that says the
// gameplay scene runs, recording tools for every kind, and an entity type "Target" without
// components for touch tests.

#include <gtest/gtest.h>

#include <string>

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "modes/GameMode.h"
#include "support/RecordingTool.h"
#include "support/RenderingConfig.h"
#include "support/TestModeHost.h"
#include "world/GameBoard.h"

namespace modetest {

class ModeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConfigManager::clearForTesting();
        device::setScreenSizeInPixels(1152.0f, 648.0f);
        // The game's camera widths: a reference of 320 cells, zoomed out to 1200, in to 96.
        testsupport::setCameraWidths(320.0f, 1200.0f, 96.0f);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        EntityNodeDepot::getInstance().clear();
        bool error = false;
        qz::tools::JSONNode* target = qz::tools::JSONNode::parse(R"({"type": "Target", "components": []})", &error);
        ASSERT_FALSE(error);
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(target, "test"));
    }
    void TearDown() override
    {
        GameMode::setCurrent(nullptr);
        EntityNodeDepot::getInstance().clear();
        ConfigManager::clearForTesting();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }

    static void loadUiConfig(const std::string& json) { ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(json, "ui")); }

    static testsupport::RecordingTool* toolOf(const GameMode& mode)
    {
        return dynamic_cast<testsupport::RecordingTool*>(mode.getTool());
    }

    // An enabled "Target" entity with that box, filed on the board.
    static Entity* placeEntity(GameBoard& board, float x, float y, float w, float h)
    {
        EntityManager* entities = board.getEntityManager();
        Entity* entity = entities->createEntity(x, y, "Target");
        EXPECT_NE(entity, nullptr);
        if (entity == nullptr) return nullptr;
        entity->setSize(w, h);
        entity->setPosition(x, y);
        entity->setEnabled(true);
        entities->flushPending();
        entities->rebucketAll();
        return entity;
    }

    testsupport::TestModeHost host;
    testsupport::ToolStandIns tools;
};

// Notes the entity events it hears.
class EventProbe : public EntityEventListener {
public:
    void onEntityEvent(const EntityEvent& event) override
    {
        heard.push_back(event.name.text());
        if (const auto* swipe = dynamic_cast<const EventSwipe*>(&event)) lastSwipe = *swipe;
        if (const auto* press = dynamic_cast<const EventPress*>(&event)) phases.push_back(press->phase->text());
    }
    std::vector<std::string> heard;
    std::vector<std::string> phases;
    EventSwipe lastSwipe;
};

} // namespace modetest
