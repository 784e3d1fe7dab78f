#pragma once
// The components of the rescue theme as far as the story scripts drive them: the rescue goal's
// survivor types and the entity-count condition that counts survivors home. Their play
// (survivors following the player into the truck) waits for the theme components themselves;
// until then these carry the flags, counts and listeners the scripts read and write.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "entities/Component.h"
#include "foundation/StringHash.h"
#include "world/GridTypes.h"

class Entity;
class EntityManager;

// The rescue goal (components "RescueGoal" and "RescueTruck", one kind for both): its owner's
// sensor "targetDetectArea" tells which entity types are survivors to bring home.
class Component_RescueGoal : public Component {
public:
    // The entity's "RescueGoal" component, else its "RescueTruck" component, else null.
    static Component_RescueGoal* get(const Entity* entity);
    // The types of the "targetDetectArea" sensor's "HasAnyType" test; empty for any other
    // test or without that sensor.
    std::vector<StringHash> getDetectTypes() const;
};

// Counts the entities of some types that are still on the board (remaining) and those that
// arrived home, against the number needed ("EntityCountLevelCondition"; the rescue levels keep
// one on their "SurvivorManager" entity). It listens for "Removed" on every counted entity.
class Component_EntityCountLevelCondition : public Component {
public:
    // The game's head-up counter, filled by the gameplay scene while it runs; without it the
    // counter is not shown (its text is kept all the same).
    struct Hud {
        // Whether the gameplay scene runs.
        std::function<bool()> isShown;
        // Shows a counter with the icon; returns a handle for the text, or null.
        std::function<void*(const std::string& icon)> acquireCounter;
        std::function<void(void* counter, const std::string& text)> setCounterText;
        std::function<void(void* counter)> releaseCounter;
        static Hud& get();
    };

    ~Component_EntityCountLevelCondition() override;
    const FieldTable* fieldTable() const override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;

    // The counted types; remainingCount counts the live entities of those types afresh, and the
    // condition listens for "Removed" on each (once per entity, however often this runs).
    void setEntityTypes(const std::vector<StringHash>& types);
    void setVictoryCount(int32_t count) { victoryCount = count; }
    // Once, while the gameplay scene runs: the head-up counter with the icon of the counted
    // types, then its text.
    void setupHud();
    // The counter text "arrived/needed".
    void updateHud();
    // The icon for the counted types: the group most of the counted entities belong to.
    std::string chooseIcon() const;

    const std::vector<StringHash>& getEntityTypes() const { return entityTypes; }
    int32_t getRemainingCount() const { return remainingCount; }
    int32_t getArrivedCount() const { return arrivedCount; }
    int32_t getVictoryCount() const { return victoryCount; }
    const std::string& getCounterText() const { return counterText; }
    bool hasHudCounter() const { return counter != nullptr; }

private:
    void stopCounting();
    void releaseHud();

    std::vector<StringHash> entityTypes;
    int32_t remainingCount = 0;
    int32_t arrivedCount = 0;
    int32_t victoryCount = 1;
    void* counter = nullptr;
    std::string counterText;
    // The entities this condition listens to.
    std::vector<Entity*> counted;
};

// Registers "RescueGoal", "RescueTruck" and
// "EntityCountLevelCondition".
void registerCampaignThemeComponents();
