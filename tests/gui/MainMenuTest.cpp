// The main menu headless with a scripted clock: the intro and the music, the first-run
// tutorial and its flags, the buttons and the screens they open.
#include <chrono>
#include <cmath>
#include <thread>

#include "MainMenuFixture.h"
#include "gui/Audio.h"
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/Localization.h"
#include "foundation/audio/StreamedSound.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/ScreenFactory.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/dialogs/GenericDialogs.h"
#include "gui/menu/MainMenu.h"
#include "gui/menu/MainMenuServices.h"
#include "gui/widgets/VideoNode.h"
#include "modes/PlayFlow.h"
#include "world/WorldModel.h"
#include "online/ConfigVariables.h"
#include "platform/os/OsSystem.h"
#include "progress/Profile.h"
#include "store/CurrencyEffects.h"
#include "support/HostScope.h"
#include "support/LogCapture.h"
#include "support/LoopbackAudio.h"

using cocos2d::Vec2;
using menutest::FakeScreen;

namespace {

const char* const kTutorialFlags[] = {
    "FTUE_MAIN_MENU_CREATE_DONE", "FTUE_MAIN_MENU_PLAY_DONE", "FLAG_FTUE_MAIN_MENU_WORLD_DONE",
    "FLAG_FTUE_FINISHED",         "FTUE_PRESET_TRELLOW_DONE", "FTUE_PRESET_MUSIC_DONE",
    "FTUE_PRESET_PIXEL_ART_DONE", "FTUE_PRESET_AVATAR_DONE",  "FTUE_PRESET_CAVEMAN_DONE",
    "FTUE_PRESET_LASER_DONE",     "FTUE_PRESET_PACMAN_DONE",  "FTUE_PRESET_RUNNER_DONE"};

class MainMenuTest : public menutest::MainMenuFixture {};

TEST_F(MainMenuTest, TheFirstVisitPlaysTheIntroASkipStartsTheMusicAndASecondVisitStartsItDirectly)
{
    MainMenu::introPending = true;
    ASSERT_NE(enterMenu(), nullptr);
    EXPECT_FALSE(MainMenu::introPending);
    VideoNode* video = menu->getIntroVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->isSkippable());
    tick();
    EXPECT_EQ(menuMusic(), nullptr) << "no menu music under the intro";

    tapAt(Vec2(576, 324));
    EXPECT_EQ(menu->getIntroVideo(), nullptr);
    tick();
    qz::tools::StreamedSound* music = menuMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getFile(), MainMenu::MENU_MUSIC);
    EXPECT_EQ(music->getCategory(), "music");
    EXPECT_TRUE(music->isPlaying());
    loopback.step(4);
    const float early = music->getVolume();
    loopback.step(20);
    EXPECT_LT(early, 0.4f) << "a two-second fade-in";
    EXPECT_GT(music->getVolume(), 0.95f);
    EXPECT_NE(audio::getButtonSound(), nullptr) << "the interface sounds exist once the menu has loaded";

    // Leaving fades the music out; the next menu of the run starts it without an intro.
    ASSERT_NE(enterMenu(), nullptr);
    EXPECT_EQ(menu->getIntroVideo(), nullptr);
    tick();
    ASSERT_EQ(menuMusic(), music) << "the same music sound, started again";
    loopback.step(30);
    EXPECT_TRUE(music->isPlaying()) << "the old menu's fade-out does not end the new menu's music";
    EXPECT_GT(music->getVolume(), 0.95f);
}

// "None" skips the tutorial of a new profile: done at once, with the starting currencies. Any
// other version leaves the flags to the tutorial, which shows its step; a later visit does not
// mark it done either.
TEST_F(MainMenuTest, FirstRunSkipFollowsFTUEVersionAndOnlyTheSkipMarksTheTutorialDone)
{
    struct Case {
        const char* name;
        qz::tools::Any version;
        bool createDoneBefore;
        bool skipped;
        int64_t mana;
        int64_t karma;
        // The speaker of the step's dialog; null in the normal mode.
        const char* speaker;
    };
    const Case cases[] = {
        {"unset reads None", qz::tools::Any(), false, true, 0, 0, nullptr},
        {"None", qz::tools::Any(std::string("None")), false, true, 0, 0, nullptr},
        {"a tutorial version", qz::tools::Any(std::string("2")), false, false, 0, 0, "GodPeaceful"},
        {"a value of another type reads None", qz::tools::Any(true), false, true, 0, 0, nullptr},
        {"None, Create step already done", qz::tools::Any(std::string("None")), true, false, 0, 0, "GaiaExplaining"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile = std::make_shared<Profile>();
        ProfileManager::getInstance().setCurrentProfile(profile);
        if (c.createDoneBefore) profile->getFlags().setBool("FTUE_MAIN_MENU_CREATE_DONE", true);
        // The starting grant was given already: the skip claims the same one grant, so it adds
        // nothing (a profile is never granted twice).
        profile->getFlags().setBool("FLAG_NO_FTUE_WIN32_REWARD", true);
        profile->getFlags().setBool("FLAG_UPDATE_INITIAL_MANA", true);
        ConfigVariables::clear();
        if (!c.version.empty()) ConfigVariables::set("FTUEVersion", c.version);
        ASSERT_NE(enterMenu(), nullptr);
        step(2);
        if (c.skipped) {
            for (const char* flag : kTutorialFlags) EXPECT_TRUE(profile->getFlags().getBool(flag, false)) << flag;
        } else {
            EXPECT_FALSE(profile->getFlags().getBool("FLAG_FTUE_FINISHED", false));
            EXPECT_FALSE(profile->getFlags().getBool("FTUE_MAIN_MENU_PLAY_DONE", false));
        }
        EXPECT_EQ(profile->getMana(), c.mana);
        EXPECT_EQ(profile->getKarma(), c.karma);
        EXPECT_TRUE(menu->isEntered());
        auto* dialog = dynamic_cast<DialogScreen*>(menu->getPopupStack().getTop());
        if (c.speaker == nullptr) {
            EXPECT_EQ(dialog, nullptr);
            EXPECT_TRUE(touchable("center/ButtonPlay")) << "normal mode";
            EXPECT_FALSE(menu->getControl("top_left/Feature")->isVisible());
        } else {
            ASSERT_NE(dialog, nullptr) << "the step's dialog";
            EXPECT_EQ(dialog->getCharacterName(), c.speaker);
            EXPECT_FALSE(touchable("center/ButtonPlay")) << "tutorial mode";
            menu->getPopupStack().closeAll();
            step(30);
        }
    }
}

// A new profile whose game has no quests screen yet: the Play step is passed once Create is
// done, and the tutorial ends on the next visit instead of waiting for that screen.
TEST_F(MainMenuTest, ThePlayStepIsPassedWhileTheGameHasNoQuestsScreen)
{
    screens::clearRegistry();
    ConfigVariables::set("FTUEVersion", qz::tools::Any(std::string("1")));
    profile->getFlags().setBool("FLAG_NO_FTUE_WIN32_REWARD", true);
    profile->getFlags().setBool("FLAG_UPDATE_INITIAL_MANA", true);
    ASSERT_NE(enterMenu(), nullptr);
    step(2);
    ASSERT_NE(dynamic_cast<DialogScreen*>(menu->getPopupStack().getTop()), nullptr) << "the Create step's dialog";
    menu->getPopupStack().closeAll();
    step(30);
    EXPECT_FALSE(profile->getFlags().getBool("FLAG_FTUE_FINISHED", false)) << "a visit marks nothing done";

    // The tutorial's world ends its Create step.
    profile->getFlags().setInteger("FTUE_MAIN_MENU_CREATE_DONE", 1);
    ASSERT_NE(enterMenu(), nullptr);
    step(2);
    EXPECT_EQ(menu->getPopupStack().getTop(), nullptr) << "no dialog for a step the game cannot show";
    EXPECT_TRUE(profile->getFlags().getBool("FTUE_MAIN_MENU_PLAY_DONE", false));
    EXPECT_TRUE(profile->getFlags().getBool("FLAG_FTUE_FINISHED", false));
    EXPECT_TRUE(touchable("center/ButtonPlay")) << "normal mode";
    EXPECT_TRUE(touchable("center/ButtonWorlds"));
}

TEST_F(MainMenuTest, TheTutorialDialogWaitsForAnOpenPopupThenEndsInAHighlight)
{
    ASSERT_NE(enterMenu(), nullptr);
    reopenTutorial(false, false);
    GenericPopup2* popup = GenericPopup2::create();
    menu->getPopupStack().push(popup);
    step(30);
    EXPECT_FALSE(menu->runTutorialStep());
    EXPECT_EQ(menu->getPopupStack().size(), 1u) << "no dialog over an open popup";
    EXPECT_FALSE(touchable("center/ButtonPlay")) << "only the step's button works";
    EXPECT_TRUE(touchable("center/ButtonCreate"));

    popup->close();
    step(90);
    auto* dialog = dynamic_cast<DialogScreen*>(menu->getPopupStack().getTop());
    ASSERT_NE(dialog, nullptr) << "the last popup closed: the step's dialog opens";
    EXPECT_EQ(dialog->getCharacterName(), "GodPeaceful");
    EXPECT_EQ(dialog->getText(), Localization::getInstance().get("FTUE/Menu_Welcome"));
    EXPECT_FLOAT_EQ(dialog->getDimOpacity(), 0.8f);
    EXPECT_EQ(menu->getPostSprite(), nullptr) << "no highlight while the dialog speaks";

    dialog->onTap();
    step(30);
    EXPECT_TRUE(menu->getPopupStack().empty());
    EXPECT_TRUE(profile->getFlags().getBool("FLAG_FTUE_DIALOG_CREATE", false));
    ASSERT_NE(menu->getPostSprite(), nullptr) << "the Create button is highlighted";
    const cocos2d::Rect create = cocos2d::utils::getCascadeBoundingBox(menu->getControl("center/ButtonCreate"));
    EXPECT_NEAR(menu->getEllipse().x, create.getMidX(), 1.0f);
    EXPECT_NEAR(menu->getEllipse().y, create.getMidY(), 1.0f);
    EXPECT_NEAR(menu->getEllipse().z, create.size.width * 0.6f, 1.0f);

    // Later calls only highlight.
    menu->clearHighlight();
    EXPECT_TRUE(menu->runTutorialStep());
    EXPECT_TRUE(menu->getPopupStack().empty());
    EXPECT_NE(menu->getPostSprite(), nullptr);

    // Closing every popup at once opens no dialog (one would be closed again at once, for ever).
    reopenTutorial(true, false);
    menu->getPopupStack().push(GenericPopup2::create());
    step(30);
    menu->getPopupStack().closeAll();
    EXPECT_TRUE(menu->getPopupStack().empty());
}

// The window closed while the tutorial's dialog speaks: the dialog closes, and says so to the
// menu, while the menu is still whole. The sanitized run (tools/run-asan-tests.sh) holds this
// case: a call into a menu half torn down is found there.
TEST_F(MainMenuTest, ClosingTheGameWithTheTutorialDialogUpClosesItWhileTheMenuIsWhole)
{
    ASSERT_NE(enterMenu(), nullptr);
    reopenTutorial(false, false);
    EXPECT_FALSE(menu->runTutorialStep());
    step(30);
    auto* dialog = dynamic_cast<DialogScreen*>(menu->getPopupStack().getTop());
    ASSERT_NE(dialog, nullptr) << "the step's dialog speaks";
    EXPECT_EQ(menu->getPostSprite(), nullptr);

    director->end();
    tick();
    EXPECT_EQ(director->getRunningScene(), nullptr) << "the game has closed";
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    menu = nullptr;
}

// The Play step's line names the button it then lights, in the words on that button, and does
// not send the player to the missions, which live behind the level button. A line speaking of
// missions over the Quests button would send a new player looking in the wrong place.
TEST_F(MainMenuTest, ThePlayStepsLineNamesTheButtonItLightsInEveryLanguage)
{
    // Only ASCII letters change case: the other scripts' words are compared as written.
    const auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return text;
    };
    Localization& texts = Localization::getInstance();
    struct English {
        ~English() { Localization::getInstance().setLanguage("en"); }
    } backToEnglish;
    for (const char* language : {"en", "fr", "it", "de", "es", "pt", "zh_HANS", "ja"}) {
        SCOPED_TRACE(language);
        // An earlier test of the same program may have chosen the language already.
        texts.setLanguage(language);
        ASSERT_EQ(texts.getCurrentLanguage(), language);
        ASSERT_NE(enterMenu(), nullptr);
        reopenTutorial(true, false);
        profile->getFlags().setBool("FLAG_FTUE_DIALOG_PLAY", false);
        EXPECT_FALSE(menu->runTutorialStep());
        step(90);
        auto* dialog = dynamic_cast<DialogScreen*>(menu->getPopupStack().getTop());
        ASSERT_NE(dialog, nullptr) << "the Play step's dialog";
        ASSERT_EQ(dialog->getCharacterName(), "GaiaExplaining");
        const std::string line = lower(dialog->getText());
        dialog->onTap();
        step(30);

        ASSERT_NE(menu->getPostSprite(), nullptr) << "a button is lit after the line";
        cocos2d::Node* lit = nullptr;
        for (const char* path :
             {"bottom/ButtonQuests", "top_right/Level", "center/ButtonPlay", "center/ButtonCreate"}) {
            cocos2d::Node* node = menu->getControl(path);
            ASSERT_NE(node, nullptr) << path;
            const cocos2d::Rect box = cocos2d::utils::getCascadeBoundingBox(node);
            if (std::abs(menu->getEllipse().x - box.getMidX()) < 1.0f &&
                std::abs(menu->getEllipse().y - box.getMidY()) < 1.0f)
                lit = node;
        }
        ASSERT_NE(lit, nullptr) << "the light is on none of the menu's buttons";
        EXPECT_EQ(lit, menu->getControl("bottom/ButtonQuests")) << "the daily quests are where the step leads";
        auto* caption = dynamic_cast<cocos2d::ui::Text*>(lit->getChildByName("Text"));
        ASSERT_NE(caption, nullptr);
        const std::string word = lower(caption->getString());
        ASSERT_FALSE(word.empty());
        EXPECT_NE(line.find(word), std::string::npos)
            << "\"" << line << "\" does not name the lit button \"" << word << "\"";
        const std::string missions = lower(texts.get("LevelLockScreen/center.MainPanel.ButtonMissions.Text"));
        EXPECT_EQ(line.find(missions), std::string::npos) << "\"" << line << "\" speaks of " << missions;
        menu->clearHighlight();
    }
}

TEST_F(MainMenuTest, FinishingTheTutorialDropsTheDialogFlagsAndReturnsToNormalMode)
{
    ASSERT_NE(enterMenu(), nullptr);
    reopenTutorial(true, true);
    ProfileFlags& flags = profile->getFlags();
    for (const char* flag : {"FLAG_FTUE_DIALOG_CREATE", "FLAG_FTUE_DIALOG_PLAY", "FLAG_FTUE_DIALOG_WORLDS"})
        flags.setBool(flag, true);
    menu->setupButtons();
    EXPECT_TRUE(touchable("center/ButtonWorlds")) << "the Worlds step";
    EXPECT_FALSE(touchable("center/ButtonPlay"));

    EXPECT_TRUE(menu->runTutorialStep());
    for (const char* flag : {"FLAG_FTUE_DIALOG_CREATE", "FLAG_FTUE_DIALOG_PLAY", "FLAG_FTUE_DIALOG_WORLDS"})
        EXPECT_FALSE(flags.has(flag)) << flag;
    for (const char* flag : {"FLAG_FTUE_MAIN_MENU_SHOW_FINISH", "FLAG_FTUE_MAIN_MENU_WORLD_DONE", "FLAG_FTUE_FINISHED"})
        EXPECT_TRUE(flags.getBool(flag, false)) << flag;
    EXPECT_TRUE(touchable("center/ButtonPlay"));
    EXPECT_TRUE(touchable("center/ButtonCreate"));
}

TEST_F(MainMenuTest, BackDuringThePlayStepOpensOneExitConfirmationWithItsPanelHighlighted)
{
    ASSERT_NE(enterMenu(), nullptr);
    reopenTutorial(true, false);
    profile->getFlags().setBool("FLAG_FTUE_DIALOG_PLAY", true); // the dialog was read already
    menu->onBackWithoutPopup();
    menu->onBackWithoutPopup();
    step(30);
    ASSERT_EQ(menu->getPopupStack().size(), 1u);
    EXPECT_NE(dynamic_cast<ExitScreen*>(menu->getPopupStack().getTop()), nullptr);
    EXPECT_EQ(ExitScreen::openCount, 1);
    EXPECT_NE(menu->getPostSprite(), nullptr) << "the exit panel is highlighted";
    menu->getPopupStack().getTop()->close();
    step(30);

    // With the Play step done, back opens the confirmation without a highlight.
    profile->getFlags().setBool("FTUE_MAIN_MENU_PLAY_DONE", true);
    menu->clearHighlight();
    menu->onBackWithoutPopup();
    step(30);
    EXPECT_EQ(menu->getPopupStack().size(), 1u);
    EXPECT_EQ(menu->getPostSprite(), nullptr);
}

// The world saved during the tutorial is the player's: the menu only forgets the note of it.
TEST_F(MainMenuTest, TheWorldSavedDuringTheTutorialStaysAndOnlyItsNoteIsDropped)
{
    const std::string record = R"({"version": "1.0.0", "title": "My first world", "blob": "My first world.map",
                                   "image": "My first world.png", "folder": "Worlds"})";
    for (const char* file : {"Worlds/My first world.meta", "Worlds/My first world.map", "Worlds/My first world.png"})
        storage->writeStorageFile(file, "kept");
    // The note as the save wrote it, and one that cannot be read: both go, and no file with them.
    for (const std::string& note : {record, std::string("{not json")}) {
        SCOPED_TRACE(note);
        profile->getFlags().setBool("FTUE_MAIN_MENU_CREATE_DONE", true);
        profile->getFlags().setText("FTUE_MAIN_SAVED_WORLD", note);
        testsupport::LogCapture log;
        ASSERT_NE(enterMenu(), nullptr);
        step(30);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        EXPECT_FALSE(profile->getFlags().has("FTUE_MAIN_SAVED_WORLD"));
        EXPECT_TRUE(profile->getFlags().isDirty()) << "the dropped note reaches the next save";
        for (const char* file :
             {"Worlds/My first world.meta", "Worlds/My first world.map", "Worlds/My first world.png"})
            EXPECT_TRUE(fs::existsInStorage(file)) << file << " was deleted";
        EXPECT_EQ(log.raw().find("DeleteLocalWorldTask"), std::string::npos) << log.raw();
    }
}

TEST_F(MainMenuTest, ButtonsOpenTheirScreensAndAMissingScreenShowsANotice)
{
    ASSERT_NE(enterMenu(), nullptr);
    struct Case {
        const char* control;
        const char* screen;
    };
    const Case cases[] = {{"center/ButtonPlay", "PlayModeScreen"},        {"center/ButtonCreate", "CreateWorld"},
                          {"center/ButtonWorlds", "WorldsGallery"},       {"bottom/ButtonQuests", "DailyQuestsScreen"},
                          {"bottom/ButtonControls", "ControllersScreen"}, {"top_right/Level", "MissionTrackerPopup"},
                          {"bottom_right/ButtonExit", "SettingsScreen"},  {"top_right/Shop", "ShopScreen"}};
    for (const Case& c : cases) {
        opened.clear();
        click(c.control);
        step(30);
        EXPECT_EQ(opened, std::vector<std::string>{c.screen}) << c.control;
        ASSERT_EQ(menu->getPopupStack().size(), 1u) << c.control;
        EXPECT_EQ(menu->getPopupStack().getTop()->layoutName(), c.screen);
        menu->getPopupStack().getTop()->close();
        step(30);
    }

    // The control named ButtonSettings asks whether to quit.
    click("bottom/ButtonSettings");
    step(30);
    EXPECT_NE(dynamic_cast<ExitScreen*>(menu->getPopupStack().getTop()), nullptr);
    menu->getPopupStack().getTop()->close();
    step(30);

    // Social is not part of the game yet: a notice, and a log line naming it.
    testsupport::LogCapture log;
    int asked = 0;
    mainMenuServices().requestMessages = [&](int, int perPage) { asked = perPage; };
    click("bottom/ButtonSocial");
    step(30);
    EXPECT_EQ(asked, 10);
    EXPECT_NE(dynamic_cast<GenericPopup2*>(menu->getPopupStack().getTop()), nullptr);
    EXPECT_NE(log.raw().find("SocialMainScreen"), std::string::npos);
}

// The help and videos buttons open their pages in the browser; without an address in the
// configuration the game's own help is shown instead (the controls help, which this fixture
// does not register, so its notice stands for it) and the videos button plays the game's own
// clip again; the log says which.
TEST_F(MainMenuTest, HelpAndVideosOpenTheirPagesOrTheGamesOwnHelpAndClip)
{
    std::vector<std::string> launched;
    platform::os::setUrlLauncher([&](const std::string& url) { launched.push_back(url); });
    // The help page's address in the game's configuration ("game/menu/help-url").
    const auto setHelpAddress = [](const char* address) {
        if (ConfigManager::get("game") == nullptr) ConfigManager::LoadConfigManagerFile("{}", "game");
        qz::tools::JSONNode* game = ConfigManager::get("game");
        if (ConfigManager::get("game/menu") == nullptr) game->addNodeToObject("menu", qz::tools::JSONNode::newObject());
        ConfigManager::get("game/menu")->addNodeToObject("help-url", qz::tools::JSONNode::newString(address));
    };
    struct Case {
        const char* control;
        const char* logged;
        bool clip; // the game's own clip plays again
    };
    for (const Case& c : {Case{"bottom_right/ButtonHelp", "help page; the controls help opens", false},
                          Case{"bottom/ButtonVideo", "video page; the intro plays again", true}}) {
        SCOPED_TRACE(c.control);
        setHelpAddress("");
        ConfigVariables::clear();
        platform::os::setInternetConnectedOverride(1);
        ASSERT_NE(enterMenu(), nullptr);
        if (VideoNode* intro = menu->getIntroVideo()) intro->skip();
        step(5);
        ASSERT_EQ(menu->getIntroVideo(), nullptr);
        testsupport::LogCapture log;
        launched.clear();
        click(c.control);
        step(30);
        EXPECT_TRUE(launched.empty());
        EXPECT_TRUE(log.contains(std::string("[MainMenu] no address is configured for the ") + c.logged)) << log.raw();
        EXPECT_FALSE(log.contains("[MainMenu] no address is configured for the video page\n")) << log.raw();
        if (c.clip) {
            ASSERT_NE(menu->getIntroVideo(), nullptr) << "the clip plays";
            EXPECT_TRUE(menu->getPopupStack().empty());
            menu->getIntroVideo()->skip();
            step(5);
            EXPECT_EQ(menu->getIntroVideo(), nullptr) << "a skip ends it";
        } else {
            EXPECT_EQ(menu->getIntroVideo(), nullptr);
            EXPECT_NE(menu->getPopupStack().getTop(), nullptr) << "the help is over the menu";
        }
        menu->getPopupStack().closeAll();
        step(30);

        setHelpAddress("https://example.org/help");
        ConfigVariables::set("KRV2_URL_YOUTUBE", qz::tools::Any(std::string("https://example.org/videos")));
        click(c.control);
        step(30);
        EXPECT_EQ(launched.size(), 1u);
        EXPECT_TRUE(menu->getPopupStack().empty()) << "the page opens in the browser, nothing over the menu";
        EXPECT_EQ(menu->getIntroVideo(), nullptr);
    }
    EXPECT_EQ(launched.back(), "https://example.org/videos");
    platform::os::setUrlLauncher(nullptr);
    setHelpAddress("");
}

TEST_F(MainMenuTest, TheScreenButtonTogglesItsIconAndTheProfileFlagTwiceBackToWindowed)
{
    ASSERT_NE(enterMenu(), nullptr);
    cocos2d::Node* windowed = menu->getControl("bottom_right/ButtonScreen/IconScreen01");
    cocos2d::Node* full = menu->getControl("bottom_right/ButtonScreen/IconScreen02");
    ASSERT_TRUE(windowed && full);
    EXPECT_TRUE(windowed->isVisible());
    EXPECT_FALSE(full->isVisible());
    click("bottom_right/ButtonScreen");
    EXPECT_TRUE(profile->fullScreen);
    EXPECT_FALSE(windowed->isVisible());
    EXPECT_TRUE(full->isVisible());
    click("bottom_right/ButtonScreen");
    EXPECT_FALSE(profile->fullScreen);
    EXPECT_TRUE(windowed->isVisible());
    EXPECT_FALSE(full->isVisible());
}

TEST_F(MainMenuTest, TheVideoButtonFollowsTheNetworkAndCountersDoNotRollUnderTheIntro)
{
    platform::os::setInternetConnectedOverride(0);
    MainMenu::introPending = true;
    int countingActions = 0;
    CurrencyEffects::setCounterAnimation(true, [&](bool) -> cocos2d::Action* {
        ++countingActions;
        return cocos2d::DelayTime::create(1.0f);
    });
    CurrencyEffects::setDisplayed(1234, 56);
    ASSERT_NE(enterMenu(), nullptr);
    auto* videoButton = menu->getControl<cocos2d::ui::Button>("bottom/ButtonVideo");
    ASSERT_NE(videoButton, nullptr);
    EXPECT_FALSE(videoButton->isEnabled());
    platform::os::setInternetConnectedOverride(1);
    qz::tools::GlobalNotifier::getInstance().sendEvent(screen_events::NETWORK_ENABLED);
    EXPECT_TRUE(videoButton->isEnabled());

    ASSERT_NE(menu->getIntroVideo(), nullptr);
    countingActions = 0;
    CurrencyEffects::setDisplayed(2000, 60);
    qz::tools::GlobalNotifier::getInstance().sendEvent(screen_events::CURRENCY_CHANGED);
    auto* mana = menu->getControl<cocos2d::ui::Text>("top_right/Shop/ContainerMana/LabelManaCount");
    auto* karma = menu->getControl<cocos2d::ui::Text>("top_right/Shop/ContainerKarma/LabelKarmaCount");
    ASSERT_TRUE(mana && karma);
    EXPECT_EQ(mana->getString(), "2000");
    EXPECT_EQ(karma->getString(), "60");
    EXPECT_EQ(countingActions, 0) << "no counting under the intro";

    menu->getIntroVideo()->skip();
    step();
    qz::tools::GlobalNotifier::getInstance().sendEvent(screen_events::CURRENCY_CHANGED);
    EXPECT_EQ(countingActions, 2) << "mana and karma count once the intro is gone";
}

TEST_F(MainMenuTest, TheTutorialsCreateTapStartsThePresetWorldOrGivesTheButtonBack)
{
    ASSERT_NE(enterMenu(), nullptr);
    reopenTutorial(false, false);
    profile->getFlags().setBool("FLAG_FTUE_DIALOG_CREATE", true);
    menu->runTutorialStep();

    // Without a gameplay scene the menu stays, with Create usable again.
    click("center/ButtonCreate");
    step(30);
    EXPECT_EQ(director->getRunningScene(), menu);
    EXPECT_TRUE(touchable("center/ButtonCreate"));
    EXPECT_TRUE(touchable("center/ButtonPlay")) << "the other main buttons work again";
    EXPECT_TRUE(menu->getControl("top_left/Feature")->isVisible());
    menu->getPopupStack().closeAll();
    step(30);

    // A flow that starts the preset world under a plain scene.
    struct PresetFlow : PlayFlow {
        std::string title, folder, script;
        cocos2d::Scene* startPresetWorld(const WorldModel& world, const std::string& f, const std::string& s) override
        {
            title = world.getTitle();
            folder = f;
            script = s;
            return cocos2d::Scene::create();
        }
    } flow;
    testsupport::HostScope<PlayFlow> scope(flow);
    testsupport::LogCapture log;
    click("center/ButtonCreate");
    EXPECT_EQ(flow.title, "OnCreate");
    EXPECT_EQ(flow.folder, "GameResources/PresetWorlds");
    EXPECT_EQ(flow.script, "GameResources/PresetWorlds/OnCreate_PC.script");
    const size_t start = log.raw().find("tutorial step \"Part 1 - Start\"");
    ASSERT_NE(start, std::string::npos);
    EXPECT_NE(log.raw().find("tutorial step \"Part 1 - Tap Create\"", start), std::string::npos);
    step(90);
    EXPECT_NE(director->getRunningScene(), menu) << "a tile fade to the gameplay scene";
}

} // namespace
