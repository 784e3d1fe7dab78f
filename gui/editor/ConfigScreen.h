#pragma once
// The world's settings popup of the gameplay scene, in three tabs: Weather (time of day, room
// temperature, humidity and the switches of the day clock, the temperature view and the
// weather), Aesthetic (background, textured areas, the background picker) and System (the
// optional render effects and the mini-map). It edits the running world and the player's
// "rendering-user" options directly and keeps no copy of either; every choice is also posted
// as a game event so that missions and tutorials can wait for it. Features a script has locked
// show greyed and do nothing.

#include <functional>
#include <string>

#include "gui/BasePopup.h"

namespace qz::tools {
class SimpleSound;
}

class ConfigScreen : public BasePopup {
public:
    enum eTabs { Weather = 0, Aesthetic = 1, System = 2 };

    static const std::string LAYOUT_NAME;
    static constexpr const char* TOGGLE_SOUND_FILE = "GameResources/SFX/GUI/Game/s_gui_world_toggle.ogg";
    static constexpr const char* CHANGE_SOUND_FILE = "GameResources/SFX/GUI/Game/s_gui_world_change.ogg";

    static ConfigScreen* create();
    ConfigScreen();
    ~ConfigScreen() override;

    const std::string& layoutName() override;
    void setup() override;

    void selectTab(int tab);
    eTabs getCurrentTab() const { return currentTab; }

    // ---- weather ----
    void setHour(uint32_t hour);
    void toggleClock();
    void setRoomTemperature(float temperature);
    void toggleTemperatureView();
    void setHumidityState(uint32_t state);
    void toggleWeather();
    void refreshTime();
    void refreshTemperature();
    void refreshHumidity();

    // ---- aesthetic and system ----
    void showTexturePackNotice();
    void openBackgroundScreen();
    // Flips a "rendering-user/..." number between 0 and 1 and tells the renderer at once.
    void toggleRenderOption(const std::string& key);
    void toggleMiniMap();
    // ON when the key's number is not 0, and when the key is missing.
    static bool isRenderOptionOn(const std::string& key);

    qz::tools::SimpleSound* getToggleSound() const { return toggleSound; }
    qz::tools::SimpleSound* getChangeSound() const { return changeSound; }

private:
    void setupWeatherTab();
    void setupAestheticTab();
    void setupSystemTab();
    void bindTabButton(const char* name, eTabs tab);
    void bindFeatureButton(const std::string& path, const std::string& feature, std::function<void()> action,
                           qz::tools::Sound* sound);
    void showSwitch(const std::string& path, bool on);
    // Places a preset row's selector on one of its buttons (plus an offset).
    void placeSelector(const std::string& container, const std::string& selector, const std::string& button,
                       float offsetY);
    void bindRenderToggle(const std::string& button, const std::string& key);
    void showBackgroundThumbnail();

    qz::tools::SimpleSound* toggleSound = nullptr;
    qz::tools::SimpleSound* changeSound = nullptr;
    eTabs currentTab = Weather;
};
