/*
 * Lets workers drive the editor and the gameplay scene's quick bar, counters, jobs button and
 * banners without knowing the scene classes. Editor calls go through currentEditor and scene calls
 * through shownGameplay, which also finds a gameplay scene that is still fading in. Both can give
 * null, and then the call does nothing or returns an empty answer. Widgets are handed out as plain
 * pointers and have to come back through the matching release call.
 */
#include "app/GameWorkerHost.h"

#include "app/ShownGameplay.h"

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "foundation/Localization.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "gui/widgets/MessageWidget.h"
#include "modes/GameModeCreate.h"
#include "modes/tools/GameBoardTool.h"
#include "progress/Profile.h"
#include "store/Store.h"
#include "ui/UIImageView.h"
#include "ui/UIText.h"

namespace {

// Null when no mode runs as well as when the mode is not the editor, since a dynamic_cast of null
// is null.
GameModeCreate* currentEditor()
{
    return dynamic_cast<GameModeCreate*>(GameMode::getCurrent());
}

} // namespace

GameWorkerHost& GameWorkerHost::getInstance()
{
    static GameWorkerHost host;
    return host;
}

bool GameWorkerHost::isPlaytesting() const
{
    const GameModeCreate* editor = currentEditor();
    return editor != nullptr && editor->isPlaytesting();
}

void GameWorkerHost::startPlaytest(const std::string& scriptName)
{
    if (GameModeCreate* editor = currentEditor()) editor->startPlaytest(scriptName);
}

void GameWorkerHost::unlockForEditor(const std::vector<std::string>& elements)
{
    GameModeCreate* editor = currentEditor();
    // Only an editor that reports its world locks as unlocking is touched; otherwise its locks
    // stay as they are.
    if (editor == nullptr || !editor->isWorldLocksUnlocking()) return;
    editor->setLocks(false, {});
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    for (const std::string& name : elements) {
        const bool owned = profile != nullptr && profile->isElementUnlocked(StringHash(name));
        // An element is skipped only if the profile lacks it and the store has an item for it. One
        // without a store item is unlocked even when not owned. Without a profile nothing counts
        // as owned, so just the elements unknown to the store get through.
        if (!owned && Store::getInstance()->getItem(name) != nullptr) continue;
        editor->unlockElement(name);
    }
}

bool GameWorkerHost::hasGameplay() const
{
    return shownGameplay() != nullptr;
}

bool GameWorkerHost::isQuickBarShown() const
{
    Gameplay* scene = shownGameplay();
    return scene != nullptr && scene->getQuickBar().isVisible();
}

void GameWorkerHost::showQuickBar(const std::vector<std::string>& elements)
{
    Gameplay* scene = shownGameplay();
    if (scene == nullptr) return;
    std::vector<StringHash> names(elements.begin(), elements.end());
    // The bar is hidden before it is shown again, so a new set of elements replaces the old one
    // even if the bar was already up.
    scene->getQuickBar().hide(true);
    scene->getQuickBar().show(names, false);
}

StringHash GameWorkerHost::heldPowder() const
{
    const GameMode* mode = GameMode::getCurrent();
    const GameBoardTool* tool = mode != nullptr ? mode->getTool() : nullptr;
    // No mode, no tool and erase mode all give the same empty answer, so a caller cannot tell them
    // apart.
    if (tool == nullptr || tool->isEraseMode()) return StringHash("");
    return tool->getElement();
}

void GameWorkerHost::hideQuickBar()
{
    if (Gameplay* scene = shownGameplay()) scene->getQuickBar().hide(true);
}

void* GameWorkerHost::acquireFinishCounter(const std::string& icon)
{
    Gameplay* scene = shownGameplay();
    cocos2d::Node* counter = scene != nullptr ? scene->acquireFinishCounter() : nullptr;
    if (counter == nullptr) return nullptr;
    // The scene's counters draw their icon with a sprite; a layout may also give an image view.
    const std::string picture = "GameResources/CollectEffects/" + icon;
    // A counter without a child called "Icon" fails both casts and is still returned, just without
    // a new picture.
    cocos2d::Node* shown = counter->getChildByName("Icon");
    if (auto* image = dynamic_cast<cocos2d::ui::ImageView*>(shown))
        image->loadTexture(picture);
    else if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(shown))
        sprite->setTexture(picture);
    return counter;
}

void GameWorkerHost::setFinishCounterText(void* counter, const std::string& text)
{
    // The pointer must be one that acquireFinishCounter returned: it left there as a Node, and the
    // cast from void* is unchecked. A null counter, or one without a text child called "Counter",
    // is ignored.
    auto* node = static_cast<cocos2d::Node*>(counter);
    if (auto* label = dynamic_cast<cocos2d::ui::Text*>(node != nullptr ? node->getChildByName("Counter") : nullptr))
        label->setString(text);
}

void GameWorkerHost::releaseFinishCounter(void* counter)
{
    if (Gameplay* scene = shownGameplay()) scene->releaseFinishCounter(static_cast<cocos2d::Node*>(counter));
}

void* GameWorkerHost::acquireJobsButton()
{
    Gameplay* scene = shownGameplay();
    return scene != nullptr ? scene->acquireJobsConfigButton() : nullptr;
}

void GameWorkerHost::releaseJobsButton(void* button)
{
    if (Gameplay* scene = shownGameplay()) scene->releaseJobsConfigButton(static_cast<cocos2d::Node*>(button));
}

void GameWorkerHost::pushBanner(const std::string& textKey, float seconds, const std::string& id)
{
    Gameplay* scene = shownGameplay();
    if (scene == nullptr || scene->getMessageWidget() == nullptr) return;
    const Localization& texts = Localization::getInstance();
    // A key with no translation is shown as it stands, so a caller may also pass finished text.
    // The id is what removeBanner later uses to take the message away.
    MessageWidget::Message message(texts.hasKey(textKey) ? texts.get(textKey) : textKey, seconds, id);
    message.kind = 0;
    message.unique = true;
    scene->getMessageWidget()->pushMessage(message);
}

void GameWorkerHost::removeBanner(const std::string& id)
{
    Gameplay* scene = shownGameplay();
    if (scene != nullptr && scene->getMessageWidget() != nullptr) scene->getMessageWidget()->removeMessage(id);
}

// Gameplay::getCurrent is asked first. During a transition the running scene is the transition, so
// the incoming scene is examined instead; without this step, widgets requested during the fade-in
// would be refused.
Gameplay* shownGameplay()
{
    if (Gameplay* running = Gameplay::getCurrent()) return running;
    auto* transition = dynamic_cast<cocos2d::TransitionScene*>(cocos2d::Director::getInstance()->getRunningScene());
    if (transition == nullptr) return nullptr;
    auto* incoming = dynamic_cast<BaseScene*>(transition->getInScene());
    // Compares addresses, not text: layoutName() has to return a reference to
    // Gameplay::LAYOUT_NAME itself, and a copy with equal text would not match. This check is what
    // justifies the unchecked cast below.
    if (incoming == nullptr || &incoming->layoutName() != &Gameplay::LAYOUT_NAME) return nullptr;
    return static_cast<Gameplay*>(incoming);
}
