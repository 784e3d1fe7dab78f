#pragma once

#include "entities/Component.h"
#include "entities/LifeInterfaces.h"
#include "foundation/StringHash.h"

// A person in the zombie outbreak ("Human"): killed by a zombie or by "Virus" damage, it rises
// as a zombie; cured, it resists the virus fully for a while. The immunity is not saved: a
// reloaded person is never immune.
class Component_Human : public Component, public CurableHuman {
public:
    static constexpr float IMMUNITY_SECONDS = 15.0f;

    void onAttach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;
    bool isSaved() const override { return false; }

    // CurableHuman: "Virus" resisted for IMMUNITY_SECONDS.
    void cure() override;
    bool isImmune() const { return immunityDuration > 0.0f; }

    // The entity's "Human" component, or null.
    static Component_Human* get(const Entity* entity);

private:
    StringHash virusKind{"Virus"};
    float immunityElapsed = 0.0f;
    float immunityDuration = -1.0f;
};
