#pragma once
// The base of the settings screens (settings, language, credits): each keeps a test note of
// its own, the "settingsTest" sound, created with the screen. A screen gives back exactly the
// sound object it made (never a sound found by name), so closing one screen cannot take the
// note of another screen that is still open.

#include "gui/BasePopup.h"

namespace qz::tools {
class SimpleSound;
}

class SettingsPopup : public BasePopup {
public:
    static const std::string TEST_SOUND;
    static const std::string TEST_SOUND_FILE;

    SettingsPopup();
    // A screen that goes without being closed (its scene replaced) gives its note back here.
    ~SettingsPopup() override;

    qz::tools::SimpleSound* getTestSound() const { return testSound; }

    // The web addresses the settings open: settings of the game, empty by default (then
    // nothing opens). Only http(s) addresses are handed to the browser.
    static std::string webAddress(const std::string& setting);

protected:
    // Closes the popup, then gives the note back.
    void closeAndReleaseSound();
    void releaseTestSound();

    qz::tools::SimpleSound* testSound = nullptr;
};
