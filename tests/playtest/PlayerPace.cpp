#include "PlayerPace.h"

#include <gtest/gtest.h>

#include "PlaySteps.h"
#include "entities/Entity.h"
#include "gui/BasePopup.h"
#include "gui/campaign/DialogScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/menu/MainMenu.h"
#include "gui/editor/ElementScreen.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "support/PickerTabs.h"
#include "world/ParticleGrid.h"

namespace playtest {

using Key = cocos2d::EventKeyboard::KeyCode;

// ---------------------------------------------------------------- the pace

int Pace::recentChanges()
{
    const int now = session.frameCount();
    while (!changes.empty() && changes.front() <= now - 60) changes.pop_front();
    return static_cast<int>(changes.size());
}

void Pace::roomFor(int count)
{
    while (recentChanges() + count > kChangesPerSecond) session.frames(1);
}

void Pace::note(int count)
{
    for (int i = 0; i < count; ++i) changes.push_back(session.frameCount());
}

bool Pace::click(const cocos2d::Node* node)
{
    roomFor(2);
    note(2);
    return session.clickNode(node);
}

void Pace::clickAt(const cocos2d::Vec2& at)
{
    roomFor(2);
    note(2);
    session.click(at);
}

void Pace::tap(Key key)
{
    roomFor(2);
    note(2);
    session.key(key);
}

void Pace::press(Key key)
{
    roomFor(1);
    note(1);
    session.view()->injectKey(key, true);
}

void Pace::release(Key key)
{
    roomFor(1);
    note(1);
    session.view()->injectKey(key, false);
}

void Pace::hold(const cocos2d::Vec2& at, int frames)
{
    roomFor(1);
    session.moveTo(at);
    note(1);
    session.buttonDown(0);
    session.frames(frames);
    roomFor(1);
    note(1);
    session.buttonUp(0);
    session.frames(1);
}

void Pace::drag(const std::vector<cocos2d::Vec2>& path)
{
    roomFor(2);
    note(1);
    session.drag(0, path);
    note(1);
}

void Pace::type(const std::string& text)
{
    for (char c : text) {
        roomFor(1);
        note(1);
        session.typeText(std::string(1, c));
    }
}

// ---------------------------------------------------------------- steps at that pace

void reachTheMenuAtPace(PlaySession& session, Pace& pace)
{
    waitForTheIntroPicture(session);
    if (::testing::Test::HasFatalFailure()) return;
    pace.react();
    session.screenshot("intro");
    pace.clickAt(cocos2d::Vec2(576.0f, 324.0f));
    ASSERT_TRUE(session.waitUntil([] { return runningMenu() && !runningMenu()->getIntroVideo(); }, 60))
        << "the intro did not end at a click";
}

void readTheDialogues(PlaySession& session, Pace& pace)
{
    // A line is typed out first: a click shows it whole, the next goes on.
    for (int i = 0; i < 8 && dynamic_cast<DialogScreen*>(topPopup()) != nullptr; ++i) {
        pace.react();
        pace.clickAt(cocos2d::Vec2(576.0f, 324.0f));
        session.frames(25);
    }
}

BasePopup* waitForPopup(PlaySession& session, const std::function<bool(BasePopup*)>& is, int maxFrames)
{
    const auto onTop = [&is] { return topPopup() != nullptr && is(topPopup()); };
    return session.waitUntil(onTop, maxFrames) ? topPopup() : nullptr;
}

void closeTheHelpAtPace(PlaySession& session, Pace& pace)
{
    if (dynamic_cast<ControllersScreen*>(topPopup()) == nullptr) return;
    pace.react();
    pace.click(topPopup()->getControl("top_right/ButtonClose"));
    session.frames(30);
}

void createWorldAtPace(PlaySession& session, Pace& pace)
{
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    pace.react();
    ASSERT_TRUE(pace.click(menu->getControl("center/ButtonCreate"))) << "no Create button to click";
    BasePopup* dialog = waitForPopup(
        session, [](BasePopup* popup) { return popup->getLoadedLayout() == "CreatePopUp"; }, 120);
    ASSERT_NE(dialog, nullptr) << "Create did not open the new-world dialog";
    session.frames(90); // the dim behind a popup fades in over a second and a half
    session.screenshot("create-dialog");
    ASSERT_TRUE(pace.click(dialog->getControl("center/MainPanel/ButtonCreate"))) << "no Create button in the dialog";
    ASSERT_TRUE(session.waitUntil([] { return Gameplay::getCurrent() != nullptr; }, 240))
        << "Create did not lead to the gameplay scene";
    session.frames(30);
    // The first visit's notices, each by its OK or close button.
    for (int i = 0; i < 4 && topPopup() != nullptr; ++i) {
        BasePopup* popup = topPopup();
        cocos2d::Node* ok = popup->getControl("center/MainPanel/ButtonOK");
        if (ok == nullptr) ok = popup->getControl("center/MainPanel/ButtonClose");
        if (ok == nullptr) ok = popup->getControl("top_right/ButtonClose");
        pace.react();
        if (!pace.click(ok)) pace.tap(Key::KEY_ESCAPE);
        session.frames(30);
    }
    ASSERT_EQ(topPopup(), nullptr) << "a popup stays over the editor";
    ASSERT_NE(currentMode(), nullptr);
    ASSERT_EQ(currentMode()->getModeId(), GameMode::CREATE);
}

void pickElementAtPace(PlaySession& session, Pace& pace, const char* category, const char* element)
{
    Gameplay* gameplay = Gameplay::getCurrent();
    ASSERT_NE(gameplay, nullptr);
    pace.react();
    ASSERT_TRUE(pace.click(gameplay->getControl("top/TopBar/Element"))) << "no element button";
    auto* picker = dynamic_cast<ElementScreen*>(waitForPopup(
        session, [](BasePopup* popup) { return dynamic_cast<ElementScreen*>(popup) != nullptr; }, 60));
    ASSERT_NE(picker, nullptr) << "the element button opened no picker";
    session.frames(30);
    if (ElementScreen::s_selectedCategory != category) {
        cocos2d::Node* tab = revealPickerTab(picker, category);
        pace.react();
        ASSERT_TRUE(pace.click(tab)) << "no tab " << category;
        session.frames(10);
    }
    ASSERT_EQ(ElementScreen::s_selectedCategory, category);
    cocos2d::Node* button = nullptr;
    for (cocos2d::Node* item : picker->getListItems())
        if (item->getName() == element) button = item->getChildByName("ButtonElement");
    pace.react();
    std::string listed;
    for (cocos2d::Node* item : picker->getListItems()) listed += item->getName() + " ";
    ASSERT_TRUE(pace.click(button)) << "no button for " << element << " among: " << listed;
    ASSERT_TRUE(session.waitUntil([] { return topPopup() == nullptr; }, 60)) << "the picker stayed open";
    ASSERT_EQ(currentMode()->getTool()->getElement(), StringHash(element)) << "the brush paints " << element;
}

void strokeAlongRowAtPace(PlaySession& session, Pace& pace, float fromX, float toX, float y, int moves)
{
    Player player(session);
    std::vector<cocos2d::Vec2> path;
    for (int i = 0; i <= moves; ++i) path.push_back(player.cell(fromX + (toX - fromX) * float(i) / float(moves), y));
    pace.react();
    pace.drag(path);
}

void takeOverAtPace(PlaySession& session, Pace& pace, Entity* entity)
{
    ASSERT_NE(entity, nullptr);
    Player player(session);
    pace.react();
    pace.hold(player.cell(entity->getCenterX(), entity->getCenterY()), 45);
    ASSERT_TRUE(session.waitUntil([entity] { return controlling(entity); }, 30))
        << "the long touch did not take it over";
    session.frames(30);
    closeTheHelpAtPace(session, pace);
}

} // namespace playtest
