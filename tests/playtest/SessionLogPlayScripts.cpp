// The game's log over a session of play, as a player plays it: the menu's Create, the "Zombies"
// preset, its gunner taken over by a long touch and walked and jumped about while the zombies
// roam, then the window closed. No line of the log comes back frame after frame (the walkers'
// contacts and jumps write nothing each step; a contact without a side is told once), and at
// the program's end the audio device it opened is closed. Pictures go to build/screenshots/play-test/session-log/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/audio/SoundEngine.h"
#include "modes/GameMode.h"
#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

namespace {

namespace stdfs = std::filesystem;
using cocos2d::EventKeyboard;
using namespace playtest;

constexpr int kZombiesPresetIndex = 10;

// A line with its numbers taken out: the lines one place writes differ only in their numbers.
std::string shapeOf(const std::string& line)
{
    std::string shape;
    for (const char c : line) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (shape.empty() || shape.back() != '#') shape += '#';
        } else {
            shape += c;
        }
    }
    return shape;
}

Entity* firstOf(const char* type)
{
    GameMode* mode = currentMode();
    if (mode == nullptr) return nullptr;
    const std::vector<Entity*> found = mode->getBoard()->getEntityManager()->getEntitiesByType(StringHash(type));
    return found.empty() ? nullptr : found.front();
}

void zombiesSession(PlaySession& session)
{
    reachMainMenu(session);
    if (::testing::Test::HasFatalFailure()) return;
    session.frames(30);
    testsupport::LogCapture log;
    createPresetWorld(session, kZombiesPresetIndex, "Zombies");
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NE(firstOf("Zombie"), nullptr) << "the zombies roam the world";
    Entity* gunner = firstOf("Gunner");
    ASSERT_NE(gunner, nullptr) << "the Zombies world's hero is the gunner";
    EXPECT_TRUE(qz::tools::SoundEngine::getInstance().isDeviceOpen()) << "the game plays its sounds";

    // A long touch takes the gunner over; it walks left and right and jumps.
    takeOverByLongTouch(session, gunner);
    if (::testing::Test::HasFatalFailure()) return;
    const int firstFrame = session.frameCount();
    const float startX = gunner->x;
    for (int round = 0; round < 4; ++round) {
        const EventKeyboard::KeyCode way =
            round % 2 == 0 ? EventKeyboard::KeyCode::KEY_D : EventKeyboard::KeyCode::KEY_A;
        session.holdKey(way, 60);
        session.key(EventKeyboard::KeyCode::KEY_W);
        session.frames(50);
    }
    session.frames(240);
    session.screenshot("zombies-after-the-walk");
    const int played = session.frameCount() - firstFrame;
    EXPECT_GT(played, 600);
    EXPECT_NE(gunner->x, startX) << "the gunner moved";

    // No line of the log is written on every frame, or near it.
    std::map<std::string, int> shapes;
    for (const std::string& line : log.lines()) ++shapes[shapeOf(line)];
    for (const auto& [shape, count] : shapes)
        EXPECT_LT(count, played / 20) << count << " times in " << played << " frames: " << shape;
    // The motion's jump traces are gone; a contact without a side is told once a run at most.
    for (const char* debug : {"_isOnAirFromJump", "_elapsedJump"})
        EXPECT_EQ(log.raw().find(debug), std::string::npos) << "a debug line: " << debug;
    EXPECT_LE(log.count("[CollisionResponse] Received EventCollision with NONE direction."), 1);

    // The window closed: the program ends and gives its audio device back.
    EXPECT_EQ(session.closeWindow(), 0);
    EXPECT_FALSE(qz::tools::SoundEngine::getInstance().isDeviceOpen()) << "the audio device is left open at the end";
}

TEST(SessionLogPlay, AZombiesSessionLogsNoLineEachFrameAndClosesTheAudioDeviceAtTheEnd)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, "play-test/session-log");
    removeOldPictures(pictures);
    const RunResult run = playOnce(repository, storage.storageBase(), pictures, zombiesSession, RunEnd::Finish);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the Zombies session");
}

} // namespace
