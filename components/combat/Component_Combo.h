#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "entities/Component.h"

// A chain of the entity's attacks ("Combo"). Each step names an "Attack" or a "Launcher" of
// the entity by its attack id; the combo takes those components over (they rest, switched
// off, until a step starts one). The player runs it with the combo button: each press made
// after a step's delay and before its duration has run out performs the next step, and the
// steps repeat in a cycle while the presses keep coming. A creature's brain starts an AI
// combo, which runs the steps by their delays, each with its chance of going on.
class Component_Combo : public Component {
public:
    struct Step {
        float duration = 0.0f;
        float delay = 0.0f;
        float aiChance = 1.0f;
        std::string attackID;
    };

    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    // The combo button: a press starts a player combo unless one runs, and is remembered for
    // the next step.
    void press();
    void triggerAiCombo();
    // Every Attack of the entity switched off and stopped, every Launcher stopped and switched
    // off (one shot per start from then on).
    void releaseWeapons();

    bool isRunning() const { return running; }
    bool isAiMode() const { return aiMode; }
    int32_t getStepIndex() const { return stepIndex; }

    std::string attackID = "Combo";
    std::vector<Step> steps;

private:
    bool performStep();
    bool nextStep();
    void loadTimers();

    int32_t stepIndex = 0;
    float delayTimer = 0.0f;
    float durationTimer = 0.0f;
    bool pressed = false;
    bool aiMode = false;
    bool running = false;
};
