#pragma once

#include "components/dinosaurs/DinoBrain.h"

// The charging dinosaur ("Dino"). It stands idle until an animal comes within its awake
// distance, plays "Idle" and "Select", winds up and charges along the ground in the animal's
// direction, smashing thin walls, hurting what its front and back sensors touch and turning
// the cells it bumps through its transmute areas. After every charge it stands still and
// vulnerable for a while: only then do the player's hits land, its head opens and its back
// carries the player. Without anything in range it charges a random way once five seconds
// have passed since its last wind-up.
class Component_Dino : public DinoBrain {
public:
    static const StringHash TYPE_NAME;
    static constexpr float PATROL_INTERVAL = 5.0f;

    Component_Dino();

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;

    // +1 toward the target (found again when one is needed), else a random side.
    float chooseDirection();

    float patrolCountdown = PATROL_INTERVAL;

protected:
    Entity* findTarget() override;
    bool acquireTarget() override;
    void updateIdle() override;
    void faceTarget() override;
    void decideAfterSelect() override;
    void endVulnerable() override;
    void startWindUp() override;
    void onTargetRemoved(Entity* gone) override;
    void onSensed(const StringHash& sensorId, Entity* sensed) override;
    void onBeginDie() override;
};
