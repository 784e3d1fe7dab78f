#pragma once

#include <vector>

#include "entities/Component.h"
#include "foundation/GlobalNotifier.h"

// The editor's play test of a worker level ("LemmingPlaytestCoordinator", on the level's
// "LemmingManager"). It keeps the board's start and finish doors, says what is missing (a start
// without a finish shows the banner "Generic/MissingCloneFinish"), marks the starts with the
// play-test tip once the level is ready, lends the jobs-configuration button, unlocks the job
// powders for the editor and starts the play test on a long touch of a start door.
class Component_LemmingPlaytestCoordinator : public Component, public qz::tools::GlobalListener {
public:
    static constexpr const char* MISSING_FINISH_TEXT = "Generic/MissingCloneFinish";
    static constexpr const char* BANNER_ID = "cloneModeTip";
    static constexpr const char* PLAYTEST_SCRIPT = "HumanJobs";

    ~Component_LemmingPlaytestCoordinator() override;

    // The coordinator on the first "LemmingManager" of the manager's board, the manager made at
    // cell (0, 0) when there is none; null when none can be made or it lacks the component.
    static Component_LemmingPlaytestCoordinator* get(EntityManager* entities);

    void onAttach() override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    void registerStart(Entity* door);
    void registerFinish(Entity* door);
    void startPlaytest();

    bool isReady() const { return !starts.empty() && !finishes.empty(); }
    const std::vector<Entity*>& getStarts() const { return starts; }
    const std::vector<Entity*>& getFinishes() const { return finishes; }
    bool holdsJobsButton() const { return configButton != nullptr; }

private:
    void becomeReady();
    void stopBeingReady();
    void borrowButton();
    void returnButton();
    void forgetDoors();
    void unlockJobPowders();

    std::vector<Entity*> starts;
    std::vector<Entity*> finishes;
    void* configButton = nullptr;
};
