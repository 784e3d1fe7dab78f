#pragma once

#include "entities/Component.h"
#include "entities/LifeInterfaces.h"
#include "foundation/StringHash.h"

// Remembers the human a zombie was made from ("Zombie") and turns the zombie's death into a
// cure when the killing blow came from an antidote bullet or was antivirus damage: the
// "CureZombie" death sequence then brings that human back.
class Component_Zombie : public Component, public ZombieMemory {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // The entity's "Zombie", or null.
    static Component_Zombie* get(const Entity* entity);

    // ZombieMemory
    const StringHash& getFormerType() const override { return originalHumanType; }
    void setFormerType(const StringHash& type) override { originalHumanType = type; }

    // "MaleHuman" or "FemaleHuman", half and half.
    static StringHash randomHumanType();

    StringHash originalHumanType{"MaleHuman"};
    StringHash antidoteBulletType{"AntidoteBullet"};
    StringHash antivirusKind{"Antivirus"};
};
