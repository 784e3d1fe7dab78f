// The whole game from its first start, with the local online service running: the intro, the
// first-run tutorial played as a new player plays it (the welcome, the tutorial's world painted
// with the brush it hands over, the rewards step and its quest walked to the flower), every
// entry of the main menu opened and closed (none says "Coming soon"), German chosen in the
// settings, Quit; then a second start on the same storage that finds the language, the
// currencies and the finished tutorial kept. Pictures go to
// build/screenshots/whole-game/01-first-start/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "WholeGame.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/Localization.h"
#include "gui/AlertOk.h"
#include "gui/BasePopup.h"
#include "gui/LayoutTree.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/campaign/NewVictoryScreen.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/dialogs/GenericPopup4.h"
#include "gui/editor/SaveDialogs.h"
#include "gui/gameplay/popups/SkinScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/menu/SettingsLanguageScreen.h"
#include "gui/menu/SettingsScreen.h"
#include "gui/quests/DailyQuestsScreen.h"
#include "gui/quests/MissionTrackerPopup.h"
#include "gui/editor/ElementScreen.h"
#include "gui/store/ElementOfferScreens.h"
#include "gui/store/PackScreens.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Mission.h"
#include "PlayerPace.h"
#include "gui/widgets/VideoNode.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "online/api/Api.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "store/Store.h"
#include "store/StoreItem.h"
#include "progress/RewardsSettings.h"
#include "server/ServiceOptions.h"
#include "support/ServiceProcess.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::EventKeyboard;
using cocos2d::Vec2;
using namespace playtest;

const Vec2 kMiddle(576.0f, 324.0f);

template <class T>
T* onTop()
{
    return dynamic_cast<T*>(topPopup());
}

std::string topName()
{
    return topPopup() != nullptr ? topPopup()->getLoadedLayout() : std::string("(none)");
}

std::string text(const char* key)
{
    return Localization::getInstance().get(key);
}

std::shared_ptr<Profile> player()
{
    return ProfileManager::getInstance().getCurrentProfile();
}

// The player's configuration names the test's service.
void nameTheService(const testsupport::TempStorage& storage, const testsupport::ServiceProcess& service)
{
    storage.writeStorageFile(qz::api::CONFIG_FILE, "{\"base-url\": \"" + service.baseUrl() +
                                                       "\", \"handshake-salt\": \"" + service::defaultHandshakeSalt() +
                                                       "\"}");
}

// ---------------------------------------------------------------- the start

// From the program's start: the intro's clip shown, then skipped with a click; the menu.
void introThenMenu(PlaySession& session)
{
    ASSERT_TRUE(waitForFirstMenu(session)) << "the main menu never came";
    VideoNode* intro = runningMenu()->getIntroVideo();
    ASSERT_NE(intro, nullptr) << "each start plays the intro";
    waitForTheClipPicture(session, *intro);
    session.frames(1);
    screenStep(session, "intro");
    session.click(kMiddle);
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() && !runningMenu()->getIntroVideo(); }, 60))
        << "a click did not skip the intro";
}

// The tutorial's speaker over the menu: its text shown whole, pictured, then read (a click).
void readTheTutorialDialog(PlaySession& session, const char* key, const char* step)
{
    ASSERT_TRUE(session.waitUntil([] { return onTop<DialogScreen>() != nullptr; }, 180))
        << "no tutorial dialog for " << key << "; on top: " << topName();
    const std::string said = text(key);
    session.waitUntil([&said] { return labelShowing(topPopup(), said) != nullptr; }, 240);
    session.frames(60); // the dim fades in
    ASSERT_NE(onTop<DialogScreen>(), nullptr);
    EXPECT_EQ(onTop<DialogScreen>()->getText(), said);
    screenStep(session, step, labelShowing(topPopup(), said));
    for (int i = 0; i < 6 && onTop<DialogScreen>() != nullptr; ++i) {
        session.click(kMiddle);
        session.frames(40);
    }
    ASSERT_EQ(onTop<DialogScreen>(), nullptr) << "the dialog stayed";
}

// ---------------------------------------------------------------- the tutorial

// The mean of r + g + b over the middle half of a node's window box in the picture.
int brightnessOf(PlaySession& session, const Picture& picture, const cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    const cocos2d::Vec2 a = session.windowPointOf(node, cocos2d::Vec2(size.width * 0.25f, size.height * 0.25f));
    const cocos2d::Vec2 b = session.windowPointOf(node, cocos2d::Vec2(size.width * 0.75f, size.height * 0.75f));
    const int left = int(std::min(a.x, b.x));
    const int top = int(std::min(a.y, b.y));
    const int width = std::max(1, int(std::abs(b.x - a.x)));
    const int height = std::max(1, int(std::abs(b.y - a.y)));
    long sum = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const Pixel p = picture.at(x, y);
            sum += p.r + p.g + p.b;
        }
    return int(sum / (long(width) * long(height)));
}

// The tutorial points at a button: in the picture the button shows in full light while a button
// beside it stays under the tutorial's dim.
void expectPointedAt(PlaySession& session, const Picture& picture, const cocos2d::Node* target,
                     const cocos2d::Node* beside, const char* step)
{
    ASSERT_NE(target, nullptr) << step;
    ASSERT_NE(beside, nullptr) << step;
    const int lit = brightnessOf(session, picture, target);
    const int dimmed = brightnessOf(session, picture, beside);
    EXPECT_GT(lit, dimmed * 3 / 2) << step << ": nothing points at " << target->getName() << " (" << lit << " against "
                                   << dimmed << " beside it)";
}

// Create step: the tutorial's world opens in the editor with the brush on sand; the player
// paints until the tutorial hands over every tool, then goes back to the menu.
void paintTheTutorialWorld(PlaySession& session)
{
    readTheTutorialDialog(session, "FTUE/Menu_Welcome", "tutorial-welcome");
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    cocos2d::Node* create = menu->getControl("center/ButtonCreate");
    ASSERT_NE(create, nullptr);
    const Picture pointing = screenStep(session, "tutorial-points-at-create", create->getChildByName("Text"));
    expectPointedAt(session, pointing, create, menu->getControl("center/ButtonWorlds"), "tutorial-points-at-create");
    ASSERT_TRUE(session.clickNode(create));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 300))
        << "Create did not open the tutorial's world";
    session.frames(30);
    closePopups(session);
    ASSERT_EQ(currentMode()->getModeId(), GameMode::CREATE);
    EXPECT_EQ(currentMode()->getBoard()->getWorldModel().getPreset(), "OnCreate") << "the tutorial's own world";

    // The brush it hands over paints sand: strokes across the sky while the tutorial waits.
    Player painter(session);
    const float width = float(grid()->getWidth());
    const float top = painter.visibleTopRow();
    std::shared_ptr<Profile> profile = player();
    for (int stroke = 0; stroke < 5 && !profile->getFlags().getBool("FTUE_MAIN_MENU_CREATE_DONE", false); ++stroke) {
        const float left = width * (0.2f + 0.12f * float(stroke));
        painter.strokeAlongRow(left, left + width * 0.08f, top - 4.0f, 4);
        session.seconds(1.0f);
    }
    EXPECT_GT(cellsOf("Sand").size(), 20u) << "the brush painted sand";
    ASSERT_TRUE(session.waitUntil(
        [profile] { return profile->getFlags().getBool("FTUE_MAIN_MENU_CREATE_DONE", false); }, 60 * 25))
        << "the tutorial's world never handed over every tool";
    session.frames(30);
    closePopups(session);
    screenStep(session, "tutorial-world-painted");

    // Back to the menu: the world is not kept.
    leaveDiscardingAnyChanges(session);
}

// Rewards step: the menu points at the quests, whose first slot holds the tutorial quest; its
// hero is walked to the flower and the win pays the tutorial's reward.
void winTheTutorialQuest(PlaySession& session)
{
    // The line about the quests, then, the line read, the light on the Quests button.
    readTheTutorialDialog(session, "FTUE/Menu_Rewards", "tutorial-speaks-of-quests");
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    cocos2d::Node* questsButton = menu->getControl("bottom/ButtonQuests");
    ASSERT_NE(questsButton, nullptr);
    const Picture pointing = screenStep(session, "tutorial-points-at-quests", questsButton->getChildByName("Text"));
    expectPointedAt(session, pointing, questsButton, menu->getControl("bottom/ButtonControls"),
                    "tutorial-points-at-quests");
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("bottom/ButtonQuests"))) << "no quests button";
    ASSERT_TRUE(session.waitUntil([] { return onTop<DailyQuestsScreen>() != nullptr; }, 120))
        << "the quests did not open; on top: " << topName();
    session.frames(90);
    for (int i = 0; i < 6 && onTop<DialogScreen>() != nullptr; ++i) {
        session.click(kMiddle);
        session.frames(40);
    }
    DailyQuestsScreen* quests = onTop<DailyQuestsScreen>();
    ASSERT_NE(quests, nullptr) << topName();
    ASSERT_NE(quests->getQuestWorld(0), nullptr) << "the tutorial quest in the first slot";
    screenStep(session, "tutorial-quest-offered", titleLabel(quests));
    ASSERT_TRUE(session.clickNode(quests->getControl(DailyQuestsScreen::slotPath(0, "ButtonCampaign"))));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 300))
        << "the tutorial quest did not start";
    session.frames(90);
    closeTheHelp(session);
    EntityManager* entities = currentMode()->getBoard()->getEntityManager();
    Entity* hero = entities->getControlledEntity();
    ASSERT_NE(hero, nullptr) << "the quest gives the player a hero";
    if (!controlling(hero)) takeOverByLongTouch(session, hero);
    if (::testing::Test::HasFatalFailure()) return;
    screenStep(session, "tutorial-quest-playing");
    std::shared_ptr<Profile> profile = player();
    const uint32_t mana = profile->getMana();
    for (int i = 0; i < 40 && onTop<NewVictoryScreen>() == nullptr; ++i)
        session.holdKey(EventKeyboard::KeyCode::KEY_D, 20);
    ASSERT_TRUE(session.waitUntil([] { return onTop<NewVictoryScreen>() != nullptr; }, 600))
        << "walking right did not reach the flower";
    session.frames(150); // the rewards count up and fly to the counter
    screenStep(session, "tutorial-quest-won", titleLabel(topPopup()));
    // The quest's slot offered the tutorial stage "stage 2": its mana, and its karma paid as mana.
    const TutorialRewards::Stage offered = OnlineManager::getInstance()->getFtueRewards()->get("stage 2");
    const uint32_t paid = uint32_t(offered.mana) +
                          uint32_t(std::floor(float(Store::getInstance()->getManaPerKarma()) * float(offered.karma)));
    EXPECT_GT(paid, 0u);
    EXPECT_EQ(profile->getMana(), mana + paid) << "the tutorial quest's win pays what its slot offered";
    std::printf("[WholeGame] the tutorial quest's win paid %u mana\n", profile->getMana() - mana);
    EXPECT_TRUE(profile->getFlags().getBool("FTUE_MAIN_MENU_PLAY_DONE", false));

    // The win's way on: its Worlds button opens the gallery of worlds, whose Back (here the Back
    // key) leads to the menu. The win has its own way back too: its close button (as Back).
    BasePopup* won = topPopup();
    cocos2d::Node* close = won->getControl("center/MainPanel/ButtonClose");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible()) << "the win has no close button";
    ASSERT_TRUE(session.clickNode(won->getControl("center/MainPanel/NewVictory/ButtonsPlayOnly/ButtonWorlds")))
        << "no button to go on from the win";
    ASSERT_TRUE(session.waitUntil([won] { return topPopup() != nullptr && topPopup() != won; }, 120))
        << "the win's button led nowhere; on top: " << topName();
    session.frames(90);
    screenStep(session, "worlds-after-the-win", titleLabel(topPopup()));
    expectNoComingSoon("worlds-after-the-win");
    session.key(EventKeyboard::KeyCode::KEY_ESCAPE);
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr; }, 300))
        << "the gallery's Back key did not lead to the menu; on top: " << topName();
    session.frames(60);
    for (int i = 0; i < 6 && onTop<DialogScreen>() != nullptr; ++i) {
        session.click(kMiddle);
        session.frames(40);
    }
    closePopups(session);
    screenStep(session, "menu-after-the-tutorial-quest", runningMenu()->getControl("center/ButtonPlay/Text"));
}

// ---------------------------------------------------------------- the menu's entries

struct Entry {
    const char* control;
    const char* step;
};

// Closes what an entry opened: the exit question answers No, the others close by their own
// buttons or Back.
void closeTheEntry(PlaySession& session)
{
    if (BasePopup* popup = topPopup(); dynamic_cast<ExitScreen*>(popup) != nullptr) {
        session.clickNode(popup->getControl("center/MainPanel/ButtonNo"));
        session.frames(40);
    }
    closePopups(session);
    for (int i = 0; i < 3 && topPopup() != nullptr; ++i) {
        session.key(EventKeyboard::KeyCode::KEY_ESCAPE);
        session.frames(40);
    }
}

void openEveryMenuEntry(PlaySession& session)
{
    const Entry entries[] = {
        {"center/ButtonPlay", "menu-play"},
        {"center/ButtonWorlds", "menu-worlds"},
        {"center/ButtonCreate", "menu-create"},
        {"bottom/ButtonSocial", "menu-social"},
        {"bottom/ButtonQuests", "menu-quests"},
        {"bottom/ButtonControls", "menu-controls"},
        {"bottom_right/ButtonHelp", "menu-help"},
        {"bottom_right/ButtonExit", "menu-settings"},
        {"top_right/Shop", "menu-shop"},
        {"top_right/Level", "menu-missions"},
        {"bottom/ButtonSettings", "menu-quit-question"},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.control);
        ASSERT_NE(runningMenu(), nullptr);
        ASSERT_EQ(topPopup(), nullptr) << topName();
        cocos2d::Node* button = runningMenu()->getControl(entry.control);
        ASSERT_NE(button, nullptr) << "no " << entry.control << " on the menu";
        ASSERT_TRUE(session.clickNode(button)) << entry.control << " is hidden";
        ASSERT_TRUE(session.waitUntil([] { return topPopup() != nullptr; }, 60)) << "nothing opened";
        session.frames(90); // the dim fades in, the screen's content arrives
        BasePopup* shown = topPopup();
        cocos2d::Node* title = titleLabel(shown);
        if (title == nullptr) {
            // No heading of its own (the gallery, the new-world dialog): its tabs' captions.
            const std::vector<std::string> texts = shownTexts(shown);
            if (!texts.empty()) title = labelShowing(shown, texts.front());
            std::printf("[WholeGame] %s shows these texts:", entry.control);
            for (const std::string& each : texts) std::printf(" '%s'", each.c_str());
            std::printf("\n");
        }
        std::printf("[WholeGame] %s opens %s, titled '%s'\n", entry.control, shown->getLoadedLayout().c_str(),
                    title != nullptr ? shownTexts(title).front().c_str() : "(none)");
        EXPECT_NE(title, nullptr) << shown->getLoadedLayout() << " shows no title";
        screenStep(session, entry.step, title);
        expectNoComingSoon(entry.step);
        closeTheEntry(session);
        ASSERT_TRUE(session.waitUntil([] { return runningMenu() != nullptr && topPopup() == nullptr; }, 120))
            << "the menu did not come back; on top: " << topName();
    }

    // Videos: the game's own clip plays over the menu, and a click ends it.
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("bottom/ButtonVideo"))) << "no videos button";
    ASSERT_TRUE(session.waitUntil([] { return runningMenu()->getIntroVideo() != nullptr; }, 60))
        << "Videos played nothing; on top: " << topName();
    waitForTheClipPicture(session, *runningMenu()->getIntroVideo());
    session.seconds(1.5f);
    screenStep(session, "menu-videos");
    expectNoComingSoon("menu-videos");
    session.click(kMiddle);
    ASSERT_TRUE(session.waitUntil([] { return runningMenu()->getIntroVideo() == nullptr; }, 60));

    // The screen button switches to full screen and back.
    std::shared_ptr<Profile> profile = player();
    const bool full = profile->fullScreen;
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("bottom_right/ButtonScreen")));
    session.frames(10);
    EXPECT_NE(profile->fullScreen, full);
    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("bottom_right/ButtonScreen")));
    session.frames(10);
    EXPECT_EQ(profile->fullScreen, full);
}

// ---------------------------------------------------------------- the settings

void chooseGerman(PlaySession& session)
{
    MainMenu* english = runningMenu();
    ASSERT_TRUE(session.clickNode(english->getControl("bottom_right/ButtonExit"))) << "no settings button";
    ASSERT_TRUE(session.waitUntil([] { return onTop<SettingsScreen>() != nullptr; }, 60));
    session.frames(60);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonLanguages")));
    ASSERT_TRUE(session.waitUntil([] { return onTop<SettingsLanguageScreen>() != nullptr; }, 60));
    session.frames(60);
    cocos2d::Node* german = topPopup()->getControl("center/MainPanel/Marco/BtnLngGer");
    ASSERT_NE(german, nullptr);
    screenStep(session, "settings-languages", german->getChildByName("Text"));
    ASSERT_TRUE(session.clickNode(german));
    ASSERT_TRUE(session.waitUntil([english] { return runningMenu() != nullptr && runningMenu() != english; }, 120))
        << "choosing German did not build the menu again";
    session.frames(60);
    EXPECT_EQ(Localization::getInstance().getCurrentLanguage(), "de");
    closePopups(session);
    cocos2d::Node* play = runningMenu()->getControl("center/ButtonPlay/Text");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(shownTexts(play), std::vector<std::string>{"Spielen"});
    screenStep(session, "menu-in-german", play);
    expectNoComingSoon("menu-in-german");

    ASSERT_TRUE(session.clickNode(runningMenu()->getControl("bottom_right/ButtonExit")));
    ASSERT_TRUE(session.waitUntil([] { return onTop<SettingsScreen>() != nullptr; }, 60));
    session.frames(90);
    cocos2d::Node* title = topPopup()->getControl("center/MainPanel/LabelTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(shownTexts(title), std::vector<std::string>{text("SettingScreen/center.MainPanel.LabelTitle")});
    screenStep(session, "settings-in-german", title);
    closePopups(session);
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 60)) << topName();
}

// ---------------------------------------------------------------- what the next start finds

struct Kept {
    std::string language;
    uint32_t mana = 0;
    uint32_t karma = 0;
};

void writeKept(const std::string& path)
{
    std::shared_ptr<Profile> profile = player();
    std::ofstream out(path);
    out << Localization::getInstance().getCurrentLanguage() << ' ' << profile->getMana() << ' ' << profile->getKarma()
        << '\n';
}

Kept readKept(const std::string& path)
{
    Kept kept;
    std::ifstream in(path);
    in >> kept.language >> kept.mana >> kept.karma;
    return kept;
}

// The first start: the intro and the tutorial, to the tutorial quest's win and back to the
// menu; then the window is closed, as a player ends a session.
void tutorialStart(PlaySession& session)
{
    introThenMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    paintTheTutorialWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    winTheTutorialQuest(session);
}

// The next start: the menu after the tutorial, each of its entries, German in the settings,
// Quit.
void menuStart(PlaySession& session, const std::string& keptFile)
{
    introThenMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(60);
    for (int i = 0; i < 6 && onTop<DialogScreen>() != nullptr; ++i) {
        session.click(kMiddle);
        session.frames(40);
    }
    closePopups(session);
    std::shared_ptr<Profile> profile = player();
    EXPECT_TRUE(profile->getFlags().getBool("FLAG_FTUE_FINISHED", false)) << "the tutorial is over";
    screenStep(session, "menu-after-the-tutorial", runningMenu()->getControl("center/ButtonPlay/Text"));
    expectNoComingSoon("menu-after-the-tutorial");

    openEveryMenuEntry(session);
    if (::testing::Test::HasFatalFailure()) return;
    chooseGerman(session);
    if (::testing::Test::HasFatalFailure()) return;
    writeKept(keptFile);
    quitFromTheMenu(session);
}

void secondStart(PlaySession& session, const Kept& kept)
{
    introThenMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(120);
    EXPECT_EQ(onTop<DialogScreen>(), nullptr) << "the finished tutorial does not start again";
    EXPECT_EQ(Localization::getInstance().getCurrentLanguage(), kept.language) << "the language is kept";
    std::shared_ptr<Profile> profile = player();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->getMana(), kept.mana) << "the mana is kept";
    EXPECT_EQ(profile->getKarma(), kept.karma) << "the karma is kept";
    EXPECT_TRUE(profile->getFlags().getBool("FLAG_FTUE_FINISHED", false)) << "the tutorial stays finished";
    closePopups(session);
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    cocos2d::Node* mana = menu->getControl("top_right/Shop/ContainerMana/LabelManaCount");
    cocos2d::Node* karma = menu->getControl("top_right/Shop/ContainerKarma/LabelKarmaCount");
    ASSERT_TRUE(mana != nullptr && karma != nullptr);
    EXPECT_TRUE(session.waitUntil(
        [&] {
            return shownTexts(mana) == std::vector<std::string>{std::to_string(kept.mana)} &&
                   shownTexts(karma) == std::vector<std::string>{std::to_string(kept.karma)};
        },
        240))
        << "the counters show the kept amounts";
    const Picture shown = screenStep(session, "second-start-menu", menu->getControl("center/ButtonPlay/Text"));
    EXPECT_TRUE(glyphsShown(session, shown, mana)) << "the mana counter is drawn";
    EXPECT_EQ(shownTexts(menu->getControl("center/ButtonPlay/Text")), std::vector<std::string>{"Spielen"});
    quitFromTheMenu(session);
}

constexpr int kTutorialPictures = 11;
constexpr int kMenuPictures = 17;

TEST(WholeGame, 01_FirstStartPlaysTheTutorialOpensEveryMenuEntryAndTheNextStartKeepsIt)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::ServiceProcess service;
    ASSERT_TRUE(service.start()) << service.getError();
    testsupport::TempStorage storage("42");
    nameTheService(storage, service);
    const std::string pictures = wholeGameChapter(repository, 1, "first-start");
    const std::string keptFile = storage.storageBase() + "/kept-by-the-first-start.txt";

    const RunResult first = runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(storage.storageBase(), pictures);
        session.firstRunTutorial = true;
        if (!startGame(session)) return kCannotDraw;
        tutorialStart(session);
        return session.closeWindow();
    });
    if (cannotDraw(first)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(first, "the tutorial's start");
    expectStepPictures(pictures, kTutorialPictures);
    if (HasFailure()) {
        writeWholeGameIndex(repository);
        return;
    }

    const RunResult menu = runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(storage.storageBase(), pictures, kTutorialPictures + 1);
        session.firstRunTutorial = true;
        if (!startGame(session)) return kCannotDraw;
        menuStart(session, keptFile);
        return session.finish();
    });
    expectCleanEnd(menu, "the start through the menu (Quit)");
    writeWholeGameIndex(repository);
    expectStepPictures(pictures, kTutorialPictures + kMenuPictures);
    if (HasFailure()) return;

    const Kept kept = readKept(keptFile);
    ASSERT_EQ(kept.language, "de");
    const RunResult again = runInOwnProcess([&]() -> int {
        stdfs::current_path(repository);
        PlaySession session(storage.storageBase(), pictures, kTutorialPictures + kMenuPictures + 1);
        session.firstRunTutorial = true;
        if (!startGame(session)) return kCannotDraw;
        secondStart(session, kept);
        return session.finish();
    });
    expectCleanEnd(again, "the next start");
    writeWholeGameIndex(repository);
    expectStepPictures(pictures, kTutorialPictures + kMenuPictures + 2);
}

// ---------------------------------------------------------------- the store

// The collect button of the first completed mission the missions popup lists, or null.
cocos2d::Node* firstCollectButton(MissionTrackerPopup* tracker, std::string& mission)
{
    const std::vector<Mission*>& listed = tracker->getListedMissions();
    const std::vector<cocos2d::Node*>& items = tracker->getItems();
    for (size_t i = 0; i < items.size() && i < listed.size(); ++i) {
        cocos2d::Node* box = items[i]->getChildByName("ContainerMission");
        cocos2d::Node* button = box != nullptr ? box->getChildByName("ButtonCollect") : nullptr;
        if (button == nullptr || !button->isVisible()) continue;
        mission = listed[i]->getId();
        return button;
    }
    return nullptr;
}

// The missions from the menu's level button: every completed one collected, each through its
// reward popup and that popup's button; the mana they paid.
uint32_t collectTheMissions(PlaySession& session)
{
    std::shared_ptr<Profile> profile = player();
    const uint32_t before = profile->getMana();
    if (!session.clickNode(runningMenu()->getControl("top_right/Level"))) {
        ADD_FAILURE() << "no level button on the menu";
        return 0;
    }
    if (!session.waitUntil([] { return onTop<MissionTrackerPopup>() != nullptr; }, 120)) {
        ADD_FAILURE() << "the missions did not open; on top: " << topName();
        return 0;
    }
    session.frames(90);
    auto* tracker = onTop<MissionTrackerPopup>();
    int32_t promised = 0;
    for (Mission* mission : tracker->getListedMissions()) {
        std::printf("[WholeGame] mission %s: %d of %d\n", mission->getId().c_str(), mission->getProgress(),
                    mission->getGoal());
        if (mission->isCompleted()) promised += mission->getManaReward();
    }
    screenStep(session, "missions-done", titleLabel(tracker));
    std::vector<std::string> collected;
    for (int round = 0; round < 8; ++round) {
        tracker = onTop<MissionTrackerPopup>();
        std::string mission;
        cocos2d::Node* collect = tracker != nullptr ? firstCollectButton(tracker, mission) : nullptr;
        if (collect == nullptr) break;
        if (!session.clickNode(collect)) {
            ADD_FAILURE() << "the collect button of " << mission << " could not be clicked";
            break;
        }
        // The reward's popup over a fresh list; its button sends the reward to the counter.
        if (!session.waitUntil([] { return onTop<GenericPopup4>() != nullptr; }, 120)) {
            ADD_FAILURE() << "collecting " << mission << " showed no reward; on top: " << topName();
            break;
        }
        session.frames(40);
        if (collected.empty()) screenStep(session, "mission-reward", titleLabel(topPopup()));
        BasePopup* reward = topPopup();
        cocos2d::Node* ok = reward->getControl(std::string(GenericPopup4::SINGLE_CASE) + "/ButtonA");
        if (ok == nullptr || !ok->isVisible())
            ok = reward->getControl(std::string(GenericPopup4::DOUBLE_CASE) + "/ButtonA");
        EXPECT_TRUE(session.clickNode(ok)) << "the reward popup of " << mission << " has no button";
        session.waitUntil([] { return onTop<GenericPopup4>() == nullptr; }, 240);
        // A new level is told over the list: read, it gives the list back.
        for (int other = 0; other < 3 && topPopup() != nullptr && onTop<MissionTrackerPopup>() == nullptr &&
                            onTop<GenericPopup4>() == nullptr;
             ++other) {
            std::printf("[WholeGame] after the reward: %s\n", topName().c_str());
            session.frames(60);
            BasePopup* over = topPopup();
            cocos2d::Node* close = over->getControl("center/MainPanel/ButtonOK");
            if (close == nullptr) close = over->getControl("center/MainPanel/ButtonClose");
            if (!session.clickNode(close)) session.key(EventKeyboard::KeyCode::KEY_ESCAPE);
            session.frames(40);
        }
        if (!session.waitUntil([] { return onTop<MissionTrackerPopup>() != nullptr; }, 240)) {
            ADD_FAILURE() << "the reward of " << mission << " stayed; on top: " << topName();
            break;
        }
        session.frames(60); // the reward flies to the counter
        collected.push_back(mission);
    }
    session.frames(60);
    screenStep(session, "missions-collected", titleLabel(topPopup()));
    if (auto* after = onTop<MissionTrackerPopup>()) {
        for (Mission* mission : after->getListedMissions())
            EXPECT_FALSE(mission->isCompleted()) << mission->getId() << " is done and was not collected";
    }
    std::string names;
    for (const std::string& id : collected) names += " " + id;
    std::printf("[WholeGame] collected:%s (promised %d mana)\n", names.c_str(), promised);
    EXPECT_NE(std::find(collected.begin(), collected.end(), "c0001"), collected.end())
        << "the open-the-missions mission was not collected";
    closePopups(session);
    EXPECT_EQ(int64_t(profile->getMana()) - int64_t(before), int64_t(promised)) << "every collected reward arrived";
    return profile->getMana() - before;
}

// The picker on a category, and the button of one of its elements or cards.
cocos2d::Node* pickerButton(PlaySession& session, const char* category, const char* element)
{
    Pace pace(session);
    return pickerCardAtPace(session, pace, category, element);
}

// The active character of the running world, or null.
Entity* heroOfTheWorld()
{
    GameMode* mode = currentMode();
    return mode != nullptr && mode->getBoard() != nullptr
               ? mode->getBoard()->getEntityManager()->getActiveControllable()
               : nullptr;
}

std::string heroType()
{
    Entity* hero = heroOfTheWorld();
    return hero != nullptr ? hero->getType().text() : std::string("(none)");
}

// The skin chooser through the world's own skin button.
SkinScreen* openTheSkinChooser(PlaySession& session)
{
    Gameplay* gameplay = Gameplay::getCurrent();
    if (gameplay == nullptr) return nullptr;
    if (!session.waitUntil(
            [gameplay] {
                cocos2d::Node* button = gameplay->findControl("top_right/ButtonSkin");
                return topPopup() == nullptr && button != nullptr && button->isVisible();
            },
            120)) {
        ADD_FAILURE() << "no skin button for the world's " << heroType() << "; on top: " << topName();
        return nullptr;
    }
    if (!session.clickNode(gameplay->findControl("top_right/ButtonSkin"))) return nullptr;
    if (!session.waitUntil([] { return onTop<SkinScreen>() != nullptr; }, 60)) return nullptr;
    session.frames(30);
    return onTop<SkinScreen>();
}

cocos2d::Node* skinTile(SkinScreen* chooser, const std::string& skin)
{
    for (cocos2d::Node* tile : chooser->getTiles())
        if (tile->getName() == skin) return tile->getChildByName("ButtonSkin");
    return nullptr;
}

bool shown(cocos2d::Node* parent, const char* child)
{
    cocos2d::Node* node = parent != nullptr ? parent->getChildByName(child) : nullptr;
    return node != nullptr && node->isVisible();
}

// The "Game" world lends the player its swordsman; the plain hero is every player's. The
// swordsman's look is bought in the skin chooser with earned mana and put on.
void buyASkinAndPutItOn(PlaySession& session)
{
    std::shared_ptr<Profile> profile = player();
    createGamePresetWorld(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelp(session);
    ASSERT_EQ(heroType(), "Swordsman") << "the Game world's character";
    const StoreItem* sale = Store::getInstance()->getItem("Swordsman");
    ASSERT_NE(sale, nullptr) << "the store sells the swordsman's look";
    ASSERT_EQ(sale->getPriceCurrency(), PurchaseType::Mana);
    const uint32_t price = uint32_t(sale->getPrice());
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("Swordsman")));

    SkinScreen* chooser = openTheSkinChooser(session);
    ASSERT_NE(chooser, nullptr) << "the skin button opened no chooser; on top: " << topName();
    std::vector<std::string> offered;
    for (cocos2d::Node* tile : chooser->getTiles()) offered.push_back(tile->getName());
    EXPECT_EQ(offered, (std::vector<std::string>{"Hero", "Swordsman"}));
    cocos2d::Node* swordsman = skinTile(chooser, "Swordsman");
    ASSERT_NE(swordsman, nullptr);
    EXPECT_TRUE(shown(swordsman, "ContainerMana")) << "the swordsman's look shows its price";
    auto* priceLabel = dynamic_cast<cocos2d::ui::Text*>(layouttree::getControl(swordsman, "ContainerMana/Label"));
    ASSERT_NE(priceLabel, nullptr);
    EXPECT_EQ(priceLabel->getString(), sale->getPriceText());
    EXPECT_TRUE(shown(swordsman, "Selected")) << "the world's swordsman wears it";
    screenStep(session, "skin-chooser-the-swordsman-for-sale", chooser->getControl("center/MainPanel/LabelTitle"));

    // The plain hero first: every player owns it.
    ASSERT_TRUE(session.clickNode(skinTile(chooser, "Hero")));
    ASSERT_TRUE(session.waitUntil([] { return heroType() == "Hero" && topPopup() == nullptr; }, 120))
        << "the hero was not put on; the character is " << heroType() << ", on top: " << topName();
    session.frames(30);
    screenStep(session, "the-plain-hero");

    // The swordsman's look bought through the purchase confirmation and put on at once.
    chooser = openTheSkinChooser(session);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(session.clickNode(skinTile(chooser, "Swordsman")));
    ASSERT_TRUE(session.waitUntil([] { return topPopup() != nullptr && onTop<SkinScreen>() == nullptr; }, 60))
        << "the swordsman's look offered no purchase; on top: " << topName();
    session.frames(40);
    std::printf("[WholeGame] the swordsman's look opens %s, %u mana\n", topName().c_str(), price);
    EXPECT_NE(labelShowing(topPopup(), sale->getPriceText()), nullptr) << "the confirmation names the price";
    screenStep(session, "skin-purchase-confirmation", titleLabel(topPopup()));
    const uint32_t beforeBuying = profile->getMana();
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/Regular/ButtonUnlock")))
        << "no unlock button on " << topName();
    ASSERT_TRUE(session.waitUntil([] { return heroType() == "Swordsman" && topPopup() == nullptr; }, 240))
        << "the bought look was not put on; the character is " << heroType() << ", on top: " << topName();
    session.frames(40);
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Swordsman"))) << "the look is the player's";
    EXPECT_EQ(beforeBuying - profile->getMana(), price) << "the look was paid with mana";
    screenStep(session, "the-hero-in-the-swordsmans-look");

    // The chooser again: the swordsman's look is owned, worn and priced no more.
    chooser = openTheSkinChooser(session);
    ASSERT_NE(chooser, nullptr);
    swordsman = skinTile(chooser, "Swordsman");
    ASSERT_NE(swordsman, nullptr);
    EXPECT_FALSE(shown(swordsman, "ContainerMana")) << "an owned look shows no price";
    EXPECT_TRUE(shown(swordsman, "Selected"));
    EXPECT_FALSE(shown(skinTile(chooser, "Hero"), "Selected"));
    screenStep(session, "skin-chooser-the-swordsman-owned", chooser->getControl("center/MainPanel/LabelTitle"));
    ASSERT_TRUE(session.clickNode(swordsman));
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 60)) << "on top: " << topName();
    EXPECT_EQ(heroType(), "Swordsman");

    // Back to the menu; the world itself was not edited, the look is the player's.
    leaveDiscardingAnyChanges(session);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_TRUE(profile->isElementUnlocked(StringHash("Swordsman"))) << "the look stays the player's";
}

// A fresh player with the local service: mana earned through play (a world painted and saved,
// the completed missions collected through their reward popups), the swordsman's look bought in
// the Game world's skin chooser and put on, then the pack of every element bought from a
// fighter's card and one of its elements painted. Pictures go to
// build/screenshots/whole-game/02-store/.
void earnAndBuy(PlaySession& session)
{
    introThenMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(60);
    closePopups(session);
    std::shared_ptr<Profile> profile = player();
    ASSERT_NE(profile, nullptr);
    const uint32_t starting = profile->getMana();
    screenStep(session, "menu-with-the-starting-amounts",
               runningMenu()->getControl("top_right/Shop/ContainerMana/LabelManaCount"));

    // Earned through play: a world painted with the brush, saved, and the missions collected.
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelp(session);
    pickElement(session, "powders", "Sand");
    if (::testing::Test::HasFatalFailure()) return;
    Player painter(session);
    const float width = float(grid()->getWidth());
    const float top = painter.visibleTopRow();
    for (int stroke = 0; stroke < 12; ++stroke) {
        const float left = width * (0.1f + 0.06f * float(stroke));
        painter.strokeAlongRow(left, left + width * 0.04f, top - 6.0f, 3);
        session.frames(10);
    }
    pickElement(session, "liquids", "Water");
    if (::testing::Test::HasFatalFailure()) return;
    for (int stroke = 0; stroke < 4; ++stroke)
        painter.strokeAlongRow(width * 0.2f, width * 0.8f, top - 12.0f - float(stroke) * 2.0f, 12);
    session.seconds(1.0f);
    screenStep(session, "world-painted-for-the-missions");
    saveUnderANewTitle(session, "Earned Sands", "", nullptr);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil(saveOver, 600)) << "the save did not end; on top: " << topName();
    leaveToTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(60);
    closePopups(session);
    const uint32_t earned = collectTheMissions(session);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_GT(earned, 0u) << "the missions paid nothing";
    EXPECT_EQ(profile->getMana(), starting + earned);
    std::printf("[WholeGame] earned %u mana through play\n", earned);

    // A skin, before the pack of every element (which holds every look the store sells).
    buyASkinAndPutItOn(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(60);
    closePopups(session);

    // An element pack: in the editor's picker a fighter sold in a pack offers the pack. Its price
    // is money, and this build has no shop behind the market: Buy says so and takes nothing.
    createWorldFromTheMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    closeTheHelp(session);
    cocos2d::Node* brute = pickerButton(session, "combat", "Brute");
    ASSERT_NE(brute, nullptr) << "no Brute in the picker";
    ASSERT_TRUE(session.clickNode(brute));
    ASSERT_TRUE(session.waitUntil([] { return onTop<ElementScreen>() == nullptr && topPopup() != nullptr; }, 60))
        << "the locked fighter offered nothing; on top: " << topName();
    session.frames(40);
    std::printf("[WholeGame] the fighter's card opens %s\n", topName().c_str());
    screenStep(session, "fighter-offers-its-pack", titleLabel(topPopup()));
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonPack"))) << "no pack button";
    ASSERT_TRUE(session.waitUntil([] { return onTop<BuyPromoScreen>() != nullptr; }, 60))
        << "the pack button opened no pack; on top: " << topName();
    session.frames(60);
    const std::string pack = onTop<BuyPromoScreen>()->getItemId();
    std::printf("[WholeGame] the pack on offer: %s\n", pack.c_str());
    screenStep(session, "element-pack-offered", titleLabel(topPopup()));
    const uint32_t beforeBuying = profile->getMana();
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonBuy")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<AlertOk*>(topPopup()) != nullptr; }, 300))
        << "the pack's Buy said nothing; on top: " << topName();
    session.frames(30);
    EXPECT_EQ(topPopup()->getControl<cocos2d::ui::Text>("center/MainPanel/LabelInfo")->getString(),
              Localization::getInstance().get("Shop/PurchasesUnavailable"));
    screenStep(session, "element-pack-not-available", titleLabel(topPopup()));
    EXPECT_FALSE(profile->hasBoughtPack(pack)) << "a pack sold for money was granted";
    EXPECT_EQ(profile->getMana(), beforeBuying) << "mana was taken for a pack sold for money";
    EXPECT_FALSE(profile->isElementUnlocked(StringHash("Virus")));
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOK")));
    session.frames(30);
    closePopups(session);
    for (int i = 0; i < 3 && topPopup() != nullptr; ++i) {
        session.key(EventKeyboard::KeyCode::KEY_ESCAPE);
        session.frames(40);
    }
    // A stroke of the brush's element, then the world is left without saving it.
    painter.strokeAlongRow(width * 0.3f, width * 0.7f, 5.0f, 10);
    session.frames(20);
    leaveWithoutSaving(session);
}

TEST(WholeGame, 02_AFreshPlayerEarnsManaThroughPlayBuysASkinAndPutsItOnAndMeetsAPackSoldForMoney)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::ServiceProcess service;
    ASSERT_TRUE(service.start()) << service.getError();
    testsupport::TempStorage storage("42");
    nameTheService(storage, service);
    const std::string pictures = wholeGameChapter(repository, 2, "store");
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, earnAndBuy, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the store chapter");
    writeWholeGameIndex(repository);
    expectStepPictures(pictures, 16);
}

} // namespace
