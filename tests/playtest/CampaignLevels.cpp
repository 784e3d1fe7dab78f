/*
 * Drives the game through whole campaign levels: it prepares a save, walks from the main menu to
 * the level, hands control to a script's route and then checks the end screen and the way on from
 * it. The private playLevel runs these stages in order, and both forms of playCampaignLevel end in
 * it. The folder and name prefix it stores in playedLevel() must be set before a level picture is
 * taken, as levelPictureOf builds its paths from them. The stages use gtest's fatal assertions,
 * which leave just the function they stand in, so the callers check HasFatalFailure between
 * stages. After a run the picture index is rebuilt from the files on disk.
 */
#include "CampaignLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlaySteps.h"
#include "WholeGame.h"
#include "foundation/Compression.h"
#include "gui/BasePopup.h"
#include "gui/BaseScene.h"
#include "gui/campaign/CampaignLevelDetail.h"
#include "gui/campaign/CampaignMap.h"
#include "gui/campaign/DefeatScreen.h"
#include "gui/campaign/NewVictoryScreen.h"
#include "gui/campaign/PlayModeScreen.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/gameplay/popups/HintScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "support/GameEventLog.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace playtest {

namespace {

namespace stdfs = std::filesystem;
using cocos2d::Vec2;

// campaignPictureFolder writes below this folder and writeCampaignIndex lists it, so both have to
// use the same name.
const char* const kCampaigns = "campaigns";
// Ends in a slash because the names of the controls are appended to it directly.
const std::string kVictoryPanel = "center/MainPanel/NewVictory/";

// The level being played in this process: where its pictures go and how they are named
// ("level3-" or "level3-lost-").
struct PlayedLevel {
    // Held without a closing slash, while the prefix keeps its closing dash: levelPictureOf joins
    // folder, "/", prefix, moment and ".png".
    std::string folder;
    std::string prefix;
};
// One instance for the process, made on the first call. playLevel fills it before the game starts,
// so pictures taken deep inside a route need no path passed down to them.
PlayedLevel& playedLevel()
{
    static PlayedLevel level;
    return level;
}

// Used in the failure messages, so it has to give a text even when no popup is open.
std::string onTop()
{
    BasePopup* top = topPopup();
    return top != nullptr ? top->layoutName() : std::string("nothing");
}

// A step picture a script may not take.
Picture take(const ScreenPicture& picture, const char* step, const cocos2d::Node* title)
{
    // Without a picture function the result is an empty Picture. The callers test for that before
    // they look for glyphs in it, so a script may leave the pictures out and still run the other
    // checks.
    return picture ? picture(step, title) : Picture();
}

// Frames until a popup of the kind is on top; the level's closing words and the notices before
// it pressed on.
template <typename Screen>
bool waitPressingOn(PlaySession& session, int maxFrames)
{
    // The popup is looked for before a press is made, so the awaited screen is not pressed away. A
    // press comes on frames whose count divides by 30, which leaves a popup time to react to the
    // last one. pressOnce leaves both end screens alone: when the wrong one comes up, the wait
    // runs out and the caller's assertion fails.
    return session.waitUntil(
        [&session] {
            if (dynamic_cast<Screen*>(topPopup()) != nullptr) return true;
            if (session.frameCount() % 30 == 0) pressOnce(session);
            return false;
        },
        maxFrames);
}

// A node counts as shown only if it and all its ancestors are visible, since cocos2d does not draw
// the children of a hidden node. A null node is not shown, so the result of a lookup can be passed
// straight in.
bool shown(const cocos2d::Node* node)
{
    for (const cocos2d::Node* up = node; up != nullptr; up = up->getParent())
        if (!up->isVisible()) return false;
    return node != nullptr;
}

// "level3-start.png" -> {3, "start"}; level 0 for another file.
std::pair<int, std::string> levelOfPicture(const std::string& name)
{
    // A name must begin with "level", end in ".png" and have at least 10 characters. The size is
    // tested before the last four characters are compared, so that the offset cannot wrap below
    // zero.
    if (name.rfind("level", 0) != 0 || name.size() < 10 || name.compare(name.size() - 4, 4, ".png") != 0)
        return {0, ""};
    size_t at = 5;
    int level = 0;
    while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])))
        level = level * 10 + (name[at++] - '0');
    if (at >= name.size() || name[at] != '-') return {0, ""};
    // For "level3-start.png" the size is 16 and the dash is at 6, so 16 - 4 - 6 - 1 = 5 characters
    // are taken from 7 on: "start". The dash cannot lie within ".png", so the length does not go
    // below zero.
    return {level, name.substr(at + 1, name.size() - 4 - at - 1)};
}

// Within a level: the won run's pictures, then the lost run's, each start, play, end.
int momentOrder(const std::string& moment)
{
    // The position in this list is the sort order, so "play" gives 1 and "lost-end" 5. A moment
    // that is not listed gives 6 and comes after these.
    static const std::vector<std::string> order = {"start", "play", "end", "lost-start", "lost-play", "lost-end"};
    const auto found = std::find(order.begin(), order.end(), moment);
    return found != order.end() ? int(found - order.begin()) : int(order.size());
}

// "12-laser" gives 12; a text that does not begin with a digit gives 0.
int leadingNumber(const std::string& text)
{
    int number = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The path comes from the level now in playedLevel(). The checks on a play picture do not stop the
// function: the picture is still written, so a failed run leaves it to look at.
Picture levelPictureOf(PlaySession& session, const char* moment, const cocos2d::Node* title)
{
    const PlayedLevel& level = playedLevel();
    const std::string path = level.folder + "/" + level.prefix + moment + ".png";
    // A picture of play shows the level being played: not over, and no end screen over it.
    if (std::string(moment) == "play") {
        EXPECT_FALSE(endScreenOnTop()) << path << " is taken over the end screen (" << onTop() << "), not play";
        EXPECT_FALSE(campaignLevelOver()) << path << " is taken after the level has ended, not during play";
    }
    const Picture picture = session.screenshotAs(path);
    expectRealScreen(session, picture, path, title);
    return picture;
}

} // namespace

// With no popup open both casts give null and the answer is false.
bool endScreenOnTop()
{
    BasePopup* top = topPopup();
    return dynamic_cast<NewVictoryScreen*>(top) != nullptr || dynamic_cast<DefeatScreen*>(top) != nullptr;
}

// Makes at most one press to get past whatever covers the play, and tells whether it made one. The
// order matters: the play's own screen and the end screens are ruled out first, then the controls
// help is closed by its own helper, then the known buttons are tried until one takes the click.
// The tap at a fixed point comes last, and it counts as a press whether or not the popup reacts to
// it.
bool pressOnce(PlaySession& session)
{
    BasePopup* top = topPopup();
    // The end screens are the harness's to check, never pressed away on the route.
    if (top == nullptr || dynamic_cast<ArcadeScreen*>(top) != nullptr || endScreenOnTop()) return false;
    if (dynamic_cast<ControllersScreen*>(top) != nullptr) {
        closeTheHelp(session);
        return true;
    }
    for (const char* button : {"top/AniNotifyPopupIntro/NotificationPanel/ButtonDone", "center/MainPanel/ButtonOK",
                               "center/MainPanel/ButtonOk", "center/MainPanel/ButtonClose"})
        if (session.clickNode(top->getControl(button))) return true;
    // A dialogue's line or a picture: a tap goes on.
    session.click(Vec2(576.0f, 500.0f));
    return true;
}

// Stops when no popup is left, when the arcade screen is on top or when an end screen has come up.
// The wait's result is not passed on, so a caller that needs the play to be showing has to check
// that itself.
void pressOnUntilThePlayShows(PlaySession& session, int maxFrames)
{
    session.waitUntil(
        [&session] {
            BasePopup* top = topPopup();
            if (top == nullptr || dynamic_cast<ArcadeScreen*>(top) != nullptr || endScreenOnTop()) return true;
            if (session.frameCount() % 20 == 0) pressOnce(session);
            return false;
        },
        maxFrames);
}

// True for a won and for a lost level alike. The defeat screen is asked for as well as the level's
// own state, so the answer holds while that screen waits, even if no current level can be read.
bool campaignLevelOver()
{
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    const StoryLevel* level = campaign != nullptr ? campaign->getCurrentLevel() : nullptr;
    // A lost level shows its defeat screen and waits there for the player's choice.
    return (level != nullptr && (level->isEnded() || level->isDefeated())) ||
           dynamic_cast<DefeatScreen*>(topPopup()) != nullptr;
}

bool waitForTheEnd(PlaySession& session, int maxFrames)
{
    // The end is tested before each press, so nothing more is pressed once the level is over. It
    // says only that the level ended; which end it was is checked by takeTheVictoryOn or
    // checkTheDefeatOffers.
    return session.waitUntil(
        [&session] {
            if (campaignLevelOver()) return true;
            // The level's closing words and pictures come before its end.
            if (session.frameCount() % 30 == 0) pressOnce(session);
            return false;
        },
        maxFrames);
}

// Takes the level's index from 0, while the scripts count levels from 1: level 3 is asked for as
// 2.
bool campaignLevelRuns(int index)
{
    GameMode* mode = currentMode();
    StoryCampaign* running = StoryManager::getInstance().getCurrentCampaign();
    const StoryLevel* shownLevel = running != nullptr ? running->getCurrentLevel() : nullptr;
    // The gameplay must also be the current scene, in story mode and on the wanted level that has
    // not ended. Together these keep a wait from finishing while another scene is current or
    // another level is loaded.
    return Gameplay::getCurrent() != nullptr && BaseScene::getCurrent() == Gameplay::getCurrent() && mode != nullptr &&
           mode->getModeId() == GameMode::STORY && shownLevel != nullptr && shownLevel->getIndex() == index &&
           !shownLevel->isEnded();
}

// Needs the main menu to be running and leaves the wanted level started, with a second of it gone
// by. Each click is followed by a wait for the screen it should open and then by some frames for
// that screen to settle before its controls are used. A step that fails returns at once, so the
// caller must look for a fatal failure before it goes on.
void openLevelFromTheMenu(PlaySession& session, const char* campaign, int level, const ScreenPicture& picture)
{
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    session.frames(30);
    take(picture, "main-menu", menu->getControl("center/ButtonPlay"));
    ASSERT_TRUE(session.clickNode(menu->getControl("center/ButtonPlay"))) << "no Play button on the menu";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<PlayModeScreen*>(topPopup()) != nullptr; }, 180))
        << "Play opened no Play screen";
    session.frames(60);
    auto* playMenu = dynamic_cast<PlayModeScreen*>(topPopup());
    cocos2d::Node* card = nullptr;
    // A card is known by its child node that bears the campaign's name; that same child is clicked
    // below to open the campaign.
    for (cocos2d::Node* each : playMenu->getCards())
        if (each->getChildByName(campaign) != nullptr) card = each;
    ASSERT_NE(card, nullptr) << "the Play screen has no card of " << campaign;
    scrollCardIntoView(session, playMenu, card);
    take(picture, "play-screen", card->getChildByName("LabelTitle"));
    ASSERT_TRUE(session.clickNode(card->getChildByName(campaign))) << "the card of " << campaign << " is hidden";

    // A campaign not opened before shows its detail first: its free button claims it (a reward
    // notice may follow) and opens the map.
    bool detailShown = false;
    // At most 30 rounds of 30 frames, so 900 frames in all, until the map is on top. One popup is
    // handled in a round, as claiming the campaign can bring up another one before the map.
    for (int round = 0; round < 30 && dynamic_cast<CampaignMap*>(topPopup()) == nullptr; ++round) {
        session.frames(30);
        BasePopup* top = topPopup();
        if (top == nullptr || dynamic_cast<PlayModeScreen*>(top) != nullptr || dynamic_cast<CampaignMap*>(top))
            continue;
        if (top->layoutName() == "CampaignDetail") {
            // The detail can still be on top in a later round, so the flag keeps its picture from
            // being taken twice.
            if (!detailShown) take(picture, "campaign-detail", top->getControl("center/MainPanel/LabelName"));
            detailShown = true;
            for (const char* button : {"ButtonBuyMarket", "ButtonBuyMana", "ButtonBuyKarma"})
                if (session.clickNode(top->getControl(std::string("center/MainPanel/") + button))) break;
        } else {
            session.clickNode(top->getControl("center/MainPanel/ButtonClose"));
        }
    }
    ASSERT_NE(dynamic_cast<CampaignMap*>(topPopup()), nullptr) << "the map did not open; on top: " << onTop();
    session.frames(60);
    // The stage names count from 0, so level 1 is found under stageName(0).
    cocos2d::Node* stage = topPopup()->getControl("center/Map/" + CampaignMap::stageName(level - 1));
    ASSERT_TRUE(shown(stage)) << "the map shows no stage of level " << level;
    take(picture, "campaign-map", stage->getChildByName("Label"));
    ASSERT_TRUE(session.clickNode(stage));
    // The marker walks to the stage first when it stands on another.
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<CampaignLevelDetail*>(topPopup()) != nullptr; }, 600))
        << "the stage of level " << level << " opened no level detail";
    session.frames(30);
    take(picture, "level-detail", topPopup()->getControl("center/MainPanel/LabelTitle"));
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonPlay")));
    ASSERT_TRUE(session.waitUntil([level] { return campaignLevelRuns(level - 1); }, 600))
        << "Play did not start level " << level << " of " << campaign;
    session.seconds(1.0f);
}

// Checks the won level's screen, its rewards and the saved progress, then leaves by the button
// that fits the level. The level must have ended as won before the call. After the last level of a
// campaign the way leads back to the Play screen; after another level it leads to the map, where
// the next stage must be shown.
void takeTheVictoryOn(PlaySession& session, const char* campaign, int level, const ScreenPicture& picture)
{
    ASSERT_TRUE(campaignLevelEnded()) << "the level has not ended won";
    ASSERT_TRUE(waitPressingOn<NewVictoryScreen>(session, 60 * 15)) << "no victory screen; on top: " << onTop();
    // The rewards are worked out when the screen has come in.
    session.frames(90);
    auto* victory = dynamic_cast<NewVictoryScreen*>(topPopup());
    ASSERT_NE(victory, nullptr) << "the victory screen went; on top: " << onTop();
    const Picture shownVictory = take(picture, "victory", victory->getControl("center/MainPanel/LabelTitle"));

    // What the victory earned: its reward rows and the score on the rank panel.
    cocos2d::Node* rewards = victory->getControl(kVictoryPanel + "ContainerReward");
    ASSERT_NE(rewards, nullptr);
    const auto rows = std::count_if(rewards->getChildren().begin(), rewards->getChildren().end(),
                                    [](const cocos2d::Node* row) { return row->isVisible(); });
    EXPECT_GE(rows, 1) << "the victory screen shows no reward";
    EXPECT_TRUE(shown(victory->getControl("center/MainPanel/RankPanel/ScoreCups")) ||
                shown(victory->getControl("center/MainPanel/RankPanel/ScoreShoes")))
        << "the victory screen shows no score";

    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    ASSERT_NE(profile, nullptr);
    // The progress holds the index of a won level counted from 0, so after level 3 it must be at
    // least 2. A higher value passes too, as the profile may already be further on.
    EXPECT_GE(profile->getCampaignProgress(campaign), level - 1) << "the level is not recorded as won";
    StoryCampaign* running = StoryManager::getInstance().getCurrentCampaign();
    const bool last = running != nullptr && level == int(running->getLevelCount());

    const char* way = last ? "ButtonPanelCampaigns/ButtonCampaigns" : "ButtonPanelLevel/ButtonLevels";
    cocos2d::Node* button = victory->getControl(kVictoryPanel + way);
    ASSERT_TRUE(shown(button)) << "the victory screen of level " << level << " offers no " << way;
    // An empty picture means that none was taken for this step, so there are no pixels in which to
    // look for the button's text.
    if (!shownVictory.empty()) {
        EXPECT_TRUE(glyphsShown(session, shownVictory, button->getChildByName("Text"))) << way << " is covered";
    }
    if (last) {
        EXPECT_EQ(profile->getCompletedCampaigns().count(campaign), 1u) << "the campaign is not recorded as completed";
    }
    ASSERT_TRUE(session.clickNode(button));
    if (last) {
        ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<PlayModeScreen*>(topPopup()) != nullptr; }, 240))
            << "Campaigns did not lead to the Play screen; on top: " << onTop();
        session.frames(60);
        take(picture, "campaigns", nullptr);
        return;
    }
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<CampaignMap*>(topPopup()) != nullptr; }, 240))
        << "Levels did not lead to the map; on top: " << onTop();
    session.frames(60);
    // Since stage names count from 0, stageName(level) is the stage after the one just won: after
    // level 3 it names level 4.
    cocos2d::Node* next = topPopup()->getControl("center/Map/" + CampaignMap::stageName(level));
    ASSERT_TRUE(shown(next)) << "the map does not open level " << level + 1;
    take(picture, "back-on-the-map", next->getChildByName("Label"));
}

// Tries the offers in an order that keeps the defeat screen available: the buttons are looked at
// first, the hint list is opened and closed over it, and the restart comes last because it leaves
// the screen for a new run of the level.
void checkTheDefeatOffers(PlaySession& session, int level, const ScreenPicture& picture)
{
    ASSERT_TRUE(waitPressingOn<DefeatScreen>(session, 60 * 15)) << "no defeat screen; on top: " << onTop();
    session.frames(90);
    auto* defeat = dynamic_cast<DefeatScreen*>(topPopup());
    ASSERT_NE(defeat, nullptr) << "the defeat screen went; on top: " << onTop();
    const Picture shownDefeat = take(picture, "defeat", defeat->getControl("center/MainPanel/LabelTitle"));
    for (const char* offer : {"ButtonRestart", "ButtonHints", "ButtonSkip", "ButtonListLevels"}) {
        cocos2d::Node* button = defeat->getControl(std::string("center/MainPanel/") + offer);
        EXPECT_TRUE(shown(button)) << "the defeat screen offers no " << offer;
        // The missing button has already been reported by the line before; the glyph check needs
        // both a button and a picture.
        if (shown(button) && !shownDefeat.empty()) {
            EXPECT_TRUE(glyphsShown(session, shownDefeat, button->getChildByName("Text"))) << offer << " has no text";
        }
    }
    // The hint list opens over it and closes again.
    ASSERT_TRUE(session.clickNode(defeat->getControl("center/MainPanel/ButtonHints")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<HintScreen*>(topPopup()) != nullptr; }, 120))
        << "Hints opened no hint list; on top: " << onTop();
    session.frames(30);
    EXPECT_FALSE(dynamic_cast<HintScreen*>(topPopup())->getRows().empty()) << "the level offers no hint";
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonClose")));
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<DefeatScreen*>(topPopup()) != nullptr; }, 120))
        << "the hint list did not close back to the defeat screen; on top: " << onTop();
    session.frames(30);
    // Try again: the same level from its beginning.
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonRestart")));
    ASSERT_TRUE(session.waitUntil([level] { return campaignLevelRuns(level - 1); }, 600))
        << "Try again did not start the level again; on top: " << onTop();
}

// The adjacent literals join into a single "flags" member with no outer braces and no comma at its
// end, which is the form writeProfileSave takes as its members.
const char* const kTutorialDoneFlags =
    R"("flags": {"FTUE_MAIN_MENU_CREATE_DONE": true, "FTUE_MAIN_MENU_PLAY_DONE": true,)"
    R"( "FLAG_FTUE_MAIN_MENU_WORLD_DONE": true, "FLAG_FTUE_FINISHED": true, "FTUE_PRESET_TRELLOW_DONE": true,)"
    R"( "FTUE_PRESET_MUSIC_DONE": true, "FTUE_PRESET_PIXEL_ART_DONE": true, "FTUE_PRESET_AVATAR_DONE": true,)"
    R"( "FTUE_PRESET_CAVEMAN_DONE": true, "FTUE_PRESET_LASER_DONE": true, "FTUE_PRESET_PACMAN_DONE": true,)"
    R"( "FTUE_PRESET_RUNNER_DONE": true})";

// The folder must end in a separator, because "saves" is appended to it directly. The members are
// JSON text without the outer braces; an empty string gives {"_revision": 1}, otherwise a comma is
// put in front of them. The text is compressed before it is written, and it has to be in place
// before the game starts.
void writeProfileSave(const std::string& storageFolder, const std::string& members)
{
    const std::string json = "{\"_revision\": 1" + (members.empty() ? "" : ", " + members) + "}";
    stdfs::create_directories(storageFolder + "saves");
    testsupport::TempStorage::writeAll(storageFolder + "saves/profile1.sav", qz::tools::strings::compress(json));
}

// Takes the number of levels won, at least 1, and stores the index of the last of them. To open
// level 3, playLevel passes 2 and the save holds 1; for level 1 it does not call this at all.
void writeCampaignProgress(const std::string& storageFolder, const char* campaign, int levelsWon)
{
    // Written by the game itself as the victory screens record the levels; a fresh folder has no
    // other save.
    writeProfileSave(storageFolder, std::string(R"("unlockedCampaigns": {")") + campaign +
                                        "\": " + std::to_string(levelsWon - 1) + "}");
}

std::string campaignPictureFolder(const std::string& repository, const char* campaign)
{
    std::string name;
    for (const char* c = campaign; *c != '\0'; ++c) {
        // A run of spaces and dashes becomes one dash, and none is put at the start: "1 - First
        // Steps" gives "1-first-steps".
        if (*c == ' ' || *c == '-') {
            if (!name.empty() && name.back() != '-') name += '-';
        } else {
            name += char(std::tolower(static_cast<unsigned char>(*c)));
        }
    }
    return screenshotFolder(repository, kCampaigns) + "/" + name;
}

Picture levelPicture(PlaySession& session, const char* moment)
{
    return levelPictureOf(session, moment, nullptr);
}

// Builds the whole page anew from the folders on disk, so the pictures left there by runs of other
// levels stay listed next to the new ones.
void writeCampaignIndex(const std::string& repository)
{
    const std::string root = screenshotFolder(repository, kCampaigns);
    std::error_code ignored;
    std::vector<std::pair<int, std::string>> campaigns;
    // With the error code passed in, a folder that cannot be opened gives an empty listing instead
    // of an exception, and the page is then written without campaigns.
    for (const auto& entry : stdfs::directory_iterator(root, ignored))
        if (entry.is_directory()) {
            const std::string name = entry.path().filename().string();
            // The number goes first in the pair so that the campaigns sort by value; sorted as
            // text, "12-laser" would come before "2-" and whatever follows it.
            campaigns.emplace_back(leadingNumber(name), name);
        }
    std::sort(campaigns.begin(), campaigns.end());

    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Every campaign level</title>\n"
                       "<style>body{font-family:sans-serif;background:#222;color:#eee}"
                       "figure{display:inline-block;margin:8px}img{width:400px;border:1px solid #555}"
                       "figcaption{font-size:14px}</style></head><body>\n<h1>Every campaign level, in play "
                       "order</h1>\n";
    for (const auto& [number, campaign] : campaigns) {
        std::map<std::pair<int, int>, std::string> pictures;
        for (const auto& entry : stdfs::directory_iterator(root + "/" + campaign, ignored)) {
            const std::string name = entry.path().filename().string();
            const auto [level, moment] = levelOfPicture(name);
            // The key sorts by level and then by moment: "level3-play.png" gets 301 and
            // "level3-lost-end.png" 305, both before level 4 at 400. Folders, such as those with
            // the steps on the way, and files that are not level pictures are left out.
            if (entry.is_regular_file() && level > 0) pictures[{level * 100 + momentOrder(moment), 0}] = name;
        }
        page += "<h2>" + htmlText(campaign) + "</h2>\n";
        int shownLevel = 0;
        for (const auto& [key, name] : pictures) {
            const auto [level, moment] = levelOfPicture(name);
            // The pictures come sorted by level, so a change of the number is enough to start a
            // new heading.
            if (level != shownLevel) {
                page += "<h3>Level " + std::to_string(level) + "</h3>\n";
                shownLevel = level;
            }
            const std::string path = htmlText(campaign + "/" + name);
            page += "<figure><a href=\"" + path + "\"><img src=\"" + path + "\"></a><figcaption>level " +
                    std::to_string(level) + ", " + htmlText(moment) + "</figcaption></figure>\n";
        }
    }
    page += "</body></html>\n";
    writeIndexPage(root, page);
}

namespace {

// The whole test of one level: the menu, the level's start, `play` until the level has ended, the
// end screen and its way on.
void playLevel(const char* campaign, int level, LevelEnd end, uint32_t seed, const char* tag,
               const std::function<void(PlaySession&)>& play)
{
    // The working directory is taken as the repository, so the tests have to be started from
    // there.
    const std::string repository = stdfs::current_path().string();
    // The storage object lives until the function returns, so it outlasts the game that runs on
    // its folder. The progress is written into it before the game starts.
    testsupport::TempStorage storage("42");
    if (level > 1) writeCampaignProgress(storage.storage(), campaign, level - 1);
    PlayedLevel& played = playedLevel();
    played.folder = campaignPictureFolder(repository, campaign);
    // A run on another seed than the fixed one keeps its pictures apart ("level3-seed4242-").
    PlaySession::useSeed(seed);
    // The seed is read back after it is set, because the route form without a seed passes 0. With
    // the tag "slow", seed 4242 and a run to be lost, level 3 gets the prefix
    // "level3-slow-seed4242-lost-".
    const uint32_t runSeed = PlaySession::seed();
    const std::string seedPart = runSeed == PlaySession::kDefaultSeed ? "" : "seed" + std::to_string(runSeed) + "-";
    const std::string tagPart = tag != nullptr && *tag != '\0' ? std::string(tag) + "-" : "";
    played.prefix =
        "level" + std::to_string(level) + "-" + tagPart + seedPart + (end == LevelEnd::Defeat ? "lost-" : "");
    std::error_code ignored;
    // The old pictures of this run go first. Otherwise the check at the end, that all three exist,
    // would pass on files from an earlier run.
    for (const char* moment : {"start", "play", "end"})
        stdfs::remove(played.folder + "/" + played.prefix + moment + ".png", ignored);
    // The steps on the way (the intro, the menus) in a folder of their own.
    const std::string steps = played.folder + "/steps-" + played.prefix.substr(0, played.prefix.size() - 1);
    // The folder's name drops the dash that closes the prefix: "level3-lost-" gives
    // "steps-level3-lost".
    stdfs::create_directories(steps, ignored);
    removeOldPictures(steps);

    const RunResult result = playOnce(
        repository, storage.storageBase(), steps,
        [&](PlaySession& session) {
            reachMainMenu(session);
            // A fatal assertion in reachMainMenu returns only from that function, so without this
            // check the next step would go on from a wrong screen. The same holds after each stage
            // below.
            if (::testing::Test::HasFatalFailure()) return;
            openLevelFromTheMenu(session, campaign, level, {});
            if (::testing::Test::HasFatalFailure()) return;
            levelPicture(session, "start");
            // Counted from here so that the printed length covers the play alone, without the way
            // through the menus.
            const int firstFrame = session.frameCount();
            const double firstMs = session.elapsedMs();
            play(session);
            std::printf("[PlayTest] %s, level %d, seed %u: %d frames of play in %.1f s\n", campaign, level,
                        unsigned(PlaySession::seed()), session.frameCount() - firstFrame,
                        (session.elapsedMs() - firstMs) / 1000.0);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(waitForTheEnd(session, 60 * 15)) << "the level did not end";
            // The end screen's own picture is the level's "end".
            const ScreenPicture picture = [&session](const char* step, const cocos2d::Node* title) {
                const std::string name(step);
                // The end checks offer pictures of several steps, but just these two become the
                // level's "end"; for the others the empty Picture also turns off the glyph checks.
                if (name != "victory" && name != "defeat") return Picture();
                return levelPictureOf(session, "end", title);
            };
            if (end == LevelEnd::Victory)
                takeTheVictoryOn(session, campaign, level, picture);
            else
                checkTheDefeatOffers(session, level, picture);
        },
        RunEnd::CloseWindow);
    // Set back before the skip below, which returns from the function, so that the seed does not
    // carry over into the next test in this process.
    PlaySession::useSeed(0);
    if (cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(result, campaign);
    writeCampaignIndex(repository);
    for (const char* moment : {"start", "play", "end"})
        EXPECT_TRUE(stdfs::exists(played.folder + "/" + played.prefix + moment + ".png"))
            << "no picture " << played.prefix << moment;
}

} // namespace

void playCampaignLevel(const char* campaign, int level, const LevelRoute& route, LevelEnd end)
{
    // This form gives the route the session itself, with no pacing, no tag and a seed of 0.
    playLevel(campaign, level, end, 0, nullptr, route);
}

void playCampaignLevel(const char* campaign, int level, const paced::PacedRoute& route, LevelEnd end, uint32_t seed,
                       const char* tag)
{
    // Wraps the paced route as the plain play function that playLevel expects. The player is made
    // anew inside the run, as it needs the live session, and its pictures go through levelPicture
    // and so get the level's prefix.
    playLevel(campaign, level, end, seed, tag, [&](PlaySession& session) {
        const int firstFrame = session.frameCount();
        paced::PacedPlayer player(session, [&session](const char* moment) { levelPicture(session, moment); });
        route(player);
        // A failed assertion in the route skips the reading on, and playLevel stops at its own
        // check right after. Otherwise the loop goes on for up to 900 frames, waiting one frame
        // whenever there is nothing to dismiss. If the level is still not over then, waitForTheEnd
        // presses on directly through the session.
        if (::testing::Test::HasFatalFailure()) return;
        // What the level says at its end is read on at the same pace, until its end screen is up.
        for (const int until = player.now() + 60 * 15;
             player.now() < until && !campaignLevelOver() && !player.screen().endScreen();)
            if (!player.dismiss()) player.wait(1);
        std::printf("[PlayTest] %d key and button changes in %d frames\n", player.changes(),
                    session.frameCount() - firstFrame);
    });
}

// For a session that is already running: it starts no game and checks no result, so both are left
// to the caller, as is where the pictures go.
void playAtPace(PlaySession& session, const paced::PacedRoute& route,
                const std::function<void(const char* moment)>& picture)
{
    const int firstFrame = session.frameCount();
    paced::PacedPlayer player(session, picture);
    route(player);
    std::printf("[PlayTest] %d key and button changes in %d frames\n", player.changes(),
                session.frameCount() - firstFrame);
}

// Plays a route in a newly created preset world rather than in a campaign level, on a fresh
// storage with no save written beforehand. There is no end screen to wait for: the play is over
// when the route returns, and success is judged by the named event, if there is one, and by the
// step pictures.
void playPresetWorld(int index, const char* preset, const char* pictures, const paced::PacedRoute& route, int steps,
                     const char* event)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string folder = screenshotFolder(repository, pictures);
    removeOldPictures(folder);
    const RunResult result = playOnce(
        repository, storage.storageBase(), folder,
        [&](PlaySession& session) {
            reachMainMenu(session);
            if (::testing::Test::HasFatalFailure()) return;
            session.frames(30);
            createPresetWorld(session, index, preset);
            if (::testing::Test::HasFatalFailure()) return;
            const int firstFrame = session.frameCount();
            // Made after the world is created and before the route begins, so that it is in place
            // for the whole of the play.
            testsupport::GameEventLog events;
            paced::PacedPlayer player(session, [&session](const char* moment) { session.screenshot(moment); });
            route(player);
            std::printf("[PlayTest] %s: %d key and button changes in %d frames\n", preset, player.changes(),
                        session.frameCount() - firstFrame);
            // The event must be counted exactly once, so a second one fails the test as well. A
            // null name leaves the check out.
            if (event != nullptr) EXPECT_EQ(events.count(event), 1) << "the play did not lead to " << event;
        },
        RunEnd::CloseWindow);
    // Without a GL context the test is skipped here, before the checks on the run's end and its
    // pictures, which could not hold then.
    if (cannotDraw(result)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(result, preset);
    expectStepPictures(folder, steps);
}

} // namespace playtest
