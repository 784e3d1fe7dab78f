/*
 * Tracks the start and finish doors of a level and treats the level as ready while both lists are
 * non-empty. Registering a door or hearing of its removal changes a list, and readiness compared
 * before and after that change decides whether the tips and the jobs button come or go. The button
 * is borrowed at once in a running gameplay scene, otherwise at the "gameplay_ready" notification.
 * A long touch on a start door then hands over to the play test, which gives the button back.
 */
#include "components/workers/Component_LemmingPlaytestCoordinator.h"

#include <algorithm>

#include "components/workers/Component_Lemming.h"
#include "components/workers/Component_LemmingLevelConditions.h"
#include "components/workers/Component_LemmingStart.h"
#include "components/workers/WorkerHost.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

namespace {

constexpr int32_t kCoordinatorEditorMode = 2;
const char* const kCoordinatorSceneReady = "gameplay_ready";
const StringHash kCoordinatorComponent("LemmingPlaytestCoordinator");
const StringHash kCoordinatorFinish("LemmingFinish");

bool listedIn(const std::vector<Entity*>& doors, const Entity* door)
{
    return std::find(doors.begin(), doors.end(), door) != doors.end();
}

} // namespace

Component_LemmingPlaytestCoordinator::~Component_LemmingPlaytestCoordinator() = default;

Component_LemmingPlaytestCoordinator* Component_LemmingPlaytestCoordinator::get(EntityManager* entities)
{
    if (entities == nullptr) return nullptr;
    // A manager made a moment ago counts, though it joins the board only at the next update.
    const std::vector<Entity*> made =
        entities->getEntitiesByTypes({Component_LemmingLevelConditions::MANAGER_TYPE}, true);
    Entity* manager = made.empty() ? entities->findOrCreateEntityOfType(Component_LemmingLevelConditions::MANAGER_TYPE)
                                   : made.front();
    if (manager == nullptr) return nullptr;
    // Looked up by name and then checked by type, so a manager without the component gives null,
    // which callers must expect.
    return dynamic_cast<Component_LemmingPlaytestCoordinator*>(manager->getComponent(kCoordinatorComponent));
}

void Component_LemmingPlaytestCoordinator::onAttach()
{
    Component::onAttach();
    configButton = nullptr;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::SwapedOut);
    owner->addListener(this, entity_events::BoardReady);
}

void Component_LemmingPlaytestCoordinator::onDetach()
{
    returnButton();
    notifier().removeListener(this, kCoordinatorSceneReady);
    Component::onDetach();
}

void Component_LemmingPlaytestCoordinator::registerStart(Entity* door)
{
    // A door may be listed only once: the removal handler erases a single entry from the starts,
    // so a duplicate would leave a pointer to a removed door.
    if (door == nullptr || listedIn(starts, door)) return;
    // Read before the door is added, because the new entry may itself make the level ready. With a
    // finish present, the first start takes the becomeReady branch, while a second one only gets
    // its own tip.
    const bool wasReady = isReady();
    starts.push_back(door);
    door->addListener(this, entity_events::Removed);
    door->addListener(this, entity_events::LongTouch);
    if (finishes.empty()) {
        if (Component_LemmingStart* start = Component_LemmingStart::getFrom(door)) start->hidePlaytestTip();
        WorkerHost& host = WorkerHost::get();
        if (host.hasGameplay()) host.pushBanner(MISSING_FINISH_TEXT, 4.0f, BANNER_ID);
    } else if (wasReady) {
        if (Component_LemmingStart* start = Component_LemmingStart::getFrom(door)) start->showPlaytestTip();
    } else {
        becomeReady();
    }
}

void Component_LemmingPlaytestCoordinator::registerFinish(Entity* door)
{
    if (door == nullptr || listedIn(finishes, door)) return;
    const bool wasReady = isReady();
    finishes.push_back(door);
    door->addListener(this, entity_events::Removed);
    // Only the finish that completes the pair acts. With two starts waiting, the first finish
    // shows both tips and a second finish changes nothing more.
    if (!wasReady && isReady()) becomeReady();
}

void Component_LemmingPlaytestCoordinator::becomeReady()
{
    WorkerHost& host = WorkerHost::get();
    if (host.hasGameplay()) host.removeBanner(BANNER_ID);
    for (Entity* door : starts)
        if (Component_LemmingStart* start = Component_LemmingStart::getFrom(door)) start->showPlaytestTip();
    // A button still held is kept, so at most one handle is out at a time.
    if (configButton != nullptr) return;
    if (host.hasGameplay()) {
        borrowButton();
    } else {
        notifier().addListener(this, kCoordinatorSceneReady);
    }
}

void Component_LemmingPlaytestCoordinator::stopBeingReady()
{
    for (Entity* door : starts)
        if (Component_LemmingStart* start = Component_LemmingStart::getFrom(door)) start->hidePlaytestTip();
    returnButton();
}

void Component_LemmingPlaytestCoordinator::borrowButton()
{
    // The host may lend null; the field then stays null and the next borrowing asks again.
    if (configButton == nullptr) configButton = WorkerHost::get().acquireJobsButton();
}

void Component_LemmingPlaytestCoordinator::returnButton()
{
    if (configButton == nullptr) return;
    // The handle goes back only while a gameplay scene runs. It is cleared in either case, so a
    // repeated call does nothing.
    if (WorkerHost::get().hasGameplay()) WorkerHost::get().releaseJobsButton(configButton);
    configButton = nullptr;
}

void Component_LemmingPlaytestCoordinator::forgetDoors()
{
    // The listeners must go before the lists are cleared, since afterwards the doors can no longer
    // be reached from here.
    for (Entity* door : starts) door->removeListener(this);
    for (Entity* door : finishes) door->removeListener(this);
    starts.clear();
    finishes.clear();
}

void Component_LemmingPlaytestCoordinator::unlockJobPowders()
{
    WorkerHost::get().unlockForEditor(Component_Lemming::jobPowderList());
}

void Component_LemmingPlaytestCoordinator::startPlaytest()
{
    WorkerHost::get().startPlaytest(PLAYTEST_SCRIPT);
    if (owner != nullptr) {
        // The conditions sit on the same manager entity. They are refreshed after the host has
        // started the play test and before the finish doors are enabled.
        if (auto* conditions = dynamic_cast<Component_LemmingLevelConditions*>(
                owner->getComponent(StringHash("LemmingLevelConditions"))))
            conditions->refresh();
    }
    for (Entity* door : finishes) door->setComponentEnabled(kCoordinatorFinish, true);
    // The door lists stay as they are, so isReady remains true during the play test; the
    // long-touch branch therefore also asks the host whether one is running.
    returnButton();
}

void Component_LemmingPlaytestCoordinator::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::Removed)) {
        const auto& removed = static_cast<const EventRemoved&>(event);
        Entity* door = removed.entity;
        if (door == nullptr || door == owner) return;
        const bool wasReady = isReady();
        auto inStarts = std::find(starts.begin(), starts.end(), door);
        if (inStarts != starts.end()) {
            starts.erase(inStarts);
        } else {
            finishes.erase(std::remove(finishes.begin(), finishes.end(), door), finishes.end());
        }
        door->removeListener(this);
        // Losing the last door of either kind ends readiness. With one start and one finish,
        // removing the finish hides the tip on the start that is left.
        if (wasReady && !isReady()) stopBeingReady();
        // Without doors the manager entity has no more use here and is removed. This comes last,
        // so nothing of the component is used after it.
        if (starts.empty() && finishes.empty()) owner->remove(removal_causes::arbitrary);
    } else if (event.is(entity_events::LongTouch)) {
        if (!WorkerHost::get().isPlaytesting() && isReady()) startPlaytest();
    } else if (event.is(entity_events::BoardReady)) {
        GameBoard* board = getBoard();
        if (board != nullptr && board->getHost().getModeKind() == kCoordinatorEditorMode) unlockJobPowders();
    } else if (event.is(entity_events::SwapedOut)) {
        returnButton();
        forgetDoors();
    }
}

void Component_LemmingPlaytestCoordinator::onEvent(const std::string& name, const qz::tools::Any& /*data*/)
{
    if (name != kCoordinatorSceneReady) return;
    // One notification is enough. Doors may have gone while the scene was awaited, hence readiness
    // is checked again before borrowing.
    notifier().removeListener(this, kCoordinatorSceneReady);
    if (isReady() && configButton == nullptr) borrowButton();
}
