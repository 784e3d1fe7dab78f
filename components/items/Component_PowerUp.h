#pragma once

#include <string>
#include <vector>

#include "entities/Component.h"
#include "entities/LifeInterfaces.h"

// "MultiWeapon": makes the launcher of a name the entity's current weapon. The launchers'
// family implements it; an "Ammo" power-up asks for it.
class WeaponSelector {
public:
    virtual ~WeaponSelector() = default;
    virtual void selectWeapon(const std::string& name) = 0;
};

// One effect a power-up gives its collector.
struct PowerUpEffect {
    StringHash type{""};
    StringHash subType{""};
    float value = 0.0f;
    float time = 0.0f;
};

// Turns its entity into a power-up: the collector that picks it up ("GrabbedBy") gets its
// effects at once (health, harm, invulnerability, air, speed, ammunition, the maze game's
// signals). The power-up blinks ("Flash") every 4 to 8 seconds while it waits.
class Component_PowerUp : public Component, public PowerUpEffects {
public:
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    bool hasAnyEffectType(const std::vector<StringHash>& types) const override;

    void pickUp(Entity* collector);
    void applyEffect(Entity* collector, const PowerUpEffect& effect);

    std::vector<PowerUpEffect> effects;
    std::string collectEffect;
    float flashTimer = 0.0f;

private:
    static float freshFlashTimer();
};
