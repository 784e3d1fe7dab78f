// "1 - First Steps" played level by level from the menu's Play screen, each
// level won with the mouse and the keys through the window's input queue
// (CampaignLevels.h), and the first level lost once:
//   1 the stone basin: sand poured over the basin until it is full (lost: sand
//   in the pond).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "world/GameBoard.h"

namespace {

using cocos2d::Vec2;
using Key = cocos2d::EventKeyboard::KeyCode;
using namespace playtest;

const char *const kFirstSteps = "1 - First Steps";

// ---------------------------------------------------------------- 1: the stone
// basin

void fillTheBasin(PlaySession &session) {
  pressOnUntilThePlayShows(session);
  EXPECT_EQ(currentMode()->getTool()->getElement(), StringHash("Sand"))
      << "the level hands over the sand";
  Player player(session);
  for (int stroke = 0; stroke < 14 && !campaignLevelOver(); ++stroke) {
    player.strokeAlongRow(58.0f, 41.0f, 16.0f, 36);
    session.seconds(1.0f);
    if (stroke == 1)
      levelPicture(session, "play");
  }
}

void floodThePond(PlaySession &session) {
  pressOnUntilThePlayShows(session);
  Player player(session);
  for (int stroke = 0; stroke < 30 && !campaignLevelOver(); ++stroke) {
    player.strokeAlongRow(90.0f, 78.0f, 16.0f, 24);
    session.seconds(1.0f);
    if (stroke == 0)
      levelPicture(session, "play");
  }
}

} // namespace

TEST(CampaignFirstSteps, Level1IsWonByFillingTheBasinWithSand) {
  playCampaignLevel(kFirstSteps, 1, fillTheBasin);
}

TEST(CampaignFirstSteps, Level1IsLostBySandInThePond) {
  playCampaignLevel(kFirstSteps, 1, floodThePond, LevelEnd::Defeat);
}
