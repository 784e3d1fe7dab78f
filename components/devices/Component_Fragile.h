#pragma once

#include "components/body/MotionSeams.h"
#include "elements/ElementSound.h"
#include "entities/CategoryMask.h"
#include "entities/Component.h"

// A solid object that starts to break when an entity of its categories lands on it: it plays
// "Break0" (then "Break1" when the sheet has it) with the "on_fall" sound, stops being solid
// breakDownTime seconds later so that whoever stands on it falls through, and leaves the
// board when its break animations are over. A second landing while it breaks changes nothing.
class Component_Fragile : public Component, public SteppedOnListener {
public:
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // A walker's motion landing on top of the object.
    void steppedOnBy(Entity* entity) override { breakBy(entity); }
    void breakBy(Entity* entity);
    void startBreaking();

    bool isBreaking() const { return breaking; }
    float getBreakDownCounter() const { return breakDownCounter; }

private:
    ElementSound breakSound;
    bool soundMade = false;
    CategoryMask breakers;
    bool breaking = false;
    float breakDownTime = 2.5f;
    float breakDownCounter = 0.0f;
};
