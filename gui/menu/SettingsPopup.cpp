/*
 * Owns the test note shared by the settings screens: the constructor creates and loads it, and
 * closing or destroying the screen gives it back to the sound engine. It also looks up configured
 * web addresses.
 */
#include "gui/menu/SettingsPopup.h"

#include "foundation/ConfigManager.h"
#include "foundation/Device.h"
#include "foundation/JSONNode.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "gui/Audio.h"

const std::string SettingsPopup::TEST_SOUND = "settingsTest";
const std::string SettingsPopup::TEST_SOUND_FILE = "GameResources/SFX/Elements/Notes/Piano/sfx_element_note_c#1.ogg";

SettingsPopup::SettingsPopup()
{
    testSound = audio::engine().createSound<qz::tools::SimpleSound>(TEST_SOUND);
    testSound->load(TEST_SOUND_FILE);
}

SettingsPopup::~SettingsPopup()
{
    releaseTestSound();
}

void SettingsPopup::releaseTestSound()
{
    // Closing releases the note and the destructor calls this again; the null check makes the
    // second call do nothing.
    if (testSound == nullptr) return;
    audio::engine().destroySound(testSound);
    testSound = nullptr;
}

void SettingsPopup::closeAndReleaseSound()
{
    close();
    releaseTestSound();
}

std::string SettingsPopup::webAddress(const std::string& setting)
{
    return qz::tools::json::getStringOrDefault(ConfigManager::get(setting), "");
}
