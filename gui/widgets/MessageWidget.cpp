/*
 * Runs a timed message queue and a script notice over the same panel nodes. In the banner the
 * front of the queue is the message on display: pushMessage and removeMessage change the queue,
 * update counts the front's time down, and showFront starts that time and brings the panel in if
 * needed. The shown flag turns true when the Intro ends and introTimeline is set while it runs,
 * which tells an idle, an arriving and a present panel apart. The notice has no queue: onDone
 * plays the Outro, and onOutroFinished closes the popup and advances the story block.
 */
#include "gui/widgets/MessageWidget.h"

#include <algorithm>

#include "gui/BaseScene.h"
#include "modes/GameMode.h"
#include "base/EventListener.h"
#include "editor/ActionTimeline.h"
#include "ui/UIText.h"

namespace {
const char* const kPanel = "top/AniNotifyPopupIntro";
const char* const kTimeline = "AniNotifyPopupIntro";
const char* const kCenterLabel = "top/AniNotifyPopupIntro/NotificationPanel/LabelCenter";
const char* const kDoneButton = "top/AniNotifyPopupIntro/NotificationPanel/ButtonDone";
const char* const kNoticeLabel = "top/AniNotifyPopupIntro/NotificationPanel/Label";
const char* const kPausedLabel = "top/AniNotifyPopupIntro/NotificationPanel/LabelPaused";
constexpr int32_t kKeyEnter = 164;
constexpr int32_t kKeySpace = 59;
const std::string kLayout = "NotificationsPopupIntro";

void showNode(cocos2d::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}
} // namespace

// ---- banner --------------------------------------------------------------------------------

MessageWidget* MessageWidget::create()
{
    return BasePopup::createPopup<MessageWidget>();
}

const std::string& MessageWidget::layoutName()
{
    return kLayout;
}

void MessageWidget::setup()
{
    // The banner lies over the game: touches go on to what is below it.
    if (blockingListener) blockingListener->setSwallowTouches(false);
    scheduleUpdate();
    dimOpacity = 0.0f;
    remaining = 0.0f;
    shown = false;
    // The shared layout also holds the notice's nodes, so those the banner does not use are
    // hidden; the Done button comes back with a message of kind 1.
    showNode(getControl(kCenterLabel), true);
    showNode(getControl(kDoneButton), false);
    showNode(getControl(kNoticeLabel), false);
    showNode(getControl(kPausedLabel), false);
}

void MessageWidget::onClosed()
{
    unscheduleUpdate();
}

cocos2d::ui::Text* MessageWidget::centerLabel()
{
    return dynamic_cast<cocos2d::ui::Text*>(getControl(kCenterLabel));
}

cocos2d::Node* MessageWidget::doneButton()
{
    return getControl(kDoneButton);
}

// With A (3 seconds) on display and B waiting, pushing A again after 2 seconds sets remaining back
// to 3, while pushing B again changes nothing. The queued copy stays in both cases, so a new text
// or duration under the same id is not taken over.
void MessageWidget::pushMessage(const Message& message)
{
    if (message.unique) {
        for (size_t i = 0; i < queue.size(); ++i) {
            if (!queue[i].unique || queue[i].id != message.id) continue;
            // Already waiting: the copy is dropped; on display, its time starts over.
            if (i == 0) showFront();
            return;
        }
    }
    queue.push_back(message);
    if (queue.size() == 1) showFront();
}

void MessageWidget::showFront()
{
    if (queue.empty()) return;
    const Message& front = queue.front();
    // The time starts now and not when the Intro ends, so the Intro counts against the message's
    // seconds.
    remaining = front.seconds;
    if (cocos2d::ui::Text* label = centerLabel()) {
        label->setString(front.text);
        label->setTextColor(front.colour);
    }
    if (front.kind == 0)
        showNode(doneButton(), false);
    else if (front.kind == 1)
        showNode(doneButton(), true);
    // With the panel in place only its content changes; while an Intro still runs, shown is false
    // and the Intro starts over.
    if (!shown) playIntro();
}

void MessageWidget::playIntro()
{
    cocos2d::Node* panel = getControl(kPanel);
    if (!panel) return;
    // A running Intro starts over; a running Outro gives way.
    panel->stopAllActions();
    introTimeline = playTimelineOnce(panel, kTimeline, "Intro");
    if (introTimeline) introTimeline->setLastFrameCallFunc([this] { onIntroFinished(); });
}

void MessageWidget::onIntroFinished()
{
    shown = true;
    introTimeline = nullptr;
    // Every message ended while the panel was still coming in: take it away again.
    if (queue.empty()) playOutro();
}

void MessageWidget::playOutro()
{
    // Cleared as the Outro starts, not when it ends, so a message arriving meanwhile plays a new
    // Intro.
    shown = false;
    introTimeline = nullptr;
    cocos2d::Node* panel = getControl(kPanel);
    if (!panel) return;
    panel->stopAllActions();
    playTimelineOnce(panel, kTimeline, "Outro");
}

void MessageWidget::update(float dt)
{
    if (remaining > 0.0f) remaining -= dt;
    if (remaining > 0.0f) return;
    if (queue.size() > 1) {
        queue.pop_front();
        showFront();
    } else if (queue.size() == 1) {
        queue.pop_front();
        // If the Intro is still running the panel is left alone here: onIntroFinished finds the
        // queue empty and plays the Outro then.
        if (shown) playOutro();
    }
}

void MessageWidget::removeMessage(const std::string& id)
{
    size_t index = 0;
    while (index < queue.size() && queue[index].id != id) ++index;
    if (index == queue.size()) return;
    if (index > 0) {
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    if (shown) {
        playOutro();
        remaining = -1.0f;
    } else if (introTimeline) {
        // The panel goes back to the Intro's first frame and the action is stopped, so
        // onIntroFinished is not left to send away a panel that never came in.
        introTimeline->gotoFrameAndPause(introTimeline->getStartFrame());
        if (cocos2d::Node* panel = getControl(kPanel)) panel->stopAction(introTimeline);
        introTimeline = nullptr;
    }
    // Popped after the branches above have left shown false, so showFront below plays the Intro
    // for the next message.
    queue.pop_front();
    // The next message is brought up as if it had just arrived.
    if (!queue.empty()) showFront();
}

// ---- script notice -------------------------------------------------------------------------

Notification* Notification::create()
{
    return BasePopup::createPopup<Notification>();
}

const std::string& Notification::layoutName()
{
    return kLayout;
}

void Notification::setup()
{
    // The notice lies over play: touches go on to what is below it, its Done button aside.
    if (blockingListener) blockingListener->setSwallowTouches(false);
    dimOpacity = 0.0f;
    addTouchCallbackByName(
        kDoneButton, [this] { onDone(); }, nullptr);
    if (cocos2d::Node* panel = getControl(kPanel)) playTimelineOnce(panel, kTimeline, "Intro");
    showNode(getControl(kPausedLabel), showsPaused());
    scheduleUpdate();
}

bool Notification::showsPaused() const
{
    const GameMode* mode = GameMode::getCurrent();
    if (mode != nullptr && mode->isPaused()) return true;
    const BaseScene* scene = BaseScene::getCurrent();
    return scene != nullptr && scene->getPopupStack().isPausingGame();
}

void Notification::update(float)
{
    // Asked again on each update, because the game can be paused or resumed while the notice is
    // up.
    showNode(getControl(kPausedLabel), !leaving && showsPaused());
}

bool Notification::onKeyEvent(KeyEvent event)
{
    bool space = false;
    if (event.keyCode == kKeySpace) {
        // While the player steers, Space is a play key.
        const BaseScene* scene = BaseScene::getCurrent();
        space = true;
        // The whole stack is searched, not just its top, since the notice itself may lie above
        // "ArcadeScreen".
        if (scene != nullptr)
            for (const BasePopup* popup : scene->getPopupStack().getPopups())
                if (popup->getName() == "ArcadeScreen") space = false;
    }
    if (event.keyCode != kKeyEnter && !space) return false;
    // Only the press acts, but the release is taken too, so the play below does not get half a key
    // stroke.
    if (event.down != 0) onDone();
    return true;
}

bool Notification::onTouchEvent(TouchEvent)
{
    return false;
}

bool Notification::takesPoint(const cocos2d::Vec2& scenePoint)
{
    cocos2d::Node* panel = getControl(kPanel);
    panel = panel != nullptr ? panel->getChildByName("NotificationPanel") : nullptr;
    if (panel == nullptr || !panel->isVisible()) return false;
    const cocos2d::Size size = panel->getContentSize();
    const cocos2d::Vec2 low = panel->convertToWorldSpace(cocos2d::Vec2::ZERO);
    const cocos2d::Vec2 high = panel->convertToWorldSpace(cocos2d::Vec2(size.width, size.height));
    // A negative scale or a rotation can swap the two corners, so each axis is sorted first;
    // points on the edge count as inside.
    return scenePoint.x >= std::min(low.x, high.x) && scenePoint.x <= std::max(low.x, high.x) &&
           scenePoint.y >= std::min(low.y, high.y) && scenePoint.y <= std::max(low.y, high.y);
}

void Notification::onPop()
{
    // The member is emptied before the step goes on, so a call that comes back here cannot advance
    // the same block twice.
    const StoryBlockHandle block = continuation;
    continuation = StoryBlockHandle();
    block.advance();
}

void Notification::setText(const std::string& text)
{
    if (auto* label = dynamic_cast<cocos2d::ui::Text*>(getControl(kNoticeLabel))) label->setString(text);
}

void Notification::onDone()
{
    // A second press while the panel leaves would close whatever popup is on top by then.
    if (leaving) return;
    cocos2d::Node* panel = getControl(kPanel);
    // Without a panel there is no Outro to wait for, so the notice closes at once.
    if (!panel) {
        onOutroFinished();
        return;
    }
    leaving = true;
    panel->stopAllActions();
    if (auto* outro = playTimelineOnce(panel, kTimeline, "Outro"))
        outro->setLastFrameCallFunc([this] { onOutroFinished(); });
    else
        onOutroFinished();
}

void Notification::onOutroFinished()
{
    // The popup may be released by the close: keep what is needed.
    const StoryBlockHandle block = continuation;
    continuation = StoryBlockHandle();
    // The extra reference keeps the object alive through close; after release only the local block
    // is used. An onPop during close finds the member already empty, so the step goes on once,
    // after the close.
    retain();
    close();
    release();
    block.advance();
}
