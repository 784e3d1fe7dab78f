#pragma once

#include <vector>

#include "entities/Component.h"
#include "entities/EntityManager.h"

// Marks its entity as a victory condition of a playable world: it announces itself while it
// is attached ("victory_condition_added", then "victory_condition_removed"), lists the entity
// types that must be present for the world to count as winnable (the entity manager asks),
// and with defeatOnDeath the death of its entity posts the game event "victoryDeath" once.
class Component_PlayOnlyEnabler : public Component, public EntityTypeListSource {
public:
    static constexpr const char* VICTORY_DEATH = "victoryDeath";

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    const std::vector<StringHash>& getEntityTypes() const override { return neededTypes; }
    std::vector<StringHash> getNeededTypes() const { return neededTypes; }
    bool isTriggered() const { return triggered; }
    void triggerVictoryDeath();

private:
    void announce(const char* name) const;

    std::vector<StringHash> neededTypes;
    bool defeatOnDeath = false;
    bool triggered = false;
};
