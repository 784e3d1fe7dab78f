/*
 * Holds back a door's spawner until it is told to start, and shows the remaining workers and the
 * progress meanwhile. When the board is ready, editor mode hands the door to the play-test
 * coordinator, which switches the tip; otherwise the counter and the bar appear while the spawner
 * waits disabled. Spawn events then refresh the count. The bar is a node on the gameplay layer,
 * not on the door, so update moves and scales it, and it must be dropped when the door is swapped
 * out, detached or destroyed.
 */
#include "components/workers/Component_LemmingStart.h"

#include "2d/ProgressTimer.h"
#include "2d/Sprite.h"
#include "components/devices/Component_EntitySpawner.h"
#include "components/presentation/Component_Counter.h"
#include "components/presentation/Component_Tooltip.h"
#include "components/presentation/PresentationHost.h"
#include "components/workers/Component_LemmingPlaytestCoordinator.h"
#include "entities/Entity.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

namespace {

constexpr int32_t kStartEditorMode = 2;
const char* const kStartSceneReady = "gameplay_ready";
const StringHash kStartComponent("LemmingStart");

} // namespace

Component_LemmingStart::~Component_LemmingStart()
{
    // The bar holds a reference of its own that must be released here if no detach did it; after a
    // detach the pointer is null and the call does nothing.
    dropProgressBar();
}

Component_LemmingStart* Component_LemmingStart::getFrom(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_LemmingStart*>(entity->getComponent(kStartComponent)) : nullptr;
}

void Component_LemmingStart::onAttach()
{
    Component::onAttach();
    progressBar = nullptr;
    progressScale = 1.2f;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, Component_EntitySpawner::SPAWN_EVENT);
    owner->addListener(this, entity_events::SwapedOut);
}

void Component_LemmingStart::onDetach()
{
    dropProgressBar();
    // Ends a wait that makeProgressBar may have begun, so that the notifier does not call a
    // detached component.
    notifier().removeListener(this, kStartSceneReady);
    Component::onDetach();
}

void Component_LemmingStart::lookUpParts()
{
    // Either pointer may be null when the door has no such component; the callers test them.
    spawner = Component_EntitySpawner::getSpawner(owner);
    counter = Component_Counter::getFrom(owner);
}

bool Component_LemmingStart::isSpawning() const
{
    return spawner != nullptr && spawner->isEnabled() && !spawner->isFinished();
}

void Component_LemmingStart::startSpawning()
{
    lookUpParts();
    if (Component_Tooltip* tooltip = Component_Tooltip::getFrom(owner)) tooltip->hide();
    if (spawner != nullptr) spawner->setEnabled(true);
    if (counter != nullptr && spawner != nullptr) counter->show(spawner->getToSpawnCount());
    // In the editor no bar exists until now, because the board-ready branch returns before making
    // one.
    if (progressBar == nullptr) makeProgressBar();
}

void Component_LemmingStart::showPlaytestTip()
{
    lookUpParts();
    if (Component_Tooltip* tooltip = Component_Tooltip::getFrom(owner)) {
        // A hidden tooltip is disabled: it waits for the scene only while enabled.
        tooltip->setEnabled(true);
        tooltip->show(PLAYTEST_TIP);
    }
    // The spawner stays off while the tip shows; startSpawning is what turns it on.
    if (spawner != nullptr) spawner->setEnabled(false);
    if (counter != nullptr && spawner != nullptr) counter->show(spawner->getToSpawnCount());
}

void Component_LemmingStart::hidePlaytestTip()
{
    lookUpParts();
    if (Component_Tooltip* tooltip = Component_Tooltip::getFrom(owner)) tooltip->hide();
    if (spawner != nullptr) spawner->setEnabled(false);
    if (counter != nullptr) counter->hide();
}

void Component_LemmingStart::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        lookUpParts();
        GameBoard* board = getBoard();
        if (board != nullptr && board->getHost().getModeKind() == kStartEditorMode) {
            Component_LemmingPlaytestCoordinator* coordinator = Component_LemmingPlaytestCoordinator::get(getManager());
            if (coordinator == nullptr) {
                // A door that cannot register leaves the board, and the handler returns at once.
                owner->remove(removal_causes::arbitrary);
                return;
            }
            coordinator->registerStart(owner);
            // The editor path ends here: registerStart has already shown or hidden the tip through
            // the coordinator, and both ways leave the spawner disabled.
            return;
        }
        if (spawner == nullptr || spawner->isFinished()) return;
        // The doors wait for the level's script to let the workers out.
        spawner->setEnabled(false);
        if (progressBar == nullptr) makeProgressBar();
        if (counter != nullptr) counter->show(spawner->getToSpawnCount());
    } else if (event.is(Component_EntitySpawner::SPAWN_EVENT)) {
        if (spawner == nullptr || counter == nullptr) return;
        // The count is set before the finished test, so the last spawn updates the counter and
        // then hides it.
        counter->setCount(spawner->getRemainingCount());
        if (spawner->isFinished()) counter->hide();
    } else if (event.is(entity_events::SwapedOut)) {
        dropProgressBar();
    }
}

void Component_LemmingStart::onEvent(const std::string& name, const qz::tools::Any& /*data*/)
{
    if (name != kStartSceneReady) return;
    notifier().removeListener(this, kStartSceneReady);
    if (progressBar == nullptr) makeProgressBar();
}

void Component_LemmingStart::makeProgressBar()
{
    PresentationHost& host = PresentationHost::get();
    cocos2d::Node* layer = host.isGameplayRunning() ? host.getGameplayLayer() : nullptr;
    // Without a running scene the work is put off to the "gameplay_ready" notification, whose
    // handler calls this method again.
    if (layer == nullptr) {
        notifier().addListener(this, kStartSceneReady);
        return;
    }
    cocos2d::Sprite* sprite = cocos2d::Sprite::create(PROGRESS_IMAGE);
    if (sprite == nullptr) return;
    sprite->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    progressBar = cocos2d::ProgressTimer::create(sprite);
    if (progressBar == nullptr) return;
    // ProgressTimer::create returns an autoreleased object. The stored pointer needs this
    // reference, which dropProgressBar gives back.
    progressBar->retain();
    progressBar->setType(cocos2d::ProgressTimer::Type::BAR);
    progressBar->setMidpoint(cocos2d::Vec2(0.0f, sprite->getContentSize().height));
    // Only the width changes, and the midpoint's x of 0 starts it at the left edge: at 25 percent
    // the left quarter of the image shows.
    progressBar->setBarChangeRate(cocos2d::Vec2(1.0f, 0.0f));
    progressBar->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    progressBar->setScale(progressScale * host.getCameraZoom());
    layer->addChild(progressBar);
    placeProgressBar();
}

void Component_LemmingStart::dropProgressBar()
{
    if (progressBar == nullptr) return;
    // Leaves the layer first, then gives up the reference held here; the null afterwards prevents
    // a second release.
    progressBar->removeFromParent();
    progressBar->release();
    progressBar = nullptr;
}

void Component_LemmingStart::placeProgressBar()
{
    if (progressBar == nullptr) return;
    const float progress = spawner != nullptr ? spawner->getSpawnProgress() : 0.0f;
    // ProgressTimer counts from 0 to 100, so a progress of 0.4 becomes 40. Without a spawner the
    // bar is empty.
    progressBar->setPercentage(progress * 100.0f);
    cocos2d::Vec2 at;
    // When the point cannot be converted, the bar keeps its last position.
    if (boxPointToLayout(owner, cocos2d::Vec2(0.3f, 0.65f), at)) progressBar->setPosition(at);
    // Computed afresh since the camera zoom may have changed: 1.2 at zoom 0.5 gives 0.6.
    progressBar->setScale(progressScale * PresentationHost::get().getCameraZoom());
}

void Component_LemmingStart::update(float /*dt*/)
{
    placeProgressBar();
}
