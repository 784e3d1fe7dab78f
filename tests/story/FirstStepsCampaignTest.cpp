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
#include "foundation/FileSystem.h"
#include "modes/GameModePlay.h"
#include "modes/tools/GameBoardTool.h"
#include "render/KRVCamera.h"
#include "story/StoryTestSupport.h"
#include "support/RenderingConfig.h"
#include "support/TempStorage.h"
#include "support/TestModeHost.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;

constexpr float kTick = 1.0f / 22.0f;

class CampaignPlay : public storytest::StoryFixture {
protected:
    void SetUp() override
    {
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

TEST_F(CampaignPlay, FirstStepsLevelTwoIsWonByPickingAndLooking)
{
    ASSERT_TRUE(mode.startStory("1 - First Steps", 1));
    play(0.5f);
    const StoryLevel* level = StoryManager::getInstance().getCurrentCampaign()->getCurrentLevel();
    ASSERT_EQ(level->getIndex(), 1);
    auto post = [](const char* event) { StoryManager::getInstance().postGameEvent(StringHash(event)); };
    post("selected_Bucket");
    post("selected_Water");
    post("selected_brush5");
    play(0.5f);
    for (const char* id : {"bucket", "size"}) EXPECT_FALSE(block(id).running) << id;
    EXPECT_TRUE(block("sand").running);
    post("selected_Sand");
    play(0.5f);
    EXPECT_FALSE(level->isEnded()) << "still to look around";

    KRVCamera* camera = mode.getCamera();
    camera->setVisibleWidth(100.0f);
    camera->setPosition(camera->worldToCamera(cocos2d::Vec2(70.0f, 40.0f)));
    EXPECT_LT(playUntilEnded(1.0f), 0.2f);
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

} // namespace
