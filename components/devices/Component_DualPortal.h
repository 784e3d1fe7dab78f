#pragma once

#include <cstdint>

#include "entities/CategoryMask.h"
#include "entities/Component.h"

// Joins two entities of one type into a pair of portals: a moving entity that runs into one,
// heading for its centre, is put with its centre on the other's centre and keeps its
// velocity. Portals pair as they are created or loaded, first with second, third with
// fourth; a portal without a partner shows "Inactive" and moves nothing. The link is kept as
// the partner's id only and the partner found again among the live portals of the type.
// A portal with a "categories" list (read from its template, never saved) lets only
// travellers of those categories through; without one every moving entity travels.
class Component_DualPortal : public Component {
public:
    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // The first portal of this entity's type that is not linked and is not this one.
    Component_DualPortal* findFreePortal() const;
    // The portal of this entity's type with the id; null when none.
    Component_DualPortal* findLinkedPortal(int32_t id) const;
    void link(Component_DualPortal& partner);
    void unlink();

    int32_t getPortalID() const { return portalID; }
    int32_t getLinkedPortalID() const { return linkedPortalID; }
    bool isLinked() const { return linked; }
    // Whether the traveller may pass: no categories set, or one of them on the traveller.
    bool letsThrough(const Entity& traveller) const;

private:
    void playLooping(const char* name);
    void teleport(Entity& traveller) const;
    bool idInUse(int32_t id) const;

    int32_t portalID = 0;
    int32_t linkedPortalID = 0;
    bool linked = false;
    CategoryMask travellers;
};
