// The game's own campaigns on real boards in the story mode, with a scripted clock: the first
// campaign played through its first level into its second, and every campaign's description,
// level worlds and scripts read through the game's loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/GameControlHost.h"
#include "components/control/Component_Controllable.h"
#include "components/control/ControlSeams.h"
#include "components/control/PlayerControl.h"
#include "components/laser/Component_LaserEmitter.h"
#include "elements/ElectroField.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Random.h"
#include "modes/GameModePlay.h"
#include "modes/tools/GameBoardTool.h"
#include "modes/worlds/TemplateDepot.h"
#include "render/KRVCamera.h"
#include "story/StoryTestSupport.h"
#include "support/RenderingConfig.h"
#include "support/TempStorage.h"
#include "support/TestModeHost.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;

constexpr float kTick = 1.0f / 22.0f;

// Walks its entity the way the stick points, through anything: the hero's "Motion" while the
// game has no hero of its own.
class StickWalker : public Component, public MotionDrive {
public:
    static constexpr float SPEED = 6.0f;
    bool deserialize(const qz::tools::JSONNode* json) override
    {
        if (owner != nullptr) owner->setSize(1.0f, 2.0f);
        return Component::deserialize(json);
    }
    void move(float x, float, float dt) override
    {
        if (owner != nullptr) owner->setPosition(owner->getX() + x * SPEED * dt, owner->getY());
    }
    void setShouldJump(bool) override {}
    bool getShouldJump() const override { return false; }
    void setSpeedBoost(float, float) override {}
};

// While the game ships no "Hero", one that the player controls and that walks with the stick
// stands in for it; the game's own "Motion" comes back when it goes.
class HeroStandIn {
public:
    HeroStandIn()
    {
        if (EntityNodeDepot::getInstance().getTemplate(StringHash("Hero")) != nullptr) return;
        ComponentRegistry& registry = ComponentRegistry::getInstance();
        if (const ComponentRegistry::Maker* maker = registry.find("Motion")) motion = *maker;
        registry.unregisterFactory("Motion");
        registry.registerFactory("Motion", [] { return new StickWalker(); });
        qz::tools::JSONNode* hero = qz::tools::JSONNode::parse(
            R"({"type": "Hero", "properties": {"categories": ["CONTROLLED"]},
                "components": [{"type": "Motion"}, {"type": "Controllable"}]})");
        EXPECT_TRUE(EntityNodeDepot::getInstance().addTemplate(hero, "test"));
        active = true;
    }
    ~HeroStandIn()
    {
        if (!active) return;
        ComponentRegistry& registry = ComponentRegistry::getInstance();
        registry.unregisterFactory("Motion");
        if (motion) registry.registerFactory("Motion", motion);
        EntityNodeDepot::getInstance().loadFromDisk();
    }
    HeroStandIn(const HeroStandIn&) = delete;
    HeroStandIn& operator=(const HeroStandIn&) = delete;

private:
    ComponentRegistry::Maker motion;
    bool active = false;
};

class CampaignPlay : public storytest::StoryFixture {
protected:
    void SetUp() override
    {
        // The levels' water and sand draw the simulation's numbers: each test starts them where
        // a fresh program does, whatever ran before it in the same process.
        qz::tools::srand(1u);
        StoryFixture::SetUp();
        // The storage is a temporary folder, the resource tree the repository's own: the
        // campaigns are copied into the storage as the game does at launch.
        stdfs::current_path(repository);
        for (const auto& campaign : stdfs::directory_iterator(repository / "GameResources/Story")) {
            const std::string name = campaign.path().filename().string();
            campaigns.push_back(name);
            for (const auto& file : stdfs::directory_iterator(campaign.path())) {
                if (file.is_regular_file()) {
                    files.writeStorageFile("Story/" + name + "/" + file.path().filename().string(),
                                           testsupport::TempStorage::readAll(file.path().string()));
                }
            }
        }
        ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
        registerGameFactories();
        // The game's camera widths, so that the camera maps the pointer onto the board.
        testsupport::setCameraWidths(320.0f, 1200.0f, 96.0f);
        modeHost.gameplay = true;
        GameMode::setCurrent(&mode);
    }
    void TearDown() override
    {
        StoryFixture::TearDown();
        GameMode::setCurrent(nullptr);
    }

    void play(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kTick) mode.update(kTick);
    }
    // One stroke of the current tool through the mode's pointer input, from cell to cell, one
    // game tick per cell (the tool paints on its own ticks while the pointer is held).
    void stroke(int x0, int y0, int x1, int y1)
    {
        auto screenOf = [this](int x, int y) {
            const cocos2d::Vec2 pixel = mode.getCamera()->worldToScreen(
                cocos2d::Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            return GesturePoint{pixel.x, pixel.y};
        };
        ASSERT_TRUE(mode.onDragBegan(screenOf(x0, y0)));
        mode.update(kTick);
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 1; i <= steps; ++i) {
            mode.onDragMoved(screenOf(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps));
            mode.update(kTick);
        }
        mode.onDragEnded(screenOf(x1, y1));
    }
    std::string typeAt(uint32_t x, uint32_t y) const
    {
        const Particle* particle = mode.getBoard()->getGrid()->getParticle(x, y);
        return particle != nullptr ? particle->getType().text() : std::string();
    }
    // Runs the level until it has ended (or the time is up); the seconds it took.
    float playUntilEnded(float limit)
    {
        const StoryLevel* level = StoryManager::getInstance().getCurrentCampaign()->getCurrentLevel();
        float t = 0.0f;
        for (; t < limit && !level->isEnded() && host.screens().empty(); t += kTick) mode.update(kTick);
        return t;
    }

    const stdfs::path repository = stdfs::current_path();
    testsupport::TempStorage files;
    testsupport::TestModeHost modeHost;
    GameModeStory mode;
    std::vector<std::string> campaigns;
};

TEST_F(CampaignPlay, FirstStepsLevelOneIsWonByFillingTheBasinWithSand)
{
    ASSERT_TRUE(mode.startStory("1 - First Steps", 0));
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(mode.getBoard()->getWidth(), 100u) << "level 1's world";
    EXPECT_FALSE(log->contains("Failed to load world"));
    EXPECT_EQ(typeAt(39, 9), "Wall") << "the basin's walls";
    EXPECT_EQ(typeAt(84, 7), "Water") << "the pond, full to a row under its rim";
    EXPECT_EQ(typeAt(84, 8), "");

    play(0.5f);
    GameBoardTool* tool = mode.getTool();
    EXPECT_EQ(tool->getKind(), GameBoardTool::Brush);
    EXPECT_EQ(tool->getElement(), StringHash("Sand"));
    EXPECT_EQ(tool->getBrushSize(), 3u);
    for (const char* name : {"Brush", "Sand", "Draw_Input"}) EXPECT_TRUE(mode.isUnlocked(name)) << name;
    for (const char* name : {"Line", "Water", "Eraser", "Weather"}) EXPECT_FALSE(mode.isUnlocked(name)) << name;

    // Sand beside the basin, and most of the basin: nothing yet.
    stroke(10, 5, 20, 5);
    stroke(41, 5, 58, 5);
    play(3.0f);
    const StoryLevel* level = campaign->getCurrentLevel();
    EXPECT_FALSE(level->isEnded());
    EXPECT_TRUE(host.screens().empty());
    EXPECT_EQ(typeAt(50, 4), "Sand");

    // The top rows of the basin: the trigger fires at the next story update and the victory
    // block finishes; the level ends at the update after.
    stroke(41, 8, 58, 8);
    EXPECT_LT(playUntilEnded(1.0f), 0.2f);
    EXPECT_TRUE(level->isEnded());
    EXPECT_EQ(host.screens(), (std::vector<std::string>{"NewVictoryScreen"}));
    EXPECT_EQ(host.missionEvents, (std::vector<std::string>{"level_won (1 - First Steps) (1)"}));

    // The victory screen's next level.
    campaign->nextLevel();
    EXPECT_EQ(mode.getBoard()->getWidth(), 120u) << "level 2's world";
    play(0.5f);
    EXPECT_EQ(campaign->getCurrentLevel()->getIndex(), 1);
    EXPECT_EQ(mode.getTool()->getKind(), GameBoardTool::Line);
    EXPECT_EQ(mode.getTool()->getElement(), StringHash("Water"));
}

TEST_F(CampaignPlay, FirstStepsLevelOneIsLostWhenWaterReachesTheGroundBesideThePond)
{
    ASSERT_TRUE(mode.startStory("1 - First Steps", 0));
    play(0.5f);
    const StoryLevel* level = StoryManager::getInstance().getCurrentCampaign()->getCurrentLevel();
    mode.unlock("Water");
    mode.getTool()->setElement(StringHash("Water"));
    stroke(95, 5, 95, 5);
    EXPECT_EQ(typeAt(95, 4), "Water");
    EXPECT_LT(playUntilEnded(1.0f), 0.2f);
    EXPECT_FALSE(level->isEnded()) << "a lost level is not won";
    EXPECT_EQ(host.screens(), (std::vector<std::string>{"DefeatScreen"}));
    EXPECT_TRUE(host.missionEvents.empty());
}

TEST_F(CampaignPlay, FirstStepsLevelOneSandInThePondFloodsTheGroundAndLoses)
{
    ASSERT_TRUE(mode.startStory("1 - First Steps", 0));
    play(0.5f);
    const StoryLevel* level = StoryManager::getInstance().getCurrentCampaign()->getCurrentLevel();
    play(5.0f);
    EXPECT_TRUE(host.screens().empty()) << "the pond stays in its walls by itself";
    for (int y = 9; y <= 13; y += 2) stroke(78, y, 90, y);
    playUntilEnded(30.0f);
    EXPECT_FALSE(level->isEnded());
    EXPECT_EQ(host.screens(), (std::vector<std::string>{"DefeatScreen"}));
}

TEST_F(CampaignPlay, FirstStepsLevelTwoIsWonByCatchingWaterOnBothShelves)
{
    ASSERT_TRUE(mode.startStory("1 - First Steps", 1));
    play(0.5f);
    const StoryLevel* level = StoryManager::getInstance().getCurrentCampaign()->getCurrentLevel();
    ASSERT_EQ(level->getIndex(), 1);
    // The shelves are trays of wall that stay where they hang.
    play(3.0f);
    for (uint32_t x : {10u, 25u, 39u}) EXPECT_EQ(typeAt(x, 20), "Wall") << x;
    for (uint32_t x : {70u, 90u, 109u}) EXPECT_EQ(typeAt(x, 35), "Wall") << x;
    EXPECT_EQ(typeAt(10, 23), "Wall") << "the left shelf's rim";
    // Picking tools and looking around wins nothing.
    for (const char* event : {"selected_Bucket", "selected_Sand", "selected_brush5"})
        StoryManager::getInstance().postGameEvent(StringHash(event));
    KRVCamera* camera = mode.getCamera();
    camera->setVisibleWidth(100.0f);
    camera->setPosition(camera->worldToCamera(cocos2d::Vec2(70.0f, 40.0f)));
    play(1.0f);
    EXPECT_FALSE(level->isEnded()) << "looking at the shelves fills none";

    // A line of water drawn over each shelf falls into its tray.
    camera->setVisibleWidth(130.0f);
    camera->setPosition(camera->worldToCamera(cocos2d::Vec2(60.0f, 32.0f)));
    ASSERT_EQ(mode.getTool()->getKind(), GameBoardTool::Line);
    ASSERT_EQ(mode.getTool()->getElement(), StringHash("Water"));
    stroke(13, 27, 36, 27);
    play(2.0f);
    EXPECT_FALSE(level->isEnded()) << "one shelf holds water, the other is still dry";
    stroke(74, 42, 105, 42);
    EXPECT_LT(playUntilEnded(5.0f), 5.0f);
    EXPECT_TRUE(level->isEnded());
    EXPECT_EQ(host.screens(), (std::vector<std::string>{"NewVictoryScreen"}));
}

TEST_F(CampaignPlay, EveryCampaignDescriptionLevelWorldAndScriptLoads)
{
    ASSERT_FALSE(campaigns.empty());
    for (const std::string& name : campaigns) {
        SCOPED_TRACE(name);
        log->clear();
        ASSERT_TRUE(mode.startStory(name, 0));
        StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
        ASSERT_TRUE(campaign->hasDescription());
        EXPECT_GT(campaign->getLevelCount(), 0);
        for (int32_t index = 0; index < campaign->getLevelCount(); ++index) {
            SCOPED_TRACE(index);
            campaign->jumpTo(index);
            const StoryLevel* level = campaign->getCurrentLevel();
            ASSERT_NE(level, nullptr);
            EXPECT_FALSE(level->getBlocks().empty()) << level->getScriptPath();
            EXPECT_TRUE(level->hasBlock("setup"));
            EXPECT_TRUE(mode.getBoard()->loaded);
            EXPECT_FALSE(campaign->getLevelDefaultSoundtrack().empty() &&
                         log->contains("[StoryCampaign::getLevelDefaultSoundtrack] refused"));
            StoryManager::getInstance().update(0.0f);
        }
        EXPECT_FALSE(log->contains("[StoryLevel]")) << "no script refused or missing";
        EXPECT_FALSE(log->contains("[StoryCampaign")) << "nothing refused or missing";
        EXPECT_FALSE(log->contains("could not be loaded")) << "the campaign's texts";
    }
}

TEST_F(CampaignPlay, FirstStepsLevelThreeBuildsItsValleyAndTheHeroWalksToTheGoal)
{
    EntityNodeDepot::getInstance().loadFromDisk();
    TemplateDepot::getInstance().loadFromDisk();
    HeroStandIn standIn;
    GameControlHost control;
    ControlHost::set(&control);
    ASSERT_TRUE(mode.startStory("1 - First Steps", 2));
    GameBoard& board = *mode.getBoard();
    ASSERT_EQ(board.getWidth(), 120u) << "level 3's world";
    ParticleGrid& grid = *board.getGrid();
    EntityManager& entities = *board.getEntityManager();
    // One game tick and the entity steps of its time, as the game runs them.
    auto frame = [this] {
        mode.update(kTick);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        for (int i = 0; i < 3; ++i) mode.updateHR(1.0f / 60.0f);
    };
    auto run = [&frame](float seconds) {
        for (float t = 0.0f; t < seconds; t += kTick) frame();
    };
    auto typeAt = [&grid](uint32_t x, uint32_t y) {
        Particle* p = grid.getParticle(x, y);
        return p == nullptr ? std::string() : std::string(p->getType().c_str());
    };
    auto only = [&entities](const char* type) {
        const std::vector<Entity*> found = entities.getEntitiesByType(StringHash(type));
        EXPECT_EQ(found.size(), 1u) << type;
        return found.empty() ? nullptr : found[0];
    };

    run(0.3f);
    EXPECT_FALSE(mode.isPaused()) << "the world was built while it stood still, then let go";
    for (const auto& [x, y] : {std::pair{38u, 10u}, {39u, 14u}, {86u, 14u}, {87u, 10u}})
        EXPECT_EQ(typeAt(x, y), "Wall");
    for (uint32_t y = 3; y <= 8; ++y) EXPECT_EQ(typeAt(66, y), "Glass") << y;
    EXPECT_EQ(typeAt(60, 12), "Metal");
    EXPECT_EQ(typeAt(76, 2), "Stone") << "the goal's floor keeps its stone";
    EXPECT_EQ(grid.getParticle(76, 2)->color, (ParticleColor{255, 196, 40, 255}));
    EXPECT_EQ(typeAt(73, 9), "Color");
    int tree = 0;
    for (uint32_t y = 12; y < 24; ++y)
        for (uint32_t x = 21; x < 33; ++x) tree += typeAt(x, y).empty() ? 0 : 1;
    EXPECT_GT(tree, 20) << "the tree's template on the slope";
    if (Entity* flower = only("GoalFlower")) {
        EXPECT_EQ(flower->getX(), 76.5f) << "an edge-placed entity";
        EXPECT_EQ(flower->getY(), 3.5f);
    }
    if (Entity* springboard = only("Springboard")) {
        EXPECT_EQ(springboard->getX(), 89.0f);
    }
    if (Entity* plank = only("FloatingPlank")) {
        EXPECT_EQ(plank->getX(), 52.0f);
    }
    only("Crate");
    Entity* hero = only("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getX(), 44.0f);
    PlayerControl& player = *mode.getPlayerControl();
    EXPECT_EQ(player.getControlledEntity(), nullptr);

    run(1.2f);
    Component_Controllable* controllable = Component_Controllable::get(hero);
    ASSERT_NE(controllable, nullptr);
    EXPECT_TRUE(controllable->isControlling()) << "the script handed the hero to the player";

    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    player.press(buttons::DPAD_RIGHT);
    bool sawPulse = false;
    float walked = 0.0f;
    for (; walked < 20.0f && !campaign->getCurrentLevel()->isEnded(); walked += kTick) {
        const bool gateStood = typeAt(66, 3) == "Glass";
        frame();
        if (gateStood && typeAt(66, 3) != "Glass") {
            EXPECT_GT(hero->getX() + hero->getWidth(), 58.0f) << "the gate opens as the hero comes near";
            sawPulse = board.getElectroField()->getCell(56, 12) == ElectroCell::Head;
        }
    }
    player.release(buttons::DPAD_RIGHT);
    EXPECT_TRUE(sawPulse) << "the fuse wire carries a pulse";
    for (uint32_t y = 3; y <= 8; ++y) EXPECT_NE(typeAt(66, y), "Glass") << y;
    EXPECT_TRUE(campaign->getCurrentLevel()->isEnded()) << "the hero reached the golden flower";
    EXPECT_GE(hero->getX() + hero->getWidth(), 74.0f);
    EXPECT_EQ(host.missionEvents, (std::vector<std::string>{"level_won (1 - First Steps) (3)"}));
    ControlHost::set(nullptr);
}

// The laser campaign's first lab: the player taps the emitter until its charged beam reaches
// the sensor; the sensor's pulses run down the metal line into the lamp and the level is won.
TEST_F(CampaignPlay, LaserLevelOneIsWonByTurningTheEmitterTowardsTheSensor)
{
    // The lab's pieces are the game's own templates.
    EntityNodeDepot::getInstance().loadFromDisk();
    ASSERT_TRUE(mode.startStory("12 - Laser", 0));
    const StoryLevel* level = StoryManager::getInstance().getCurrentCampaign()->getCurrentLevel();
    EXPECT_EQ(typeAt(85, 21), "LaserSensor");
    // One game tick and the entity steps of its time, as the game runs them, until the level ends.
    auto run = [this, level](float seconds) {
        for (float t = 0.0f; t < seconds && !level->isEnded(); t += kTick) {
            mode.update(kTick);
            qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
            for (int i = 0; i < 3; ++i) mode.updateHR(1.0f / 60.0f);
        }
    };
    run(0.5f);
    const auto emitters = mode.getBoard()->getEntityManager()->getEntitiesByType(StringHash("LaserEmitter"));
    ASSERT_EQ(emitters.size(), 1u) << "the lab's emitter";
    auto* emitter = dynamic_cast<Component_LaserEmitter*>(emitters[0]->getComponent(StringHash("LaserEmitter")));
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(emitter->isCharged()) << "the lab's beams are charged";

    // Pointing up, the beam lights nothing.
    run(3.0f);
    EXPECT_FALSE(level->isEnded());
    int taps = 0;
    while (!level->isEnded() && taps < 8) {
        emitters[0]->dispatch(EntityEvent(entity_events::Tap));
        ++taps;
        run(3.0f);
    }
    EXPECT_TRUE(level->isEnded());
    EXPECT_EQ(taps, 2) << "up, up-right, right";
    EXPECT_EQ(emitter->getBeam()->dirIndex, 2);
    EXPECT_EQ(host.screens(), (std::vector<std::string>{"NewVictoryScreen"}));
    EntityNodeDepot::getInstance().clear();
}

} // namespace
