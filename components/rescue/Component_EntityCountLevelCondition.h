#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "entities/Component.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/StringHash.h"

// Turns bringing enough entities of some types home into a level goal
// ("EntityCountLevelCondition"; the rescue levels keep one on their "SurvivorManager" entity).
// It counts the entities of its types still on the board (remaining) and those that arrived,
// shows "arrived/needed" with the icon of the counted kind in the play HUD, and posts the game
// event "entitiesCountFulfilled" at every arrival from the number needed on and
// "notEnoughEntities" at every loss that leaves too few to make it.
class Component_EntityCountLevelCondition : public Component, public qz::tools::GlobalListener {
public:
    // The play scene's counter, filled at launch by the game; without it no counter is shown
    // (its text is kept all the same).
    struct Hud {
        // Whether the play scene runs.
        std::function<bool()> isShown;
        // The world editor runs without a play test.
        std::function<bool()> isEditingWithoutPlaytest;
        // Shows a counter with the icon; returns a handle for the text, or null.
        std::function<void*(const std::string& icon)> acquireCounter;
        std::function<void(void* counter, const std::string& text)> setCounterText;
        std::function<void(void* counter)> releaseCounter;
        static Hud& get();
    };

    ~Component_EntityCountLevelCondition() override;
    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // The condition of the first board entity of the type, which is made at (0, 0) when
    // there is none; null when that entity has no condition.
    static Component_EntityCountLevelCondition* forType(EntityManager& entities, const StringHash& type);

    // The counted types; remainingCount counts the live entities of those types afresh, and the
    // condition listens for "Removed" on each.
    void setEntityTypes(const std::vector<StringHash>& types);
    void setVictoryCount(int32_t count) { victoryCount = count; }
    // An entity came home: counted as arrived, never as lost.
    void arrive(Entity* entity);
    // Once, while the play scene runs: the counter with the icon of the counted kind.
    void setupHud();
    // The counter text "arrived/needed".
    void updateHud();
    // The icon of the group most counted entities belong to (the survivors' on a tie).
    std::string chooseIcon() const;
    // Types to count, and the play scene, a play test or a controlled entity.
    bool isActive() const;

    const std::vector<StringHash>& getEntityTypes() const { return entityTypes; }
    int32_t getRemainingCount() const { return remainingCount; }
    int32_t getArrivedCount() const { return arrivedCount; }
    int32_t getVictoryCount() const { return victoryCount; }
    const std::string& getCounterText() const { return counterText; }
    bool hasHudCounter() const { return counter != nullptr; }

private:
    void stopCounting();
    void releaseHud();
    bool counts(const Entity* entity) const;

    std::vector<StringHash> entityTypes;
    int32_t remainingCount = 0;
    int32_t arrivedCount = 0;
    int32_t victoryCount = 1;
    void* counter = nullptr;
    std::string counterText;
};
