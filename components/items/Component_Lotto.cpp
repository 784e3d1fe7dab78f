/*
 * Tracks whether a controlled entity is near and plays an animation only when that answer changes.
 * update compares the fresh result of isPlayerNear with the stored playerDetected flag, and the
 * end of each transition animation then leads into its looping idle through onEntityEvent.
 */
#include "components/items/Component_Lotto.h"

#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"

namespace {

const StringHash LOTTO_ANIMATION("Animation");
const StringHash LOTTO_RENDER("Render");

} // namespace

const FieldTable* Component_Lotto::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<Component_Lotto>(field::saved("playerDetected", &Component_Lotto::playerDetected, false));
    return &table;
}

void Component_Lotto::onAttach()
{
    Component::onAttach();
    playerDetected = false;
    if (owner != nullptr) owner->addListener(this, entity_events::AnimationEnded);
}

bool Component_Lotto::isPlayerNear() const
{
    const EntityManager* manager = getManager();
    if (manager == nullptr || owner == nullptr) return false;
    // Only entities of the CONTROLLED category can pass the test, so they are the ones walked.
    static const IsControlledControllable controlled;
    for (Entity* entity : manager->getEntitiesByCategory(categories::CONTROLLED)) {
        if (!controlled.test(entity)) continue;
        const float dx = entity->getCenterX() - owner->getCenterX();
        const float dy = entity->getCenterY() - owner->getCenterY();
        // Squares are compared, so no root is needed; the radius is about 23.45 cells. Offsets of
        // 20 and 12 give 544 and count as near, 20 and 13 give 569 and do not.
        if (dx * dx + dy * dy < NEAR_DISTANCE_SQUARED) return true;
    }
    return false;
}

// Needs a non-null owner, which update checks. Nothing is restarted when the named animation is
// already the current one.
void Component_Lotto::playOnce(const char* name)
{
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(LOTTO_ANIMATION));
    if (animation == nullptr || owner->getComponent(LOTTO_RENDER) == nullptr || animation->animID == name) return;
    animation->play(name, animation->frameRate, false, false);
}

void Component_Lotto::update(float)
{
    if (owner == nullptr) return;
    const bool near = isPlayerNear();
    if (near && !playerDetected) {
        playOnce("Open");
        // The flag is set even if playOnce could not play, so the change is not tried again on the
        // next update.
        playerDetected = true;
    } else if (!near && playerDetected) {
        playOnce("Close");
        playerDetected = false;
    }
}

void Component_Lotto::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::AnimationEnded) || owner == nullptr) return;
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(LOTTO_ANIMATION));
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(LOTTO_RENDER));
    if (animation == nullptr || render == nullptr) return;
    // The cast depends on the event check at the top of the method.
    const std::string& ended = static_cast<const EventAnimationEnded&>(event).animID;
    // Frame 0 stands for the whole idle animation: a sheet without it gets no idle, and no play
    // call is made.
    if (ended == "Open" && render->hasFrame("OpenedIdle0")) {
        animation->play("OpenedIdle", animation->frameRate, true, false);
    } else if (ended == "Close" && render->hasFrame("ClosedIdle0")) {
        animation->play("ClosedIdle", animation->frameRate, true, false);
    }
}
