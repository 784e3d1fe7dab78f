#pragma once
// "Do you want to leave?": in the main menu it quits the game, elsewhere it goes back to the
// main menu. Only one is open at a time: openers check ExitScreen::openCount first.

#include "gui/BasePopup.h"

class ExitScreen : public BasePopup {
public:
    static ExitScreen* create();

    // Exit screens set up and not yet closed.
    static inline int openCount = 0;

    const std::string& layoutName() override;
    void setup() override;
    void afterLocalize() override;
    void defaultFocus() override;
    void onClosed() override;
    void onEnterTransitionDidFinish() override;
    int32_t exitTransition() override { return 5; }
    bool pausesRecording() override { return true; }
    bool resumesRecording() override { return closedByNo; }

    // Whether leaving this world leads back to the gallery (asked outside the main menu).
    static bool leadsToGallery();

private:
    void onYes();

    bool closedByNo = false;
    bool counted = false;
};
