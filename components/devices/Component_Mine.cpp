/*
 * Waits for sensor reports, checks that the reported entity is alive and lined up with the
 * trigger, then runs the effect that a subclass supplies through explode(). The base class does
 * the listening, the disabling of the trigger, the animation and the sound. One subclass hurts and
 * pushes the entity that set the mine off, while the other ignores it and searches an area for
 * zombies. Damage goes through the target's Defense component, so a target without one is
 * unaffected.
 */
#include "components/devices/Component_Mine.h"

#include <cmath>

#include "components/devices/DeviceComponents.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

namespace {

const StringHash kMineExplosive("Explosive");
const StringHash kMineAntivirus("Antivirus");

} // namespace

// ---------------------------------------------------------------- the trigger

const FieldTable* Component_Mine::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_Mine>(
        field::saved("area", &Component_Mine::area, cocos2d::Rect(0.0f, 0.0f, 1.0f, 1.0f)));
    return &table;
}

void Component_Mine::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Sensed);
    // Looked up once here and kept; an empty name means the mine explodes silently.
    explodeSound = owner->getSfx("on_explode");
}

void Component_Mine::onEntityEvent(const EntityEvent& event)
{
    // Whichever sensor of the entity reported, and whether or not the mine is enabled: a second
    // report in the same step checks again against the disabled trigger and may fire again.
    const auto* sensed = dynamic_cast<const EventSensed*>(&event);
    if (sensed == nullptr || sensed->entity == nullptr || owner == nullptr) return;
    Entity* victim = sensed->entity;
    if (!EntityIsAlive::lenient().test(victim)) return;
    Component_Sensor* trigger = Component_Sensor::findById(owner, StringHash(TRIGGER_ID));
    // A mine whose entity has no sensor with this id never goes off, whatever its other sensors
    // report.
    if (trigger == nullptr) return;
    float ox = 0.0f;
    if (trigger->isRectShaped()) {
        float rect[4];
        trigger->getSensorRect(rect);
        ox = rect[0];
    } else {
        float oy = 0.0f;
        trigger->getSensePoint(ox, oy);
    }
    // Only the horizontal distance counts, and exactly 0.5 is already too far. With ox = 5, a
    // victim of width 1 at x = 4.2 has its centre at 4.7 and sets the mine off; at x = 3.9 the
    // centre is 4.4 and it does not. The negated form also turns away a NaN distance.
    if (!(std::fabs(ox - (victim->x + victim->width * 0.5f)) < 0.5f)) return;
    // Nothing in this class enables the trigger again, so the mine stays spent.
    trigger->setEnabled(false);
    if (auto* animation = deviceComponentOf<Component_Animation>(owner, device_names::Animation))
        animation->play("Explode", animation->frameRate, false, false);
    explode(victim);
    GameBoard* board = getBoard();
    if (board != nullptr && !explodeSound.empty() && owner->isInView()) board->getHost().playSoundEffect(explodeSound);
}

// ---------------------------------------------------------------- the two kinds

const FieldTable* Component_ExplosiveMine::fieldTable() const
{
    using X = Component_ExplosiveMine;
    // Extends the base table, so "area" is still saved and loaded for this kind too.
    static const FieldTable table =
        FieldTable::extending<X>(Component_Mine::fieldTable(), field::saved("damage", &X::damage, 0.0f),
                                 field::saved("explodeForce", &X::explodeForce, cocos2d::Vec2(1.0f, 4.0f)));
    return &table;
}

void Component_ExplosiveMine::explode(Entity* victim)
{
    auto* defense = deviceComponentOf<Component_Defense>(victim, device_names::Defense);
    if (defense == nullptr) return;
    const auto* render = deviceComponentOf<Component_Render>(victim, device_names::Render);
    // The horizontal push follows the victim's own direction, not the side it came from:
    // explodeForce (1, 4) with a direction of -1 gives (-1, 4). A victim without a Render
    // component counts as direction 1.
    const float direction = render != nullptr ? float(render->getDirection()) : 1.0f;
    DamageInfo info;
    info.amount = damage;
    info.type = kMineExplosive;
    info.source = owner;
    defense->hurt(info, explodeForce.x * direction, explodeForce.y, false, false, false);
}

// The victim only sets the mine off: it is hurt only if it is itself a living zombie found in the
// area. For a mine at (10, 3) the default area covers one cell from that corner.
void Component_AntidoteMine::explode(Entity*)
{
    EntityManager* manager = getManager();
    if (owner == nullptr || manager == nullptr) return;
    // The manager's answer is a shared list: copied before anyone is hurt.
    const std::vector<Entity*> inArea = manager->getEntitiesInRect(owner->x + area.origin.x, owner->y + area.origin.y,
                                                                   area.size.width, area.size.height);
    DamageInfo info;
    info.amount = ANTIDOTE_DAMAGE;
    info.type = kMineAntivirus;
    info.source = owner;
    for (Entity* entity : inArea) {
        if (!entity->hasAnyCategory(categories::ZOMBIE) || !EntityIsAlive::lenient().test(entity)) continue;
        if (auto* defense = deviceComponentOf<Component_Defense>(entity, device_names::Defense))
            defense->applyDamage(info, false, false);
    }
}
