#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/EntityRef.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

class Component_Sensor;
class Component_Defense;
class FieldTable;
class ParticleGrid;

// The charging brain shared by the dinosaur ("Dino") and its boss ("DinoBoss"): the state
// animations, the wind-up, the horizontal charge that smashes thin walls, the vulnerable
// phase after every charge, the hits of its sensors and the saved state. The two components
// derive from it and differ in how they pick a target, face it and decide what follows
// "Select".
//
// The brain steers the other components of its entity (Motion, Physics, Animation, Render,
// HitBox, Defense, its Sensors) and never moves the entity itself. A template that lacks one
// of them still runs: the step that needs it is skipped, with one log line per component.
class DinoBrain : public Component {
public:
    // What the brain is doing, called every update.
    enum class Step : uint8_t { None, Idle, Nothing, Timed, Charge, BombSpawn };
    // What a timed wait or a state animation leads to.
    enum class Action : uint8_t {
        None,
        PlaySelect,
        DecideAfterSelect,
        StartCharge,
        EndVulnerable,
        EnterVulnerable,
        StartBombSpawning
    };
    struct StateAnimation {
        std::string name;
        Action end = Action::None;
    };

    // Saved state numbers.
    static constexpr int32_t IDLE = 0;
    static constexpr int32_t STATE_ANIMATION = 1;
    static constexpr int32_t WIND_UP = 2;
    static constexpr int32_t CHARGE = 3;
    static constexpr int32_t BOMB_RECOVERY = 4;
    static constexpr int32_t VULNERABLE = 5;
    static constexpr int32_t BOMB_SPAWN = 6;

    static constexpr float WIND_UP_TIME = 0.33f;
    static constexpr float PLATFORM_FACTOR = 0.33f;
    static constexpr float HIT_INVULNERABILITY = 100.0f;

    DinoBrain();
    ~DinoBrain() override;

    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // The saved state number of the current step.
    virtual int32_t stateNumber() const;

    // ---- cell tests and the charge's look ahead (public for the tests)
    static bool isVoidWallOrOutside(const Particle* particle);
    static bool isSolidMatter(const Particle* particle);
    // Columns examined plus solid cells counted ahead of the box, or limit + 1 at a Void, Wall
    // or board-edge cell.
    static int32_t countParticlesAhead(const ParticleGrid* grid, float x, float y, float w, float h, float facing,
                                       int32_t limit);
    // Removes the cells of the two columns at the front when fewer than limit are found, and the
    // loose top of each column above them (at most LOOSE_TOP_CELLS cells, nothing solid over or
    // beside it), which would otherwise hang in the air.
    static constexpr int32_t LOOSE_TOP_CELLS = 4;
    static void clearParticlesAhead(ParticleGrid* grid, float x, float y, float w, float h, float facing,
                                    int32_t limit);

    Entity* getTarget() const { return target.get(); }
    Step getStep() const { return step; }
    Action getTimedEnd() const { return timedEnd; }
    const StateAnimation* getCurrentAnimation() const;

    // ---- settings
    int32_t awakeDistanceSq = 100;
    float minVulnerableTime = 5.0f;
    float maxVulnerableTime = 10.0f;
    cocos2d::Vec2 savedTargetXY{-1.0f, -1.0f};
    int32_t savedTargetType = 0;
    float facing = -1.0f;
    float chargeMaxDistance = 10.0f;
    cocos2d::Vec2 frontBottomSensorXOffsets{0.0f, 1.0f};
    cocos2d::Vec2 frontTopSensorXOffsets{0.0f, 1.0f};
    cocos2d::Vec2 backSensorXOffsets{1.0f, 0.0f};
    cocos2d::Vec2 headSensorXOffsets{1.0f, 0.0f};
    cocos2d::Rect standHitBox{0.0f, 0.0f, 2.0f, 2.0f};
    cocos2d::Rect bombHitBox{0.0f, 0.0f, 2.0f, 2.0f};
    cocos2d::Rect chargeHitBox{0.0f, 0.0f, 2.0f, 2.0f};
    cocos2d::Rect vulnerableHitBox{0.0f, 0.0f, 2.0f, 2.0f};
    float chargeChanceBegin = 0.5f;
    float chargeChanceAfterCharge = 0.5f;
    float chargeChanceAfterBomb = 0.5f;
    float chargeChance = 0.5f;
    int32_t stopChargeParticleCount = 10;
    cocos2d::Vec2 frontKnockback{1.0f, 1.0f};
    float frontDamage = 1.0f;
    cocos2d::Vec2 backKnockback{0.0f, 1.0f};
    float backDamage = 1.0f;
    int32_t visibleWidth = 120;
    int32_t maxVulnerableHitCount = 1;
    cocos2d::Vec2 hitboxChangePush{2.0f, 1.0f};

    // ---- runtime
    bool needsTarget = false;
    float elapsed = 0.0f;
    float targetTime = 0.0f;
    float chargeStartX = 0.0f;
    bool extended = false;
    int32_t currentHitCount = 0;

protected:
    // The fields every brain saves, in their order (the subclasses extend it).
    static const FieldTable* commonTable();
    // Copies the runtime state into another brain of the same class.
    static void copyRuntime(const DinoBrain& from, DinoBrain& to);

    void subscribe(const std::vector<StringHash>& events);
    void makeSound(ElementSound& sound, const char* hook);
    void playSound(ElementSound& sound);

    // ---- what the two brains do their own way
    virtual Entity* findTarget() = 0;
    virtual void updateIdle() = 0;
    virtual bool acquireTarget() = 0;
    // The facing the brain takes toward its target (and the flip of its picture).
    virtual void faceTarget() = 0;
    virtual void runAction(Action action);
    virtual void decideAfterSelect() = 0;
    virtual void enterVulnerable() { enterVulnerableCommon(); }
    virtual void endVulnerable() = 0;
    // Whether the vulnerable phase turns the brain toward its target also without one.
    virtual bool facesWithoutTarget() const { return false; }
    virtual void startWindUp() = 0;
    // The categories whose hits the vulnerable phase lets through.
    virtual CategoryMask playerCategories() const;
    virtual void onTargetRemoved(Entity* gone) = 0;
    // A sensor saw an entity.
    virtual void onSensed(const StringHash& sensorId, Entity* sensed) = 0;
    virtual void onCollisionEvent(const EventCollision& hit);
    virtual void onHurtEvent();
    virtual void onBoardReady();
    virtual void onBeginDie();
    virtual void onOwnRemoved(const EventRemoved&) {}
    virtual void stepBombSpawning(float) {}

    // ---- shared steps
    Entity* walkBoard(bool (*accepts)(const DinoBrain&, Entity*)) const;
    bool acquireSavedTarget();
    void listenToTarget(Entity* entity);
    void dropTarget();
    void playStateAnimation(std::size_t index);
    void enterIdle();
    void startTimer(float duration, Action end);
    void startCharge();
    void resumeCharge();
    void updateCharge(float dt);
    void stopCharge();
    void enterVulnerableCommon();
    void endVulnerableCommon();
    void beginWindUp(bool pushTargetInSight);
    bool isTargetInSight() const;
    void setSensorsEnabled(bool flag);
    void placeSensors();
    void setHitBox(const cocos2d::Rect& rect);
    void makeSolid();
    void removeSolid();
    void openToPlayer();
    void closeToPlayer();
    void setHeadSensor(bool open);
    void flipToFacing();
    void hurtEntity(Entity* victim, float damage, float impulseX, float impulseY);
    void hitFront(Entity* victim);
    void hitBack(Entity* victim);
    void extendChargeOnLanding(const EventCollision& hit);
    void getFrameRect(float out[4]) const;
    float centreDistanceSq(const Entity& other) const;
    void readState(const qz::tools::JSONNode* json);
    void applyLoadedState(const qz::tools::JSONNode* json, int32_t loaded);

    // The entity's component by type name; a missing one is logged once per brain.
    template <class T>
    T* need(const char* name) const
    {
        T* found = owner != nullptr ? dynamic_cast<T*>(owner->getComponent(StringHash(name))) : nullptr;
        if (found == nullptr) noteMissing(name);
        return found;
    }
    void noteMissing(const char* name) const;
    Component_Sensor* sensor(const char* id) const;
    std::vector<Component_Sensor*> sensors() const;

    std::vector<StateAnimation> stateAnimations;
    int32_t currentAnimation = -1;
    Action animationEnd = Action::None;
    Step step = Step::None;
    Action timedEnd = Action::None;
    EntityRef target;
    ElementSound chargeSound;
    mutable uint32_t missingLogged = 0;

    friend struct DinoBrainFields;
};
