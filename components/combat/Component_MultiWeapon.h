#pragma once

#include <string>

#include "components/items/Component_PowerUp.h"
#include "entities/Component.h"

// Several launchers on one entity, one in hand at a time ("MultiWeapon"). The launchers are
// told apart by their attack ids: the weapon in hand ("current") is the only one switched on,
// and the entity's frames are looked up with its id as prefix first, so the sprites show it.
// A launcher that runs out of ammunition hands over to the "default" weapon; an "Ammo"
// power-up puts its weapon in hand.
class Component_MultiWeapon : public Component, public WeaponSelector {
public:
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The launcher of that id in hand, every other one switched off.
    void selectWeapon(const std::string& id) override;
    // The next launcher after the current one (in the entity's order, cyclically) that has
    // ammunition; the current one stays when no other has any.
    void selectNextWeapon();
    // Every switched-on launcher starts or stops shooting.
    void startShooting();
    void stopShooting();

    std::string defaultWeapon;
    std::string currentWeapon;
};
