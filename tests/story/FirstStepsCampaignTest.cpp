// The game's own campaigns on real boards in the story mode, with a scripted clock: the first
// campaign played through its first level into its second, and every campaign's description,
// level worlds and scripts read through the game's loaders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "foundation/FileSystem.h"
#include "modes/GameModePlay.h"
#include "modes/tools/GameBoardTool.h"
#include "story/StoryTestSupport.h"
#include "support/TempStorage.h"
#include "support/TestModeHost.h"
#include "world/GameBoard.h"
#include "world/ParticleDescriptor.h"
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

    const stdfs::path repository = stdfs::current_path();
    testsupport::TempStorage files;
    testsupport::TestModeHost modeHost;
    GameModeStory mode;
    std::vector<std::string> campaigns;
};

TEST_F(CampaignPlay, FirstStepsLevelOneSetsUpWinsAndLeadsToLevelTwo)
{
    ASSERT_TRUE(mode.startStory("1 - First Steps", 0));
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    ASSERT_NE(campaign, nullptr);
    EXPECT_EQ(mode.getBoard()->getWidth(), 100u) << "level 1's world";
    EXPECT_FALSE(log->contains("Failed to load world"));

    play(0.5f);
    GameBoardTool* tool = mode.getTool();
    EXPECT_EQ(tool->getKind(), GameBoardTool::Brush);
    EXPECT_EQ(tool->getElement(), StringHash("Sand"));
    EXPECT_EQ(tool->getBrushSize(), 3u);
    for (const char* name : {"Brush", "Sand", "Draw_Input"}) EXPECT_TRUE(mode.isUnlocked(name)) << name;
    for (const char* name : {"Line", "Water", "Eraser", "Weather"}) EXPECT_FALSE(mode.isUnlocked(name)) << name;
    EXPECT_FALSE(campaign->getCurrentLevel()->isEnded());

    play(4.0f);
    EXPECT_TRUE(campaign->getCurrentLevel()->isEnded());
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
