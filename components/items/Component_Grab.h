#pragma once

#include <memory>

#include "entities/Component.h"

class EntityPredicate;

// Lets an entity that is not the player collect what its "Collect" sensor finds and its
// "shouldGrab" predicate accepts: the found entity is told "GrabbedBy" and then removed
// ("grabbed"). Without a predicate (or with one of an unknown type) nothing is grabbed.
class Component_Grab : public Component {
public:
    Component_Grab();
    ~Component_Grab() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void grab(Entity* entity);

    const EntityPredicate* getShouldGrab() const { return shouldGrab.get(); }

private:
    std::unique_ptr<EntityPredicate> shouldGrab;
};
