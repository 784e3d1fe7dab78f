#pragma once

#include "entities/Component.h"

// A grazing triceratops that answers a hit by charging at the attacker ("Triceratops"): the
// grazing stops, the entity's DinoCharge takes the attacker as its target (unless a charge
// runs), and "ChargeEnd" resumes the grazing.
class Component_Triceratops : public Component {
public:
    static const StringHash TYPE_NAME;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
};

// A grazing brachiosaurus that answers a hit by walking to the attacker and attacking it
// ("Brachyosaurus", the entity's "WalkAttackTarget"); "WalkAttackTargetEnd" resumes the
// grazing.
class Component_Brachyosaurus : public Component {
public:
    static const StringHash TYPE_NAME;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
};

// The attacker behind a hit: the shooter of a projectile, else the source itself (null for a
// projectile whose shooter is gone).
Entity* attackerOf(Entity* source);
