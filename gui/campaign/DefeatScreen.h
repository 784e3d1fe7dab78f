#pragma once
// The popup of a lost story level: try the level again, read the level's hints, go back to the main menu with the
// campaigns open, or skip the level. A level finished before is skipped for free; otherwise the
// skip offer asks for the store's price. The paid continues of the price list ("extra_life",
// and "extra_time" for a level played on a countdown) open the loading screen's offer forms;
// paying continues the lost level where it stands (more seconds for the extra time).

#include "gui/BasePopup.h"

class DefeatScreen : public BasePopup {
public:
    static DefeatScreen* create();

    const std::string& layoutName() override;
    void setup() override;
    void onExit() override;

    // The level restarts once the popup has left the scene.
    void onRestart();
    // The running mode ends and a new main menu comes with the campaigns gallery open.
    void onListLevels();
    // The level's hint list over this screen.
    void onHints();

    bool isRestartPending() const { return restartOnExit; }

    // The price list's items of the two continues.
    static constexpr const char* EXTRA_LIFE_ITEM = "extra_life";
    static constexpr const char* EXTRA_TIME_ITEM = "extra_time";
    // Opens the continue's offer form (extra time or extra life).
    void offerContinue(bool extraTime);
    // The seconds the extra time adds: "EXTRA_TIME_PERCENT" per cent of the level's countdown,
    // rounded up; 0 without a countdown.
    static int extraTimeSeconds();

private:
    void setupContinues();

    bool restartOnExit = false;
};

// The skip of the level being played, shared by the defeat screen, the hint list and the
// objective list: a level finished before ends as won at once; the next unfinished one (and a
// level outside any campaign) opens the paid skip offer ("SkipLevelScreen").
void skipCurrentLevel();
