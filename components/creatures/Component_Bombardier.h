#pragma once

#include <cstdint>
#include <memory>

#include "entities/Component.h"
#include "entities/EntityRef.h"

class Component_Launcher;
class Component_Motion;
class EntityPredicate;
class GameBoard;

// Makes a flying creature hunt what is below it: the horizontally nearest living target
// within range with a clear line down, approached until it is right above it, then the
// Launcher fires (bombs, usually). After "launchCount" launches it rests for "idleTime"
// seconds with its idle movement running again.
class Component_Bombardier : public Component {
public:
    enum class Behaviour { None, LookForTarget, Approach, Rest };

    Component_Bombardier();
    ~Component_Bombardier() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    Entity* findTarget() const;
    Behaviour getBehaviour() const { return behaviour; }
    Entity* getTarget() const { return target.get(); }
    int32_t getLaunches() const { return launches; }

    float horizontalRange = 0.0f;
    StringHash idleMovement{""};
    float timer = 0.0f;
    float idleTime = 5.0f;
    int32_t launches = 0;
    int32_t launchCount = 1;

private:
    void engage(Entity* t);
    void approach(float dt);
    void startAttack();
    void stopAttack();
    void rest(float dt);
    void quit();

    Component_Launcher* launcher = nullptr;
    Component_Motion* motion = nullptr;
    GameBoard* board = nullptr;
    std::unique_ptr<EntityPredicate> isTarget;
    EntityRef target;
    Behaviour behaviour = Behaviour::None;
};
