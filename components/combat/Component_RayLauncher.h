#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "components/body/MotionSeams.h"
#include "elements/ElementSound.h"
#include "entities/CategoryMask.h"
#include "entities/Component.h"
#include "foundation/StringHash.h"
#include "math/Vec2.h"

class Component_Render;
class ParticleGrid;
#include "pictures/RayInstance.h"

// What the beam of a ray launcher tells a kill zone and the entity it holds over one.
namespace ray_events {
extern const StringHash BecameKillZone;
extern const StringHash OverKillZone;
extern const StringHash StopBeingKillZone;
extern const StringHash KilledOverKillZone;
} // namespace ray_events

// "BecameKillZone": the entity the beam holds over the kill zone.
struct EventBecameKillZone : EntityEvent {
    Entity* held = nullptr;
    explicit EventBecameKillZone(Entity* entity) : EntityEvent(ray_events::BecameKillZone), held(entity) {}
};

// "OverKillZone": the held entity is over a kill zone (1) or left it (0).
struct EventOverKillZone : EntityEvent {
    int32_t over = 0;
    explicit EventOverKillZone(int32_t value) : EntityEvent(ray_events::OverKillZone), over(value) {}
};

// A continuous beam weapon ("RayLauncher"), on while the player holds its button. The beam
// leaves the muzzle of the "Gun" sprite, is aimed up and down, stops at the first blocking
// cell and acts on what it meets: an entity of the catch categories is held at the beam's end
// and pulled to 12 cells, one of the damage categories is hurt, and every "breakTime" the
// cells around the end break (removed, powered, heated, dropping particles; every fourth
// break that destroyed something scores a point). An entity held over a kill zone (a
// "GhostTrap" or "KillZonePad" with an enabled "RayKillZone") for more than a second dies and
// gives its score.
class Component_RayLauncher : public Component, public WeaponState {
public:
    static constexpr float HOLD_LENGTH = 12.0f;
    static constexpr float KILL_TIME = 1.0f;

    ~Component_RayLauncher() override;

    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    const FieldTable* fieldTable() const override;

    void startFiring();
    void stopFiring();
    // The muzzle and the beam's unit direction for the current aim.
    cocos2d::Vec2 getMuzzle() const;
    cocos2d::Vec2 getDirection() const;
    // The first cell that stops a beam from a to b (its centre), or (-1, -1).
    cocos2d::Vec2 walkCells(const cocos2d::Vec2& a, const cocos2d::Vec2& b) const;
    // The entity the beam from a to b settles on, given the cell hit h, or null.
    Entity* pickEntity(const cocos2d::Vec2& a, const cocos2d::Vec2& b, const cocos2d::Vec2& h) const;
    // Breaks the cells within radius of a point.
    void breakCells(const cocos2d::Vec2& centre, float radius);

    bool isActive() const override { return active; }
    Entity* getHeldEntity() const { return heldEntity; }
    Entity* getKillZone() const { return killZone; }
    float getKillTimer() const { return killTimer; }
    const RayInstance* getRay() const { return ray.get(); }

    // ---- settings
    cocos2d::Vec2 offset{0.0f, 0.0f};
    bool facingRight = false;
    bool active = false;
    float angle = 0.0f;
    float lenght = 20.0f;
    CategoryMask catchCategories;
    CategoryMask catchExceptions;
    float currentLength = 20.0f;
    float killTimer = 0.0f;
    float killTime = -1.0f;
    float damage = 0.0f;
    CategoryMask categories;
    CategoryMask exceptions;
    StringHash dropParticle{""};
    uint32_t amount = 0;
    bool changeTemp = false;
    int32_t temperature = 0;
    bool makeDropper = false;
    std::vector<StringHash> destroyTypes;
    std::vector<StringHash> passTypes;
    std::vector<StringHash> dontPassTypes;
    cocos2d::Vec2 endPoint{0.0f, 0.0f};
    float breakCounter = 0.0f;
    float breakTime = 0.4f;
    uint32_t rewardCounter = 0;

private:
    void beamStep(float dt);
    void killZoneStep(float dt);
    cocos2d::Vec2 traceBeam(const cocos2d::Vec2& a, const cocos2d::Vec2& b);
    void catchEntity(Entity* entity, const cocos2d::Vec2& a);
    void releaseEntity(bool notify);
    Entity* findKillZone() const;
    void forgetKillZone();
    void dropRay();
    ParticleGrid* grid() const;

    ElementSound launchSound;
    ElementSound trappedSound;
    std::unique_ptr<RayInstance> ray;
    Entity* heldEntity = nullptr;
    Entity* killZone = nullptr;
};
