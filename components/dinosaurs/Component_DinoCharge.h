#pragma once

#include <cstdint>

#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "entities/EntityRef.h"
#include "math/Vec2.h"

class Component_Motion;
class Component_Render;
class Component_Sensor;

// A dinosaur's charge at one entity ("DinoCharge"): it turns to the target, winds up
// ("PreCharge"), runs at it along the ground for at most maxChargeDist cells, hurts and
// knocks back the first entity its "Charge" sensor senses, recovers ("EndCharge") and then
// waits cooldownTime before the next charge, or, once the target is gone, ends its cycle by
// sending "ChargeEnd" to its entity and switching itself off. Being hurt startChargeHurtCount
// times while it waits starts the next charge at once. setTarget starts a cycle.
class Component_DinoCharge : public Component {
public:
    static const StringHash TYPE_NAME;
    static const StringHash CHARGE_END;
    static constexpr float LONG_INVULNERABILITY = 2592000.0f;

    enum State : int32_t { FacingTarget = 0, Charging = 1, Waiting = 2, Cooldown = 3 };

    Component_DinoCharge();
    ~Component_DinoCharge() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    static Component_DinoCharge* get(const Entity* entity);
    // Starts a cycle against the entity (the caller checks first that none runs).
    void setTarget(Entity* entity);
    Entity* getTarget() const { return target.get(); }

    int32_t state = FacingTarget;
    float timer = 0.0f;
    float maxChargeDist = 120.0f;
    float chargeXDestination = 0.0f;
    float chargeDir = 1.0f;
    float chargeSpeed = 1.0f;
    float damage = 2.0f;
    cocos2d::Vec2 knockback{1.0f, 1.0f};
    float cooldownTime = 2.0f;
    int32_t targetId = -1;
    int32_t startChargeHurtCount = 2;
    int32_t hurtCount = 0;
    int32_t boardWidth = 1;

private:
    void startPreCharge();
    void startCharge();
    void endCharge();
    void startCooldown();
    void finishCycle();
    void faceTarget();
    void hit(Entity* sensed);
    void setChargeSensor(bool on);
    void endInvulnerability();
    void play(ElementSound& sound);
    bool hasFrame(const char* name) const;
    void lookUpParts();

    EntityRef target;
    Component_Motion* motion = nullptr;
    Component_Render* render = nullptr;
    Component_Sensor* chargeSensor = nullptr;
    ElementSound prepareSound;
    ElementSound loopSound;
    ElementSound collisionSound;
};
