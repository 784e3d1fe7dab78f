// Screens a newcomer trips over, played from the menu as a player plays them. A world with a
// hero under the player's control and no goal: Save is refused with a notice naming what to add
// and where, the world shows again, the goal is painted with the tools and the world saves under
// the name typed before the refusal. Pictures go to build/screenshots/play-test/screens-*/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "PlaySession.h"
#include "PlaySteps.h"
#include "entities/Entity.h"
#include "foundation/Localization.h"
#include "gui/BasePopup.h"
#include "gui/editor/InfoScreen.h"
#include "gui/editor/WorldNameScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/store/MissingElementScreen.h"
#include "modes/GameMode.h"
#include "render/KRVCamera.h"
#include "support/TempStorage.h"
#include "ui/UIText.h"
#include "ui/UITextField.h"
#include "world/ParticleGrid.h"

namespace {

namespace stdfs = std::filesystem;
using namespace playtest;

// The text a label of the top popup shows ("" when there is none).
std::string shownText(const char* path)
{
    BasePopup* top = topPopup();
    auto* label = top != nullptr ? top->getControl<cocos2d::ui::Text>(path) : nullptr;
    return label != nullptr ? label->getString() : std::string();
}

// ---------------------------------------------------------------- a hero world and its goal

const char* const kGoalPictures = "play-test/screens-goal";
const char* const kHeroWorldTitle = "Knight's meadow";

// The first and last board columns the camera shows.
std::pair<float, float> shownColumns()
{
    KRVCamera* camera = currentMode()->getCamera();
    const KRVCamera::Viewport& viewport = camera->getViewport();
    const float left = camera->screenToWorld(cocos2d::Vec2(viewport.x, viewport.y)).x;
    const float right = camera->screenToWorld(cocos2d::Vec2(viewport.x + viewport.width - 1.0f, viewport.y)).x;
    return {std::max(0.0f, left), std::min(float(grid()->getWidth()) - 1.0f, right)};
}

bool refusalOnTop()
{
    return topPopupLayout() == "PortalMissingScreen";
}

// The top bar's World button, then the world popup's Save. A world using elements the player
// does not own asks first to buy them: bought with the mana the player has.
void worldPopupSave(PlaySession& session)
{
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(session.clickNode(gameplay->getControl("top/TopBar/World"))) << "no World button";
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<InfoScreen*>(topPopup()) != nullptr; }, 60))
        << "the World button opened no world popup";
    session.frames(20);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonSave"))) << "no Save button";
    session.frames(20);
    if (dynamic_cast<MissingElementScreen*>(topPopup()) != nullptr) {
        session.frames(20);
        ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonPurchase")))
            << "no purchase button";
        ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<MissingElementScreen*>(topPopup()) == nullptr; }, 600))
            << "buying the missing elements did not go on";
        session.frames(20);
    }
}

void heroWorldSavedOnceItHasAGoal(PlaySession& session, const std::string& worlds)
{
    Player player(session);
    const float floorTop = freeWorldWithAWoodenFloor(session, 0.05f, 0.9f);
    if (::testing::Test::HasFatalFailure()) return;
    const float width = float(grid()->getWidth());
    pickCard(session, "combat", "Knight");
    if (::testing::Test::HasFatalFailure()) return;
    Entity* hero = placeCardAt(session, "Knight", width * 0.2f, floorTop + 2.0f);
    ASSERT_NE(hero, nullptr);
    session.frames(30);
    takeOverByLongTouch(session, hero);
    if (::testing::Test::HasFatalFailure()) return;
    session.screenshot("knight-taken-over");

    // Saved under a name: refused, with what to add and where.
    worldPopupSave(session);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(session.waitUntil([] { return dynamic_cast<WorldNameScreen*>(topPopup()) != nullptr; }, 60))
        << "Save asked no name; on top: " << topPopupLayout();
    session.frames(20);
    session.typeText(kHeroWorldTitle);
    session.frames(20);
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOK"))) << "no OK button";
    declineAccountInvitation(session);
    ASSERT_TRUE(session.waitUntil(refusalOnTop, 120)) << "no refusal; on top: " << topPopupLayout();
    session.frames(30);
    session.screenshot("refused-without-a-goal");
    const Localization& texts = Localization::getInstance();
    const std::string notice = shownText("center/MainPanel/LabelInfo");
    EXPECT_EQ(notice, texts.get("PortalMissingScreen/center.MainPanel.LabelInfo"));
    EXPECT_NE(notice.find(texts.get("ElementName/E.Victory")), std::string::npos)
        << "the notice names the element to paint: " << notice;
    EXPECT_NE(notice.find(texts.get("ElementName/GoalKeeper")), std::string::npos)
        << "and the flag to place: " << notice;

    // OK: back on the world, nothing over it.
    ASSERT_TRUE(session.clickNode(topPopup()->getControl("center/MainPanel/ButtonOk"))) << "no OK on the notice";
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 60))
        << "the notice did not lead back to the world; on top: " << topPopupLayout();
    session.frames(30);
    session.screenshot("back-on-the-world");

    // The goal painted with the brush, on the floor at the right of the view.
    pickElement(session, "electricity", "E.Victory");
    if (::testing::Test::HasFatalFailure()) return;
    const auto [left, right] = shownColumns();
    for (int row = 0; row < 3; ++row) {
        player.strokeAlongRow(left + (right - left) * 0.7f, left + (right - left) * 0.8f, floorTop + 1.0f + float(row),
                              8);
        session.frames(2);
    }
    ASSERT_GT(cellsOf("E.Victory").size(), 0u) << "the stroke painted no goal";
    session.frames(20);
    session.screenshot("goal-painted");
    if (!controlling(hero)) takeOverByLongTouch(session, hero);
    if (::testing::Test::HasFatalFailure()) return;

    // Saved again: the world popup shows the name typed before the refusal, and Save saves.
    worldPopupSave(session);
    if (::testing::Test::HasFatalFailure()) return;
    const auto saved = [] { return saveOver(); };
    if (dynamic_cast<WorldNameScreen*>(topPopup()) != nullptr) {
        ADD_FAILURE() << "the name typed before the refusal was forgotten";
        return;
    }
    declineAccountInvitation(session);
    ASSERT_FALSE(refusalOnTop()) << "refused with its goal";
    ASSERT_TRUE(session.waitUntil(saved, 600)) << "the save did not end; on top: " << topPopupLayout();
    session.frames(30);
    session.screenshot("saved-with-its-goal");
    expectSavedFiles(worlds, kHeroWorldTitle);
}

TEST(ScreensPlay, AHeroWorldRefusedForItsMissingGoalSavesUnderItsTypedNameOnceTheGoalIsPainted)
{
    const std::string repository = stdfs::current_path().string();
    testsupport::TempStorage storage("42");
    const std::string pictures = screenshotFolder(repository, kGoalPictures);
    removeOldPictures(pictures);
    const std::string worlds = storage.storage() + "Worlds/";
    const RunResult run = playOnce(
        repository, storage.storageBase(), pictures,
        [&worlds](PlaySession& session) { heroWorldSavedOnceItHasAGoal(session, worlds); }, RunEnd::CloseWindow);
    if (cannotDraw(run)) GTEST_SKIP() << "no off-screen GL context on this machine";
    expectCleanEnd(run, "the hero world");
    expectStepPictures(pictures, 7);
}

} // namespace
