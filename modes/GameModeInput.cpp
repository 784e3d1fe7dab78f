// Pointer input of the game modes: the gesture recognisers and their delegates, the mode's own
// touch listener and the touch state that keeps tool strokes, camera gestures and entity
// interactions apart.
#include <cmath>

#include "elements/ParticleBehaviour.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "render/KRVCamera.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// One record of each, reused for every dispatch. Made on first use: their names are another
// source's constants, which need not exist yet while this source's globals are made.
EventSwipe& swipeEvent()
{
    static EventSwipe record;
    return record;
}

// Each dispatch writes phase, x and y first, so no value of an earlier press shows through. A
// receiver must not keep the reference: the next dispatch overwrites it.
EventPress& pressEvent()
{
    static EventPress record;
    return record;
}

} // namespace

void GameMode::addRecognizers(bool withPress)
{
    recognizers.push_back(std::make_unique<PanGestureRecognizer>(2, 5.0f, &panDelegate));
    recognizers.push_back(std::make_unique<DragGestureRecognizer>(0.1f, &dragDelegate));
    recognizers.push_back(std::make_unique<PinchZoomGestureRecognizer>(&pinchDelegate));
    recognizers.push_back(std::make_unique<TapGestureRecognizer>(&tapDelegate));
    // This one and the press recogniser report to the mode itself; the others go through delegate
    // members.
    recognizers.push_back(std::make_unique<LongTouchGestureRecognizer>(0.4f, 100.0f, this));
    if (withPress) {
        recognizers.push_back(std::make_unique<PressGestureRecognizer>(0.125f, 100.0f, this));
    }
    // The recognisers are stepped, not registered: the pointer reaches tools and entities
    // through the focus manager's mouse handling.
    for (const auto& recognizer : recognizers) {
        recognizer->priority = TOUCH_PRIORITY;
    }
    TouchNotifier::getInstance()->registerListener(&touchListener, TOUCH_PRIORITY);
}

// Only the first finger (id 0) sets the pointer here, so a second finger landing in mid-gesture
// leaves it alone. During a stroke onDragMoved keeps it up to date.
bool GameMode::onTouchEvent(const TouchEvent& event)
{
    if (event.getType() == TouchEvent::Began && event.getTouchId() == 0) {
        lastPointer = {event.x, event.y};
    }
    return true;
}

// ---------------------------------------------------------------- helpers

void GameMode::touchTool(uint8_t type, GesturePoint point)
{
    if (tool) {
        tool->onTouchEvent(TouchEvent(type, point.x, point.y));
    }
}

cocos2d::Vec2 GameMode::toBoard(GesturePoint point) const
{
    return camera ? camera->screenToWorld(cocos2d::Vec2(point.x, point.y)) : cocos2d::Vec2(point.x, point.y);
}

// While this is true, swipes, presses and taps pass entities by, so that the eraser works over
// them. onLongTouch does not ask.
bool GameMode::toolErases() const
{
    return tool && tool->isEraseMode();
}

// The Removed event is what clears swipeTarget or pressTarget when the entity goes away in
// mid-gesture. Code that clears a target registered here has to remove the listener too.
void GameMode::listenTo(Entity* target)
{
    target->addListener(this, entity_events::Removed);
}

// Called when the board is replaced or overwritten, since the targets belong to its old contents.
// A tool stroke or camera gesture keeps its state; only TOUCH_ENTITY is reset.
void GameMode::dropTouchTargets()
{
    for (Entity** target : {&swipeTarget, &pressTarget}) {
        if (*target != nullptr) {
            (*target)->removeListener(this);
            *target = nullptr;
            // An entity interaction without its entity is over.
            if (touchState == TOUCH_ENTITY) {
                touchState = TOUCH_IDLE;
            }
        }
    }
}

// ---------------------------------------------------------------- camera gestures

bool GameMode::onPanBegan()
{
    if (!isUnlocked("Pan")) {
        return false;
    }
    // A pan that begins during a stroke or an entity interaction is accepted but does not take the
    // state, so onPanMoved ignores its moves.
    if (touchState == TOUCH_IDLE) {
        touchState = TOUCH_CAMERA;
    }
    return true;
}

void GameMode::onPanMoved(GesturePoint previous, GesturePoint now)
{
    if (touchState != TOUCH_CAMERA || !camera) {
        return;
    }
    // Previous minus now: the camera goes against the finger, so the board follows it. From camera
    // x 3 to 5 the camera moves by -2.
    camera->moveBy(camera->screenToCamera(cocos2d::Vec2(previous.x, previous.y)) -
                   camera->screenToCamera(cocos2d::Vec2(now.x, now.y)));
}

void GameMode::onPanEnded()
{
    if (touchState == TOUCH_CAMERA) {
        touchState = TOUCH_IDLE;
    }
}

bool GameMode::onPinchBegan()
{
    if (!isUnlocked("Zoom")) {
        return false;
    }
    // Pan and pinch share TOUCH_CAMERA, so a pinch starting during a pan works at once. The first
    // of them to end frees the state for both.
    if (touchState == TOUCH_IDLE) {
        touchState = TOUCH_CAMERA;
    }
    return true;
}

void GameMode::onPinchChanged(GesturePoint centre, float scale)
{
    if (touchState != TOUCH_CAMERA || !camera) {
        return;
    }
    const cocos2d::Vec2 pixel(centre.x, centre.y);
    // The point under the fingers is measured before and after the zoom, and the camera is moved
    // by the difference to keep it in place. If it reads (10, 4) before and (8, 3) after, the move
    // is (2, 1). Measuring both after zoomBy would give no correction.
    const cocos2d::Vec2 before = camera->screenToCamera(pixel);
    camera->zoomBy(scale);
    const cocos2d::Vec2 after = camera->screenToCamera(pixel);
    camera->moveBy(before - after);
}

void GameMode::onPinchEnded()
{
    if (touchState == TOUCH_CAMERA) {
        touchState = TOUCH_IDLE;
    }
}

// ---------------------------------------------------------------- drags and swipes

bool GameMode::onDragBegan(GesturePoint point)
{
    if (swipeTarget != nullptr) {
        swipeTarget->removeListener(this);
        swipeTarget = nullptr;
    }
    // A finger that rested on an entity long enough to press it and then moves away swipes it
    // when it takes swipes too: the press ends there.
    if (touchState == TOUCH_ENTITY && pressTarget != nullptr && pressTarget->hasListener(entity_events::Swipe)) {
        onPressEnded(point);
    }
    // A running camera gesture, or a press whose entity takes no swipes, keeps the touch.
    if (touchState != TOUCH_IDLE) {
        return true;
    }
    // Entities come first; the tool gets the stroke only when no enabled entity here takes swipes.
    if (onSwipeBegan(point)) {
        touchState = TOUCH_ENTITY;
    }
    if (touchState == TOUCH_IDLE) {
        touchState = TOUCH_TOOL;
        touchTool(TouchEvent::Began, point);
    }
    return true;
}

void GameMode::onDragMoved(GesturePoint point)
{
    // A drag that found the state idle is by now a swipe or a stroke. The other branch serves
    // drags that began during another interaction or lost their swipe target: they look for an
    // entity at each move.
    if (touchState == TOUCH_TOOL) {
        lastPointer = point;
        touchTool(TouchEvent::Moved, point);
    } else if (swipeTarget == nullptr && onSwipeBegan(point)) {
        touchState = TOUCH_ENTITY;
    }
}

void GameMode::onDragEnded(GesturePoint point)
{
    if (swipeTarget != nullptr) {
        const cocos2d::Vec2 end = toBoard(point);
        swipeEvent().endX = end.x;
        swipeEvent().endY = end.y;
        // The listener goes before the dispatch, so a removal caused by the swipe does not come
        // back to onEntityEvent. The local pointer keeps the call independent of changes to
        // swipeTarget.
        Entity* target = swipeTarget;
        target->removeListener(this);
        target->dispatch(swipeEvent());
        swipeTarget = nullptr;
        touchState = TOUCH_IDLE;
    } else if (touchState == TOUCH_TOOL) {
        // The state is already idle when the tool finishes its stroke.
        touchState = TOUCH_IDLE;
        touchTool(TouchEvent::Ended, point);
    }
}

// Leaves swipeTarget either null or an enabled entity with the mode listening to it. The start
// point stays in the shared record until onDragEnded adds the end and dispatches it.
bool GameMode::onSwipeBegan(GesturePoint point)
{
    if (toolErases()) {
        return false;
    }
    const cocos2d::Vec2 start = toBoard(point);
    swipeEvent().startX = start.x;
    swipeEvent().startY = start.y;
    swipeTarget = board ? board->getEntityManager()->pickEntity(start.x, start.y, entity_events::Swipe) : nullptr;
    if (swipeTarget != nullptr && swipeTarget->isEnabled()) {
        listenTo(swipeTarget);
        return true;
    }
    swipeTarget = nullptr;
    return false;
}

// ---------------------------------------------------------------- taps, long touches, presses

void GameMode::onTap(GesturePoint point)
{
    if (touchState != TOUCH_IDLE) {
        return;
    }
    // An entity that handles the tap uses it up; otherwise it falls through to the tool. The touch
    // state stays idle throughout, as the stroke begins and ends within this call.
    if (!toolErases() && board) {
        const cocos2d::Vec2 at = toBoard(point);
        if (board->getEntityManager()->tapAt(at.x, at.y)) {
            return;
        }
    }
    // A one-point stroke (always in erase mode).
    touchTool(TouchEvent::Began, point);
    touchTool(TouchEvent::Ended, point);
}

void GameMode::onLongTouch(GesturePoint point)
{
    if (touchState != TOUCH_IDLE || !board) {
        return;
    }
    const cocos2d::Vec2 at = toBoard(point);
    ParticleGrid* grid = board->getGrid();
    Particle* particle = grid->getOutside();
    // Checked before the casts, because converting a negative float to an unsigned integer is
    // undefined. On a grid 100 wide, x 99.9 gives column 99, while 100.0 keeps the outside
    // particle.
    if (at.x >= 0.0f && at.y >= 0.0f && at.x < static_cast<float>(grid->getWidth()) &&
        at.y < static_cast<float>(grid->getHeight())) {
        particle = grid->getParticle(static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y));
    }
    // The particle's behaviour has the first say; entities hear of the long touch only when it
    // declines or there is none.
    if (particle != nullptr && particle->getBehaviour() != nullptr && particle->getBehaviour()->onInteract()) {
        return;
    }
    board->getEntityManager()->longTouchAt(at.x, at.y);
}

void GameMode::onPressBegan(GesturePoint point)
{
    if (touchState != TOUCH_IDLE || toolErases() || !board) {
        return;
    }
    const cocos2d::Vec2 at = toBoard(point);
    pressTarget = board->getEntityManager()->pickEntity(at.x, at.y, entity_events::Press);
    if (pressTarget == nullptr) {
        return;
    }
    // State and listener are set before the Start event goes out: if the entity is removed while
    // handling it, onEntityEvent can already clear the target.
    touchState = TOUCH_ENTITY;
    listenTo(pressTarget);
    pressEvent().phase = &press_phases::Start;
    pressEvent().x = at.x;
    pressEvent().y = at.y;
    pressTarget->dispatch(pressEvent());
}

void GameMode::onPressHeld(GesturePoint point)
{
    // Null when no entity was picked, or when the press ended early through a swipe or a removal;
    // the recogniser's later calls then do nothing.
    if (pressTarget == nullptr) {
        return;
    }
    const cocos2d::Vec2 at = toBoard(point);
    pressEvent().phase = &press_phases::Pressing;
    pressEvent().x = at.x;
    pressEvent().y = at.y;
    pressTarget->dispatch(pressEvent());
}

// Reached from the recogniser and also from onDragBegan when a press turns into a swipe. Whichever
// comes second finds no target and returns.
void GameMode::onPressEnded(GesturePoint point)
{
    if (pressTarget == nullptr) {
        return;
    }
    const cocos2d::Vec2 at = toBoard(point);
    pressEvent().phase = &press_phases::End;
    pressEvent().x = at.x;
    pressEvent().y = at.y;
    // Same order as in onDragEnded: stop listening, dispatch, then clear the target and the state.
    Entity* target = pressTarget;
    target->removeListener(this);
    target->dispatch(pressEvent());
    pressTarget = nullptr;
    touchState = TOUCH_IDLE;
}

void GameMode::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::Removed) || touchState != TOUCH_ENTITY) {
        return;
    }
    // The cast relies on the check above: only a Removed event carries the entity.
    const Entity* removed = static_cast<const EventRemoved&>(event).entity;
    for (Entity** target : {&swipeTarget, &pressTarget}) {
        if (*target != nullptr && *target == removed) {
            (*target)->removeListener(this);
            *target = nullptr;
            touchState = TOUCH_IDLE;
            return;
        }
    }
}
