/*
 * Takes in the workers that stand at a door's check point and ends their journey there. The
 * board-ready event fetches the grid and chooses between play, where the component is enabled, and
 * the editor, where the door is registered with the play-test coordinator and disabled. Each
 * update then looks up one cell of the grid, filters the entities found there and calls
 * reachFinish() on those it accepts. One animation and one sound serve a step however many workers
 * arrive, and the end of that animation puts the door back on its idle frame.
 */
#include "components/workers/Component_LemmingFinish.h"

#include <cmath>
#include <vector>

#include "components/workers/Component_Lemming.h"
#include "components/workers/Component_LemmingPlaytestCoordinator.h"
#include "entities/Component_Animation.h"
#include "entities/Entity.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int32_t kFinishEditorMode = 2;

// Workers that are exploding, dying or already finishing are not taken in.
bool finishTakes(const Component_Lemming* worker)
{
    static const StringHash reach("Reach"), dieJob("Die"), bomber("Bomber");
    if (worker == nullptr) return false;
    const StringHash& job = worker->getJob();
    // A worker already in the Reach job is refused, so one that lingers in the doorway is not
    // counted again.
    return job != reach && job != dieJob && job != bomber;
}

} // namespace

void Component_LemmingFinish::onAttach()
{
    Component::onAttach();
    workerType = Component_Lemming::TYPE;
    arrivals = 0;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::AnimationEnded);
    arriveSound.setFile(owner->getSfx("on_arrive"));
}

void Component_LemmingFinish::onDetach()
{
    arriveSound.release();
    Component::onDetach();
}

void Component_LemmingFinish::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        GameBoard* board = getBoard();
        grid = board != nullptr ? board->getGrid() : nullptr;
        doorOffset = cocos2d::Vec2(0.5f * owner->width, 0.25f * owner->height);
        if (board != nullptr && board->getHost().getModeKind() == kFinishEditorMode) {
            Component_LemmingPlaytestCoordinator* coordinator = Component_LemmingPlaytestCoordinator::get(getManager());
            if (coordinator == nullptr) {
                owner->remove(removal_causes::arbitrary);
                return;
            }
            coordinator->registerFinish(owner);
            setEnabled(false);
            return;
        }
        setEnabled(true);
    } else if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) {
        if (ended->animID == "Arrive") Component_Animation::showFrameOn(owner, "Idle", 0);
    }
}

void Component_LemmingFinish::update(float /*dt*/)
{
    if (owner == nullptr || grid == nullptr) return;
    const float checkX = owner->x + 0.5f * owner->width;
    const float checkY = owner->y + 0.25f * owner->height;
    // Converting -1 or less to uint32_t is undefined, so a check point off the low edge of either
    // axis is skipped.
    if (checkX < 0.0f || checkY < 0.0f) return;
    // A copy: finishing a worker changes nothing on the board yet, but the list is the grid's.
    const std::vector<Entity*> standing =
        grid->getEntitiesAt(static_cast<uint32_t>(checkX), static_cast<uint32_t>(checkY));
    int32_t taken = 0;
    for (Entity* entity : standing) {
        // A door at x = 10 and 4 wide checks 12: a worker centred on 12.4 is taken, one on 12.5 is
        // not yet.
        if (entity->getType() != workerType || !(std::fabs(checkX - entity->getCenterX()) < 0.5f)) continue;
        Component_Lemming* worker = Component_Lemming::getFrom(entity);
        if (!finishTakes(worker)) continue;
        worker->reachFinish();
        taken += 1;
    }
    // Leaving here keeps an idle step from restarting the animation and sound.
    if (taken == 0) return;
    Component_Animation::playOnceOn(owner, "Arrive");
    GameBoard* board = getBoard();
    if (board != nullptr && arriveSound.hasFile()) arriveSound.play(board->getHost());
    arrivals += taken;
}
