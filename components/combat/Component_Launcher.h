#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/body/MotionSeams.h"
#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "foundation/StringHash.h"
#include "math/Vec2.h"

class AmmoStore;
class Component_Defense;
class Component_Inventory;
class Component_Motion;
class Component_Render;

namespace launcher_events {
// Sent to the launcher's entity after every shot and when the recovery after a shot is over.
extern const StringHash launchStart;
extern const StringHash launchEnd;
} // namespace launcher_events

// A weapon that fires bullet entities ("Launcher"). While active it fires each time its
// recharge time has passed: it spends one ammunition item of the entity's inventory (when it
// has an ammunition type), plays the attack animation when the sheet has one and fires when
// that ends, or fires at once. The bullet leaves the muzzle ("offset", mirrored with the
// facing and turned with the aim "angle" around the gun's pivot) with "velocity" (mirrored,
// aimed, scattered by up to "dipersionAngle") and is told who shot it. An entity may carry
// several launchers, told apart by "attackID". An automatic clip refills the ammunition
// while the launcher rests.
class Component_Launcher : public Component, public WeaponState {
public:
    static constexpr float AIM_FACTOR = 1.5707964f;

    ~Component_Launcher() override;

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    void startShooting();
    void stopShooting();
    // Whether a shot finds ammunition: always without an ammunition type.
    bool hasAmmo() const;
    // Fires one bullet now.
    void launch();
    // The muzzle in board cells.
    cocos2d::Vec2 getLaunchPosition() const;
    // The box size of a bullet of the launcher's type, (0, 0) when none can be had.
    cocos2d::Vec2 getBulletSize() const;
    const StringHash& getBulletType() const { return bulletType; }
    // Every launcher of the entity, in its component order.
    static std::vector<Component_Launcher*> allOf(const Entity* entity);
    // The last launcher of the entity whose attack id is `id`, or null.
    static Component_Launcher* findByAttackID(const Entity* entity, const std::string& id);

    // WeaponState
    bool isActive() const override { return active; }
    bool hasAmmunition() const override { return hasAmmo(); }

    int32_t getShotCount() const { return shotCount; }
    float getElapsedTime() const { return elapsedTime; }
    const ElementSound& getLaunchSound() const { return launchSound; }
    Component_Render* getGun() const { return gun; }

    // ---- settings
    std::string attackID = "Launch";
    cocos2d::Vec2 offset{0.0f, 0.0f};
    cocos2d::Vec2 velocity{0.0f, 0.0f};
    float rechargeCounter = 0.0f;
    float rechargeTime = 0.0f;
    StringHash bulletType{""};
    StringHash ammoType{""};
    StringHash shootEffect{""};
    bool active = false;
    bool facingRight = false;
    bool useRelativeSpeed = false;
    float dipersionAngle = 0.0f;
    float angle = 0.0f;
    int32_t maxLaunches = -1;
    bool canShootInWater = true;
    float clipRechargeCounter = 0.0f;
    float clipRechargeTime = 1.5f;
    float clipRechargeSpeed = 0.1f;
    int32_t clipMaxBullets = 5;
    bool autoRecharge = false;
    bool multiShot = false;
    int32_t multiShotButtonNum = 0;

private:
    AmmoStore* inventory() const;
    void refillClip(float dt);
    void shoot();
    void onAnimationEnded(const std::string& name);
    // The aim and facing shown on the gun.
    void showAimOnGun();
    // The gun back at rest.
    void lowerGun();
    void settleLaunchSound();

    int32_t shotCount = 0;
    float elapsedTime = 0.0f;
    ElementSound launchSound;
    Component_Defense* defense = nullptr;
    Component_Motion* motion = nullptr;
    Component_Render* gun = nullptr;
    // The inventory as a store of ammunition, made when first asked.
    mutable std::unique_ptr<AmmoStore> inventoryView;
    mutable const Component_Inventory* inventoryOf = nullptr;
};
