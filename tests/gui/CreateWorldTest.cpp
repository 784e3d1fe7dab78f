// The new-world dialog driven by clicks on the game's own layout: the preset and its sizes, the
// size arrows held under the test's clock, the limits, Back, the "World" tab and Create with and
// without a running game.
#include <map>
#include <vector>

#include "EditorFixture.h"
#include "gui/editor/CreateWorld.h"
#include "gui/editor/ElementScreen.h"
#include "app/GameModeHost.h"
#include "modes/GameMode.h"
#include "modes/ModeHost.h"
#include "world/ElementCategoryDepot.h"
#include "support/LogCapture.h"

using editortest::EditorFixture;
using guitest::TestPopup;

namespace {

const std::string kSizes = "center/MainPanel/ContainerSize";
const std::string kWidthLabel = kSizes + "/ContainerW/LabelCustomSizeH";
const std::string kHeightLabel = kSizes + "/ContainerH/LabelCustomSizeW";
const std::string kOptionLabel = kSizes + "/ContainerPressets/LabelPressets";

class CreateWorldTest : public EditorFixture {
protected:
    void TearDown() override
    {
        CreateWorld::s_initialPreset = 0;
        EditorFixture::TearDown();
    }

    CreateWorld* openDialog(int32_t closeOnBack = 1)
    {
        return dialog = open([closeOnBack] { return CreateWorld::create(closeOnBack); });
    }

    // Scrolls the preset row to the preset's button and clicks it.
    void choosePreset(int32_t index)
    {
        auto* row = dialog->getControl<cocos2d::ui::ScrollView>("center/Scroll");
        ASSERT_NE(row, nullptr);
        row->jumpToPercentHorizontal(100.0f * float(index) / float(CreateWorld::PRESET_COUNT - 1));
        step();
        click(dialog, "center/Scroll/ButtonProfile" + std::to_string(index));
    }

    std::string shownSize() { return textOf(dialog, kWidthLabel) + " x " + textOf(dialog, kHeightLabel); }

    CreateWorld* dialog = nullptr;
};

TEST_F(CreateWorldTest, OpensOnFreeWithItsBigSize)
{
    openDialog();
    ASSERT_NE(dialog->getCurrent(), nullptr);
    EXPECT_EQ(dialog->getCurrent()->name, "Free");
    EXPECT_EQ(textOf(dialog, kOptionLabel), "Big");
    EXPECT_EQ(shownSize(), "240 x 160");
    EXPECT_TRUE(visible(dialog, kSizes));
    EXPECT_TRUE(visible(dialog, "center/Scroll/ButtonProfile0/Selected"));
    EXPECT_FALSE(visible(dialog, "center/Scroll/ButtonProfile1/Selected"));
    EXPECT_FALSE(visible(dialog, "center/MainPanel/ButtonPack"));
    // The dialog's own tab is marked and dead; the top bar came with the dialog.
    auto* tab = dialog->getControl<cocos2d::ui::Widget>("top/Node/Tabs/ButtonCreate");
    ASSERT_NE(tab, nullptr);
    EXPECT_FALSE(tab->isTouchEnabled());
    EXPECT_TRUE(visible(dialog, "top/Node/Tabs/ButtonCreate/Selected"));
}

TEST_F(CreateWorldTest, PresetsChooseTheirSizesWithinTheLimits)
{
    openDialog();
    // From "huge" (Less wraps from "classic" to the last option) to the runner's medium size.
    click(dialog, kSizes + "/ButtonPressetLess");
    click(dialog, kSizes + "/ButtonPressetLess");
    EXPECT_EQ(textOf(dialog, kOptionLabel), "Huge");
    EXPECT_EQ(shownSize(), "300 x 300");
    choosePreset(8);
    EXPECT_EQ(dialog->getCurrent()->name, "Runner");
    EXPECT_EQ(textOf(dialog, kOptionLabel), "Medium");
    EXPECT_EQ(shownSize(), "1600 x 50");
    // More wraps from the last option to the first.
    click(dialog, kSizes + "/ButtonPressetMore");
    EXPECT_EQ(shownSize(), "2400 x 50");
    click(dialog, kSizes + "/ButtonPressetMore");
    EXPECT_EQ(textOf(dialog, kOptionLabel), "Small");
    EXPECT_EQ(shownSize(), "800 x 50");

    // Wider than 300 only for the runner: "long" of the free list is 480 x 80.
    choosePreset(0);
    click(dialog, kSizes + "/ButtonPressetMore");
    click(dialog, kSizes + "/ButtonPressetMore");
    EXPECT_EQ(textOf(dialog, kOptionLabel), "Long");
    EXPECT_EQ(shownSize(), "300 x 80");

    // File presets keep the size of their world: no size panel.
    for (int32_t index : {2, 4, 5}) {
        choosePreset(index);
        EXPECT_FALSE(visible(dialog, kSizes)) << index;
    }
    choosePreset(6);
    EXPECT_TRUE(visible(dialog, kSizes));
    EXPECT_EQ(shownSize(), "48 x 27");
    EXPECT_TRUE(visible(dialog, "center/Scroll/ButtonProfile6/Selected"));
    EXPECT_FALSE(visible(dialog, "center/Scroll/ButtonProfile0/Selected"));
}

TEST_F(CreateWorldTest, ArrowStepsStopAtTheLimits)
{
    openDialog();
    // 2400 x 50 is exactly at the area limit: one more row is refused, label untouched.
    choosePreset(8);
    click(dialog, kSizes + "/ButtonPressetMore");
    ASSERT_EQ(shownSize(), "2400 x 50");
    click(dialog, kSizes + "/ButtonMoreH");
    EXPECT_EQ(shownSize(), "2400 x 50");
    EXPECT_FLOAT_EQ(dialog->getHeight(), 50.0f);
    click(dialog, kSizes + "/ButtonLessW");
    EXPECT_EQ(shownSize(), "2399 x 50");

    // Pacman's small 48 x 27: a step below 10 gives 10 (27 - 1 ... 10).
    choosePreset(6);
    for (int i = 0; i < 20; ++i) dialog->setHeight(dialog->getHeight() - 1.0f);
    EXPECT_EQ(shownSize(), "48 x 10");
    // Not the runner: 300 at most per side.
    choosePreset(0);
    dialog->setWidth(350.0f);
    EXPECT_EQ(shownSize(), "300 x 160");
}

TEST_F(CreateWorldTest, AHeldArrowStepsFasterTheLongerItIsHeld)
{
    openDialog();
    choosePreset(8);
    click(dialog, kSizes + "/ButtonPressetLess");
    ASSERT_EQ(shownSize(), "800 x 50");

    // Every change of the width while the arrow is held for 6.5 s of 1/60 s frames.
    struct Change {
        float at;
        float by;
    };
    std::vector<Change> changes;
    press(dialog, kSizes + "/ButtonMoreW", true);
    step();
    float last = 800.0f;
    if (dialog->getWidth() != last) changes.push_back({0.0f, dialog->getWidth() - last});
    last = dialog->getWidth();
    const int frames = 6 * 60 + 30;
    for (int frame = 1; frame <= frames; ++frame) {
        step();
        if (dialog->getWidth() != last) changes.push_back({float(frame) / 60.0f, dialog->getWidth() - last});
        last = dialog->getWidth();
    }
    press(dialog, kSizes + "/ButtonMoreW", false);
    step();
    const float released = dialog->getWidth();
    step(60);
    EXPECT_EQ(dialog->getWidth(), released) << "releasing stops at once";

    ASSERT_FALSE(changes.empty());
    EXPECT_FLOAT_EQ(changes.front().at, 0.0f) << "one step at the press";
    EXPECT_FLOAT_EQ(changes.front().by, 1.0f);
    ASSERT_GE(changes.size(), 2u);
    EXPECT_NEAR(changes[1].at, 0.45f, 0.05f) << "the first repeat";
    std::map<int, int> stepsOfSize;
    for (const Change& change : changes) {
        ++stepsOfSize[int(change.by)];
        if (change.at < 2.2f) {
            EXPECT_FLOAT_EQ(change.by, 1.0f) << change.at;
        }
        if (change.at > 2.3f && change.at < 5.35f) {
            EXPECT_FLOAT_EQ(change.by, 10.0f) << change.at;
        }
        if (change.at > 5.5f) {
            EXPECT_FLOAT_EQ(change.by, 100.0f) << change.at;
        }
    }
    EXPECT_GT(stepsOfSize[1], 3);
    EXPECT_GT(stepsOfSize[10], 3);
    EXPECT_GE(stepsOfSize[100], 3);
    // Steps of 100 come at most every 0.2 s.
    for (size_t i = 1; i < changes.size(); ++i) {
        if (changes[i].by == 100.0f && changes[i - 1].by == 100.0f) {
            EXPECT_GE(changes[i].at - changes[i - 1].at, 0.2f - 1e-3f);
        }
    }
    EXPECT_EQ(textOf(dialog, kWidthLabel), std::to_string(int(dialog->getWidth())));
}

TEST_F(CreateWorldTest, CreateStartsTheWorldInTheGameplayScene)
{
    profile->getFlags().setBool("FTUE_PRESET_TRELLOW_DONE", true);
    ElementScreen::setCategoryMode("story");
    openDialog();
    click(dialog, "center/MainPanel/ButtonCreate");
    EXPECT_EQ(ElementScreen::s_categoryMode, "Free") << "the picker shows the preset's categories";
    GameMode* mode = GameMode::getCurrent();
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(mode->getBoard(), nullptr);
    EXPECT_EQ(mode->getBoard()->getWidth(), 240u);
    EXPECT_EQ(mode->getBoard()->getHeight(), 160u);
    EXPECT_EQ(mode->getBoard()->getWorldModel().getPreset(), "Free");
    EXPECT_EQ(mode->getCampaignType(), GameMode::CAMPAIGN_FREE);
    EXPECT_EQ(destroyed, 0);
    advance(1.5f);
    EXPECT_NE(Gameplay::getCurrent(), nullptr) << "the fade ends on the gameplay scene";
}

// The new-world dialog keeps the categories the recipe's campaign type chose when the element
// table has none named after the preset: "Pixel Art" opens on the "Pixelart" palette, as a
// reopened pixel-art world does, and the table spells the mode one way.
TEST_F(CreateWorldTest, PixelArtOpensThePickerOnItsPalette)
{
    setModeHost(&GameModeHost::getInstance());
    profile->getFlags().setBool("FTUE_MAIN_MENU_CREATE_DONE", true);
    profile->getFlags().setBool("FTUE_PRESET_PIXEL_ART_DONE", true);
    ElementScreen::setCategoryMode("Free");
    openDialog();
    choosePreset(3);
    click(dialog, "center/MainPanel/ButtonCreate");
    setModeHost(nullptr);
    ASSERT_NE(GameMode::getCurrent(), nullptr);
    EXPECT_EQ(GameMode::getCurrent()->getCampaignType(), GameMode::CAMPAIGN_PIXELART);
    EXPECT_EQ(ElementScreen::s_categoryMode, "Pixelart");
    const ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
    EXPECT_EQ(depot.modes.count("Pixel Art"), 0u);
    ASSERT_EQ(depot.modes.count("Pixelart"), 1u);
    EXPECT_EQ(depot.modes.at("Pixelart").order, (std::vector<std::string>{"Art", "backgrounds"}));
}

TEST_F(CreateWorldTest, CreateOverARunningGameOnlyClosesThePopups)
{
    profile->getFlags().setBool("FTUE_PRESET_TRELLOW_DONE", true);
    startEditor(120, 80);
    scene = openScene();
    scene->getPopupStack().push(TestPopup::create(&journal, "InfoScreen"));
    advance(1.0f);
    openDialog();
    choosePreset(6);
    click(dialog, "center/MainPanel/ButtonCreate");
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(started, 2);
    EXPECT_TRUE(scene->getPopupStack().empty());
    advance(1.5f);
    EXPECT_EQ(director->getRunningScene(), scene) << "the running scene goes on with the new mode";
    ASSERT_NE(GameMode::getCurrent(), nullptr);
    EXPECT_EQ(GameMode::getCurrent()->getBoard()->getWidth(), 48u);
    EXPECT_EQ(GameMode::getCurrent()->getCampaignType(), GameMode::CAMPAIGN_PACMAN);
}

TEST_F(CreateWorldTest, BackClosesOrGoesToTheMainMenu)
{
    openDialog(1);
    click(dialog, "top/Node/ButtonBack");
    advance(1.0f);
    EXPECT_TRUE(scene->getPopupStack().empty());
    EXPECT_EQ(menus, 0);

    // Opened from a victory screen: Back fades to the main menu and ends the game there.
    startEditor(60, 40);
    CreateWorld::s_initialPreset = 6;
    openDialog(0);
    EXPECT_EQ(dialog->getCurrent()->name, "Pacman");
    EXPECT_EQ(CreateWorld::s_initialPreset, 0);
    click(dialog, "top/Node/ButtonBack");
    EXPECT_TRUE(dialog->isLeaving());
    EXPECT_EQ(menus, 1);
    EXPECT_NE(GameMode::getCurrent(), nullptr);
    advance(1.5f);
    EXPECT_EQ(GameMode::getCurrent(), nullptr) << "the game mode ends when the dialog leaves the scene";
    EXPECT_EQ(destroyed, 1);
}

TEST_F(CreateWorldTest, APresetWorldThatCannotBeReadLeavesTheDialogOpen)
{
    openDialog();
    // The game's files without the preset worlds (the dialog's layout is read already).
    std::filesystem::remove(storage->bundle() + "/GameResources");
    testsupport::LogCapture log;
    choosePreset(5);
    click(dialog, "center/MainPanel/ButtonCreate");
    advance(1.5f);
    EXPECT_TRUE(
        log.contains("[CreateWorld::cbCreate] Failed to load world named \"GameResources/PresetWorlds/Laser.meta\""));
    EXPECT_EQ(scene->getPopupStack().getTop(), dialog);
    EXPECT_EQ(director->getRunningScene(), scene);
    ASSERT_NE(GameMode::getCurrent(), nullptr) << "the one-cell editor stays";
    EXPECT_EQ(GameMode::getCurrent()->getBoard()->getWidth(), 1u);
}

TEST_F(CreateWorldTest, WorldTabSwitchesToTheWorldList)
{
    openDialog();
    click(dialog, "top/Node/Tabs/ButtonWorld");
    advance(1.0f);
    ASSERT_EQ(scene->getPopupStack().size(), 1u);
    EXPECT_NE(dynamic_cast<CreateWorld*>(scene->getPopupStack().getTop()), dialog);
    EXPECT_EQ(scene->getPopupStack().getTop()->getLoadedLayout(), "LoadScreen");
}

} // namespace
