// The settings popup and its side screens over the main menu: volumes, switches, the user id,
// the language choice and the credits' layout.
#include <filesystem>
#include <fstream>

#include "MainMenuFixture.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/FileSystem.h"
#include "foundation/Localization.h"
#include "foundation/PlayerNotices.h"
#include "gui/AlertOk.h"
#include "gui/ScreenEvents.h"
#include "gui/menu/SettingsCreditsScreen.h"
#include "gui/menu/SettingsLanguageScreen.h"
#include "gui/menu/SettingsScreen.h"
#include "online/OnlineManager.h"
#include "platform/os/OsFiles.h"
#include "progress/ProfileManager.h"
#include "support/LogCapture.h"

namespace {

using cocos2d::Vec2;

// Stands in for the online service, so that a test decides whether an account exists and which id
// it has. The fields are public and read again on every call, so a test can change them while a
// screen is open.
class FakeOnline : public OnlineManager {
public:
    bool isAccountCreated() const override { return account; }
    std::string getUserId() const override { return userId; }
    // Counts the request and answers true only while there is no account. It does not create one:
    // a test that wants the account afterwards sets the field itself and sends the event.
    bool promptAccountCreation() override
    {
        ++prompts;
        return !account;
    }
    bool account = false;
    std::string userId;
    int prompts = 0;
};

// Runs the settings popups over a real main menu. The helpers all work on the fixture's menu
// pointer, so a test that makes the game rebuild the menu has to store the new scene there before
// it calls another helper.
class SettingsScreensTest : public menutest::MainMenuFixture {
protected:
    // The base fixture goes first, because the steps after it replace parts of what it leaves. The
    // registry is emptied before the menu screens are registered; the other way round the buttons
    // would find no screen to open.
    void SetUp() override
    {
        MainMenuFixture::SetUp();
        OnlineManager::setInstance(&online);
        screens::clearRegistry();
        registerMenuScreens();
        // The window itself is left alone: the callback only counts, so a test can tell how often
        // the switch asked for a change.
        mainMenuServices().toggleFullscreen = [this] { ++windowToggles; };
        Localization::getInstance().setLanguage("en");
    }
    void TearDown() override
    {
        MainMenuFixture::TearDown();
        OnlineManager::setInstance(nullptr);
        Localization::getInstance().setLanguage("en");
        platform::os::setWriteLimitForTesting(-1);
    }

    // The fixture's profile as the game's loaded one, so that the screens' saves write it.
    void loadFixtureProfile()
    {
        ProfileManager& manager = ProfileManager::getInstance();
        manager.setCurrentProfile(nullptr);
        manager.setProfile(profile);
    }

    // The text of the alert on top of the menu, "" when the top is no alert.
    std::string alertText()
    {
        auto* alert = dynamic_cast<AlertOk*>(menu->getPopupStack().getTop());
        if (alert == nullptr) return std::string();
        auto* info = alert->getControl<cocos2d::ui::Text>("center/MainPanel/LabelInfo");
        return info != nullptr ? info->getString() : "(no text)";
    }

    // Enters the menu only when the test has not done so, then taps the button that leads to the
    // settings, which is ButtonExit in the layout. The 30 steps let the popup arrive. The result
    // is null when the menu cannot be entered or when another popup, or none, ends up on top.
    SettingsScreen* openSettings()
    {
        if (menu == nullptr && enterMenu() == nullptr) return nullptr;
        click("bottom_right/ButtonExit");
        step(30);
        return dynamic_cast<SettingsScreen*>(menu->getPopupStack().getTop());
    }

    // The settings, then their language screen, opened from the menu.
    SettingsLanguageScreen* openLanguages()
    {
        SettingsScreen* settings = openSettings();
        if (settings == nullptr) return nullptr;
        clickOn(settings, "center/MainPanel/ButtonLanguages");
        step(30);
        return dynamic_cast<SettingsLanguageScreen*>(menu->getPopupStack().getTop());
    }

    // Sends a real tap to the middle of the control instead of calling its handler, so a popup
    // lying over the control gets in the way as it does in the game. The point (width / 2, height
    // / 2) is in the node's own space and has to be converted. A failed assertion leaves only this
    // helper; the calling test goes on.
    void clickOn(BasePopup* popup, const std::string& path)
    {
        cocos2d::Node* node = popup->getControl(path);
        ASSERT_NE(node, nullptr) << path;
        tapAt(node->convertToWorldSpace(Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2)));
    }

    cocos2d::ui::Slider* slider(BasePopup* popup, const char* container)
    {
        return popup->getControl<cocos2d::ui::Slider>(std::string("center/MainPanel/") + container + "/Slider");
    }

    // The percent is set before the event is sent, because the listener has to find the new value
    // when it runs.
    void moveSlider(cocos2d::ui::Slider* bar, int percent)
    {
        bar->setPercent(percent);
        bar->dispatchPercentChanged();
    }

    // A missing node counts as not visible, so a false result also covers a path that does not
    // exist. The answer is the node's own flag; a hidden parent does not change it.
    bool visible(BasePopup* popup, const std::string& path)
    {
        cocos2d::Node* node = popup->getControl(path);
        return node != nullptr && node->isVisible();
    }

    // Installed by address in SetUp, so it has to outlive the menu and its popups.
    FakeOnline online;
    int windowToggles = 0;
};

// Volumes run from 0 to 0.5 while the slider runs from 0 to 100. The two directions are not exact
// inverses: 0.25 shows as 50, but 50 stores about 0.2475. The expected values fit (percent - 1) /
// 99 * 0.5, which gives 0 at 1, 0.5 at 100, and would fall just below zero at 0 without a lower
// limit.
TEST(SettingsVolume, PercentsAndVolumesMapAsTheSlidersShowThem)
{
    EXPECT_EQ(SettingsScreen::percentFromVolume(0.25f), 50);
    EXPECT_EQ(SettingsScreen::percentFromVolume(0.5f), 100);
    EXPECT_EQ(SettingsScreen::percentFromVolume(0.0f), 0);
    EXPECT_FLOAT_EQ(SettingsScreen::volumeFromPercent(100), 0.5f);
    // 49 / 99 * 0.5 is 0.24747, hence the tolerance instead of an exact comparison.
    EXPECT_NEAR(SettingsScreen::volumeFromPercent(50), 0.2475f, 1e-4);
    EXPECT_FLOAT_EQ(SettingsScreen::volumeFromPercent(1), 0.0f);
    EXPECT_FLOAT_EQ(SettingsScreen::volumeFromPercent(0), 0.0f) << "never below zero";
}

TEST_F(SettingsScreensTest, SlidersShowTheStoredVolumesAndStoreWhatTheyAreMovedTo)
{
    // The volumes are set before the popup opens, since the sliders are expected to show them from
    // the start: 0.25 becomes 50 and 0.1 becomes 20.
    profile->setMusicVolume(0.25f);
    profile->setSfxVolume(0.1f);
    SettingsScreen* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    cocos2d::ui::Slider* music = slider(settings, "ContainerMusic");
    cocos2d::ui::Slider* sound = slider(settings, "ContainerSound");
    ASSERT_TRUE(music && sound);
    EXPECT_EQ(music->getPercent(), 50);
    EXPECT_EQ(sound->getPercent(), 20);

    // One move has to reach two places, the profile that is saved and the audio engine that is
    // heard. The engine is asked without an audio step in between, so the change must be
    // immediate.
    moveSlider(music, 100);
    EXPECT_FLOAT_EQ(profile->getMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(loopback.engine.getCategoryVolume("music"), 0.5f);

    moveSlider(music, 0);
    EXPECT_FLOAT_EQ(profile->getMusicVolume(), 0.0f) << "a slider at 0 stores 0";
    EXPECT_FLOAT_EQ(loopback.engine.getCategoryVolume("music"), 0.0f);

    moveSlider(sound, 0);
    EXPECT_FLOAT_EQ(profile->getSfxVolume(), 0.0f);
    moveSlider(sound, 100);
    EXPECT_FLOAT_EQ(profile->getSfxVolume(), 0.5f);
    EXPECT_FLOAT_EQ(loopback.engine.getCategoryVolume("sfx"), 0.5f);
}

// A drag sends many changes in a row. The note has to start with the first one and play on through
// the others, otherwise the player would hear only its beginning again and again.
TEST_F(SettingsScreensTest, MovingTheSoundSliderPlaysTheTestNoteWithoutRestartingIt)
{
    SettingsScreen* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    qz::tools::SimpleSound* note = settings->getTestSound();
    ASSERT_NE(note, nullptr);
    // One audio pass before the checks. The note is known to the popup from the start but must
    // stay silent until the slider moves.
    loopback.step();
    EXPECT_EQ(note->getFile(), SettingsPopup::TEST_SOUND_FILE);
    EXPECT_FALSE(note->isPlaying());

    moveSlider(slider(settings, "ContainerSound"), 60);
    loopback.step(4);
    ASSERT_TRUE(note->isPlaying());
    // The elapsed time is the evidence: after the second move it must be larger than this value,
    // whereas a restart would have put it back near zero.
    const float playedFor = note->getElapsedTime();
    EXPECT_GT(playedFor, 0.2f);
    moveSlider(slider(settings, "ContainerSound"), 70);
    loopback.step();
    EXPECT_GT(note->getElapsedTime(), playedFor) << "still the first start, not a restart";
}

TEST_F(SettingsScreensTest, TheFullScreenSwitchTwiceComesBackAndTheWheelSwitchWritesItsFlag)
{
    // A profile saved before the wheel switch existed has no flag for it.
    profile->getFlags().remove("USER_MOUSE_SCROLL");
    // Opened only after the flag is gone, because the state of the switch is checked as the popup
    // first shows it.
    SettingsScreen* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    const std::string full = "center/MainPanel/ButtonFullscreen";
    // The switch is drawn by separate child nodes for off, on and disabled, so each state is
    // checked by which child shows and which does not.
    EXPECT_TRUE(visible(settings, full + "/SwitchOFF"));
    EXPECT_FALSE(visible(settings, full + "/SwitchON"));
    EXPECT_FALSE(visible(settings, full + "/SwitchDisabled"));
    clickOn(settings, full);
    EXPECT_TRUE(profile->fullScreen);
    EXPECT_TRUE(visible(settings, full + "/SwitchON"));
    EXPECT_FALSE(visible(settings, full + "/SwitchOFF"));
    clickOn(settings, full);
    EXPECT_FALSE(profile->fullScreen);
    EXPECT_TRUE(visible(settings, full + "/SwitchOFF"));
    EXPECT_EQ(windowToggles, 2) << "the window went full screen and back";

    // A profile without the wheel flag scrolls: the switch shows ON; one toggle writes 0.
    const std::string wheel = "center/MainPanel/ButtonReplays";
    // Opening the screen must not write the flag by itself; only a click may add it.
    EXPECT_FALSE(profile->getFlags().has("USER_MOUSE_SCROLL"));
    EXPECT_TRUE(visible(settings, wheel + "/SwitchON"));
    clickOn(settings, wheel);
    EXPECT_TRUE(profile->getFlags().has("USER_MOUSE_SCROLL"));
    // The default passed here is true, so a missing flag would read as true and fail. False
    // therefore proves that a stored value turned the wheel off.
    EXPECT_FALSE(profile->getFlags().getBool("USER_MOUSE_SCROLL", true));
    EXPECT_FALSE(profile->isMouseScrollEnabled());
    EXPECT_TRUE(visible(settings, wheel + "/SwitchOFF"));
    EXPECT_FALSE(visible(settings, wheel + "/SwitchON"));
}

TEST_F(SettingsScreensTest, TheUserIdIsCopiedWithOneConfirmationPerClick)
{
    // The account has to exist before the settings open, because the id label and the login button
    // are checked in the state they open with.
    online.account = true;
    online.userId = "pw-4711";
    SettingsScreen* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(visible(settings, "center/MainPanel/ButtonLogin")) << "an account exists";
    auto* id = settings->getControl<cocos2d::ui::Text>("center/MainPanel/LabelID");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->getString(), "ID: pw-4711");
    const std::string version = settings->getControl<cocos2d::ui::Text>("center/MainPanel/LabelVersion")->getString();
    // Searching backwards from position 0 can match only at the start, so this tests a prefix;
    // what follows the bracket is left open.
    EXPECT_EQ(version.rfind("V1.0.0 (", 0), 0u) << version;

    // The second round shows that a click adds one alert and not one more than the click before.
    // The clipboard is emptied each time, so an id left from the first round cannot pass for a
    // fresh copy.
    for (int click = 0; click < 2; ++click) {
        platform::os::setClipboardText("");
        clickOn(settings, "center/MainPanel/LabelID");
        step(30);
        EXPECT_EQ(platform::os::clipboardText(), "pw-4711");
        // Two entries are the settings and a single alert above them.
        ASSERT_EQ(menu->getPopupStack().size(), 2u) << "one confirmation, click " << click;
        auto* alert = dynamic_cast<AlertOk*>(menu->getPopupStack().getTop());
        ASSERT_NE(alert, nullptr);
        auto* info = alert->getControl<cocos2d::ui::Text>("center/MainPanel/LabelInfo");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->getString(), Localization::getInstance().get("SettingScreen/userIdCopiedToClipboard"));
        EXPECT_EQ(alert->getControl("center/MainPanel/IconPopup")->getChildrenCount(), 1) << "the pencil";
        // The alert has to be gone before the next round, or it would lie over the label that is
        // tapped.
        alert->onOk();
        step(30);
    }
}

TEST_F(SettingsScreensTest, WithoutAnAccountTheIdIsHiddenAndTheAccountButtonAsks)
{
    SettingsScreen* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(visible(settings, "center/MainPanel/LabelID"));
    ASSERT_TRUE(visible(settings, "center/MainPanel/ButtonLogin"));
    clickOn(settings, "center/MainPanel/ButtonLogin");
    EXPECT_EQ(online.prompts, 1);
    // The account is set before the event goes out, because the open popup reacts to the event and
    // must find the new state then. Nothing is stepped or reopened in between, so the button has
    // to disappear at once.
    online.account = true;
    qz::tools::GlobalNotifier::getInstance().sendEvent(screen_events::ACCOUNT_CREATED_OR_LOGGED);
    EXPECT_FALSE(visible(settings, "center/MainPanel/ButtonLogin"));
}

TEST_F(SettingsScreensTest, WebLinksOpenOnlyTheirConfiguredHttpAddresses)
{
    std::vector<std::string> launched;
    // The launcher keeps a reference to a local vector, so it has to be removed before the test
    // ends.
    platform::os::setUrlLauncher([&](const std::string& url) { launched.push_back(url); });
    SettingsScreen* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    clickOn(settings, "center/MainPanel/ButtonHelp");
    EXPECT_TRUE(launched.empty()) << "no address by default";
    // The player is told that there is no such page; the alert is closed.
    step(2);
    ASSERT_NE(dynamic_cast<AlertOk*>(menu->getPopupStack().getTop()), nullptr);
    clickOn(menu->getPopupStack().getTop(), "center/MainPanel/ButtonOK");
    step(30);
    ConfigManager::clearForTesting();
    // The configuration is replaced while the settings are already open, so the links must look up
    // their address at the click and not when the popup is built.
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(
        R"({"settings": {"privacy-url": "https://example.org/privacy", "website-url": "file:///etc/passwd"}})",
        "game"));
    clickOn(settings, "center/MainPanel/ButtonPrivacy");
    // The refused address comes last, since its alert covers the settings and would catch a
    // further tap.
    clickOn(settings, "center/MainPanel/ButtonWebsite");
    EXPECT_EQ(launched, std::vector<std::string>{"https://example.org/privacy"});
    platform::os::setUrlLauncher(nullptr);
    ConfigManager::clearForTesting();
}

// A link button that cannot open its page says so: the game has no address for the page (the
// shipped configuration has none), the address is refused, or no browser could be started.
TEST_F(SettingsScreensTest, ALinkThatCannotOpenItsPageTellsThePlayerWhy)
{
    const std::string noPage = Localization::getInstance().get("WebPage/NotAvailable");
    const std::string noBrowser = Localization::getInstance().get("WebPage/NoBrowser");
    bool browser = true;
    std::vector<std::string> asked;
    // This launcher also answers whether a browser started. It reads the flag by reference, so
    // each case below sets the answer for its own click, and it records the address even when the
    // answer is no.
    platform::os::setAnsweringUrlLauncher([&](const std::string& url) {
        asked.push_back(url);
        return browser;
    });
    ConfigManager::clearForTesting();
    ASSERT_TRUE(ConfigManager::LoadConfigManagerFile(
        R"({"settings": {"help-url": "", "privacy-url": "https://example.org/privacy",
            "website-url": "file:///etc/passwd"}})",
        "game"));
    struct Case {
        const char* button;
        bool browser;
        std::string told; // "" when nothing is told
    };
    // The first two cases differ in the reason, an empty address and one that is not a web
    // address, but the player reads the same text. The same privacy link then runs without and
    // with a browser, so only the launcher's answer makes the difference.
    const Case cases[] = {
        {"ButtonHelp", true, noPage},
        {"ButtonWebsite", true, noPage},
        {"ButtonPrivacy", false, noBrowser},
        {"ButtonPrivacy", true, ""},
    };
    SettingsScreen* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.browser ? "" : " without a browser"));
        browser = c.browser;
        clickOn(settings, std::string("center/MainPanel/") + c.button);
        step(2);
        EXPECT_EQ(alertText(), c.told);
        // An alert is closed before the next case, as it would take the next tap. After that the
        // settings must be on top again, whether something was told or not.
        if (!c.told.empty()) {
            clickOn(menu->getPopupStack().getTop(), "center/MainPanel/ButtonOK");
            step(30);
        }
        EXPECT_EQ(menu->getPopupStack().getTop(), settings);
    }
    // Two entries for four clicks: the empty and the refused address never reach the launcher,
    // while the privacy address reaches it both times, even when no browser starts.
    EXPECT_EQ(asked, (std::vector<std::string>{"https://example.org/privacy", "https://example.org/privacy"}));
    platform::os::setAnsweringUrlLauncher(nullptr);
    ConfigManager::clearForTesting();
}

// Two popups hold a test note at the same time. Closing the upper one may release only its own,
// which is checked by object and not by name.
TEST_F(SettingsScreensTest, EachScreenGivesBackItsOwnTestNote)
{
    SettingsScreen* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    // Kept for comparison, to recognise the same object after the credits have come and gone.
    qz::tools::SimpleSound* settingsNote = settings->getTestSound();
    // The credits open over the settings and close again within one audio pass.
    clickOn(settings, "center/MainPanel/ButtonCredits");
    step(30);
    auto* credits = dynamic_cast<SettingsCreditsScreen*>(menu->getPopupStack().getTop());
    ASSERT_NE(credits, nullptr);
    EXPECT_NE(credits->getTestSound(), settingsNote);
    clickOn(credits, "bottom_right/ButtonSkip");
    // Checked right after the click, before any step, so the popup must let go of its note as soon
    // as it starts to close.
    EXPECT_EQ(credits->getTestSound(), nullptr);
    // The audio pass comes only now, after the credits' note was both made and given back, so the
    // engine deals with both changes together. The settings' note has to survive that.
    loopback.step(2);
    step(30);
    ASSERT_EQ(menu->getPopupStack().getTop(), settings);
    ASSERT_EQ(settings->getTestSound(), settingsNote) << "the settings' note lives on";
    EXPECT_TRUE(settingsNote->isLoaded());
    moveSlider(slider(settings, "ContainerSound"), 40);
    loopback.step(2);
    EXPECT_TRUE(settingsNote->isPlaying());

    clickOn(settings, "center/MainPanel/ButtonClose");
    EXPECT_EQ(settings->getTestSound(), nullptr);
    loopback.step(2);
    // With the last popup closed the engine must no longer know a sound of this name, once its
    // passes have run.
    EXPECT_EQ(loopback.engine.getSound(SettingsPopup::TEST_SOUND), nullptr);
}

// The popup stack has to be empty as well: the intro plays on the menu itself and not beneath a
// settings popup.
TEST_F(SettingsScreensTest, TheIntroButtonClosesTheSettingsAndReplaysTheIntro)
{
    SettingsScreen* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    clickOn(settings, "center/MainPanel/ButtonIntro");
    step(30);
    EXPECT_TRUE(menu->getPopupStack().empty());
    EXPECT_NE(menu->getIntroVideo(), nullptr);
}

TEST_F(SettingsScreensTest, ChoosingTheLanguageInUseKeepsThePopupsAndChoosingFrenchOrJapaneseRebuildsTheMenu)
{
    // The table columns become paths: the row's first two fields, a screen and a dotted name,
    // stand for the control center/ButtonPlay/Text of the menu. The rebuilt menu can then be
    // recognised by its button text, Jouer or あそぶ.
    Localization::getInstance().addStringsFromText("key,name,en,fr,ja\n"
                                                   "MainMenuPC,center.ButtonPlay.Text,Play,Jouer,あそぶ\n");
    SettingsLanguageScreen* languages = openLanguages();
    ASSERT_NE(languages, nullptr);
    // Runs over the screen's own list of buttons, so a language added there is checked here
    // without a change to the test.
    for (const auto& [path, code] : SettingsLanguageScreen::languageButtons())
        EXPECT_TRUE(visible(languages, path)) << "every language can be picked: " << code;

    // English is already in use, so the same scene must go on running with both popups open.
    clickOn(languages, "center/MainPanel/Marco/BtnLngEng");
    step(30);
    EXPECT_EQ(director->getRunningScene(), menu);
    EXPECT_EQ(menu->getPopupStack().size(), 2u) << "settings and languages stay open";
    EXPECT_EQ(profile->getLanguage(), "en");

    clickOn(languages, "center/MainPanel/Marco/BtnLngFr");
    step(30);
    auto* rebuilt = dynamic_cast<MainMenu*>(director->getRunningScene());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, menu);
    // The helpers click and look through this pointer, so it has to follow the running scene. The
    // popups went with the old menu, which is why the language screen is opened anew further down.
    menu = rebuilt;
    EXPECT_TRUE(menu->getPopupStack().empty());
    EXPECT_EQ(Localization::getInstance().getCurrentLanguage(), "fr");
    EXPECT_EQ(profile->getLanguage(), "fr");
    auto* play = menu->getControl<cocos2d::ui::Text>("center/ButtonPlay/Text");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getString(), "Jouer");

    // From the French menu to the Japanese one through the same screens.
    languages = openLanguages();
    ASSERT_NE(languages, nullptr);
    clickOn(languages, "center/MainPanel/Marco/BtnLngJp");
    step(30);
    rebuilt = dynamic_cast<MainMenu*>(director->getRunningScene());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, menu);
    menu = rebuilt;
    EXPECT_EQ(Localization::getInstance().getCurrentLanguage(), "ja");
    EXPECT_EQ(profile->getLanguage(), "ja");
    play = menu->getControl<cocos2d::ui::Text>("center/ButtonPlay/Text");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getString(), "あそぶ");
}

// A full disk when the settings close: the player is told at once, the choice stays for the
// run and is written by the next save that works; told once a run, and not at all after the
// start said that nothing can be saved.
TEST_F(SettingsScreensTest, ASettingThatCannotBeSavedIsToldOnceAndWrittenWhenTheDiskHasRoom)
{
    loadFixtureProfile();
    const std::string notSaved = Localization::getInstance().get(PlayerNotices::CHOICE_NOT_SAVED_TEXT);
    // Makes sure that the real text was found. Otherwise the later comparison could match two
    // failed lookups with each other.
    ASSERT_NE(notSaved.find("could not be saved"), std::string::npos);
    // One complete visit to the settings. The long step at the end lets the popup close and an
    // alert, if there is one, appear on the menu.
    auto toggleAndClose = [this] {
        SettingsScreen* settings = openSettings();
        ASSERT_NE(settings, nullptr);
        clickOn(settings, "center/MainPanel/ButtonFullscreen");
        clickOn(settings, "center/MainPanel/ButtonClose");
        step(60);
    };

    // Told at start that nothing will be saved: nothing more now.
    PlayerNotices::post(PlayerNotices::STORAGE_NOT_WRITABLE_TITLE, PlayerNotices::STORAGE_NOT_WRITABLE_TEXT);
    // Takes the posted notice away so that the menu does not show it, while the fact that it was
    // posted still counts.
    PlayerNotices::take();
    // A limit of 0 makes the writes fail; -1 further down lifts the limit again.
    platform::os::setWriteLimitForTesting(0);
    toggleAndClose();
    EXPECT_EQ(alertText(), "");
    EXPECT_TRUE(profile->isDirty());

    PlayerNotices::resetForTesting(); // a run whose start wrote well
    toggleAndClose();
    EXPECT_EQ(alertText(), notSaved);
    EXPECT_EQ(menu->getPopupStack().size(), 1u) << "on the menu, the settings closed";
    EXPECT_TRUE(profile->isDirty()) << "the timer writes it later";
    EXPECT_FALSE(profile->fullScreen) << "two toggles: the choice holds for the run";
    auto* alert = dynamic_cast<AlertOk*>(menu->getPopupStack().getTop());
    ASSERT_NE(alert, nullptr);
    clickOn(alert, "center/MainPanel/ButtonOK");
    step(60);
    ASSERT_TRUE(menu->getPopupStack().empty());

    toggleAndClose();
    EXPECT_EQ(alertText(), "") << "told once a run";

    platform::os::setWriteLimitForTesting(-1);
    toggleAndClose();
    EXPECT_EQ(alertText(), "");
    EXPECT_FALSE(profile->isDirty());
    // Starts as true, so the read itself has to report success. The path is built from the
    // profile's revision after the save, so it names the file that was just written.
    bool failed = true;
    const std::string saved = fs::readFileFromStorage(ProfileManager::savePath(profile->getRevision()), failed);
    EXPECT_FALSE(failed) << "the choice is on disk";
}

// The language that cannot be saved: the menu rebuilt in the new language tells it.
TEST_F(SettingsScreensTest, ALanguageThatCannotBeSavedIsToldByTheMenuInThatLanguage)
{
    loadFixtureProfile();
    SettingsLanguageScreen* languages = openLanguages();
    ASSERT_NE(languages, nullptr);
    // The limit is set only once the language screen is open, so the save that fails is the one
    // for the new language.
    platform::os::setWriteLimitForTesting(0);
    clickOn(languages, "center/MainPanel/Marco/BtnLngFr");
    step(60);
    auto* rebuilt = dynamic_cast<MainMenu*>(director->getRunningScene());
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_NE(rebuilt, menu);
    menu = rebuilt;
    EXPECT_EQ(profile->getLanguage(), "fr");
    EXPECT_TRUE(profile->isDirty());
    const std::string told = alertText();
    // The lookup already runs in French, since the language changed although saving failed. The
    // check of the first words then rules out that both sides are English.
    EXPECT_EQ(told, Localization::getInstance().get(PlayerNotices::CHOICE_NOT_SAVED_TEXT));
    EXPECT_EQ(told.rfind("Tes paramètres", 0), 0u) << told;
}

// The credits read from a document the test writes into its own resource tree.
class CreditsTest : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        // An output stream creates a file but no directories, so the folder has to exist before a
        // document is written.
        std::filesystem::create_directories(storage->bundle() + "/GameResources/Config");
        openScene();
    }

    void writeCredits(const std::string& text)
    {
        // The stream is a temporary that is closed at the end of the statement, so the whole text
        // is on disk when the popup reads it. A second call replaces the earlier document.
        std::ofstream(storage->bundle() + "/GameResources/Config/credits.json") << text;
    }

    SettingsCreditsScreen* openCredits()
    {
        SettingsCreditsScreen* credits = SettingsCreditsScreen::create();
        if (credits != nullptr) BaseScene::getCurrent()->getPopupStack().push(credits);
        return credits;
    }

    // Collects the text labels of the list and skips its other children. The tests index the
    // result by the order of the entries in the document.
    std::vector<cocos2d::Label*> labels(SettingsCreditsScreen* credits)
    {
        std::vector<cocos2d::Label*> found;
        auto* scroll = credits->getControl<cocos2d::ui::ScrollView>("center/Scroll");
        for (cocos2d::Node* child : scroll->getChildren())
            if (auto* label = dynamic_cast<cocos2d::Label*>(child)) found.push_back(label);
        return found;
    }
};

// The positions do not depend on the height of the list. With a height of 500 the inner area is
// 1094 high and the first label sits at 1094 - 36 - 500 = 558, the next two at 516 and 492. The
// first entry thus starts just below the visible part and scrolls in.
TEST_F(CreditsTest, ATitleAndTwoLinesAreSpacedByTheirLineHeights)
{
    writeCredits(R"({"credits": [{"text": "Pixel World", "style": "title"},
                                 {"text": "First line", "style": "line"},
                                 {"text": "Second line"}]})");
    SettingsCreditsScreen* credits = openCredits();
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->getTitleCount(), 1);
    EXPECT_EQ(credits->getLineCount(), 2) << "an entry without style is a line";
    auto* scroll = credits->getControl<cocos2d::ui::ScrollView>("center/Scroll");
    ASSERT_NE(scroll, nullptr);
    const float layoutHeight = scroll->getContentSize().height;
    // An empty document gives 456 above the list's height, as the test of broken documents shows,
    // so these three entries add 138.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, layoutHeight + 594.0f);
    EXPECT_FLOAT_EQ(credits->getDimOpacity(), 1.0f);

    const std::vector<cocos2d::Label*> shown = labels(credits);
    ASSERT_EQ(shown.size(), 3u);
    const float y0 = layoutHeight + 594.0f - 36.0f - layoutHeight;
    EXPECT_FLOAT_EQ(shown[0]->getPositionY(), y0);
    EXPECT_FLOAT_EQ(shown[1]->getPositionY(), y0 - 42.0f);
    EXPECT_FLOAT_EQ(shown[2]->getPositionY(), y0 - 66.0f);
    EXPECT_FLOAT_EQ(shown[0]->getPositionX(), scroll->getInnerContainerSize().width / 2);
    EXPECT_EQ(shown[0]->getString(), "Pixel World");
    EXPECT_FLOAT_EQ(shown[0]->getTTFConfig().fontSize, 30.0f);
    EXPECT_FLOAT_EQ(shown[1]->getTTFConfig().fontSize, 20.0f);
    EXPECT_TRUE(scroll->isAutoScrolling()) << "scrolling slowly to the end";
}

TEST_F(CreditsTest, AnEntryWiderThanTheListWrapsWithinItAndTheNextKeepsClearOfIt)
{
    std::string words;
    // Fourteen times 19 characters make 266, far more than one row of the list holds.
    for (int i = 0; i < 14; ++i) words += "licence and notice ";
    writeCredits(R"({"credits": [{"text": "Libraries", "style": "title"}, {"text": ")" + words +
                 R"("}, {"text": "After"}]})");
    SettingsCreditsScreen* credits = openCredits();
    ASSERT_NE(credits, nullptr);
    auto* scroll = credits->getControl<cocos2d::ui::ScrollView>("center/Scroll");
    ASSERT_NE(scroll, nullptr);
    const std::vector<cocos2d::Label*> shown = labels(credits);
    ASSERT_EQ(shown.size(), 3u);
    const float width = scroll->getInnerContainerSize().width;
    // The boxes are used instead of the positions, because a label may be centred correctly and
    // still reach past both edges.
    for (cocos2d::Label* label : shown) {
        const cocos2d::Rect box = label->getBoundingBox();
        EXPECT_GE(box.getMinX(), 0.0f) << label->getString();
        EXPECT_LE(box.getMaxX(), width) << label->getString();
    }
    EXPECT_GT(shown[1]->getStringNumLines(), 1);
    // Y grows upwards, so the top edge of the lower entry must not lie above the bottom edge of
    // the one before it. One unit of overlap is allowed.
    EXPECT_LE(shown[1]->getBoundingBox().getMaxY(), shown[0]->getBoundingBox().getMinY() + 1.0f)
        << "the wrapped entry runs into the title above";
    EXPECT_LE(shown[2]->getBoundingBox().getMaxY(), shown[1]->getBoundingBox().getMinY() + 1.0f)
        << "the entry after a wrapped one is drawn over its last rows";
    EXPECT_GE(shown[2]->getPositionY(), 0.0f) << "the list is tall enough for the wrapped rows";
}

// An entry naming a text of the table reads in the player's language; one without, or with a
// name the table lacks (a delivered document newer than the table), shows its text as written.
TEST_F(CreditsTest, EntriesNamingATextReadInThePlayersLanguage)
{
    Localization& texts = Localization::getInstance();
    // The first two columns form the name that an entry uses: Credits and Tools become
    // Credits/Tools.
    texts.addStringsFromText("key,name,en,fr\nCredits,Tools,Tools,Outils\n");
    texts.setLanguage("fr");
    writeCredits(R"({"credits": [{"text": "Pixel World", "style": "title"},
                                 {"text": "Tools", "key": "Credits/Tools", "style": "title"},
                                 {"text": "Written as is", "key": "Credits/NoSuchText"}]})");
    SettingsCreditsScreen* credits = openCredits();
    ASSERT_NE(credits, nullptr);
    const std::vector<cocos2d::Label*> shown = labels(credits);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->getString(), "Pixel World");
    EXPECT_EQ(shown[1]->getString(), "Outils");
    EXPECT_EQ(shown[2]->getString(), "Written as is");
    // The language belongs to the whole process and this fixture does not put it back itself.
    texts.setLanguage("en");
}

// The credits the game ships read in every language: each entry but a name names a text, and
// the table has it in each language, where it differs from English.
TEST_F(CreditsTest, TheShippedCreditsAreInEveryLanguage)
{
    Localization& texts = Localization::getInstance();
    texts.addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
    std::filesystem::copy_file(repository + "/GameResources/Config/credits.json",
                               storage->bundle() + "/GameResources/Config/credits.json",
                               std::filesystem::copy_options::overwrite_existing);
    texts.setLanguage("en");
    std::vector<std::string> englishTexts;
    {
        SettingsCreditsScreen* credits = openCredits();
        ASSERT_NE(credits, nullptr);
        // Guards the loops below, which would pass without checking anything if the document came
        // out empty.
        ASSERT_GT(credits->getEntries().size(), 20u);
        for (const auto& entry : credits->getEntries()) {
            // Gathered by position, entries without a key included, so that index i means the same
            // entry when the document is opened again in another language.
            englishTexts.push_back(SettingsCreditsScreen::shownText(entry));
            if (entry.text != "Pixel World")
                EXPECT_FALSE(entry.key.empty()) << "\"" << entry.text << "\" names no text";
            // The document's own text is what shows when the table lacks the key, so the two have
            // to agree in English.
            if (!entry.key.empty()) EXPECT_EQ(texts.get(entry.key), entry.text) << "the English text is the document's";
        }
    }
    for (const char* language : {"fr", "it", "de", "es", "pt", "zh_HANS", "ja"}) {
        texts.setLanguage(language);
        SettingsCreditsScreen* credits = openCredits();
        ASSERT_NE(credits, nullptr);
        const auto& entries = credits->getEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].key.empty()) continue;
            // An entry without a translation would show its English text, and so would one whose
            // translation was merely copied. Both fail here.
            EXPECT_NE(SettingsCreditsScreen::shownText(entries[i]), englishTexts[i])
                << language << " " << entries[i].key;
        }
    }
    texts.setLanguage("en");
}

// Three ways to get no entries: text that ends too early, no file at all, and valid JSON of the
// wrong shape. The popup has to open each time and simply show nothing.
TEST_F(CreditsTest, ABrokenOrMissingDocumentLeavesTheListEmpty)
{
    struct Case {
        const char* name;
        const char* text; // null: no file
        const char* logged;
    };
    const Case cases[] = {
        {"broken", "{\"credits\": [", "[SettingsCreditsScreen::parseCreditsFromJson] error node from"},
        {"missing", nullptr, "[SettingsCreditsScreen::parseCreditsFromJson] error"},
        {"not an object", "[1, 2]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a file that is not there is no error, so the first round needs no special case.
        std::filesystem::remove(storage->bundle() + "/GameResources/Config/credits.json");
        if (c.text != nullptr) writeCredits(c.text);
        // Created anew in each round and before the popup opens, so it holds the messages of this
        // document alone.
        testsupport::LogCapture log;
        SettingsCreditsScreen* credits = openCredits();
        ASSERT_NE(credits, nullptr);
        EXPECT_TRUE(credits->getEntries().empty());
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.contains(c.logged));
        }
        auto* scroll = credits->getControl<cocos2d::ui::ScrollView>("center/Scroll");
        // 456 is the part of the inner height that does not come from entries.
        EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, scroll->getContentSize().height + 456.0f);
        EXPECT_TRUE(labels(credits).empty());
        // Each round starts with an empty popup stack, after the steps have let the old popup go.
        BaseScene::getCurrent()->getPopupStack().closeAll();
        step(30);
    }
}

// Gives the document straight to the reader, without a scene or a popup. The path is relative, so
// the test has to run from the directory that contains GameResources.
TEST(CreditsDocument, TheGamesCreditsParseThroughTheCreditsReader)
{
    std::ifstream file("GameResources/Config/credits.json");
    ASSERT_TRUE(file.good());
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    SettingsCreditsScreen::Credits credits;
    testsupport::LogCapture log;
    ASSERT_TRUE(SettingsCreditsScreen::readCredits(text, credits));
    EXPECT_TRUE(log.lines().empty());
    // Lower bounds instead of exact counts, so that the credits can grow without a change here.
    EXPECT_GE(credits.titleCount, 3);
    EXPECT_GE(credits.lineCount, 10);
    for (const SettingsCreditsScreen::Entry& entry : credits.entries) EXPECT_FALSE(entry.text.empty());
    ASSERT_FALSE(credits.entries.empty());
    EXPECT_EQ(credits.entries.front().kind, SettingsCreditsScreen::Entry::TITLE);
}

} // namespace
