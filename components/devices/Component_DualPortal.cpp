/*
 * Moves a colliding entity from one portal to its partner. onAttach draws an id, deserialize pairs
 * the portal with a free one, and a collision runs teleport, which looks the partner up by id.
 * Each side stores its own half of the link, so pairing and parting have to update both portals.
 * An attach clears the link, so saved fields must be read after it.
 */
#include "components/devices/Component_DualPortal.h"

#include "components/control/Component_TopDownPhysics.h"
#include "components/devices/DeviceComponents.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"

namespace {

// The portals of the entity's type on its board, the ones still waiting to join included, in
// creation order.
std::vector<Entity*> portalsOfType(const Entity* owner)
{
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    if (manager == nullptr) return {};
    return manager->getEntitiesByTypes({owner->getType()}, true);
}

// The last portal ids there are: with fewer live portals than ids, a new portal draws again
// until its id is free.
constexpr std::size_t kPortalIdCount = 32768;

} // namespace

const FieldTable* Component_DualPortal::fieldTable() const
{
    using P = Component_DualPortal;
    static const FieldTable table = FieldTable::of<P>(
        field::saved("portalID", &P::portalID), field::saved("linkedPortalID", &P::linkedPortalID),
        field::saved("linked", &P::linked), field::saved("categories", &P::travellers, CategoryMask()).notWritten());
    return &table;
}

bool Component_DualPortal::idInUse(int32_t id) const
{
    EntityManager* manager = getManager();
    if (manager == nullptr) return false;
    // Joins the holders of the component, whatever their type, with the entities of this type,
    // which include those still waiting to join. An entity in both lists is merely tested twice.
    std::vector<Entity*> portals = manager->getEntitiesWithComponent(device_names::DualPortal);
    const std::vector<Entity*> sameType = portalsOfType(owner);
    portals.insert(portals.end(), sameType.begin(), sameType.end());
    for (Entity* entity : portals) {
        for (Component* component : entity->getComponents(device_names::DualPortal)) {
            auto* portal = dynamic_cast<Component_DualPortal*>(component);
            if (portal != nullptr && portal != this && portal->portalID == id) return true;
        }
    }
    return false;
}

void Component_DualPortal::onAttach()
{
    Component::onAttach();
    linkedPortalID = 0;
    linked = false;
    portalID = qz::tools::rand();
    // Two portals with one id would each find the other's partner: a new portal draws again
    // while its id is taken (a loaded or copied portal keeps the id it had).
    EntityManager* manager = getManager();
    if (manager != nullptr && manager->countUIDsInUse() < kPortalIdCount) {
        // The cap on attempts ends the loop even if each draw hits a taken id.
        for (int attempt = 0; attempt < 4096 && idInUse(portalID); ++attempt) portalID = qz::tools::rand();
    }
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

bool Component_DualPortal::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // A portal loaded as linked keeps its saved partner id and is not paired anew. For two new
    // portals with ids 7 and 9, the first finds nobody and stays free; the second then stores 7
    // and the first gets 9.
    if (!linked) {
        if (Component_DualPortal* partner = findFreePortal()) {
            link(*partner);
            partner->link(*this);
        }
    }
    return true;
}

void Component_DualPortal::onDetach()
{
    // The partner is parted first, while linkedPortalID still names it. It then counts as free, so
    // a portal loaded later can pair with it.
    if (linked) {
        if (Component_DualPortal* partner = findLinkedPortal(linkedPortalID)) partner->unlink();
    }
    linked = false;
    linkedPortalID = 0;
    Component::onDetach();
}

Component_DualPortal* Component_DualPortal::findFreePortal() const
{
    for (Entity* entity : portalsOfType(owner)) {
        auto* portal = deviceComponentOf<Component_DualPortal>(entity, device_names::DualPortal);
        if (portal != nullptr && portal != this && !portal->linked) return portal;
    }
    return nullptr;
}

Component_DualPortal* Component_DualPortal::findLinkedPortal(int32_t id) const
{
    for (Entity* entity : portalsOfType(owner)) {
        auto* portal = deviceComponentOf<Component_DualPortal>(entity, device_names::DualPortal);
        if (portal != nullptr && portal != this && portal->portalID == id) return portal;
    }
    return nullptr;
}

void Component_DualPortal::playLooping(const char* name)
{
    auto* render = deviceComponentOf<Component_Render>(owner, device_names::Render);
    auto* animation = deviceComponentOf<Component_Animation>(owner, device_names::Animation);
    // The frame numbered 0 tells whether the sheet has the animation; without it the look stays as
    // it is.
    if (render == nullptr || animation == nullptr || !render->hasFrame(std::string(name) + "0")) return;
    if (animation->animID == name) return;
    animation->play(name, animation->frameRate, true, false);
}

void Component_DualPortal::link(Component_DualPortal& partner)
{
    // Sets this side only and copies the partner's id, which must therefore be final by now.
    linked = true;
    linkedPortalID = partner.portalID;
    playLooping("Active");
}

void Component_DualPortal::unlink()
{
    linked = false;
    linkedPortalID = 0;
    playLooping("Inactive");
}

void Component_DualPortal::onEntityEvent(const EntityEvent& event)
{
    if (!enabled || owner == nullptr) return;
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    if (hit == nullptr || hit->other == nullptr) return;
    teleport(*hit->other);
}

bool Component_DualPortal::letsThrough(const Entity& traveller) const
{
    return travellers.isEmpty() || traveller.hasAnyCategory(travellers);
}

void Component_DualPortal::teleport(Entity& traveller) const
{
    float vx = 0.0f, vy = 0.0f;
    // Physics is asked first and top-down physics second. A traveller with neither has no velocity
    // to judge by and stays where it is.
    if (const auto* physics = deviceComponentOf<VelocitySource>(&traveller, device_names::Physics)) {
        vx = physics->getVelocityX();
        vy = physics->getVelocityY();
    } else if (const auto* topDown =
                   deviceComponentOf<Component_TopDownPhysics>(&traveller, device_names::TopDownPhysics)) {
        vx = topDown->velocity.x;
        vy = topDown->velocity.y;
    } else {
        return;
    }
    const float cx = owner->getCenterX(), cy = owner->getCenterY();
    const float tx = traveller.getCenterX(), ty = traveller.getCenterY();
    // One axis heading for the centre from more than 0.1 away is enough. With the centre at 10, a
    // traveller at 9 with vx 2 passes, as 9 is below 9.9. On arrival its centre lies on the
    // partner's, so no axis passes and it is not sent straight back.
    const bool heading = (vx > 0.0f && tx < cx - 0.1f) || (vx < 0.0f && tx > cx + 0.1f) ||
                         (vy > 0.0f && ty < cy - 0.1f) || (vy < 0.0f && ty > cy + 0.1f);
    if (!heading || !linked || !letsThrough(traveller)) return;
    const Component_DualPortal* partner = findLinkedPortal(linkedPortalID);
    if (partner == nullptr || partner->owner == nullptr) return;
    // Subtracting half the size turns a centre into a position: a partner centre of 20 and a width
    // of 2 give x 19.
    traveller.setPosition(partner->owner->getCenterX() - traveller.width * 0.5f,
                          partner->owner->getCenterY() - traveller.height * 0.5f);
}
