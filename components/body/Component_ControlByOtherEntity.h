#pragma once

#include "entities/Component.h"
#include "entities/EntityRef.h"

// Sent to a controlling entity when the hold of its timer ended: the entity it let go.
struct EventControlledGotFree : EntityEvent {
    Entity* freed = nullptr;
    explicit EventControlledGotFree(Entity* entity);
};

// The base of the components through which another entity (a tornado, an earthquake) takes
// hold of this one for a while: one controller at a time, held until released, until the
// controller is removed, or until the timer runs out. Members stop their own behaviour in
// startControlBy and resume it in stopControlBy; every member answers the type name
// "ControlByOther". Never registered itself.
class Component_ControlByOtherEntity : public Component {
public:
    static const StringHash TYPE_NAME;
    static const StringHash CONTROLLED_GOT_FREE;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    StringHash typeName() const override { return TYPE_NAME; }
    const FieldTable* fieldTable() const override;

    virtual bool canBeControlled(Entity* by);
    virtual void startControlBy(Entity* by);
    virtual void stopControlBy(Entity* by);

    // False while held (even by the same controller), else what the member says.
    bool canAccept(Entity* by);
    // Held from now, for `duration` seconds (-1: until released).
    void beginControl(Entity* by, float duration);
    void release(Entity* by);
    Entity* getController() const { return controller.get(); }

    EntityRef controller;
    float timeUnderControl = -1.0f;
    float timer = 0.0f;
};
