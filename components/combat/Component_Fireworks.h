#pragma once

#include <cstdint>
#include <vector>

#include "entities/Component.h"
#include "math/Vec2.h"

// A firework rocket ("Fireworks"). It stands still until fire, electricity or a powered
// circuit reaches it, burns a one-second fuse, flies up on its Physics body with a random
// sideways drift (its sprite turned along the flight) and bursts at the top of its flight, or
// on a collision after half a second of flight, into a ring of 16 sparks in two colour pairs.
// Every live spark leaves a trail of small sprites each step, fading from white to its
// pair's colours; when the last spark is out the rocket removes itself.
//
// The sparks are drawn by the board's point sprites; the rocket keeps its own copy of each
// spark's motion and age, so it never reads a pooled sprite back and the burst ends by its
// own time even where the board does not step its sprites.
class Component_Fireworks : public Component {
public:
    enum State : int32_t { IDLE = 0, FUSE = 1, FLYING = 2, BURST = 3 };
    static constexpr int SPARKS = 16;
    static constexpr float FUSE_TIME = 1.0f;
    static constexpr float ARMED_FLIGHT = 0.5f;
    // The five colour pairs of a burst, red, green and blue in 0..1: entries 2i and 2i + 1.
    static const float BURST_COLOURS[10][3];

    // One spark of the burst as the rocket follows it.
    struct Spark {
        float x = 0.0f, y = 0.0f;
        float vx = 0.0f, vy = 0.0f;
        float ax = 0.0f, ay = 0.0f;
        float age = 0.0f;
        float lifetime = 0.0f;
        int32_t colour = 0; // index of its end colour in BURST_COLOURS
    };

    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // Whether fire, electricity or a powered circuit touches the rocket's sides or the row
    // below it.
    bool isIgnited() const;
    void launch();
    // The upward launch speed for the visible height of the board's view.
    float launchSpeed() const;
    void explode();
    void spawnBurst();

    int32_t getState() const { return state; }
    float getStateTimer() const { return stateTimer; }
    const std::vector<Spark>& getSparks() const { return sparks; }
    int32_t getColourA() const { return colourA; }
    int32_t getColourB() const { return colourB; }
    // How many trail sprites the last burst step spawned.
    int32_t getTrailsLastStep() const { return trailsLastStep; }

    // ---- settings
    int32_t state = IDLE;
    float minFlyDisplacement = 60.0f;
    cocos2d::Vec2 verticalVelMinMax{5.0f, 8.0f};
    cocos2d::Vec2 horizontalVelMinMax{1.25f, 0.0f};

private:
    void idleStep();
    void fuseStep(float dt);
    void flyingStep(float dt);
    void burstStep(float dt);
    void normaliseState();

    float stateTimer = 0.0f;
    float fuseTime = 0.0f;
    std::vector<Spark> sparks;
    int32_t colourA = 0;
    int32_t colourB = 2;
    int32_t trailsLastStep = 0;
};
