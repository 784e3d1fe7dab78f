#pragma once

#include "entities/Component.h"
#include "entities/LifeInterfaces.h"

// A character's guard ("Guard"): raised while the guard button is held. Its attacks and shots
// stop, it stands still behind its "Guard" frame and walkers turn before it (it counts as a
// LIMIT); its "Defense" turns every hit into a deflection, which shows the "Deflect"
// animation.
class Component_Guard : public Component, public HitDeflector {
public:
    void onAttach() override;
    const FieldTable* fieldTable() const override;

    void startGuard();
    void stopGuard();
    // HitDeflector
    void deflect() override;

    bool isGuarding() const { return guarding; }

private:
    bool guarding = false;
};
