#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "elements/CopyBehaviours.h"
#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "math/Vec2.h"

class Component_Physics;
class ParticleGrid;
class ParticlePredicate;

// A tornado the player steers: pressed it charges up and pulls entities and loose particles
// from a square around the foot of its funnel, lets them climb and circle inside and flings
// them out of the top; swiped it moves. Left alone it wanders on its own with a pulsing reach
// ("auto" mode) and at last fades out and leaves ("finished"). Caught particles become copies
// of the "FakeCopyType" element, which tell the tornado when they leave the grid; glass and
// lamps in reach break, buildings erode.
class Component_Tornado : public Component, public ParticleObserver {
public:
    enum class Mode : int32_t { Manual, Auto, ResumedAuto };
    // A captured entity: approaching the foot, circling up the funnel, or thrown.
    struct CapturedEntity {
        Entity* entity = nullptr;
        int32_t state = 0;
        float timer = 0.0f;
        float period = 0.0f;
        float spinRate = 0.0f;
    };

    Component_Tornado();
    ~Component_Tornado() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    virtual void playAttractAnimation();
    virtual void playIdleAnimation();
    // Whether a particle may be caught: a placed copy nobody watches, a fluid, or a loose
    // (dynamic, not floating) solid.
    virtual bool canCaptureParticle(const Particle* particle) const;

    // ParticleObserver
    void onParticleRemoved(Particle* particle) override;
    void onParticleEvent(const StringHash&, Particle*) override {}

    void startManualMode();
    void startAutoMode();
    void startFade();
    // Whether the way sideways (the sign of v) is closed by an obstacle cell or a LIMIT entity.
    bool isWayBlocked(float v) const;
    // Lets every captured entity and particle go (the particles turn back into themselves).
    void releaseEverything();

    Mode getMode() const { return mode; }
    bool isAttracting() const { return attracting; }
    bool isFading() const { return fading; }
    float getCharge() const { return charge; }
    const float* getCaptureSquare() const { return square; }
    float getFootX() const { return footX; }
    float getFootY() const { return footY; }
    size_t getCapturedParticleCount() const { return captured.size(); }
    size_t getCapturedEntityCount() const { return capturedEntities.size(); }
    bool isCaptured(const Particle* particle) const { return captured.count(const_cast<Particle*>(particle)) != 0; }
    const std::vector<int32_t>& getProfile() const { return profile; }
    int32_t getDirection() const { return direction; }
    const ElementSound& getSound() const { return sound; }

    // ---- settings (saved unless noted)
    float noInputTimer = 0.0f;
    float toAutoTime = 12.0f;
    float autoTimer = 0.0f;
    float wasteOutTime = 15.0f;
    float swipeExtraTime = 1.0f;
    float swipeSpeed = 1.0f;
    float autoSpeed = 1.0f;
    float pressExtraTime = 1.0f;
    float maxAttractTime = 10.0f;
    float maxAttractRadius = 20.0f;
    float maxAttractSpeed = 20.0f;
    float maxLaunchSpeed = 15.0f;
    float minLaunchSpeed = 5.0f;
    cocos2d::Vec2 throwParticleMinVel{10.0f, 1.0f};
    cocos2d::Vec2 throwParticleMaxVel{20.0f, 5.0f};
    cocos2d::Vec2 size{50.0f, 69.0f};
    StringHash fakeCopyType{"TornadoCopy"};
    // Read only: where the entity stood in whole cells at the last step (negative: not yet).
    cocos2d::Vec2 prevPos{-1.0f, -1.0f};
    std::unique_ptr<ParticlePredicate> destroyParticleTest;

protected:
    // The game's step time (a sixtieth of a second before the board has stepped).
    float stepTime() const;
    void startAttractEffects();
    void stopAttractEffects();
    // The funnel table and its derived sizes, from "size".
    void rebuildProfile();

    ParticleGrid* grid = nullptr;
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
    Component_Physics* physics = nullptr;
    float q = 0.0f;
    float u = 0.0f;
    std::vector<int32_t> profile;

private:
    friend struct TornadoFields;

    void takeGrid();
    void stepManual(float dt);
    void stepAuto(float dt);
    void pickDirectionWhenStopped();
    void stopAtCell(const EventCollision& hit);
    void turnTo(float vx);
    void onCollision(const EventCollision& hit);
    void onPress(const EventPress& press);
    void onSwipe(const EventSwipe& swipe);
    void forgetEntity(Entity* entity);

    // Entities.
    void entityPass(float dt);
    void captureEntity(Entity* entity);
    void throwEntity(CapturedEntity& record);
    void releaseEntity(Entity* entity);
    void processEntityReleases();
    void releaseAllEntities();

    // Particles.
    void particlePass();
    void captureParticles();
    void pullIn(Particle* particle);
    void climb(Particle* particle);
    void dropIntoFunnel(Particle* particle);
    void throwParticle(Particle* particle);
    bool insideFunnel(const Particle* particle) const;
    void listForRelease(Particle* particle, bool restore);
    void processParticleReleases();
    void releaseAllParticles();
    int32_t profileAt(int32_t index) const;

    Mode mode = Mode::Auto;
    // The saved "mode" as read, entered at the end of deserialize.
    int32_t savedMode = 1;
    bool attracting = false;
    bool fading = false;
    float charge = 0.0f;
    float chargeAtRelease = 0.0f;
    float decayClock = 0.0f;
    float radius = 0.0f;
    float approachSpeed = 0.0f;
    float square[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float footX = 0.0f;
    float footY = 0.0f;
    float funnel[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float funnelWidth = 75.0f;
    float funnelHeight = 103.5f;
    int32_t moveX = 0;
    int32_t moveY = 0;
    int32_t direction = 1;

    std::map<uint32_t, CapturedEntity> capturedEntities;
    std::vector<Entity*> entityReleases;
    // The caught particles: a set for membership, a list in the order they were caught for
    // the steps (so that runs do not depend on where the records live).
    std::unordered_set<Particle*> captured;
    std::vector<Particle*> capturedOrder;
    std::vector<std::pair<Particle*, bool>> particleReleases;
    std::unordered_map<Particle*, size_t> releaseIndex;

    ElementSound sound;
};
