#pragma once

#include <map>
#include <string>
#include <vector>

#include "components/body/MotionBounce.h"
#include "components/control/ControlSeams.h"
#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "entities/Entity.h"
#include "entities/LifeInterfaces.h"
#include "math/Vec2.h"

class Component_Defense;
class Component_Physics;

// Platformer locomotion: turns a direction request into walking and running (with its own
// acceleration on ice), flying, swimming, jumping with a variable-height rise, extra jumps in
// the air, wall grab and wall jump, hovering, bouncing off entities, riding moving platforms
// and being stunned. It owns no position: it writes the velocity and gravity of the entity's
// "Physics", picks the entity's animation and plays its motion sounds.
//
// Its own update only runs the stun, charge and speed-boost timers: whoever drives the entity
// (the player's control, a walker, a creature) calls move() once per 60 Hz step. The jump
// button sets shouldJump.
class Component_Motion : public Component,
                         public MotionBounce,
                         public FacingSource,
                         public MotionControl,
                         public MotionDrive {
public:
    // Ground and in-liquid tests of the step: the share of the box in liquid, the share that
    // counts as submerged, the time a walker that ran off an edge may still jump, and the air
    // time after which a landing is heard.
    static constexpr float LIQUID_RATIO = 0.4f;
    static constexpr float SUBMERGED_RATIO = 0.95f;
    static constexpr float COYOTE_TIME = 0.13333f;
    static constexpr float LAND_SOUND_MIN_AIR_TIME = 0.06667f;

    Component_Motion();
    ~Component_Motion() override;

    void onAttach() override;
    // The stun, charge and speed-boost timers; it does not move the entity.
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The entity's "Motion", or null.
    static Component_Motion* get(const Entity* entity);

    // One motion step towards (dirX, dirY), each in -1..1 (positive is right and up).
    void move(float dirX, float dirY, float dt) override;
    // The jump request: held while the jump button is down.
    void setShouldJump(bool jump) override { shouldJump = jump; }
    bool getShouldJump() const override { return shouldJump; }
    // The animation for the body's situation, the facing and flip, the "Gun" part.
    void chooseAnimation();
    // The swim loop and the splash of the liquid most of the body is in.
    void playSplash();
    // The hover loop ("on_hover"), made on the first call.
    void playHoverSound();

    // Sensing. isOnGround also picks up the velocity of a platform under the body.
    bool isOnGround();
    bool isStandingOn(const StringHash& element) const;
    // A wall beside the body in the grab band; dir is -1 (left) or +1 (right).
    bool isWallAt(float dir) const;
    int countLiquidCells() const;
    // countLiquidCells over the box's area (0 for an empty box).
    float getLiquidRatio() const;
    bool isSubmergedAtLeast(float fraction) const;

    // MotionControl
    // Stunned for `duration` seconds with the body thrown at (vx, vy); the walking cap is the
    // larger speed component while the stun lasts.
    void stun(float duration, float vx, float vy) override;
    void stop() override;
    void resume() override;
    void resetStun() override;
    bool isInLiquid() const override;

    // MotionBounce
    float getJumpSpeed() const override { return jumpSpeed; }
    // Thrown up by a bounce off `other` (only while falling): at heldSpeed while the jump
    // button is held, else at speed; the jumps are refilled. A dead `other` only sounds.
    void bounce(Entity* other, float speed, float heldSpeed) override;

    // FacingSource
    bool isFacingRight() const override { return facingRight; }

    void setShouldAnimate(bool value) { shouldAnimate = value; }
    bool getShouldAnimate() const { return shouldAnimate; }
    // "shouldAnimate" of the entity's template (true when it has none).
    void refreshShouldAnimate();
    void setGroundMaxSpeed(float value) { groundMaxSpeed = value; }
    // "groundMaxSpeed" of the entity's template; unchanged when it has none.
    void resetGroundMaxSpeed();
    void setSpeedBoost(float factor, float duration) override;
    void setPlatformFactor(const StringHash& entityType, float factor) { platformFactors[entityType] = factor; }
    // The row the top of a jump from here reaches; 0 without a body.
    float getJumpPeakY() const;
    // A jump press was taken and the button is still held.
    bool isJumping() const { return jumping; }

    // The named sound ("on_doubleJump", "on_wallJump", "on_wallGrab", "on_bounce", "on_swim"),
    // or null when the entity's template has no file for it.
    ElementSound* getSound(const std::string& name);
    ElementSound& getJumpSound() { return jumpSound; }
    ElementSound& getLandSound() { return landSound; }
    ElementSound& getHoverSound() { return hoverSound; }

    // ---- settings and state (read and written directly by other components)
    Component_Physics* physics = nullptr;
    Component_Defense* defense = nullptr;
    bool stopped = false;
    float stunTime = 0.0f;
    float targetStunTime = -1.0f;
    float stunMaxSpeed = 0.0f;
    float jumpSpeed = 2.0f;
    bool canFly = false;
    bool canWalk = false;
    bool canSwim = false;
    float hoverGravity = -0.25f;
    float airMaxSpeed = 1.0f;
    float liquidMaxSpeed = 1.0f;
    float groundMaxSpeed = 1.0f;
    float groundSlowedMaxSpeed = 0.5f;
    float chargingMaxSpeed = 1.5f;
    float chargingTime = 0.0f;
    float airAcceleration = 1.0f, liquidAcceleration = 1.0f, groundAcceleration = 1.0f, iceAcceleration = 1.0f;
    float airDeceleration = 1.0f, liquidDeceleration = 1.0f, groundDeceleration = 1.0f, iceDeceleration = 1.0f;
    bool facingRight = false;
    // A jump press has been taken and not yet released (saved as "isJumping").
    bool jumping = false;
    bool shouldJump = false;
    bool controlledJump = false;
    bool wallJump = false;
    float linearSpeed = 1.75f;
    bool goingUp = false;
    float elapsedJump = 0.0f;
    float elapsedFall = 0.0f;
    float minJumpThreshold = 0.16667f;
    float midJumpThreshold = 0.16667f;
    float maxJumpThreshold = 0.33333f;
    float idleTimeInAir = 0.0125f;
    float wallJumpSpeed = 1.0f;
    float wallGravity = -0.04f;
    float upGravity = -0.25f;
    float downGravity = -0.25f;
    bool inAir = false;
    // Left the ground by jumping (cleared on landing), and the time since it last stood or swam.
    bool _isOnAirFromJump = false;
    float _elapsedOnAir = 0.0f;
    bool hover = false;
    bool isHovering = false;
    bool wasHovering = false;
    int32_t doubleJumpMax = 1;
    int32_t jumpingCount = 0;
    float bounceSpeed = 4.0f;
    float bounceDamage = 1.0f;
    std::vector<StringHash> bounceTypes;
    bool isGrabbingWall = false;
    bool wasGrabbedToWall = false;
    bool wasSwimming = false;
    int32_t grabCount = 0;
    int32_t grabHeight = 0;
    int32_t grabBottomOffset = 0;
    bool fixShootingDir = false;
    float inputX = 0.0f;
    float inputY = 0.0f;
    cocos2d::Vec2 platformVelocity;
    float speedFactor = 1.0f;
    float speedFactorTime = 0.0f;
    std::string customIdleAnimationId;
    bool shouldAnimate = true;
    std::map<StringHash, float> platformFactors;

private:
    struct Weapons;
    struct Situation;
    Weapons readWeapons() const;
    // The steps of move(), in order: what the body touches, the jumps it gets back, walking
    // (a jump's start, its release and its arc), and the velocity, facing, animation and
    // sounds it ends with.
    Situation sense(float dt);
    void refillJumps(const Situation& at);
    void walk(Situation& at, float dirX, float dt, float accelF, float decelF, float& vx, float& vy);
    void startJump(Situation& at, float& vx, float& vy);
    void releaseJump();
    void followJumpArc(const Situation& at, float dt, float& vy);
    void finishStep(const Situation& at, float dirX, float vx, float vy);
    Particle* cellAt(int32_t column, int32_t row) const;
    // isOnGround, except while the body still rises from its own jump.
    bool standsOnGround();
    // The velocity factor of a platform entity's type (1 when none was set).
    float platformFactorOf(const Entity& platform) const;
    void loadSounds();
    void playSound(ElementSound& sound);
    void playNamed(const char* name);
    void stopNamed(const char* name);
    void onCollision(const EventCollision& hit);
    bool play(const std::string& animation);

    ElementSound jumpSound;
    ElementSound landSound;
    ElementSound hoverSound;
    bool hoverSoundMade = false;
    std::map<std::string, ElementSound> sounds;
};
