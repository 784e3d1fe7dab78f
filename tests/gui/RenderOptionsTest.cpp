// A pixel-art world is drawn without the light effects: the gameplay scene keeps the player's
// six render switches, turns them off, and gives them back when it leaves, also in the file.

#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "gui/gameplay/scene/PushPopSettings.h"

namespace {
using namespace gameplaytest;

// Runs PushPopSettings against a small rendering-user configuration held in memory, first directly
// and then through real gameplay scenes. Construction keeps the switches, switchOff() overwrites
// them and destruction writes them back. The tests read the outcome from the shared ConfigManager
// through number(), so the scene has to be gone, by way of leave(), before the restored values can
// be checked.
class RenderOptionsTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        // Cleared after the base set-up, so that nothing loaded there mixes with the literal
        // below.
        ConfigManager::clearForTesting();
        // Lights off by the player's choice; the glow switch is not in the file.
        ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(
            R"({"lensflares-enabled": 1, "lights-enabled": 0, "shadows": 1, "imageSpaceDistortion-enabled": 1,
                "scattering-enabled": 2, "background": 0})",
            "rendering-user"));
    }
    void TearDown() override
    {
        GameplayFixture::TearDown();
        // Cleared last, which also drops what is written while the base fixture shuts down.
        ConfigManager::clearForTesting();
    }

    static double number(const char* path)
    {
        // A missing path gives -1, which no test expects, so an absent switch cannot pass for one
        // that is off (0).
        const qz::tools::JSONNode* node = ConfigManager::get(path);
        return node != nullptr ? node->as_double() : -1.0;
    }
    void leave()
    {
        runScene(cocos2d::Scene::create());
        step(2);
        // The replaced scene may be destroyed by now, so the fixture's pointer to it must not be
        // used again.
        scene = nullptr;
    }
};

TEST_F(RenderOptionsTest, SwitchesAreReadAsTrueWhenAbsentAndWrittenBackAsOneOrZero)
{
    // Held by pointer so that the reset() further down decides when the destructor restores the
    // switches.
    auto settings = std::make_unique<PushPopSettings>();
    EXPECT_EQ(settings->getSaved(), (std::array<bool, 6>{true, false, true, true, true, true}));
    PushPopSettings::switchOff();
    for (const char* path : PushPopSettings::PATHS) {
        if (ConfigManager::get(path) != nullptr) {
            EXPECT_EQ(number(path), 0.0) << path;
        }
    }
    EXPECT_EQ(ConfigManager::get("rendering-user/glow-enabled"), nullptr) << "an absent switch stays absent";
    settings.reset();
    EXPECT_EQ(number("rendering-user/lensflares-enabled"), 1.0);
    EXPECT_EQ(number("rendering-user/lights-enabled"), 0.0);
    // Only a bool was kept: the 2 was read as true and comes back as 1.
    EXPECT_EQ(number("rendering-user/scattering-enabled"), 1.0);
    EXPECT_EQ(ConfigManager::get("rendering-user/glow-enabled"), nullptr);
}

TEST_F(RenderOptionsTest, APixelArtWorldTurnsTheEffectsOffUntilTheSceneLeaves)
{
    startMode<GameModeCreate>(GameMode::CAMPAIGN_PIXELART, false);
    enter();
    EXPECT_EQ(number("rendering-user/lensflares-enabled"), 0.0);
    EXPECT_EQ(number("rendering-user/shadows"), 0.0);
    // The background goes the other way: 0 in the configuration, 1 while the pixel-art world is
    // shown.
    EXPECT_EQ(number("rendering-user/background"), 1.0);

    leave();
    EXPECT_EQ(number("rendering-user/lensflares-enabled"), 1.0);
    EXPECT_EQ(number("rendering-user/lights-enabled"), 0.0);
    EXPECT_EQ(number("rendering-user/shadows"), 1.0);
    // The file holds the player's switches, not the pixel-art ones, as the next start reads it.
    bool failed = false;
    // Read from storage and not through ConfigManager, so restoring the values in memory alone
    // would not pass.
    const std::string text = fs::readFileFromStorage("GameResources/Config/config_rendering_user.json", failed);
    ASSERT_FALSE(failed);
    std::unique_ptr<qz::tools::JSONNode> saved(qz::tools::JSONNode::parse(text, &failed));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->get("lensflares-enabled")->as_double(), 1.0);
    EXPECT_EQ(saved->get("shadows")->as_double(), 1.0);
    EXPECT_EQ(saved->get("lights-enabled")->as_double(), 0.0);
}

TEST_F(RenderOptionsTest, OtherWorldsLeaveTheSwitchesAlone)
{
    enterEditor();
    EXPECT_EQ(number("rendering-user/lensflares-enabled"), 1.0);
    leave();
    EXPECT_EQ(number("rendering-user/lensflares-enabled"), 1.0);
    // Still 2: keeping and restoring the switches would have turned it into 1, so this value shows
    // that neither happened.
    EXPECT_EQ(number("rendering-user/scattering-enabled"), 2.0);
}

} // namespace
