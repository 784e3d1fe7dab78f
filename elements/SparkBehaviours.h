#pragma once

#include "elements/ParticleBehaviour.h"

// The spark a pulse throws off a wire's open end, and the goal element of electric puzzles.

// Falls diagonally; sets oil beside it alight, puts a pulse into a wire it lands on, and goes
// out on anything else or at the left, right or bottom edge.
class ElectroBehaviour : public ParticleBehaviour {
public:
    bool update() override;
};

// Wins the level when a head reaches its 3x3 block or a spark touches it.
class EVictoryBehaviour : public ParticleBehaviour {
public:
    bool update() override;
    void onAdded() override;
    void onRemoved() override;
    bool isVictoryCondition() const override { return true; }

    static constexpr const char* VICTORY_EVENT = "eVictoryOn";
    static constexpr const char* CONDITION_ADDED = "victory_condition_added";
    static constexpr const char* CONDITION_REMOVED = "victory_condition_removed";

private:
    void winLevel() const;
};

void registerSparkBehaviours();
