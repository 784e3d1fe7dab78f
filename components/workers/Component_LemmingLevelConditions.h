#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/campaign/WorkerLevelValues.h"
#include "entities/Component.h"
#include "foundation/GlobalNotifier.h"

class Component_EntitySpawner;

// Decides when a worker level is won or lost ("LemmingLevelConditions", on the level's
// "LemmingManager"). It counts the workers that reach a finish door against the target, shows
// "arrived/target" in the gameplay scene's finished-workers counter, and posts the game event
// "humansReachFinish" once the target is reached, or "tooManyHumansDied" as soon as the
// workers alive plus those still to come can no longer reach it.
class Component_LemmingLevelConditions : public Component, public qz::tools::GlobalListener, public ArriveTargetValues {
public:
    static const StringHash MANAGER_TYPE;
    static const StringHash WIN_EVENT;
    static const StringHash LOSS_EVENT;
    static constexpr const char* COUNTER_ICON = "counter.png";

    ~Component_LemmingLevelConditions() override;

    // The conditions on the first "LemmingManager" of the manager's board, the manager made at
    // cell (0, 0) when there is none; null when none can be made or it lacks the component.
    static Component_LemmingLevelConditions* get(EntityManager* entities);

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    // The counter not lent yet (the scene was still fading in at "gameplay_ready"): asked again.
    void update(float dt) override;

    int32_t getArriveTargetCount() const override { return arriveTargetCount; }
    void setArriveTargetCount(int32_t count) override { arriveTargetCount = count; }
    // Listens to the worker's "Removed" and "LemmReachFinish".
    void watchWorker(Entity* worker);
    // Collects the start doors and makes the counter (the editor's play test).
    void refresh();

    int32_t getArrived() const { return arrived; }
    const std::string& getCounterText() const { return counterText; }
    bool hasCounter() const { return counter != nullptr; }
    std::size_t countStartSpawners() const { return startSpawners.size(); }

private:
    friend struct LemmingConditionFields;

    void collectStarts();
    void makeCounter();
    void releaseCounter();
    void refreshText();
    void lossTest();
    bool counts() const;

    StringHash workerType{"Lemming"};
    StringHash startType{"LemmingStart"};
    std::vector<std::pair<Entity*, Component_EntitySpawner*>> startSpawners;
    int32_t arrived = 0;
    int32_t arriveTargetCount = 1;
    void* counter = nullptr;
    std::string counterText;
};
