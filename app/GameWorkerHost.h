#pragma once

#include "components/workers/WorkerHost.h"

// The worker components' host in the game: the editor's play test and locks, and the running
// gameplay scene's quick bar, finished-workers counters, jobs button and banner. Installed at
// launch (app/compose/ComposeEntities.cpp).
class GameWorkerHost : public WorkerHost {
public:
    static GameWorkerHost& getInstance();

    bool isPlaytesting() const override;
    void startPlaytest(const std::string& scriptName) override;
    void unlockForEditor(const std::vector<std::string>& elements) override;

    bool hasGameplay() const override;
    bool isQuickBarShown() const override;
    void showQuickBar(const std::vector<std::string>& elements) override;
    void hideQuickBar() override;
    StringHash heldPowder() const override;
    void* acquireFinishCounter(const std::string& icon) override;
    void setFinishCounterText(void* counter, const std::string& text) override;
    void releaseFinishCounter(void* counter) override;
    void* acquireJobsButton() override;
    void releaseJobsButton(void* button) override;
    void pushBanner(const std::string& textKey, float seconds, const std::string& id) override;
    void removeBanner(const std::string& id) override;
};
