/*
 * Turns a player's actions into paced input and checks what the screen then shows. Each look at
 * the screen sets a flag in the hands, and the next press, click or drag spends it on a reaction
 * delay before acting. The longer walks through menu, dialog and arcade screen are built from
 * these inputs, with waits between them. Their gtest assertions return from the helper alone, so a
 * caller has to check for a fatal failure itself. The readers at the end take their text from the
 * arcade screen, and only while it is the top popup.
 */
#include "HeroSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "PlaySteps.h"
#include "entities/Entity.h"
#include "gui/BasePopup.h"
#include "gui/editor/CreateWorld.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/widgets/KRVArcadeButton.h"
#include "gui/menu/MainMenu.h"
#include "modes/GameMode.h"
#include "render/KRVCamera.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

namespace playtest {

using cocos2d::Vec2;

// ---------------------------------------------------------------- hands

void Hands::reactIfSeen()
{
    // One look costs one delay: after a waitFor, pressing W and then J waits before W only.
    if (!seen) return;
    seen = false;
    pace.react();
}

void Hands::press(Key key)
{
    reactIfSeen();
    pace.press(key);
    session.frames(1);
}

// Letting go doesn't wait for a reaction and leaves the flag set, so a look taken while a key is
// down delays the next press, not this release.
void Hands::letGo(Key key)
{
    pace.release(key);
    session.frames(1);
}

void Hands::tap(Key key)
{
    press(key);
    session.frames(kTapFrames);
    letGo(key);
}

void Hands::hold(Key key, int frames)
{
    press(key);
    // press and letGo run a frame each, so a hold of 10 runs 8 here. The max keeps a hold of 2 or
    // less from asking for negative frames.
    session.frames(std::max(0, frames - 2));
    letGo(key);
}

bool Hands::clickNode(const cocos2d::Node* node)
{
    if (node == nullptr) return false;
    // A node's own flag says nothing about its parents, so a button inside a hidden panel is found
    // only by climbing to the root.
    for (const cocos2d::Node* up = node; up != nullptr; up = up->getParent())
        if (!up->isVisible()) return false;
    reactIfSeen();
    return pace.click(node);
}

void Hands::clickAt(const Vec2& at, int frames)
{
    reactIfSeen();
    pace.hold(at, frames);
}

void Hands::drag(const Vec2& from, const Vec2& to)
{
    reactIfSeen();
    constexpr int kMoves = 40;
    std::vector<Vec2> path;
    // Gives 41 points with both ends included: a drag of 400 moves 10 per point.
    for (int i = 0; i <= kMoves; ++i) path.push_back(from + (to - from) * (float(i) / float(kMoves)));
    // Held still before letting go: the row stops where it was dragged, without a flick.
    for (int i = 0; i < Pace::kReactFrames; ++i) path.push_back(to);
    pace.drag(path);
}

bool Hands::waitFor(const std::function<bool()>& condition, int maxFrames)
{
    const bool met = session.waitUntil(condition, maxFrames);
    // Noted on a timeout too, since the player has been watching either way.
    saw();
    return met;
}

// ---------------------------------------------------------------- the new-world dialog

namespace {

// The first preset with exactly this name, or -1. The index also names the thumbnail's control, so
// it must follow the dialog's own order.
int presetIndex(const CreateWorld* dialog, const char* preset)
{
    const std::vector<CreateWorld::Preset>& presets = dialog->getPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == preset) return int(i);
    return -1;
}

// The window's x range of a node's box.
std::pair<float, float> windowSpan(PlaySession& session, const cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    const float left = session.windowPointOf(node, Vec2(0.0f, size.height / 2)).x;
    const float right = session.windowPointOf(node, Vec2(size.width, size.height / 2)).x;
    // Sorted, so that the first value is the smaller one even if the node is drawn mirrored.
    return {std::min(left, right), std::max(left, right)};
}

} // namespace

void createPresetByHand(Hands& hands, const char* preset)
{
    PlaySession& session = hands.session;
    MainMenu* menu = runningMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(hands.clickNode(menu->getControl("center/ButtonCreate"))) << "no Create button on the menu";
    ASSERT_TRUE(hands.waitFor([] { return dynamic_cast<CreateWorld*>(topPopup()) != nullptr; }, 120))
        << "Create opened no new-world dialog";
    session.frames(60);
    hands.saw();
    auto* dialog = dynamic_cast<CreateWorld*>(topPopup());
    const int index = presetIndex(dialog, preset);
    ASSERT_GE(index, 0) << "no preset " << preset;
    cocos2d::Node* row = dialog->getControl("center/Scroll");
    cocos2d::Node* thumbnail = dialog->getControl("center/Scroll/ButtonProfile" + std::to_string(index));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(thumbnail, nullptr) << "no thumbnail of " << preset;
    // The row is dragged to the left, a stretch at a time, until the whole thumbnail shows.
    for (int stretch = 0; stretch < 8; ++stretch) {
        // Measured again on every pass, because the last drag moved the thumbnail.
        const auto [rowLeft, rowRight] = windowSpan(session, row);
        const auto [left, right] = windowSpan(session, thumbnail);
        if (left >= rowLeft && right <= rowRight) break;
        const float y = session.windowPointOf(row).y;
        // A row from 100 to 600 gives a reach of 200 around 350, so the drag runs from 450 to 250.
        // Both ends stay well inside the row.
        const float reach = (rowRight - rowLeft) * 0.4f;
        const float middle = (rowLeft + rowRight) / 2;
        // A thumbnail past the right edge pulls the row left; otherwise it sticks out on the left,
        // and the row is pulled back.
        if (right > rowRight)
            hands.drag(Vec2(middle + reach / 2, y), Vec2(middle - reach / 2, y));
        else
            hands.drag(Vec2(middle - reach / 2, y), Vec2(middle + reach / 2, y));
        session.frames(10);
        hands.saw();
    }
    // Measured once more, as the loop may have ended on its eighth drag without checking the
    // result.
    const auto [rowLeft, rowRight] = windowSpan(session, row);
    const auto [left, right] = windowSpan(session, thumbnail);
    ASSERT_TRUE(left >= rowLeft && right <= rowRight) << "the row was not dragged to " << preset;
    ASSERT_TRUE(hands.clickNode(thumbnail));
    session.frames(20);
    // The top popup is looked up afresh, and the choice is confirmed by name before Create is
    // clicked, so a click that landed on another thumbnail fails here.
    auto* chooser = dynamic_cast<CreateWorld*>(topPopup());
    ASSERT_TRUE(chooser != nullptr && chooser->getCurrent() != nullptr && chooser->getCurrent()->name == preset)
        << "the click did not choose " << preset;
    hands.saw();
    ASSERT_TRUE(hands.clickNode(chooser->getControl("center/MainPanel/ButtonCreate")));
    // Waits for both the scene and its mode, as later steps read the mode.
    ASSERT_TRUE(hands.waitFor([] { return Gameplay::getCurrent() != nullptr && currentMode() != nullptr; }, 600))
        << "Create did not lead to the world";
    session.frames(60);
    hands.saw();
    if (dynamic_cast<ControllersScreen*>(topPopup()) != nullptr) {
        ASSERT_TRUE(hands.clickNode(topPopup()->getControl("top_right/ButtonClose")));
        session.frames(40);
        hands.saw();
    }
}

// ---------------------------------------------------------------- the arcade screen

bool arcadeOnTop()
{
    // False as well when another popup lies over the arcade screen, or when there is no popup at
    // all.
    return dynamic_cast<ArcadeScreen*>(topPopup()) != nullptr;
}

void playWithP(Hands& hands, Entity* expected)
{
    hands.tap(cocos2d::EventKeyboard::KeyCode::KEY_P);
    ASSERT_TRUE(hands.waitFor([] { return arcadeOnTop() || topPopup() != nullptr; }, 120)) << "P took nothing over";
    // The wait above ends on any popup, which may be the controls help. Up to three passes close
    // it or simply give the arcade screen 20 more frames to come up.
    for (int i = 0; i < 3 && !arcadeOnTop(); ++i) {
        hands.session.frames(20);
        hands.saw();
        if (dynamic_cast<ControllersScreen*>(topPopup()) != nullptr)
            hands.clickNode(topPopup()->getControl("top_right/ButtonClose"));
    }
    ASSERT_TRUE(arcadeOnTop()) << "the arcade screen is not on top: " << topPopupLayout();
    // Polled for up to 120 frames, so the camera has time to reach the entity.
    ASSERT_TRUE(hands.waitFor([expected] { return inTheMiddleOfTheView(expected); }, 120))
        << "the camera is not on what P took over";
}

bool inTheMiddleOfTheView(const Entity* entity)
{
    GameMode* mode = currentMode();
    if (entity == nullptr || mode == nullptr || mode->getCamera() == nullptr) return false;
    KRVCamera* camera = mode->getCamera();
    const KRVCamera::Viewport& view = camera->getViewport();
    const Vec2 at = camera->worldToScreen(Vec2(entity->getCenterX(), entity->getCenterY()));
    // In a view 900 wide starting at 0, the entity's middle must lie strictly between 300 and 600;
    // vertically, anywhere inside the view will do.
    return at.x > view.x + view.width / 3 && at.x < view.x + view.width * 2 / 3 && at.y > view.y &&
           at.y < view.y + view.height;
}

// Empty both when the arcade screen is not on top and when it shows no buttons. The names keep the
// order in which the screen lists them.
std::string shownButtons()
{
    std::string names;
    auto* arcade = dynamic_cast<ArcadeScreen*>(topPopup());
    if (arcade == nullptr) return names;
    for (const DynamicButton& record : arcade->getActionButtons()) {
        if (record.button == nullptr || !record.button->isVisible()) continue;
        if (!names.empty()) names += ' ';
        names += record.id.text();
    }
    return names;
}

namespace {

// Slots are numbered from 0, so the labels looked up end in 0 to 3.
constexpr int kCounterSlots = 4;

// The item a shown counter stands for (the name of its icon's picture) and its label.
std::vector<std::pair<std::string, cocos2d::ui::Text*>> shownCounterLabels()
{
    // The labels still belong to the screen; the callers read them at once, before another frame
    // can run.
    std::vector<std::pair<std::string, cocos2d::ui::Text*>> found;
    auto* arcade = dynamic_cast<ArcadeScreen*>(topPopup());
    if (arcade == nullptr) return found;
    for (int slot = 0; slot < kCounterSlots; ++slot) {
        auto* label = arcade->getControl<cocos2d::ui::Text>("top_right/LabelConsumableValue" + std::to_string(slot));
        if (label == nullptr || !label->isVisible()) continue;
        cocos2d::Node* icon = label->getChildByName("Icon");
        // A label whose icon has no picture is left out, since the picture's name is the only
        // thing that tells which item it counts.
        if (icon == nullptr || icon->getChildren().empty()) continue;
        found.emplace_back(icon->getChildren().front()->getName(), label);
    }
    return found;
}

} // namespace

std::string shownCounters()
{
    std::ostringstream text;
    // An item named Key with the label 1 adds "Key 1" and two spaces, so text that isn't empty
    // ends in spaces.
    for (const auto& [item, label] : shownCounterLabels()) text << item << " " << label->getString() << "  ";
    return text.str();
}

// -1 means the item has no shown counter, which differs from a counter showing 0. A label that
// doesn't start with a number also reads as 0.
int shownCounter(const char* item)
{
    for (const auto& [shown, label] : shownCounterLabels())
        if (shown == item) return std::atoi(label->getString().c_str());
    return -1;
}

} // namespace playtest
