#pragma once

#include "components/control/ControllableButtonHandler.h"
#include "components/movers/Component_MovementSticky.h"
#include "elements/ElementSound.h"
#include "math/Vec2.h"

class Component_Animation;

// The crawler put under the player's hand: a wheel that clings to floors, walls and
// ceilings, rolls along them while the stick is pushed left or right (accelerating, braking,
// losing speed against what it rolls into), jumps straight off the surface it clings to,
// steers in the air and lands on whatever it hits. It plays a rolling sound while the player
// pushes, and leaves a puff of dust when it jumps ("ReapTireJump") and sparks when it turns
// round at speed ("ReapTireTurn").
//
// `state` gains a third value, 2 jumping; `fallingMode` is the update mode: 0 plain crawling,
// 1 falling, 2 jumping, 3 crawling under the player. `speed` is the current rolling speed.
class Component_ControlledMovementSticky : public Component_MovementSticky {
public:
    enum : int32_t { Jumping = 2 };
    enum Mode : int32_t { PlainCrawl = 0, FallMode = 1, JumpMode = 2, PlayerCrawl = 3 };

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    void stickTo(const Dir& v) override;
    void refreshRender() override;
    void setState(int32_t s) override;

    // Straight off the surface it clings to; nothing unless it clings.
    void jump();
    // The stick of one control update: rolling while clinging, steering in the air.
    void control(float stickX);

    // The collision rules this adds.
    void onPlayerCrawlCollision(const EventCollision& hit);
    void onLandingCollision(const EventCollision& hit);

    Component_Animation* animation = nullptr;
    float stuckAcceleration = 0.2f;
    float stuckDeceleration = 0.1f;
    float maxStuckSpeed = 0.4f;
    float unstuckSpeed = 0.4f;
    float unstuckAcceleration = 0.2f;
    float unstuckDeceleration = 0.1f;
    float jumpSpeed = 1.0f;
    // Seconds since the jump.
    float timer = 0.0f;
    float jumpEnableGravityTime = 0.5f;
    ElementSound movingSound;
    bool moving = false;
    cocos2d::Vec2 TurnOffsetL, TurnOffsetR;
    cocos2d::Vec2 JumpOffsetL, JumpOffsetR;

private:
    void crawlControl(float stickX, float factor);
    void airControl(float stickX, float factor);
    void updateSound(bool wasMoving);
    void stopSound();
    void spawnJumpEffect();
    void spawnTurnEffect();
    void lookUpAnimation();

    bool listeningToControl = false;
};

// The jump button of a wheel ("StickyJump"): a press jumps off the surface it clings to.
class StickyJumpButtonHandler : public ControllableButtonHandler {
public:
    StickyJumpButtonHandler();
    void attach(Entity* entity) override;
    void press() override;

    // The entity's wheel, looked up at attach (null on an entity without one).
    Component_ControlledMovementSticky* wheel = nullptr;
};
