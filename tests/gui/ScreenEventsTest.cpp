// The screens' event names agree with the parts of the game that spell them too: the
// declarations the screens cannot include (the game above them, the editor's modes), and what
// the profile and the device post without a declaration of their own.
#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "foundation/Device.h"
#include "gui/ScreenEvents.h"
#include "modes/GameModeCreate.h"
#include "gui/editor/SaveWorldCoordinator.h"
#include "progress/Profile.h"
#include "support/EventRecorder.h"

namespace {

TEST(ScreenEvents, AgreeWithTheDeclarationsTheScreensCannotUse)
{
    const std::pair<const char*, const char*> pairs[] = {
        {screen_events::POPUP_PUSHED, GameModeCreate::POPUP_PUSH_EVENT},
        {screen_events::START_GAME_MODE, Game::START_GAME_MODE_EVENT},
        {screen_events::WORLD_DELETED, SaveWorldCoordinator::WORLD_DELETED_EVENT},
    };
    for (const auto& [screens, declared] : pairs) EXPECT_EQ(std::string(screens), declared);
}

TEST(ScreenEvents, WhatTheProfileAndTheDevicePostIsWhatTheScreensHear)
{
    testsupport::EventRecorder heard(
        {screen_events::CURRENCY_CHANGED, screen_events::SCORE_CHANGED, screen_events::NETWORK_ENABLED});
    Profile profile;
    profile.addMana(5);
    profile.addScore(3);
    network::registerNetworkEvents();
    heard.dispatch();
    EXPECT_EQ(heard.count(screen_events::CURRENCY_CHANGED), 1);
    EXPECT_EQ(heard.count(screen_events::SCORE_CHANGED), 1);
    EXPECT_EQ(heard.count(screen_events::NETWORK_ENABLED), 1);
}

} // namespace
