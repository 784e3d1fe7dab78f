#pragma once

#include <cstdint>
#include <memory>

#include "components/body/Component_MovementH.h"
#include "entities/Component.h"
#include "entities/EntityRef.h"

class Component_Launcher;
class EntityPredicate;

// A walking siege unit that shoots ("WalkingLauncher"): every "searchTargetDelay" seconds it
// looks "range" cells ahead along its walking direction, stops at the nearest target
// ("targetTest") with a free line of fire on its launch row and shoots it with its "Launcher"
// until the target leaves its reach; then it walks on. Covered or drowning, it neither
// searches nor keeps its target.
class Component_WalkingLauncher : public Component {
public:
    // Lets another entity take the walker over: it lets go of its target, stops, floats free
    // of gravity until let go.
    class ControlByOther : public Component_MovementHControlByOther {
    public:
        void startControlBy(Entity* by) override;
        void stopControlBy(Entity* by) override;
    };

    enum class Blocked { Never, Covered, Drowning };

    Component_WalkingLauncher();
    ~Component_WalkingLauncher() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The nearest visible target ahead, or null.
    Entity* searchTarget();
    // Whether nothing blocks the shot from the walker to the entity along the launch row.
    bool lineOfFireFree(const Entity* entity, float dx);
    bool isBlocked() const;
    // Lets go of the target and walks on.
    void dropTarget();

    Entity* getTarget() const { return target.get(); }
    float getTimer() const { return timer; }

    int32_t range = 50;
    float timer = 0.0f;
    float searchTargetDelay = 1.0f;

private:
    void resumeWalking();
    void startShooting(float dt);
    void face(Entity* entity);
    void takeTarget(Entity* entity);

    EntityRef target;
    std::unique_ptr<EntityPredicate> targetTest;
    Component_MovementH* movementH = nullptr;
    Component_Launcher* launcher = nullptr;
    Blocked blockedBy = Blocked::Never;
};
