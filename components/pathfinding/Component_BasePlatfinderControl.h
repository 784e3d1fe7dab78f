#pragma once

#include <functional>
#include <string>

#include "entities/Component.h"
#include "entities/Entity.h"

class Component_PlatfinderMovement;
class Component_Sensor;

// The base of the components that give a walker something to go to over the platform graph:
// it watches the entity's sensor "targetDetectArea" for living entities, sends the walker's
// PlatfinderMovement to one it detects, and hears how the trip ends. Subclasses say what a
// target is for (attack it, follow it). Never created by itself.
class Component_BasePlatfinderControl : public Component {
public:
    static const StringHash DETECT_AREA;
    static constexpr float REACH = 2.0f;

    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    virtual void goIdle() {}
    virtual void enableIdleMovement();
    virtual void disableIdleMovement();
    virtual void setTarget(Entity* /*entity*/) {}
    virtual void noticeTarget() {}
    virtual void onArrived() {}
    virtual void onTargetLost() {}
    virtual void onTargetSwitched() {}
    virtual void onBoardReady(GameBoard* board);
    virtual void onSensed(const StringHash& /*sensorId*/, Entity* /*entity*/) {}
    virtual void onRemoved(Entity* /*entity*/) {}

    Entity* getTarget() const { return target; }
    Component_PlatfinderMovement* getMovement() const { return movement; }

    // The registered name of a component of the same entity that moves it while it has no
    // target; empty for none.
    std::string idleMovement;

protected:
    // The entity's sensor "targetDetectArea", or null.
    Component_Sensor* detector() const;
    void setDetectorOn(bool on);
    // What a sensed entity does to the chase: a first reachable one becomes the target, a
    // strictly nearer reachable one replaces it.
    void onDetect(const StringHash& sensorId, Entity* entity);
    // The movement waits for platforms: stand still with the detector off.
    void waitForPlatforms();
    // Listens to "Removed" of the entity instead of the current target's, which it becomes.
    void switchTargetTo(Entity* entity);
    void forgetTarget();

    Component_PlatfinderMovement* movement = nullptr;
    Entity* target = nullptr;
    std::function<void(float)> updateFunction;
};

// Follows an entity over the platform graph and stays within a horizontal distance of it. The
// base of the controls that follow someone around; they give the target and the operations.
class Component_PfFollowEntity : public Component_BasePlatfinderControl {
public:
    void onBoardReady(GameBoard* board) override;
    void onRemoved(Entity* entity) override;
    void onDetach() override;
    const FieldTable* fieldTable() const override;

    // The entity to follow (not owned); null to stop following.
    void setFollowed(Entity* entity);
    Entity* getFollowed() const { return followed; }

    float followXOffset = 4.0f;

protected:
    void followUpdate(float dt);

    Entity* followed = nullptr;
};
