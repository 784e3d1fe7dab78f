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

class ParticleGrid;
#include "pictures/RayInstance.h"

// A catching beam ("Chipper") carried by a character or a vehicle. While active its tip
// trails the aim and stops at the first solid cell; the first suitable entity on the beam is
// caught (held "vacuumTime" seconds, then sucked into the gun ever faster and killed, leaving
// a particle drop) or, when it cannot be caught, hurt. Every "breakTime" the particles of
// "destroyTypes" around the tip are destroyed; every fourth destroying pass scores a point.
class Component_Chipper : public Component, public WeaponState {
public:
    // One caught entity.
    struct Trap {
        Entity* entity = nullptr;
        float timer = 0.0f;
        float distance = 0.0f;
        bool sucking = false;
        bool absorbed = false;
    };

    ~Component_Chipper() override;

    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void startBeam();
    void stopBeam();
    bool isTrapped(const Entity* entity) const;
    void releaseAll(bool sendEvent);
    void release(Entity* entity, bool sendEvent);
    void absorb();
    // Up to count particles of type around the gun's pivot, within radius cells.
    void dropParticlesAround(const StringHash& type, uint32_t count, float radius);

    // WeaponState
    bool isActive() const override { return active; }
    bool holdsCapturedItems() const override { return !trapped.empty(); }

    const std::vector<Trap>& getTrapped() const { return trapped; }
    const RayInstance* getRay() const { return ray.get(); }
    cocos2d::Vec2 getPivot() const;

    // ---- settings
    cocos2d::Vec2 offset{0.0f, 0.0f};
    bool facingRight = false;
    bool active = false;
    float angle = 0.0f;
    float lenght = 10.0f;
    CategoryMask catchCategories;
    CategoryMask catchExceptions;
    float damage = 0.0f;
    CategoryMask categories;
    CategoryMask exceptions;
    StringHash dropParticle{""};
    uint32_t amount = 0;
    std::vector<StringHash> destroyTypes;
    std::vector<StringHash> passTypes;
    cocos2d::Vec2 tip{0.0f, 0.0f};
    float breakCounter = 0.0f;
    float breakTime = 0.4f;
    float vacuumTime = 0.4f;
    float vacuumSpeed = 0.5f;
    float vacuumAcceleration = 32.0f;
    float rayStartingScale = 0.1f;
    float rayWidth = 13.0f;
    float rayScaleChangeLenght = 10.0f;
    bool killOnRelease = true;
    uint32_t rewardCounter = 0;

private:
    void beamStep(float dt);
    void catchEntity(Entity* entity, const cocos2d::Vec2& pivot);
    void suck(float dt, const cocos2d::Vec2& pivot);
    void tipPass(float dt);
    void killAndDrop(Entity* entity);
    void dropRay();
    ParticleGrid* grid() const;

    ElementSound beamSound;
    ElementSound trapSound;
    std::unique_ptr<RayInstance> ray;
    std::vector<Trap> trapped;
};
