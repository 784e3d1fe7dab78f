#pragma once
// The level the player chose on a campaign map: its name, a picture of its world, its difficulty
// and the reward it still gives, with a close and a play button. Play starts the level.

#include <cstdint>
#include <string>

#include "gui/BasePopup.h"

class CampaignLevelDetail : public BasePopup {
public:
    static CampaignLevelDetail* create();

    // The level chosen on the map: the map sets both before it opens the detail.
    static inline std::string campaignName = "1 - Tutorial";
    static inline int32_t levelIndex = 0;

    const std::string& layoutName() override;
    void initScreenName() override { screenName = "Campaign Level Detail"; }
    void setup() override;
    void defaultFocus() override { selectFocusButton("ButtonPlay"); }
    bool onKeyEvent(KeyEvent event) override;

    // Ends a running game mode, starts the story mode on the chosen level and shows it: the
    // gameplay scene replaces a menu, or every popup closes over a running one. Once only.
    void play();
    bool hasStarted() const { return started; }

private:
    bool started = false;
};
