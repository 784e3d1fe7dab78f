// The world popup of one's own world driven by clicks: New and Reload with their question, the
// reload of a saved world and of a play-only puzzle without a campaign, Save and Share with the
// title trimmed or asked for, the tag icons, the locked actions, the cloned mark and My worlds.
#include <memory>

#include "EditorFixture.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/editor/InfoScreen.h"
#include "gui/editor/LoadWorld.h"
#include "progress/Reward.h"
#include "story/StoryCampaign.h"
#include "support/EventRecorder.h"
#include "support/ParticleTestElements.h"
#include "world/ParticleGrid.h"
#include "foundation/FileSystem.h"

using editortest::EditorFixture;

namespace {

// The popup is opened over a 60 by 40 editor world with a single grain of sand, so a particle
// count tells whether the world was kept, emptied or read again. Tests prepare the board, its
// record, the locks and the service hooks first, then call openInfo(), click, and advance time so
// that popups can open and close. InfoScreen::services() is shared between tests: with its hooks
// set, Save and Share are handed over to them, and with the hooks empty the mode writes the world
// itself.
const std::string kPanel = "center/MainPanel/";

class InfoScreenTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // A fresh Services drops hooks left by an earlier test, so a test starts with the mode
        // doing the saving unless it sets its own.
        InfoScreen::services() = InfoScreen::Services();
        testsupport::useTestElements();
        mode = startEditor(60, 40);
        mode->getBoard()->getGrid()->addParticle(5, 5, StringHash("Sand"));
    }
    void TearDown() override
    {
        // Hooks set by a test capture its local variables by reference, and those are gone by now;
        // they must not stay in the shared table.
        InfoScreen::services() = InfoScreen::Services();
        EditorFixture::TearDown();
        testsupport::registerGameElementsAfresh();
    }

    InfoScreen* openInfo()
    {
        return info = open([] { return InfoScreen::create(); });
    }

    // Looks in the popup opened last, so openInfo() has to come first; type() uses the result
    // without a null check.
    cocos2d::ui::TextField* field(const char* path) { return info->getControl<cocos2d::ui::TextField>(path); }
    void type(const char* path, const std::string& text) { field(path)->setString(text); }
    // Counts the occupied cells of the whole grid; a fresh test world gives 1.
    size_t particles()
    {
        ParticleGrid* grid = mode->getBoard()->getGrid();
        size_t count = 0;
        for (uint32_t y = 0; y < grid->getHeight(); ++y)
            for (uint32_t x = 0; x < grid->getWidth(); ++x) count += grid->getParticle(x, y) != nullptr;
        return count;
    }

    GameModeCreate* mode = nullptr;
    InfoScreen* info = nullptr;
};

TEST_F(InfoScreenTest, ReloadOfANeverSavedWorldAsksToStartOver)
{
    // The world has a title but was neither saved nor loaded, so there are no files to reload
    // from.
    mode->getBoard()->worldTitle = "Draft";
    // A campaign is running from the start, so the null check at the end shows that starting over
    // stops it.
    StoryManager::getInstance().startCreatePlaceholder();
    openInfo();
    click(info, kPanel + "ButtonReload");
    advance(1.0f);
    auto* question = dynamic_cast<GenericPopup2*>(scene->getPopupStack().getTop());
    ASSERT_NE(question, nullptr) << "the same question as New";
    EXPECT_EQ(textOf(question, "center/MainPanel/LabelTitle"), "Start over?");
    // The click itself disables Reload, already while the question is open.
    EXPECT_FALSE(info->getControl<cocos2d::ui::Widget>(kPanel + "ButtonReload")->isEnabled());

    // Cancel leaves the world as it was, the reload button still dead.
    click(question, "center/MainPanel/ButtonCancel");
    advance(1.0f);
    EXPECT_EQ(scene->getPopupStack().getTop(), info);
    EXPECT_EQ(particles(), 1u);
    EXPECT_FALSE(info->getControl<cocos2d::ui::Widget>(kPanel + "ButtonReload")->isEnabled());

    // New asks again; OK empties the world at its size and closes both popups.
    click(info, kPanel + "ButtonNew");
    advance(1.0f);
    question = dynamic_cast<GenericPopup2*>(scene->getPopupStack().getTop());
    ASSERT_NE(question, nullptr);
    click(question, "center/MainPanel/ButtonOK");
    advance(1.0f);
    EXPECT_TRUE(scene->getPopupStack().empty());
    EXPECT_EQ(particles(), 0u);
    EXPECT_EQ(mode->getBoard()->getWidth(), 60u);
    EXPECT_EQ(mode->getBoard()->getHeight(), 40u);
    EXPECT_EQ(mode->getBoard()->worldTitle, "");
    EXPECT_EQ(StoryManager::getInstance().getCurrentCampaign(), nullptr);
}

TEST_F(InfoScreenTest, ReloadOfASavedWorldReadsItAgainAndAPuzzleWithoutCampaignOnlyCloses)
{
    // A world saved to its files, then changed.
    WorldModel& world = mode->getBoard()->getWorldModel();
    world.setTitle("Saved");
    world.setMapFile("Saved.map");
    // The files are written with one grain. The second is added after loading, so a count back at
    // 1 can only come from reading the files.
    mode->save(GameMode::WORLDS_FOLDER, false);
    ASSERT_TRUE(mode->load(world));
    mode->getBoard()->getGrid()->addParticle(9, 9, StringHash("Sand"));
    ASSERT_EQ(particles(), 2u);
    openInfo();
    click(info, kPanel + "ButtonReload");
    advance(1.0f);
    // With files to go back to, Reload acts at once and no question is left on the stack.
    EXPECT_TRUE(scene->getPopupStack().empty());
    EXPECT_EQ(particles(), 1u) << "read again from its files";

    // A play-only laser puzzle restarts its level; without a campaign the screen only closes.
    mode->getBoard()->getWorldModel().setPlayOnly(true);
    mode->getBoard()->getWorldModel().addTag("laser");
    mode->getBoard()->getGrid()->addParticle(9, 9, StringHash("Sand"));
    // Makes sure no campaign is running, which is the case under test.
    StoryManager::getInstance().stopCampaign();
    openInfo();
    click(info, kPanel + "ButtonReload");
    advance(1.0f);
    EXPECT_TRUE(scene->getPopupStack().empty());
    // The grain read back before plus the one just added make 2; reading the files again would
    // have given 1.
    EXPECT_EQ(particles(), 2u) << "not read from its files";
}

TEST_F(InfoScreenTest, SaveAndShareTrimTheTitleOrAskForOne)
{
    // The hooks write here by reference, so the list records the clicks in their order and must
    // outlive them.
    std::vector<std::string> calls;
    InfoScreen::Services& flow = InfoScreen::services();
    flow.saveWorld = [&](const std::string& title, const std::string& text) {
        calls.push_back("save[" + title + "|" + text + "]");
    };
    flow.shareWorld = [&](const std::string& title, const std::string& text) {
        calls.push_back("share[" + title + "|" + text + "]");
    };
    // The flag tells which button asked, so that the flow can go on to saving or to sharing once
    // it has a name.
    flow.askWorldName = [&](const std::string& text, bool share) {
        calls.push_back(std::string(share ? "name for share[" : "name for save[") + text + "]");
    };
    openInfo();
    // Blanks alone trim to an empty title, which leads to the question for a name instead of a
    // save.
    type(InfoScreen::TITLE_FIELD, "   ");
    type(InfoScreen::DESCRIPTION_FIELD, " Dig for gold ");
    click(info, kPanel + "ButtonSave");
    click(info, kPanel + "ButtonShare");
    // Trimming takes the outer blanks only: "  Gold  mine " becomes "Gold  mine" with its inner
    // double blank, and the description is passed on with its blanks untouched.
    type(InfoScreen::TITLE_FIELD, "  Gold  mine ");
    click(info, kPanel + "ButtonSave");
    click(info, kPanel + "ButtonShare");
    EXPECT_EQ(calls, (std::vector<std::string>{"name for save[ Dig for gold ]", "name for share[ Dig for gold ]",
                                               "save[Gold  mine| Dig for gold ]", "share[Gold  mine| Dig for gold ]"}));
    EXPECT_EQ(scene->getPopupStack().getTop(), info) << "the screen stays open below the flow";
}

TEST_F(InfoScreenTest, WithoutTheSavingFlowTheModeWritesTheWorld)
{
    // The recorder has to listen before the click, and it sees the event only when dispatch()
    // delivers it.
    testsupport::EventRecorder saved({GameMode::WORLD_SAVE_SUCCEEDED_EVENT});
    openInfo();
    type(InfoScreen::TITLE_FIELD, " Farm ");
    click(info, kPanel + "ButtonSave");
    saved.dispatch();
    ASSERT_EQ(saved.count(GameMode::WORLD_SAVE_SUCCEEDED_EVENT), 1);
    // The file name comes from the trimmed title, "Farm" without the blanks around it.
    EXPECT_TRUE(fs::existsInStorage("Worlds/Farm.meta"));
    // Saving also marks the board as loaded and gives it the title, as if the world had been
    // opened from its files.
    EXPECT_TRUE(mode->getBoard()->loaded);
    EXPECT_EQ(mode->getBoard()->worldTitle, "Farm");
}

TEST_F(InfoScreenTest, FieldsStartFromTheWorldWithTheirLimits)
{
    mode->getBoard()->worldDescription = "Build a bridge";
    openInfo();
    cocos2d::ui::TextField* title = field(InfoScreen::TITLE_FIELD);
    cocos2d::ui::TextField* description = field(InfoScreen::DESCRIPTION_FIELD);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(description, nullptr);
    // The world has no title, so the field is empty and the placeholder shows in its place.
    EXPECT_EQ(title->getString(), "");
    EXPECT_EQ(title->getPlaceHolder(), "Name your world");
    EXPECT_EQ(description->getString(), "Build a bridge");
    EXPECT_TRUE(title->isMaxLengthEnabled());
    EXPECT_EQ(title->getMaxLength(), 20);
    EXPECT_EQ(description->getMaxLength(), 280);
    // Typing stops at the limit.
    title->attachWithIME();
    const std::string longer(30, 'x');
    // insertText takes the path of typed text. Of the 30 letters 20 remain, and as each is a
    // single byte, size() equals the number of characters.
    title->insertText(longer.c_str(), longer.size());
    EXPECT_EQ(title->getString().size(), 20u);
}

TEST_F(InfoScreenTest, TagIconsFillThreeSlotsInTagOrder)
{
    // Five tags compete for three slots: quest100 gets no icon, and tech finds the slots already
    // taken.
    for (const char* tag : {"quest100", "laser", "music", "pixelart", "tech"})
        mode->getBoard()->getWorldModel().addTag(tag);
    openInfo();
    const char* expected[] = {"laser", "music", "pixelart"};
    for (int i = 0; i < 3; ++i) {
        cocos2d::Node* slot = info->getControl(kPanel + "IconTag" + std::to_string(i));
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ(slot->getChildrenCount(), 1u) << i;
        auto* icon = dynamic_cast<cocos2d::Sprite*>(slot->getChildren().at(0));
        ASSERT_NE(icon, nullptr);
        cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            WorldTag::getIconPath(WorldTag::fromName(expected[i])));
        ASSERT_NE(frame, nullptr) << expected[i];
        // The frames are compared by their corner in the texture rather than by pointer, since the
        // sprite may hold another frame object for the same icon.
        EXPECT_EQ(icon->getSpriteFrame()->getRect().origin, frame->getRect().origin) << expected[i];
    }
}

TEST_F(InfoScreenTest, LockedActionsAreDeadAndMarked)
{
    // The locks are set before opening because the screen binds its buttons then and does not
    // follow later changes.
    mode->lock("InfoScreen_Save");
    mode->lock("InfoScreen_MyWorlds");
    openInfo();
    auto* save = info->getControl<cocos2d::ui::Widget>(kPanel + "ButtonSave");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(visible(info, kPanel + "ButtonSave/SwitchOFF"));
    EXPECT_EQ(info->getControl(kPanel + "ButtonSave/Label")->getColor(), cocos2d::Color3B(116, 116, 116));
    EXPECT_FALSE(visible(info, kPanel + "ButtonNew/SwitchOFF"));
    // Unlocked later: the open screen keeps its binding of the opening.
    mode->unlock("InfoScreen_MyWorlds");
    // The lock is gone by now, yet the click does nothing, as the button was bound while it still
    // held.
    click(info, kPanel + "ButtonMyWorld");
    advance(1.0f);
    EXPECT_EQ(scene->getPopupStack().getTop(), info);

    // Unlocked before the opening: My worlds opens the list over the screen.
    scene->getPopupStack().closeAll();
    openInfo();
    click(info, kPanel + "ButtonMyWorld");
    advance(1.0f);
    EXPECT_NE(dynamic_cast<LoadWorld*>(scene->getPopupStack().getTop()), nullptr);
    // Two popups on the stack mean the list lies over the info screen and did not replace it.
    EXPECT_EQ(scene->getPopupStack().size(), 2u);
}

TEST_F(InfoScreenTest, TheClonedMarkNeedsLocalFilesAndARemake)
{
    struct Case {
        bool loaded;
        bool remake;
        bool shown;
    };
    // The first case meets both conditions, and each of the others takes one away, so neither is
    // enough alone.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        mode->getBoard()->loaded = c.loaded;
        mode->getBoard()->getWorldModel().hasRemake = c.remake;
        openInfo();
        EXPECT_EQ(visible(info, kPanel + "TagCloned"), c.shown) << c.loaded << c.remake;
        // The old popup is closed before the flags change, and the next opening reads them anew.
        scene->getPopupStack().closeAll();
        advance(0.5f);
    }
}

} // namespace
