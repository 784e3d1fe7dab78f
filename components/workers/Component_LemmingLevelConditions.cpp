/*
 * Keeps a level's score of finished workers and posts its win and loss events. Start doors are
 * collected into a list with their spawners, and listeners on workers report each arrival or
 * removal. An arrival raises the score and may win; the removal of a worker still being watched
 * weighs those left against those needed and may lose. The on-screen counter is borrowed from the
 * WorkerHost once gameplay exists, so several paths try for it and makeCounter() tolerates
 * repeated calls.
 */
#include "components/workers/Component_LemmingLevelConditions.h"

#include <algorithm>

#include "components/devices/Component_EntitySpawner.h"
#include "components/workers/Component_Lemming.h"
#include "components/workers/WorkerHost.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Strings.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

const StringHash Component_LemmingLevelConditions::MANAGER_TYPE("LemmingManager");
const StringHash Component_LemmingLevelConditions::WIN_EVENT("humansReachFinish");
const StringHash Component_LemmingLevelConditions::LOSS_EVENT("tooManyHumansDied");

namespace {

constexpr int32_t kConditionsEditorMode = 2;
const char* const kConditionsSceneReady = "gameplay_ready";
const StringHash kConditionsComponent("LemmingLevelConditions");

} // namespace

Component_LemmingLevelConditions::~Component_LemmingLevelConditions() = default;

Component_LemmingLevelConditions* Component_LemmingLevelConditions::get(EntityManager* entities)
{
    if (entities == nullptr) return nullptr;
    // A manager made a moment ago counts, though it joins the board only at the next update.
    const std::vector<Entity*> made = entities->getEntitiesByTypes({MANAGER_TYPE}, true);
    Entity* manager = made.empty() ? entities->findOrCreateEntityOfType(MANAGER_TYPE) : made.front();
    if (manager == nullptr) return nullptr;
    // The cast gives null if the manager lacks this component, so callers have to check the
    // result.
    return dynamic_cast<Component_LemmingLevelConditions*>(manager->getComponent(kConditionsComponent));
}

const FieldTable* Component_LemmingLevelConditions::fieldTable() const
{
    using C = Component_LemmingLevelConditions;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("arriveTargetCount", &C::arriveTargetCount, 1), field::copied(&C::arrived));
    return &table;
}

void Component_LemmingLevelConditions::onAttach()
{
    Component::onAttach();
    workerType = Component_Lemming::TYPE;
    startType = StringHash("LemmingStart");
    arrived = 0;
    counter = nullptr;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, entity_events::SwapedOut);
    notifier().addListener(this, kConditionsSceneReady);
}

void Component_LemmingLevelConditions::onDetach()
{
    releaseCounter();
    // The notifier is separate from the owner, so this registration from onAttach() is taken back
    // explicitly.
    notifier().removeListener(this, kConditionsSceneReady);
    Component::onDetach();
}

// True everywhere outside the editor, and inside it only during a play test. A missing board is
// treated as not being the editor.
bool Component_LemmingLevelConditions::counts() const
{
    GameBoard* board = getBoard();
    const bool editor = board != nullptr && board->getHost().getModeKind() == kConditionsEditorMode;
    return !editor || WorkerHost::get().isPlaytesting();
}

void Component_LemmingLevelConditions::watchWorker(Entity* worker)
{
    if (worker == nullptr) return;
    // Removing first makes repeated calls harmless: a worker watched twice would otherwise be able
    // to report one arrival twice.
    worker->removeListenerForEvent(this, entity_events::Removed);
    worker->removeListenerForEvent(this, Component_Lemming::REACH_FINISH_EVENT);
    worker->addListener(this, entity_events::Removed);
    worker->addListener(this, Component_Lemming::REACH_FINISH_EVENT);
}

void Component_LemmingLevelConditions::refresh()
{
    collectStarts();
    makeCounter();
}

void Component_LemmingLevelConditions::collectStarts()
{
    EntityManager* entities = getManager();
    if (entities == nullptr) return;
    for (Entity* start : entities->getEntitiesByType(startType)) {
        const bool listed = std::any_of(startSpawners.begin(), startSpawners.end(),
                                        [start](const auto& entry) { return entry.first == start; });
        // This runs again on every loss test, so a door already listed must be passed over; a
        // second entry would count its remaining workers double.
        if (listed) continue;
        start->addListener(this, entity_events::Removed);
        startSpawners.emplace_back(start, Component_EntitySpawner::getSpawner(start));
    }
}

void Component_LemmingLevelConditions::makeCounter()
{
    WorkerHost& host = WorkerHost::get();
    // Nothing is lent while a counter is held, gameplay is absent or the level does not count. The
    // text is still refreshed, so it is right when a later call succeeds.
    if (counter != nullptr || !host.hasGameplay() || !counts()) {
        refreshText();
        return;
    }
    counter = host.acquireFinishCounter(COUNTER_ICON);
    refreshText();
}

void Component_LemmingLevelConditions::releaseCounter()
{
    if (counter == nullptr) return;
    // Once gameplay is gone the counter is not handed back; the pointer is merely dropped below.
    if (WorkerHost::get().hasGameplay()) WorkerHost::get().releaseFinishCounter(counter);
    counter = nullptr;
}

void Component_LemmingLevelConditions::refreshText()
{
    // With 3 arrived of 10 wanted the text reads "3/10".
    counterText = qz::tools::strings::Formatter("#1/#2").format(arrived, arriveTargetCount);
    if (counter != nullptr) WorkerHost::get().setFinishCounterText(counter, counterText);
}

void Component_LemmingLevelConditions::lossTest()
{
    // A level's script adds its start doors after the manager's board was ready: the workers
    // still to come out of them count too.
    collectStarts();
    int32_t remaining = 0;
    for (const auto& entry : startSpawners)
        if (entry.second != nullptr) remaining += entry.second->getRemainingCount();
    EntityManager* entities = getManager();
    const int32_t alive = entities != nullptr ? entities->countOfType(workerType) : 0;
    // Compares the workers that can still arrive with those still needed. With a target of 10 and
    // 3 arrived, 7 are needed: 2 in the doors and 4 alive make 6, a loss, while 5 alive would keep
    // the level open.
    if (remaining + alive < arriveTargetCount - arrived) postGameEvent(LOSS_EVENT);
}

void Component_LemmingLevelConditions::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        // In the editor this event brings neither counter nor doors, even during a play test; they
        // come through refresh(), the scene event, update() or the loss test.
        if (counts() && !(getBoard() != nullptr && getBoard()->getHost().getModeKind() == kConditionsEditorMode)) {
            makeCounter();
            collectStarts();
        }
        refreshText();
    } else if (event.is(entity_events::Removed)) {
        const auto& removed = static_cast<const EventRemoved&>(event);
        Entity* gone = removed.entity;
        // When the manager itself goes, it has to leave the workers and doors it listens to, or
        // they would go on reporting to it.
        if (gone == owner) {
            EntityManager* entities = getManager();
            if (entities != nullptr)
                for (Entity* worker : entities->getEntitiesByType(workerType)) worker->removeListener(this);
            for (const auto& entry : startSpawners) entry.first->removeListener(this);
            startSpawners.clear();
        } else if (gone != nullptr && gone->getType() == workerType) {
            gone->removeListener(this);
            lossTest();
        } else if (gone != nullptr && gone->getType() == startType) {
            gone->removeListener(this);
            // The list holds plain pointers, so a removed door must be dropped before the next
            // loss test asks its spawner.
            startSpawners.erase(std::remove_if(startSpawners.begin(), startSpawners.end(),
                                               [gone](const auto& entry) { return entry.first == gone; }),
                                startSpawners.end());
        }
    } else if (event.is(Component_Lemming::REACH_FINISH_EVENT)) {
        const auto* reach = dynamic_cast<const EventReachFinish*>(&event);
        arrived += 1;
        refreshText();
        if (arrived >= arriveTargetCount) postGameEvent(WIN_EVENT);
        // A finished worker is no longer watched: its later removal runs no loss test, and it
        // cannot score again.
        if (reach != nullptr && reach->worker != nullptr) reach->worker->removeListener(this);
    } else if (event.is(entity_events::SwapedOut)) {
        releaseCounter();
    }
}

void Component_LemmingLevelConditions::onEvent(const std::string& name, const qz::tools::Any& /*data*/)
{
    if (name != kConditionsSceneReady) return;
    // Safe to reach by this path and through update() alike, because a counter already held ends
    // the attempt.
    makeCounter();
}

void Component_LemmingLevelConditions::update(float dt)
{
    Component::update(dt);
    // A level's world is ready before its scene: once the scene runs, the counter is lent.
    if (counter == nullptr && counts() && WorkerHost::get().hasGameplay()) makeCounter();
}
