#pragma once

#include <cstdint>
#include <functional>

#include "components/ghosts/GhostHolders.h"
#include "components/movers/SteeringBehaviour.h"
#include "elements/ElementSound.h"
#include "entities/CategoryMask.h"
#include "entities/Component.h"
#include "entities/EntityRef.h"
#include "foundation/StringHash.h"
#include "math/Vec2.h"

class Component_GhostBoss;

// One floating hand of the ghost boss ("GhostBossHand"). It hovers beside the boss's head
// and follows it; on the boss's order it swipes (a fast sweep through the boss's target) or
// slams (rises, then drops onto the target), hurting at most one entity of its target
// categories per attack. An attacking hand carries RAY_IGNORE, so the beam cannot catch it;
// otherwise a trap or the beam may hold it, and it tells the boss. Animations "HandIdle",
// "SwipeAttack", "SlamAttack", "Captured", "HandDeath"; sound hook "on_attack".
class Component_GhostBossHand : public Component, public TrappableGhost {
public:
    enum Kind : int32_t { Swipe = 0, Slam = 1 };
    struct Attack {
        StringHash name;
        int32_t kind = Swipe;
        cocos2d::Vec2 pursueOffset{0.0f, 0.0f};
        void (Component_GhostBossHand::*start)() = nullptr;
        void (Component_GhostBossHand::*hit)(Entity*) = nullptr;
        // Set for the swipe: the idle hand's sprite faces the other way round.
        bool mirrored = false;
    };

    static const StringHash SWIPE;
    static const StringHash SLAM;

    ~Component_GhostBossHand() override;

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    bool isHeldByTrap() const override { return holders.heldByTrap(); }

    // ---- what the boss orders
    // "Swipe" selects the swipe; any other name the slam.
    void setMode(const StringHash& name);
    // The boss takes the hand: placed at it with its facing, hurting the given categories.
    void attachToBoss(Entity* bossEntity, int32_t facing, const CategoryMask& targets);
    void startAttack();
    void goBack();
    void idleFollow();
    void closeFollow();
    void face(int32_t direction);
    void place(int32_t direction);

    const Attack* getCurrentAttack() const { return currentAttack; }
    StringHash getMode() const { return currentAttack != nullptr ? currentAttack->name : StringHash(""); }
    Entity* getBoss() const { return boss.get(); }
    Component_GhostBoss* getBossComponent() const;
    const GhostHolders& getHolders() const { return holders; }
    bool isSteering() const { return steering != nullptr; }
    const Arrive& getArrive() const { return arrive; }
    bool hasPendingStep() const { return static_cast<bool>(onSteerDone); }
    float getActiveDamage() const { return activeDamage; }
    bool isHitDone() const { return hitDone; }
    const CategoryMask& getTargetCategories() const { return targetCategories; }

    Attack swipeAttack;
    Attack slamAttack;
    float slamSpeed = 5.0f;
    float slamAcceleration = 1.0f;
    float slamDamage = 1.0f;
    float swipeSpeed = 5.0f;
    float swipeAcceleration = 1.0f;
    float swipeDamage = 1.0f;

private:
    void setArrive(float speed, float force, float slowing, float tolerance);
    void startSwipe();
    void startSlam();
    void drop();
    void recover();
    void hitSwipe(Entity* victim);
    void hitSlam(Entity* victim);
    void onCollision(const EventCollision& hit);
    void held(Entity* controller);
    void letGo();
    int32_t bossFacing() const;
    Entity* bossTarget() const;
    void playAttackSound();

    const Attack* currentAttack = nullptr;
    EntityRef boss;
    SteeringBehaviour* steering = nullptr;
    std::function<void()> onSteerDone;
    Arrive arrive;
    float activeDamage = -1.0f;
    bool hitDone = false;
    GhostHolders holders;
    ElementSound attackSound;
    CategoryMask targetCategories;
};
