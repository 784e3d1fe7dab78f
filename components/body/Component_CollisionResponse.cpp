/*
 * Turns each collision the owner receives into a limit on its Physics velocity, which serves here
 * as the displacement of the pass. onEntityEvent finds the Physics and hands over to the static
 * clip, which keeps no state of its own between contacts and can be called for any body. Cell
 * contacts and entity contacts follow different rules there, and a record with a particle is
 * treated as a cell contact even if it also names an entity.
 */
#include "components/body/Component_CollisionResponse.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "entities/Entity.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"

const FieldTable* Component_CollisionResponse::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_CollisionResponse>(
        field::saved("categories", &Component_CollisionResponse::categories, CategoryMask()).notWritten());
    return &table;
}

void Component_CollisionResponse::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_CollisionResponse::onEntityEvent(const EntityEvent& event)
{
    if (!enabled || owner == nullptr || !event.is(entity_events::Collision)) return;
    auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics));
    if (physics == nullptr) return;
    // The cast is unchecked and relies on the event type having been tested above.
    clip(*owner, *physics, static_cast<const EventCollision&>(event), categories);
}

void Component_CollisionResponse::clip(Entity& body, Component_Physics& physics, const EventCollision& hit,
                                       const CategoryMask& answered)
{
    float& vx = physics.velocity.x;
    float& vy = physics.velocity.y;
    const float x = body.x, y = body.y, w = body.width, h = body.height, p = hit.edge;
    // A contact without a side changes nothing; it is told once a run, not on every frame.
    const auto noDirection = [] {
        static std::atomic<bool> told{false};
        // exchange returns the old value, so just the first caller logs, even with several
        // threads.
        if (!told.exchange(true)) qz::tools::log("[CollisionResponse] Received EventCollision with NONE direction.");
    };
    if (hit.particle != nullptr) {
        const float a = std::trunc(p);
        switch (hit.side) {
        case EventCollision::Left:
            // Assigned whatever vx was before. With x 10.5 and the edge at 10, vx becomes -0.5;
            // with x 9.5 the gap is +0.5 and min gives 0, so a body already past the edge is
            // stopped but not pushed back. The other sides mirror this, with width or height taken
            // off for the far edges.
            vx = std::min(0.0f, a - x);
            break;
        case EventCollision::Right:
            vx = std::max(0.0f, a - x - w);
            break;
        case EventCollision::Top:
            vy = std::max(0.0f, a - y - h);
            break;
        case EventCollision::Bottom:
            vy = std::min(0.0f, a - y);
            break;
        default:
            noDirection();
        }
        return;
    }
    if (hit.other == nullptr || !hit.other->hasAnyCategory(answered)) return;
    const Entity& other = *hit.other;
    switch (hit.side) {
    case EventCollision::Left:
        // The body's left side meets the other's right side, hence COLLIDE_RIGHT. A gap of -0.5
        // cuts a vx of -2 to -0.5 but leaves -0.25 alone, so after several contacts the tightest
        // limit holds. A positive gap means the bodies already overlap past the edge, and the
        // contact is ignored.
        if (other.hasAnyCategory(categories::COLLIDE_RIGHT) && p - x <= 0.0f && p - x > vx) vx = p - x;
        break;
    case EventCollision::Right:
        if (other.hasAnyCategory(categories::COLLIDE_LEFT) && p - x - w >= 0.0f && p - x - w < vx) vx = p - x - w;
        break;
    case EventCollision::Top:
        if (other.hasAnyCategory(categories::COLLIDE_DOWN) && p - y - h >= 0.0f && p - y - h < vy) vy = p - y - h;
        break;
    case EventCollision::Bottom:
        if (other.hasAnyCategory(categories::COLLIDE_UP) && p - y <= 0.0f && p - y > vy) vy = p - y;
        break;
    default:
        noDirection();
    }
}
