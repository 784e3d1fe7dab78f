// The countdown stopwatch, the exit flow and play test icons, and the counters and
// configuration buttons that worker levels place at the top right.
#include <cstdio>
#include <string>
#include <vector>

#include "components/control/Component_Controllable.h"
#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/StringHash.h"
#include "foundation/Strings.h"
#include "gui/BasePopup.h"
#include "gui/InterfaceSounds.h"
#include "gui/dialogs/ExitScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/gameplay/scene/GameplayHost.h"
#include "gui/widgets/MessageWidget.h"
#include "modes/GameMode.h"
#include "world/GameBoard.h"
#include "ui/UIText.h"

namespace {

// What a create world needs for its countdown to show: one of these entities or the victory
// element.
const std::vector<StringHash>& goalEntityTypes()
{
    // Built at the first call and then handed out by reference, so refreshCountdownWidget does not
    // build the fourteen entries again on each refresh.
    static const std::vector<StringHash> types = {
        StringHash("Pellet"),     StringHash("PelletBig"),  StringHash("MingJar"),     StringHash("Portal"),
        StringHash("Princess"),   StringHash("Lotto"),      StringHash("DinoBoss"),    StringHash("DarkMage"),
        StringHash("MiniMayhem"), StringHash("BlueWraith"), StringHash("GreenWraith"), StringHash("VioletWraith"),
        StringHash("GhostBoss"),  StringHash("Gingy")};
    return types;
}

bool laserControlActive()
{
    return GameplayHost::get().isLaserControlActive();
}

// "%M:%S" of whole seconds.
std::string shortDuration(int seconds)
{
    char text[16];
    // Minutes wrap at 100, which keeps the text at five characters and well inside the buffer: 125
    // gives 02:05, 5999 gives 99:59 and 6000 gives 00:00.
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60 % 100, seconds % 60);
    return text;
}

void detach(cocos2d::Node* node)
{
    // Passing false keeps the node's running actions and scheduled callbacks for its next use.
    // Removal drops the parent's reference, so the caller must hold one of its own or the node may
    // be destroyed here.
    if (node != nullptr && node->getParent() != nullptr) node->removeFromParentAndCleanup(false);
}

} // namespace

// ---------------------------------------------------------------- countdown

cocos2d::Color4B Gameplay::countdownColour(float remaining)
{
    // The limits are tested from the highest down, each one inclusive: 40 is still white and 39.9
    // is amber. Exactly zero has to be caught before the last return, or a finished countdown
    // would show red instead of half-transparent white.
    if (remaining >= 40.0f) return {255, 255, 255, 255};
    if (remaining >= 25.0f) return {255, 187, 0, 255};
    if (remaining >= 10.0f) return {255, 102, 0, 255};
    if (remaining == 0.0f) return {255, 255, 255, 127};
    return {196, 0, 0, 255};
}

void Gameplay::openTimerScreen()
{
    // Only the top of the stack is checked, which is enough to stop a repeated press from stacking
    // a second timer screen on the first.
    if (isTopPopup("TimerScreen")) return;
    openScreen("TimerScreen", false);
}

void Gameplay::refreshCountdownWidget()
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    if (board == nullptr) return;
    // The three controls are looked up once and kept. While the stopwatch is not found the method
    // leaves early, so the next call tries again.
    if (stopwatch == nullptr) {
        stopwatch = findControl("top/CountdownStopwatch");
        if (stopwatch == nullptr) return;
        countdownLabel = dynamic_cast<cocos2d::ui::Text*>(findControl("top/CountdownStopwatch/LabelCountdown"));
        countdownTimerButton =
            dynamic_cast<cocos2d::ui::Widget*>(findControl("top/CountdownStopwatch/CountdownTimerButton"));
        // The label gets its time and colour as soon as it is found, before the stopwatch can be
        // made visible below.
        refreshCountdownLabel();
    }
    // While the player edits with the timer unlocked, visibility follows what the world contains,
    // so the stopwatch shows even with a total time of zero and can be touched to set it. In other
    // modes, during laser control or while locked, only a total above zero shows it, and touch is
    // off.
    if (mode->getModeId() == GameMode::CREATE && !laserControlActive() && mode->isUnlocked("CountdownTimer")) {
        countdownShown =
            board->hasParticlesOfTypes({StringHash("E.Victory")}) || board->hasEntitiesOfTypes(goalEntityTypes());
        if (countdownTimerButton != nullptr) countdownTimerButton->setTouchEnabled(true);
    } else {
        countdownShown = board->getCountdownTotalTime() > 0.0f;
        if (countdownTimerButton != nullptr) countdownTimerButton->setTouchEnabled(false);
    }
    stopwatch->setVisible(countdownShown);
}

void Gameplay::refreshCountdownLabel()
{
    GameMode* mode = GameMode::getCurrent();
    const GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    if (countdownLabel == nullptr || board == nullptr) return;
    const float remaining = board->getCountdownRemainingTime();
    // Seconds outside what a duration can be (not a number, negative, huge) read as none.
    const bool usable = remaining >= 0.0f && remaining < 86400.0f;
    // The cast drops the fraction, so 59.9 reads 00:59. Testing the range first matters because
    // converting a float that does not fit an int is undefined behaviour.
    countdownLabel->setString(usable ? shortDuration(static_cast<int>(remaining)) : std::string("00:00"));
    countdownLabel->setTextColor(countdownColour(remaining));
}

// ---------------------------------------------------------------- exit flow

void Gameplay::onExitButton()
{
    GameMode* mode = GameMode::getCurrent();
    const GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    const int32_t id = mode != nullptr ? mode->getModeId() : 0;
    const bool playOnly = board != nullptr && board->getWorldModel().isPlayOnly();
    // Platformer levels and play-only stories are left from the character's own screens:
    // ArcadeScreen or SkinScreen on top is replaced by the exit question, while another popup is
    // merely closed. With an empty stack the create-mode block is skipped too and the question at
    // the end opens.
    if (id == GameMode::PLATFORMER || (id == GameMode::STORY && playOnly)) {
        if (popupStack.empty()) {
            // Falls through to the question below.
        } else if (isTopPopup("ArcadeScreen") || isTopPopup("SkinScreen")) {
            popupStack.pop(false);
            if (ExitScreen* exit = ExitScreen::create()) popupStack.push(exit);
            return;
        } else {
            popupStack.pop(false);
            return;
        }
    } else if (!popupStack.empty()) {
        // In the remaining modes one press closes one layer. ArcadeScreen goes through
        // letGoOfTheSteered, which pops it and may also show a message; leaving the level takes a
        // further press with the stack empty.
        if (isTopPopup("ArcadeScreen"))
            letGoOfTheSteered();
        else
            popupStack.pop(false);
        return;
    }
    // The order decides what a press ends: laser control first, then a play test, then the editing
    // session. Each step returns, so a press during a play test brings the player back to the
    // editor without asking about unsaved changes.
    if (id == GameMode::CREATE) {
        if (laserControlActive()) {
            GameplayHost::get().stopLaserControl(false);
            return;
        }
        if (GameplayHost::get().isPlaytesting()) {
            GameplayHost::get().stopPlaytest();
            return;
        }
        // A world with changes asks once: its question about them is the way out.
        if (hasUnsavedWork()) {
            openScreen("UnsavedChangesPopup", true);
            return;
        }
    }
    if (ExitScreen* exit = ExitScreen::create()) popupStack.push(exit);
}

void Gameplay::letGoOfTheSteered()
{
    // The method may be called with something else on top, so it pops only its own screen and
    // leaves other popups alone.
    if (isTopPopup("ArcadeScreen")) popupStack.pop(false);
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    Entity* active = board != nullptr ? board->getEntityManager()->getActiveControllable() : nullptr;
    // Only where the play key finds something to take over again.
    if (Component_Controllable::get(active) == nullptr || messageWidget == nullptr) return;
    messageWidget->pushMessage(
        MessageWidget::Message(Localization::getInstance().get("Gameplay/LetGo"), LET_GO_SECONDS, LET_GO_ID));
}

void Gameplay::setExitIcons(bool exitVisible, bool closeVisible)
{
    // The two icons are separate children of the same exit button, so callers pass opposite flags:
    // showPlaytestExitIcon shows the close icon and endPlaytestHud puts the exit icon back.
    setChildVisible("top/TopBar/Exit/IconExit", exitVisible);
    setChildVisible("top/TopBar/Exit/IconClose", closeVisible);
}

void Gameplay::showPlaytestExitIcon()
{
    setExitIcons(false, true);
}

void Gameplay::endPlaytestHud()
{
    // Works on the scene that is current at the time of the call, and does nothing when there is
    // none.
    Gameplay* scene = getCurrent();
    if (scene == nullptr) return;
    scene->setExitIcons(true, false);
    scene->quickBar.hide(true);
}

void Gameplay::openJobLevelConfig()
{
    openScreen("JobLevelConfigPopup", false);
}

void Gameplay::openSkinScreen()
{
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    if (board != nullptr && board->getEntityManager()->getActiveControllable() != nullptr)
        openScreen("SkinScreen", false);
}

void Gameplay::onPlayEditButton()
{
    // The button is hidden whatever follows, including when nothing can be taken over.
    setChildVisible("top_right/ButtonPlayEdit", false);
    GameMode* mode = GameMode::getCurrent();
    GameBoard* board = mode != nullptr ? mode->getBoard() : nullptr;
    EntityManager* entities = board != nullptr ? board->getEntityManager() : nullptr;
    Entity* active = entities != nullptr ? entities->getActiveControllable() : nullptr;
    Component_Controllable* controllable = Component_Controllable::get(active);
    if (controllable == nullptr) {
        qz::tools::log("[Gameplay::onPlayEditButton] nothing to play: the world has no character that can be taken "
                       "over");
        // The key (P) or the button does something the player sees: the banner says why not.
        if (messageWidget != nullptr)
            messageWidget->pushMessage(MessageWidget::Message(Localization::getInstance().get("Gameplay/NothingToPlay"),
                                                              NOTHING_TO_PLAY_SECONDS, NOTHING_TO_PLAY_ID));
        return;
    }
    // Taken over with a checkpoint: leaving the character brings the world back as it was.
    if (!controllable->isControlling()) controllable->requestControl();
}

// ---------------------------------------------------------------- level counters

void Gameplay::prepareLevelHudPools()
{
    for (int i = 0; i < 2; ++i) {
        // References to the pair's own pointers, so the assignments below fill the members. Index
        // 0 goes with first and index 1 with second.
        cocos2d::Node*& button = i == 0 ? jobsConfigButtons.first : jobsConfigButtons.second;
        cocos2d::Node*& counter = i == 0 ? finishCounters.first : finishCounters.second;
        // A slot already filled is skipped, which makes repeated calls harmless: when one of two
        // nodes was missing, the next call looks for that one alone.
        if (button == nullptr) {
            button = findControl(qz::tools::strings::Formatter("top_right/JobsConfigButton_#1").format(i));
            if (button != nullptr) {
                // Retained before it is detached, since the parent's reference may be the only
                // one. The pool keeps this reference until releaseLevelHudPools, whether the node
                // is on screen or not.
                button->retain();
                detach(button);
            }
        }
        if (counter == nullptr) {
            counter = findControl(qz::tools::strings::Formatter("top_right/FinishHumanCounter_#1").format(i));
            if (counter != nullptr) {
                counter->retain();
                detach(counter);
                if (auto* text = dynamic_cast<cocos2d::ui::Text*>(counter->getChildByName("Counter"))) {
                    text->setTextVerticalAlignment(cocos2d::TextVAlignment::TOP);
                    text->setTextHorizontalAlignment(cocos2d::TextHAlignment::RIGHT);
                }
            }
        }
    }
}

void Gameplay::releaseLevelHudPools()
{
    for (cocos2d::Node** node :
         {&jobsConfigButtons.first, &jobsConfigButtons.second, &finishCounters.first, &finishCounters.second}) {
        // The loop holds addresses of the members, so each one is set to null as its reference is
        // given back. A later acquire then finds the slots empty and prepares them anew.
        CC_SAFE_RELEASE_NULL(*node);
    }
}

cocos2d::Node* Gameplay::acquireFinishCounter()
{
    if (finishCounters.first == nullptr || finishCounters.second == nullptr) prepareLevelHudPools();
    // The front node is handed out and moved to the back. From (A, B) the first call gives A and
    // leaves (B, A); the second gives B and leaves (A, B).
    cocos2d::Node* node = finishCounters.first;
    std::swap(finishCounters.first, finishCounters.second);
    // A node that still has a parent is in use: with both counters taken, a third call gets one
    // that is already on screen.
    if (node == nullptr || node->getParent() != nullptr) return node;
    if (cocos2d::Node* corner = findControl("top_right")) corner->addChild(node);
    node->setVisible(true);
    return node;
}

void Gameplay::releaseFinishCounter(cocos2d::Node* node)
{
    detach(node);
    // Brings the released node to the front so that it is handed out next. After A alone was taken
    // the pair is (B, A), and releasing A restores (A, B). If it is already in front, nothing
    // moves.
    if (node != nullptr && node == finishCounters.second) std::swap(finishCounters.first, finishCounters.second);
}

cocos2d::Node* Gameplay::acquireJobsConfigButton()
{
    if (jobsConfigButtons.first == nullptr || jobsConfigButtons.second == nullptr) prepareLevelHudPools();
    cocos2d::Node* node = jobsConfigButtons.first;
    // Same rotation as in acquireFinishCounter, with the touch callback attached on top of it.
    std::swap(jobsConfigButtons.first, jobsConfigButtons.second);
    if (node == nullptr) return nullptr;
    if (node->getParent() == nullptr) {
        if (cocos2d::Node* corner = findControl("top_right")) corner->addChild(node);
    }
    node->setVisible(true);
    addTouchCallback(
        dynamic_cast<cocos2d::ui::Widget*>(node->getChildByName("Button")), [this] { openJobLevelConfig(); },
        audio::getButtonSound());
    return node;
}

void Gameplay::releaseJobsConfigButton(cocos2d::Node* node)
{
    detach(node);
    if (node == nullptr) return;
    if (node == jobsConfigButtons.second) std::swap(jobsConfigButtons.first, jobsConfigButtons.second);
    // Pairs with the addTouchCallback in acquireJobsConfigButton, which registers the callback
    // again at the next acquisition.
    removeTouchCallback(dynamic_cast<cocos2d::ui::Widget*>(node->getChildByName("Button")));
}
