// What a new player meets (exploration).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "app/Game.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/Compression.h"
#include "gui/BasePopup.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::Vec2;
using namespace playtest;

// Goes from the main menu through the create dialog into a new world, taking pictures on the way.
// A failed assertion here ends this function alone, so the steps after it are skipped while the
// caller still goes on to close the window.
void explore(PlaySession& session)
{
    reachMainMenu(session);
    // A fatal failure inside reachMainMenu ends that helper but not this function, so it has to be
    // asked for here before the menu is used.
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    session.screenshot("menu");
    MainMenu* menu = runningMenu();
    ASSERT_TRUE(session.clickNode(menu->getControl("center/ButtonCreate")));
    session.frames(90);
    session.screenshot("create-dialog");
    BasePopup* dialog = topPopup();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(session.clickNode(dialog->getControl("center/Scroll/ButtonProfile1")));
    session.frames(30);
    session.screenshot("game-preset");
    // The popup found before the preset was clicked is used again, so it must still be open at
    // this point.
    ASSERT_TRUE(session.clickNode(dialog->getControl("center/MainPanel/ButtonCreate")));
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr; }, 240));
    session.frames(60);
    session.screenshot("game-world");
    closePopups(session);
    session.frames(60);
    session.screenshot("game-world-closed");
    GameBoard* board = currentMode()->getBoard();
    Entity* hero = board->getEntityManager()->getActiveControllable();
    std::printf("[explore] hero %p controlled %p\n", (void*)hero, (void*)board->getEntityManager()->getControlledEntity());
    testsupport::LogCapture log;
    session.key(cocos2d::EventKeyboard::KeyCode::KEY_P);
    session.frames(60);
    session.screenshot("after-p");
    std::printf("[explore] after P controlled %p\nlog:\n%s\n", (void*)board->getEntityManager()->getControlledEntity(),
                log.raw().c_str());
    Gameplay* gameplay = Gameplay::getCurrent();
    cocos2d::Node* play = gameplay->getControl("top_right/ButtonPlayEdit");
    // Printing -1 tells a missing button from a hidden one, which prints 0.
    std::printf("[explore] play button %p visible %d\n", (void*)play, play ? play->isVisible() : -1);
    // The result of this click is not asserted: the printed lines and the picture show what came
    // of it.
    if (play && play->isVisible()) session.clickNode(play);
    session.frames(60);
    session.screenshot("after-play-click");
    std::printf("[explore] after click controlled %p\nlog:\n%s\n",
                (void*)board->getEntityManager()->getControlledEntity(), log.raw().c_str());
    // Wheel zoom.
    session.frames(10);
}

TEST(NewPlayer, Explore)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string root = storage.storageBase();
    const std::string pictures = screenshotFolder(repository, "play-test/explore");
    removeOldPictures(pictures);
    const RunResult run = runInOwnProcess([&]() -> int {
        // The child sets the directory taken before it was started, so relative paths resolve from
        // the same place as in the parent.
        stdfs::current_path(repository);
        PlaySession session(root, pictures);
        if (!startGame(session)) return kCannotDraw;
        explore(session);
        return session.closeWindow();
    });
    // This has to come before the clean end check, or a machine that cannot draw would count as a
    // failed run instead of a skipped one.
    if (cannotDraw(run)) GTEST_SKIP();
    expectCleanEnd(run, "explore");
}

} // namespace
