#pragma once
// An entity host whose answers a test sets and which records what the entities tell it;
// installed while it lives.

#include <functional>
#include <string>
#include <vector>

#include "entities/EntityHost.h"

namespace testsupport {

class RecordingEntityHost : public EntityHost {
public:
    RecordingEntityHost() : previous(&EntityHost::get()) { EntityHost::set(this); }
    ~RecordingEntityHost() override { EntityHost::set(previous); }
    RecordingEntityHost(const RecordingEntityHost&) = delete;
    RecordingEntityHost& operator=(const RecordingEntityHost&) = delete;

    bool isProfileScoreBelowMax() const override { return scoreBelowMax; }
    void addProfileScore(int points) override { addedScores.push_back(points); }
    // Kept as "text@x,y" with whole cells.
    void showScoreLabel(float x, float y, const std::string& text) override
    {
        scoreLabels.push_back(text + "@" + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    bool isArcadeScreenOnTop() const override { return arcadeOnTop; }
    // Only the controls made visible are kept.
    void setArcadeControlVisible(const std::string& path, bool visible) override
    {
        if (visible) shownControls.push_back(path);
    }
    void restoreFromArcadeScreen(float pauseSeconds) override
    {
        restorePause = pauseSeconds;
        if (onRestore) onRestore();
    }

    bool scoreBelowMax = true;
    std::vector<int> addedScores;
    std::vector<std::string> scoreLabels;
    bool arcadeOnTop = false;
    std::vector<std::string> shownControls;
    // The pause of the last restore; negative before any.
    float restorePause = -1.0f;
    std::function<void()> onRestore;

private:
    EntityHost* previous;
};

} // namespace testsupport
