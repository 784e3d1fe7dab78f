#pragma once
// The settings popup: music and sound volumes, full screen, mouse-wheel scrolling, the language
// and credits screens, the intro again, help, privacy and web-site links, the account button,
// and the version and user id (a click copies the id). Changes take effect at once and reach
// the saved profile when the popup closes.

#include "foundation/GlobalNotifier.h"
#include "gui/menu/SettingsPopup.h"

class SettingsScreen : public SettingsPopup, public qz::tools::GlobalListener {
public:
    static const std::string LAYOUT;
    // Settings holding the three web addresses (empty by default: nothing opens).
    static const std::string HELP_ADDRESS;
    static const std::string PRIVACY_ADDRESS;
    static const std::string WEBSITE_ADDRESS;

    static SettingsScreen* create();

    // Registers for the account events.
    SettingsScreen();

    const std::string& layoutName() override;
    void setup() override;
    void defaultFocus() override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // Volume mapping: a slider percent p gives 0.5 x (p - 1) / 99 (never below 0); a stored
    // volume v shows v / 0.5 x 100, truncated.
    static float volumeFromPercent(int percent);
    static int percentFromVolume(float volume);

    void onMusicSlider();
    void onSoundSlider();
    void onToggleFullscreen();
    void onToggleMouseScroll();
    void onLanguages();
    void onCredits();
    void onIntro();
    void onHelp();
    void onPrivacy();
    void onWebsite();
    void onClose();
    void onUserIdClicked(const std::string& id);
    void refreshFullscreenSwitch();
    void refreshMouseScrollSwitch();

private:
    void bindSlider(const std::string& path, float volume, bool music);
    void showSwitch(const std::string& button, bool on);
    void setLabelText(const std::string& path, const std::string& text);
};
