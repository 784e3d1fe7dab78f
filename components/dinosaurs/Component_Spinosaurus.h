#pragma once

#include <cstdint>
#include <vector>

#include "entities/Component.h"
#include "entities/EntityRef.h"
#include "math/Vec2.h"

class Component_Attack;
class Component_Motion;
class Component_MovementH;
class Component_Sensor;

// The spinosaurus's brain ("Spinosaurus"): it walks about (its MovementH), then watches for
// prey with its "Detect" sensor, pursues what it sees at its own speed and pace with heavy
// steps, attacks it with "Bite" or its second attack, pauses after an attack and walks away
// after a series of two. A hit may turn it on the attacker, depending on what it is doing.
class Component_Spinosaurus : public Component {
public:
    static const StringHash TYPE_NAME;
    enum State : int32_t { IdleWalk = 0, Watching = 1, Pursuing = 2, Pause = 3 };
    enum HurtHandler : int32_t { NoHandler = 0, PursueAttacker = 1, CloserAttacker = 2, CounterAttack = 3 };

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    Entity* getTarget() const { return target.get(); }
    void idleWalk(int32_t direction);
    void pursue(Entity* entity);
    void attackWith(Component_Attack* attack);
    void pause();

    int32_t state = IdleWalk;
    int32_t hurtHandler = NoHandler;
    float timer = 0.0f;
    float waitTime = 3.5f;
    cocos2d::Vec2 minMaxIdleTime{4.0f, 12.0f};
    cocos2d::Vec2 minMaxAfterAttackTime{2.0f, 5.0f};
    int32_t attackCount = 2;
    float pursueSpeed = 0.5f;
    float pursueFrameRate = 0.01f;
    int32_t targetId = -1;

    Component_Attack* biteAttack = nullptr;
    Component_Attack* otherAttack = nullptr;

private:
    bool ownerAlive() const;
    bool anyAttacking() const;
    void setDetect(bool on);
    void setAttackSensors(bool on);
    void setStep(bool on);
    void halt();
    void decideAfterPause();
    void onHurt(Entity* source);
    int32_t directionToTarget() const;

    EntityRef target;
    Component_MovementH* movementH = nullptr;
    Component_Motion* motion = nullptr;
    Component_Sensor* detectSensor = nullptr;
    std::vector<Component_Sensor*> attackSensors;
    float lastDt = 1.0f / 60.0f;
};
