#pragma once

#include <string>

#include "gui/BaseScene.h"

// The first scene: shows the loading screen, and 0.1 s after it starts copies the rest of the
// bundle data into storage, creates the game and starts the two main-loop timers. It hands over
// to the main menu once the player's profile is there.
class LoadingScene : public BaseScene {
public:
    static LoadingScene* create();

    bool init() override;
    const std::string& layoutName() override;
    void afterLayout() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;
    void customAction(const ActionParams&) override {}

    // The one-shot start callback (the elapsed time is not used).
    void startGame(float elapsed);

    bool isUpdateAvailable() const { return updateAvailable; }

    static constexpr float kStartDelay = 0.1f;
    static constexpr float kTickInterval = 0.045454547f;
    static constexpr float kTickHRInterval = 0.016666668f;

private:
    void handOver();

    bool updateAvailable = false;
    bool handedOver = false;
};

// Stands in for a scene that is not part of the game yet: an empty screen whose log names the
// scene the player should see.
class MissingScene : public BaseScene {
public:
    static MissingScene* create(const std::string& missingScene);

    explicit MissingScene(std::string missingScene) : missing(std::move(missingScene)) {}
    const std::string& layoutName() override;
    void onEnter() override;
    void customAction(const ActionParams&) override {}

    const std::string& getMissingScene() const { return missing; }

private:
    std::string missing;
};
