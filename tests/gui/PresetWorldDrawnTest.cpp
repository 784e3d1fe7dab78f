// The preset worlds that scripts build, drawn off-screen (EGL) as the player first sees them:
// each created through the new-world dialog at the smallest size of its list, its script run
// for half a second under the gameplay scene, then the picture read back: water is blue, leaves
// green, soil and wood brown, lava glows, stone is grey where the script built them. Pictures go
// to build/screenshots/PresetWorldDrawn/. The backdrops the recipes lay show too: black behind
// the maze, a light grid of cells under the pixel art. Skips without an off-screen GL context.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GuiFixture.h"
#include "app/CompositionRoot.h"
#include "app/Game.h"
#include "app/GameModeHost.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/CreateWorld.h"
#include "gui/editor/EditorScreens.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "gui/online/WorldsGallery.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "render/KRVCamera.h"
#include "story/StoryManager.h"
#include "NewWorldDrawnFixture.h"
#include "support/TempStorage.h"

using testsupport::Pixel;

namespace {

constexpr float kTick = 1.0f / 22.0f;

struct Look {
    const char* name;
    std::function<bool(const Pixel&)> matches;
};

const Look kWater{"water blue", [](const Pixel& p) { return p.b > p.r + 40 && p.b > p.g; }};
const Look kLeaves{"leaf green", [](const Pixel& p) { return p.g > p.r + 25 && p.g > p.b + 25; }};
const Look kBrown{"earth or wood brown", [](const Pixel& p) { return p.r > p.b + 30 && p.r >= p.g && p.r > 60; }};
const Look kLava{"glowing lava", [](const Pixel& p) { return p.r > 180 && p.b < 90; }};
const Look kGrey{"stone grey", [](const Pixel& p) {
                     return std::abs(p.r - p.g) < 30 && std::abs(p.g - p.b) < 30 && p.r > 50 && p.r < 210;
                 }};
const Look kBluishWall{"a blue-grey wall", [](const Pixel& p) { return p.b > p.r && p.b > 60; }};
const Look kDark{"a dark corridor", [](const Pixel& p) { return p.r < 60 && p.g < 60 && p.b < 60; }};
const Look kYellow{"battery yellow", [](const Pixel& p) { return p.r > 150 && p.g > 120 && p.b < p.r - 80; }};
// A lamp not lit yet: its warm white dimmed, without glow.
const Look kUnlitLamp{"an unlit lamp's dim white",
                      [](const Pixel& p) { return p.r > 60 && p.r < 130 && p.g > 60 && p.g < 130 && p.b < p.r; }};
const Look kBlack{"the black backdrop", [](const Pixel& p) { return p.r < 12 && p.g < 12 && p.b < 12; }};
const Look kGridPaper{"the light grid backdrop", [](const Pixel& p) {
                          return p.r > 190 && p.g > 190 && p.b > 200 && p.b >= p.r && p.b - p.r < 30;
                      }};

struct Probe {
    uint32_t x, y;
    const Look* look;
};

struct DrawnPreset {
    const char* name;
    int index;
    // Presses of the next-size arrow from the dialog's default to the smallest size.
    int presses;
    std::vector<Probe> probes;
    // Neighbouring cells that must not look the same (a backdrop's grid).
    std::vector<std::pair<Probe, Probe>> differing = {};
};

// Test and picture names: the preset's name without its spaces ("PixelArt").
std::string plainName(const char* name)
{
    std::string plain(name);
    plain.erase(std::remove(plain.begin(), plain.end(), ' '), plain.end());
    return plain;
}

void PrintTo(const DrawnPreset& preset, std::ostream* out)
{
    *out << preset.name;
}

const std::vector<DrawnPreset>& drawnPresets()
{
    static const std::vector<DrawnPreset> table = {
        {"Game", 1, 5, {{38, 4, &kWater}, {15, 5, &kBrown}, {28, 7, &kGrey}}},
        {"Zombies", 10, 2, {{30, 5, &kBrown}, {92, 16, &kBrown}, {60, 30, &kBrown}}},
        {"Vehicles", 11, 3, {{60, 3, &kWater}, {60, 14, &kWater}, {36, 18, &kBrown}}},
        {"Shrek", 7, 1, {{60, 32, &kLeaves}, {68, 20, &kBrown}}},
        {"Brainiac", 12, 3, {{4, 5, &kYellow}, {20, 24, &kGrey}, {108, 8, &kWater}}},
        {"Disasters", 13, 1, {{60, 22, &kLava}, {100, 10, &kWater}}},
        {"Dinosaurs", 14, 2, {{25, 3, &kWater}, {56, 7, &kLeaves}}},
        {"HumanJobs", 9, 1, {{43, 2, &kWater}, {7, 12, &kGrey}}},
        {"Runner", 8, 2, {{10, 4, &kBrown}, {41, 6, &kGrey}}},
        {"Pacman", 6, 0, {{12, 11, &kBluishWall}, {20, 5, &kDark}, {35, 17, &kBlack}}},
        {"GhostBusters", 4, 0, {{104, 15, &kBrown}, {4, 13, &kGrey}}},
        {"Laser", 5, 0, {{109, 6, &kUnlitLamp}, {116, 21, &kGrey}}},
        // No script: the recipe lays the grid under the empty board.
        {"Pixel Art",
         3,
         2,
         {{10, 10, &kGridPaper}, {30, 20, &kGridPaper}, {50, 5, &kGridPaper}},
         {{{10, 10, &kGridPaper}, {11, 10, &kGridPaper}}, {{20, 20, &kGridPaper}, {20, 21, &kGridPaper}}}},
    };
    return table;
}

class PresetWorldDrawn : public testsupport::NewWorldDrawnTest, public testing::WithParamInterface<DrawnPreset> {
protected:
    void SetUp() override
    {
        setUpNewWorld({"SHOWED_CREATE_CONTROLS", "FTUE_PRESET_TRELLOW_DONE", "FTUE_PRESET_AVATAR_DONE",
                       "FTUE_PRESET_RUNNER_DONE", "FTUE_PRESET_PACMAN_DONE", "FTUE_PRESET_LASER_DONE",
                       "FTUE_PRESET_PIXEL_ART_DONE"},
                      true);
        // The backgrounds and the scripts live in the storage, as the game copies them at launch.
        copyBackgroundsToStorage();
        for (const auto& file : std::filesystem::directory_iterator(repository + "/GameResources/GeneralScripts")) {
            storage->writeStorageFile("GeneralScripts/" + file.path().filename().string(),
                                      testsupport::TempStorage::readAll(file.path().string()));
        }
    }

    void TearDown() override
    {
        NewWorldDrawnTest::TearDown();
        StoryManager::getInstance().stopCampaign();
    }
};

TEST_P(PresetWorldDrawn, TheTerrainShowsItsColoursWhereTheScriptBuiltIt)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    const DrawnPreset& preset = GetParam();
    CreateWorld* dialog = openCreateDialog();
    ASSERT_NE(dialog, nullptr);
    auto* row = dialog->getControl<cocos2d::ui::ScrollView>("center/Scroll");
    ASSERT_NE(row, nullptr);
    row->jumpToPercentHorizontal(100.0f * float(preset.index) / float(CreateWorld::PRESET_COUNT - 1));
    step(1);
    clickAt(dialog->getControl("center/Scroll/ButtonProfile" + std::to_string(preset.index)));
    ASSERT_EQ(dialog->getCurrent()->name, preset.name);
    for (int i = 0; i < preset.presses; ++i)
        clickAt(dialog->getControl("center/MainPanel/ContainerSize/ButtonPressetMore"));
    clickAt(dialog->getControl("center/MainPanel/ButtonCreate"));
    GameMode* created = Game::getInstance()->getGameMode();
    ASSERT_NE(created, nullptr);
    step(80);
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr) << "the fade ends on the gameplay scene";
    show(gameplay);
    mode = created;

    // Half a second of the game: the script builds the world.
    for (float t = 0.0f; t < 0.5f; t += kTick) {
        mode->update(kTick);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        mode->updateHR(kTick);
        step(1);
    }
    // A pixel-art world opens with its palette over the board; the player closes it from the bar.
    BasePopup* palette = gameplay->getPopupStack().getTop();
    if (palette != nullptr && palette->layoutName() == "ElementScreen") {
        clickAt(gameplay->findControl("top/TopBar/Element"));
        step(30);
        EXPECT_EQ(gameplay->getPopupStack().getTop(), nullptr) << "the palette closed";
    }
    drawFrame();
    saveScreenshot(plainName(preset.name), "PresetWorldDrawn");
    for (const Probe& probe : preset.probes) {
        const cocos2d::Vec2 at =
            mode->getCamera()->worldToScreen(cocos2d::Vec2(float(probe.x) + 0.5f, float(probe.y) + 0.5f));
        ASSERT_TRUE(at.x >= 0.0f && at.y >= 0.0f && at.x < float(width) && at.y < float(height))
            << "cell " << probe.x << ", " << probe.y << " is off the screen";
        const Pixel seen = cellPixel(probe.x, probe.y);
        EXPECT_TRUE(probe.look->matches(seen))
            << "cell " << probe.x << ", " << probe.y << " should look " << probe.look->name << ": " << seen;
    }
    for (const auto& pair : preset.differing) {
        const Pixel a = cellPixel(pair.first.x, pair.first.y);
        const Pixel b = cellPixel(pair.second.x, pair.second.y);
        EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 8)
            << "cells " << pair.first.x << ", " << pair.first.y << " and " << pair.second.x << ", " << pair.second.y
            << " are told apart: " << a << " / " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetWorldDrawn, testing::ValuesIn(drawnPresets()),
                         [](const testing::TestParamInfo<DrawnPreset>& info) { return plainName(info.param.name); });

} // namespace
