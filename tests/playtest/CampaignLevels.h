#pragma once
// A campaign level played as a player reaches and plays it, for the campaigns' play tests.
//
// One test per level:
//
//     TEST(CampaignFirstSteps, Level3IsWonByWalkingTheHeroToTheFlower)
//     {
//         playCampaignLevel("1 - First Steps", 3, [](PlaySession& session) {
//             ... keys and clicks until the level ends ...
//             levelPicture(session, "play"); // once, at a moment of play
//         });
//     }
//
// playCampaignLevel starts the program in a process of its own on a fresh storage folder. For a
// level after the first, the folder holds a profile save in which the earlier levels of the
// campaign are won (what a player who won them has on disk; nothing is set in the running game).
// From the main menu it goes as a player goes: Play, the campaign's card, the campaign's detail
// with its free button when the campaign was not opened before, the map, the level's stage, the
// level detail's Play. Once the level runs it takes the picture "start" and hands over to the
// route, which plays through the window's input queue only until the level ends. Then:
// - Victory: the victory screen comes (the level's closing words and notices pressed on), its
//   reward rows and its way on shown (picture "end"); its Levels button leads to the map, where
//   the next level's stage is open. After the last level: the campaign counts as completed and
//   the Campaigns button leads to the Play screen.
// - Defeat: the defeat screen comes with its offers, restart, hints and skip, each shown with its
//   text (picture "end"); its Restart starts the level again from its beginning.
//
// Pictures: build/screenshots/campaigns/<campaign>/level<N>-start.png, -play.png and -end.png
// (the loss test's: level<N>-lost-start.png ...; a run on another seed than the fixed one puts
// "seed<S>-" after "level<N>-"); the menu steps on the way go to a folder of
// their own beside them. After each test the index page build/screenshots/campaigns/index.html
// is written afresh from the pictures on disk, every campaign in its number's order, every level
// in play order, so each campaign's tests add to it.

#include <functional>
#include <string>
#include <vector>

#include "BoardObjects.h" // the preset worlds' play tests check what a play left through the harness
#include "PacedPlayer.h"
#include "PacedRouteSteps.h"
#include "PlaySession.h"

class Entity;
class EntityManager;

namespace cocos2d {
class Node;
}

namespace playtest {

// The level's own play, from its start (the level running, its opening help or dialog possibly
// on top) until it has ended. To be removed once every route plays at a person's pace: a route
// is a paced::PacedRoute (PacedPlayer.h), which sees only the screen.
using LevelRoute = std::function<void(PlaySession&)>;

// A stretch of play in the running level handed to a paced route (PacedPlayer.h), for the
// whole-game walk, whose own steps lead to the level and on from it; `picture` takes the
// route's pictures.
void playAtPace(PlaySession& session, const paced::PacedRoute& route,
                const std::function<void(const char* moment)>& picture);

// The whole test of one level (`level` counts from 1) of the campaign (its folder name below
// "GameResources/Story/", e.g. "4 - Caveman"), on the run's seed. Skipped where the machine
// cannot draw. The paced routes' overload is in PacedPlayer.h.
void playCampaignLevel(const char* campaign, int level, const LevelRoute& route, LevelEnd end = LevelEnd::Victory);

// The picture "level<N>-<moment>.png" of the level being played, in its campaign's folder,
// checked as a screen with real content. A route takes "play" once, while the level runs: the
// check fails on a "play" taken once the level has ended or under its end screen.
Picture levelPicture(PlaySession& session, const char* moment);

// ---- helpers of the preset worlds' play tests ----
// They read the game's own state and act within a frame. Every campaign level is played by a
// paced route (PacedPlayer.h), which sees and acts as a player does and uses none of them; the
// vehicles' play tests still press on with them.

// Whether the victory or the defeat screen is on top.
bool endScreenOnTop();
// One press on what covers the level: a notice's Done, the controls help's close, a popup's OK
// or close, else a tap for a dialogue's line or a picture. False when nothing covers it (the
// arcade buttons of a played level do not) or an end screen is on top (never pressed here).
bool pressOnce(PlaySession& session);
// Frames until nothing covers the level or an end screen is up, with a press every 20 frames
// (at most maxFrames).
void pressOnUntilThePlayShows(PlaySession& session, int maxFrames = 60 * 20);

// ---- the steps, for the harness and for scripts that walk further (the whole-game walk) ----

// A picture a step may take: the step's name and the node whose glyphs it shows (may be null).
// Returns the picture, or an empty one when the script takes none at that step.
using ScreenPicture = std::function<Picture(const char* step, const cocos2d::Node* title)>;

// Whether the running campaign level has ended, won or lost.
bool campaignLevelOver();

// Frames until the level is over, its closing words and pictures pressed on (at most maxFrames).
bool waitForTheEnd(PlaySession& session, int maxFrames);

// Whether the level at `index` (from 0) of the running campaign runs in the story mode, not ended.
bool campaignLevelRuns(int index);

// From the main menu to the level (from 1) of the campaign and its Play: the level runs.
// Pictures: "main-menu", "play-screen", "campaign-detail" (when the campaign was not opened
// before), "campaign-map", "level-detail".
void openLevelFromTheMenu(PlaySession& session, const char* campaign, int level, const ScreenPicture& picture);

// After the level has ended won: the victory screen (picture "victory"), its rewards and its way
// on checked, then followed: to the map with the next stage open (picture "back-on-the-map"), or
// after the last level to the Play screen (picture "campaigns").
void takeTheVictoryOn(PlaySession& session, const char* campaign, int level, const ScreenPicture& picture);

// After the level has ended lost: the defeat screen (picture "defeat") with its offers; Restart
// starts the level again.
void checkTheDefeatOffers(PlaySession& session, int level, const ScreenPicture& picture);

// The profile save in the storage folder (the per-user folder, ending with '/') as the game
// writes it, holding the JSON `members` ("" for none): only what a player could have earned
// (the level reached, the tutorial's steps done, campaign progress).
void writeProfileSave(const std::string& storageFolder, const std::string& members);
// The save's members of a player past the whole tutorial, the presets' first visits included
// (as the game marks them when the tutorial ends or is skipped).
extern const char* const kTutorialDoneFlags;
// The profile save of a player who has won the campaign's first `levelsWon` levels.
void writeCampaignProgress(const std::string& storageFolder, const char* campaign, int levelsWon);

// build/screenshots/campaigns/<campaign's folder name in lower case, spaces as '-'>.
std::string campaignPictureFolder(const std::string& repository, const char* campaign);

// Rewrites build/screenshots/campaigns/index.html from the pictures on disk.
void writeCampaignIndex(const std::string& repository);

} // namespace playtest
