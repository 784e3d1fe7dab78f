#pragma once
// What the new-world dialog and the list of the player's worlds share: the top bar with their
// two tabs, the level button, the currency counters, and Back, which closes the screen or, for a
// screen opened where no game goes on (closeOnBack 0), fades to the main menu and ends the game
// mode once the screen has left the scene.

#include <cstdint>
#include <string>

#include "foundation/GlobalNotifier.h"
#include "gui/BasePopup.h"
#include "gui/widgets/LevelButton.h"

class WorldTabsPopup : public BasePopup, public qz::tools::GlobalListener {
public:
    explicit WorldTabsPopup(int32_t closeOnBack) : closeOnBack(closeOnBack) {}
    ~WorldTabsPopup() override;

    int32_t enterTransition() override { return 2; }
    int32_t exitTransition() override { return 2; }
    // The screen's own bar carries the level and the counters: the scene's own, in its top-right
    // corner, would show half under the bar, so they are hidden while the screen is there.
    void onEnter() override;
    void onExit() override;
    // "currency_balance_changed" refreshes the counters.
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    void onBack();
    // The Back key does what the Back button does (a screen opened with closeOnBack 0 leads to
    // the menu); once the screen is leaving for the menu it does nothing more.
    void onBackKey() override;
    bool isLeaving() const { return leaving; }

protected:
    // The tabbed top bar into the "top" anchor; the tab of this screen marked and dead.
    void addTabsBar(const std::string& ownTab);
    // The level button opens the mission tracker.
    void bindLevelButton();

    int32_t closeOnBack;
    LevelButton levelButton;
    bool leaving = false;

private:
    // This screen counts among those that keep the scene's corner hidden (two of them overlap
    // while one tab hands over to the other).
    bool hidingCorner = false;
};
