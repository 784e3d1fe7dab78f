// The first-world tutorials of the new-world presets, each played to its end the way a player
// would: the world made by the preset's recipe with a new profile, the dialogue read with taps,
// notices pressed away, tools picked in the menus and on the bar, strokes and taps on the board,
// the wheel and the keys for the view. At the end no tip is left, everything is unlocked, and
// the preset's next world starts no tutorial.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StoryPlayFixture.h"
#include "gui/editor/ElementScreen.h"
#include "gui/editor/PresetRecipes.h"
#include "gui/online/WorldsGallery.h"
#include "modes/GameModeCreate.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"

using namespace cocos2d;

namespace {

class PresetTutorials : public storyplay::StoryPlayFixture {
protected:
    void SetUp() override
    {
        StoryPlayFixture::SetUp();
        host.modeId = GameMode::CREATE;
        // The new-world dialog's way of starting an editor.
        WorldsGallery::Services& game = WorldsGallery::services();
        saved = game;
        game.startCreateMode = [](uint32_t width, uint32_t height) {
            GameMode* old = GameMode::getCurrent();
            GameMode::setCurrent(nullptr);
            delete old;
            auto* editor = new GameModeCreate();
            GameMode::setCurrent(editor);
            EXPECT_TRUE(editor->createGameBoard(static_cast<int32_t>(width), static_cast<int32_t>(height)));
        };
    }
    void TearDown() override
    {
        WorldsGallery::services() = saved;
        StoryPlayFixture::TearDown();
    }

    // The new-world dialog's Create: the preset's recipe, then the gameplay scene on its world.
    void create(const std::string& preset, float width, float height)
    {
        ASSERT_TRUE(presetrecipes::run(preset, width, height));
        mode = GameMode::getCurrent();
        ASSERT_NE(mode, nullptr);
        ASSERT_NE(enter(), nullptr);
    }
    std::string scriptPath()
    {
        StoryLevel* current = level();
        return current != nullptr ? current->getScriptPath() : std::string();
    }
    bool tutorialRunning()
    {
        StoryLevel* current = level();
        if (current == nullptr) return false;
        for (const auto& block : current->getBlocks()) {
            if (block->getId() == "tutorial") return block->running;
        }
        return false;
    }
    bool toolMenuButtonOffered(const std::string& button)
    {
        clickBar("Tool");
        BasePopup* menu = waitForPopup("ToolScreen", 2.0f);
        if (menu == nullptr) return false;
        frames(0.5f);
        Node* icon = menu->getControl("center/MainPanel/" + button + "/Icon");
        const bool offered = icon != nullptr && icon->isVisible();
        clickBar("Tool");
        frames(0.5f);
        return offered;
    }
    // The end of every tutorial: no tip on screen or kept by the level, the tools open, the
    // step reported, and the preset's next world without a tutorial.
    void expectFinished(const std::string& preset, const std::string& doneStep, float width, float height)
    {
        EXPECT_TRUE(waitUntil([&] { return !tutorialRunning(); }, 5.0f)) << "the tutorial ran to its end";
        frames(0.5f);
        ASSERT_NE(level(), nullptr);
        EXPECT_TRUE(level()->getTips().empty()) << "no tip left";
        Node* layer = scene->getChildByName("Layer");
        if (layer != nullptr) {
            EXPECT_EQ(layer->getChildByName("WorldTip"), nullptr);
        }
        EXPECT_EQ(top(), nullptr) << "no popup left open";
        for (const char* name : {"Brush", "Line", "Bucket", "Replace", "Pickaxe", "Eraser", "Zoom", "Pan", "Water"})
            EXPECT_TRUE(mode->isUnlocked(name)) << name;
        const std::vector<std::string>& calls = host.calls;
        EXPECT_NE(std::find(calls.begin(), calls.end(), "tutorial:" + doneStep), calls.end()) << doneStep;
        EXPECT_FALSE(log->contains("not found")) << "every block and control the script names exists";
        EXPECT_FALSE(log->contains("No tool named"));

        // The next world of the preset.
        const StoryCampaign* before = StoryManager::getInstance().getCurrentCampaign();
        host.calls.clear();
        create(preset, width, height);
        frames(1.0f);
        const std::string path = scriptPath();
        EXPECT_TRUE(StoryManager::getInstance().getCurrentCampaign() == before ||
                    path.find("FTUE_") == std::string::npos)
            << path;
        EXPECT_FALSE(tutorialRunning());
        for (const char* layout : {"DialogScreen", "NotificationsPopupIntro"})
            EXPECT_FALSE(top() != nullptr && top()->layoutName() == layout) << layout;
        for (const std::string& call : host.calls) EXPECT_EQ(call.rfind("tutorial:", 0), std::string::npos) << call;
    }

    // The "Free" tutorial on a world too small to zoom into, played through.
    void playSmallFreeTutorial()
    {
        create("Free", 60.0f, 40.0f);
        readDialogue();
        stroke(Vec2(15, 20), Vec2(25, 20));
        pressNotice();
        pickInToolMenu("ButtonTool1");
        stroke(Vec2(10, 30), Vec2(40, 30));
        frames(0.5f);
        clickBar("Eraser");
        stroke(Vec2(10, 2), Vec2(40, 2));
        pressNotice();
        readDialogue();
    }
    // The element picker opened from the bar: the category's tab, then the element's button
    // (the list dragged along to it when it lies beyond the view).
    void pickElement(const std::string& category, const std::string& element)
    {
        clickBar("Element");
        auto* picker = dynamic_cast<ElementScreen*>(waitForPopup("ElementScreen", 2.0f));
        ASSERT_NE(picker, nullptr);
        frames(0.5f);
        if (ElementScreen::s_selectedCategory != category) {
            Node* tab = nullptr;
            for (Node* item : picker->getTabItems())
                if (item->getName() == category) tab = item->getChildByName("Button");
            ASSERT_NE(tab, nullptr) << category;
            tapAt(centre(tab));
            frames(0.3f);
        }
        Node* button = nullptr;
        size_t index = 0;
        const std::vector<Node*>& items = picker->getListItems();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->getName() == element) {
                button = items[i]->getChildByName("ButtonElement");
                index = i;
            }
        ASSERT_NE(button, nullptr) << element;
        auto* list = picker->getControl<ui::ScrollView>("top_left/ScrollElements");
        ASSERT_NE(list, nullptr);
        const Vec2 low = list->convertToWorldSpace(Vec2::ZERO);
        const float right = low.x + list->getContentSize().width;
        if (centre(button).x < low.x || centre(button).x > right) {
            list->jumpToPercentHorizontal(100.0f * float(index) / float(std::max<size_t>(1, items.size() - 1)));
            frames(0.2f);
        }
        tapAt(centre(button));
        frames(0.3f);
        EXPECT_EQ(mode->getTool()->getElement(), StringHash(element));
        if (top() == picker) clickBar("Element");
        frames(0.3f);
        EXPECT_EQ(top(), nullptr) << "the picker closed";
    }
    static Vec2 centre(Node* node)
    {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    GameMode* mode = nullptr;
    WorldsGallery::Services saved;
};

TEST_F(PresetTutorials, FreeWorldShowsTheBrushTheLineTheEraserAndTheView)
{
    create("Free", 120.0f, 80.0f);
    EXPECT_EQ(scriptPath(), "GeneralScripts/FTUE_Trellow.script");
    readDialogue();
    EXPECT_TRUE(mode->isUnlocked("Brush"));
    EXPECT_FALSE(mode->isUnlocked("Line")) << "the line waits for its step";
    EXPECT_FALSE(mode->isUnlocked("Water"));
    ASSERT_EQ(level()->getTips().size(), 2u) << "a world tip and the goal beside the element button";
    frames(2.0f);
    EXPECT_EQ(level()->getTips().size(), 2u) << "the step waits for the player's sand";

    stroke(Vec2(15, 20), Vec2(25, 20));
    EXPECT_GT(count("Sand"), 0);
    pressNotice();
    EXPECT_TRUE(mode->isUnlocked("Line"));
    EXPECT_FALSE(toolMenuButtonOffered("ButtonTool2")) << "the bucket stays locked";
    pickInToolMenu("ButtonTool1");
    EXPECT_EQ(mode->getTool()->getKind(), GameBoardTool::Line);
    stroke(Vec2(10, 30), Vec2(40, 30));
    EXPECT_GT(count("Water"), 0);

    // The eraser from the bar, over the sand.
    frames(0.5f);
    clickBar("Eraser");
    EXPECT_TRUE(mode->getTool()->isEraseMode());
    stroke(Vec2(10, 2), Vec2(40, 2));

    pressNotice();
    EXPECT_GE(mode->getCamera()->getVisibleWidth(), 119.0f) << "the view as wide as the world for the last step";
    frames(1.0f);
    EXPECT_EQ(top(), nullptr) << "the closing words wait for the player's zoom";
    for (int i = 0; i < 8 && tutorialRunning() && top() == nullptr; ++i) wheel(2);
    EXPECT_LE(mode->getCamera()->getVisibleWidth(), 100.0f);
    readDialogue();
    expectFinished("Free", "Free - Done", 120.0f, 80.0f);
}

// A world too small to zoom into is in view whole: the last step does not wait for a zoom that
// cannot happen.
TEST_F(PresetTutorials, FreeWorldTooSmallToZoomEndsWithoutTheView)
{
    playSmallFreeTutorial();
    expectFinished("Free", "Free - Done", 60.0f, 40.0f);
}

// The tutorial's script stays the story's campaign for the rest of the run; in the next run a
// "Free" world has no script, and a victory element the player powers there ends the editor's own
// empty level.
TEST_F(PresetTutorials, InALaterRunAPoweredVictoryElementWinsAFreeWorldsOwnLevel)
{
    playSmallFreeTutorial();
    ASSERT_TRUE(waitUntil([&] { return !tutorialRunning(); }, 5.0f));
    ASSERT_NE(campaign(), nullptr);
    EXPECT_EQ(campaign()->getType(), StoryCampaign::SCRIPT);

    // By the next run the player has reached the level that offers wire and batteries. The
    // program ends with the profile saved; the new run starts from the save, with no campaign.
    profile->setLevel(2);
    std::unique_ptr<qz::tools::JSONNode> saved(profile->serialize());
    director->replaceScene(Scene::create());
    step(2);
    scene = nullptr;
    EXPECT_EQ(campaign(), nullptr) << "leaving the world ends its script";
    StoryManager::getInstance().update(0.0f);
    auto restarted = std::make_shared<Profile>();
    ASSERT_TRUE(restarted->deserialize(saved.get()));
    ProfileManager::getInstance().setCurrentProfile(restarted);
    host.calls.clear();

    create("Free", 120.0f, 80.0f);
    frames(0.5f);
    EXPECT_EQ(campaign(), nullptr) << "no tutorial a second time, and no other script";
    EXPECT_EQ(top(), nullptr);

    // The goal, a wire drawn up to it and a battery drawn up to the wire's far end, each picked
    // in the element picker.
    pickElement("electricity", "E.Victory");
    tapBoard(60, 20);
    EXPECT_GT(count("E.Victory"), 0);
    EXPECT_EQ(campaign(), nullptr) << "an unpowered goal wins nothing";
    pickElement("solids", "Metal");
    stroke(Vec2(30, 20), Vec2(60, 20));
    EXPECT_GT(count("Metal"), 0);
    pickElement("electricity", "Battery");
    stroke(Vec2(24, 20), Vec2(30, 20), 4);
    EXPECT_GT(count("Battery"), 0);

    ASSERT_TRUE(waitUntil([&] { return level() != nullptr && level()->isEnded(); }, 10.0f))
        << "the battery's pulse reaches the goal along the wire";
    EXPECT_EQ(campaign()->getType(), StoryCampaign::CREATE_PLACEHOLDER);
    EXPECT_TRUE(level()->getBlocks().empty()) << "the editor's empty level";
    EXPECT_EQ(host.screens(), std::vector<std::string>{"VictoryScreen"});
}

TEST_F(PresetTutorials, MusicWorldPaintsNotesPicksTheSmallestBrushAndWalksTheStage)
{
    create("Music", 0.0f, 0.0f);
    EXPECT_EQ(scriptPath(), "GeneralScripts/FTUE_Music.script");
    readDialogue();
    EXPECT_EQ(mode->getTool()->getElement(), StringHash("PianoNote"));
    frames(1.0f);
    EXPECT_TRUE(tutorialRunning());
    stroke(Vec2(38, 8), Vec2(46, 8));
    EXPECT_GT(count("PianoNote"), 0);

    clickBar("Tool");
    auto* menu = dynamic_cast<ToolScreen*>(waitForPopup("ToolScreen", 2.0f));
    ASSERT_NE(menu, nullptr);
    frames(0.5f);
    clickInPopup(menu, "center/MainPanel/ButtonBrushSize0");
    frames(0.2f);
    EXPECT_EQ(mode->getTool()->getBrushSize(), 1u);

    // The notice comes up over the menu; the menu is closed after it.
    pressNotice();
    ASSERT_EQ(top(), menu);
    clickBar("Tool");
    frames(0.5f);
    EXPECT_EQ(top(), nullptr);
    const float startX = mode->getCamera()->getPosition().x;
    for (int i = 0; i < 20 && tutorialRunning() && top() == nullptr; ++i) holdKey(EventKeyboard::KeyCode::KEY_D, 0.3f);
    EXPECT_GE(mode->getCamera()->getPosition().x - startX, 10.0f) << "ten cells along the stage";
    pressNotice();
    expectFinished("Music", "Music - Done", 0.0f, 0.0f);
}

TEST_F(PresetTutorials, PixelArtWorldUsesThePencilTheBucketABrushSizeAndACloserLook)
{
    create("Pixel Art", 120.0f, 80.0f);
    EXPECT_EQ(scriptPath(), "GeneralScripts/FTUE_PixelArt.script");
    readDialogue();
    frames(1.0f);
    EXPECT_TRUE(tutorialRunning());
    // A pixel-art world opens with its palette; the player closes it.
    ASSERT_NE(top(), nullptr);
    EXPECT_EQ(top()->layoutName(), "ElementScreen");
    clickBar("Element");
    EXPECT_EQ(top(), nullptr);
    clickBar("Pencil");
    EXPECT_EQ(mode->getTool()->getKind(), GameBoardTool::Line);
    stroke(Vec2(10, 20), Vec2(40, 20));
    EXPECT_GT(count("Color"), 0);

    clickBar("Bucket");
    EXPECT_EQ(mode->getTool()->getKind(), GameBoardTool::Bucket);
    tapBoard(30, 30);

    pressNotice();
    clickBar("Brush");
    clickBar("Brush");
    ASSERT_TRUE(scene->findControl("top/TopBar/BrushSizes")->isVisible()) << "the second press opens the sizes";
    clickBar("BrushSizes/Brush2");
    EXPECT_EQ(mode->getTool()->getBrushSize(), 3u);

    pressNotice();
    for (int i = 0; i < 8 && tutorialRunning() && top() == nullptr; ++i) wheel(2);
    readDialogue();
    expectFinished("Pixel Art", "Pixel Art - Done", 120.0f, 80.0f);
}

TEST_F(PresetTutorials, GameWorldBuildsGroundAndPlacesTheHeroAndASpringboard)
{
    create("Game", 240.0f, 160.0f);
    EXPECT_EQ(scriptPath(), "GeneralScripts/FTUE_Game.script");
    readDialogue();
    frames(1.0f);
    stroke(Vec2(10, 8), Vec2(45, 8));
    EXPECT_GT(count("Stone"), 0);
    // The hero's step says what to do beside the bar; no notice waits for Done over the world.
    frames(0.5f);
    EXPECT_EQ(top(), nullptr) << top()->layoutName() << " stands between the player and the world";
    EXPECT_EQ(mode->getTool()->getKind(), GameBoardTool::EntityPlacing);
    tapBoard(24, 14);
    EXPECT_EQ(entities("Hero"), 1u);
    frames(0.5f);
    tapBoard(34, 14);
    EXPECT_EQ(entities("Springboard"), 1u);
    pressNotice();
    for (int i = 0; i < 8 && tutorialRunning() && top() == nullptr; ++i) wheel(-2);
    EXPECT_GE(mode->getCamera()->getVisibleWidth(), 110.0f);
    readDialogue();
    expectFinished("Game", "Game - Done", 240.0f, 160.0f);
}

TEST_F(PresetTutorials, LaserWorldPlacesASensorDrawsGlassAndLooksUpToTheShelf)
{
    create("Laser", 0.0f, 0.0f);
    EXPECT_EQ(scriptPath(), "GeneralScripts/FTUE_Laser.script");
    readDialogue();
    frames(1.0f);
    stroke(Vec2(28, 4), Vec2(32, 4));
    EXPECT_GT(count("LaserSensor"), 0);
    EXPECT_FALSE(toolMenuButtonOffered("ButtonTool2")) << "the bucket stays locked";
    pickInToolMenu("ButtonTool1");
    stroke(Vec2(40, 10), Vec2(40, 25));
    EXPECT_GT(count("Glass"), 0);
    pressNotice();
    for (int i = 0; i < 30 && tutorialRunning() && top() == nullptr; ++i) {
        holdKey(EventKeyboard::KeyCode::KEY_W, 0.2f);
        holdKey(EventKeyboard::KeyCode::KEY_D, 0.2f);
    }
    pressNotice();
    expectFinished("Laser", "Laser - Done", 0.0f, 0.0f);
}

TEST_F(PresetTutorials, PacmanWorldDrawsWallsAPathAGapAndShowsTheMaze)
{
    create("Pacman", 192.0f, 96.0f);
    EXPECT_EQ(scriptPath(), "GeneralScripts/FTUE_PacMan.script");
    readDialogue();
    frames(1.0f);
    pickInToolMenu("ButtonTool1");
    stroke(Vec2(5, 10), Vec2(25, 10));
    EXPECT_GT(count("PacmanGrid"), 0);
    frames(0.5f);
    stroke(Vec2(5, 14), Vec2(25, 14));
    EXPECT_GT(count("PacmanPath"), 0);
    frames(0.5f);
    clickBar("Eraser");
    stroke(Vec2(10, 10), Vec2(12, 10));
    pressNotice();
    for (int i = 0; i < 8 && tutorialRunning() && top() == nullptr; ++i) wheel(-2);
    pressNotice();
    expectFinished("Pacman", "Pacman - Done", 192.0f, 96.0f);
}

TEST_F(PresetTutorials, RunnerWorldDrawsATrackPlacesTheRunnerAndLooksAhead)
{
    create("Runner", 800.0f, 50.0f);
    EXPECT_EQ(scriptPath(), "GeneralScripts/FTUE_Runner.script");
    EXPECT_FALSE(mode->isUnlocked("Bucket")) << "the recipe leaves the tools to the tutorial";
    readDialogue();
    frames(1.0f);
    stroke(Vec2(10, 10), Vec2(60, 10));
    EXPECT_GT(count("Stone"), 0);
    frames(0.5f);
    EXPECT_EQ(top(), nullptr) << top()->layoutName() << " stands between the player and the track";
    tapBoard(25, 12);
    EXPECT_EQ(entities("Hero"), 1u);
    frames(0.5f);
    tapBoard(70, 12);
    EXPECT_EQ(entities("Springboard"), 1u);
    // Down the track with the pointer at the right edge of the view, until the closing words
    // come up.
    const float startX = mode->getCamera()->getPosition().x;
    const Size screen = director->getWinSize();
    view->injectCursorMove(screen.width - 2.0f, screen.height / 2.0f);
    EXPECT_TRUE(waitUntil([&] { return top() != nullptr; }, 20.0f));
    view->injectCursorMove(screen.width / 2.0f, screen.height / 2.0f);
    EXPECT_GT(mode->getCamera()->getPosition().x - startX, 60.0f);
    readDialogue();
    expectFinished("Runner", "Runner - Done", 800.0f, 50.0f);
}

} // namespace

// The scripts the game starts over a world the player goes on editing: when the first-run
// lesson's win is left, and when a maze-chase world is opened from the gallery. The script
// campaign locks everything as it loads; each script opens the world again, and is shipped.
TEST_F(PresetTutorials, TheScriptsStartedOverAnEditedWorldLeaveItsElementsAndToolsOpen)
{
    for (const char* script : {"GeneralScripts/FTUE_AfterOnCreate.script", "GeneralScripts/PacManLoadHelper.script"}) {
        SCOPED_TRACE(script);
        create("Free", 120.0f, 80.0f);
        StoryManager::getInstance().startScript(script);
        frames(1.0f);
        EXPECT_EQ(scriptPath(), script);
        EXPECT_FALSE(log->contains("File not found")) << "the script is shipped";
        for (const char* name : {"Brush", "Line", "Bucket", "Eraser", "Zoom", "Water", "Sand"})
            EXPECT_TRUE(mode->isUnlocked(name)) << name;
    }
}
