#pragma once

#include <memory>

#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "foundation/GlobalNotifier.h"

class EntityPredicate;

// A checkpoint: when an entity its "activatorPredicate" accepts reaches it (sensed by its
// sensor "sensorID", or touching it with "useCollision"), it asks the running game for a
// restore point ("restore_point_saved", naming its entity's uID), keeps the camera's view,
// opens and becomes the one active checkpoint; the one active before closes when the
// confirmation arrives. Checkpoints do nothing in the editor, and every one starts closed
// when a world is loaded or restored. Without a predicate (or with one of an unknown type)
// nothing activates it.
class Component_SaveOnEnter : public Component, public qz::tools::GlobalListener {
public:
    static constexpr const char* RESTORE_POINT_SAVED = "restore_point_saved";

    Component_SaveOnEnter();
    ~Component_SaveOnEnter() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    const FieldTable* fieldTable() const override;

    void activate(Entity* entity);

    bool active = false;
    bool saving = false;
    StringHash sensorID{""};
    bool useCollision = false;

private:
    std::unique_ptr<EntityPredicate> activator;
    ElementSound activateSound;
};
