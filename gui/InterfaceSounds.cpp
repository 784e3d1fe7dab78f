#include "gui/InterfaceSounds.h"

#include <string>

#include "foundation/SimpleSound.h"
#include "foundation/SoundEngine.h"

namespace audio {

namespace {

const char* const kInterfaceFolder = "GameResources/SFX/GUI/";
const char* const kGameplayFolder = "GameResources/SFX/Gameplay/";

struct InterfaceSounds
{
    qz::tools::Sound* popup = nullptr;
    qz::tools::Sound* button = nullptr;
    qz::tools::Sound* close = nullptr;
    qz::tools::Sound* achievementUnlock = nullptr;
    qz::tools::Sound* achievementCompleted = nullptr;
};

InterfaceSounds& sounds()
{
    static InterfaceSounds handles;
    return handles;
}

qz::tools::Sound* createLoaded(const std::string& name, const std::string& path)
{
    qz::tools::Sound* sound = qz::tools::SoundEngine::getInstance().createSound<qz::tools::SimpleSound>(name);
    sound->load(path);
    return sound;
}

} // namespace

void loadInterfaceSounds()
{
    InterfaceSounds& handles = sounds();
    if (handles.popup != nullptr) return;
    const std::string gui = kInterfaceFolder;
    handles.popup = createLoaded("popup", gui + "s_gui_popup.ogg");
    handles.button = createLoaded("button", gui + "s_gui_button.ogg");
    handles.close = createLoaded("close", gui + "s_gui_button_close.ogg");
    handles.achievementUnlock = createLoaded("achievementUnlock", gui + "s_gui_purchase_unlock.ogg");
    handles.achievementCompleted =
        createLoaded("achievementCompleted", std::string(kGameplayFolder) + "s_gameplay_objective_clear.ogg");
}

qz::tools::Sound* getPopupSound() { return sounds().popup; }
qz::tools::Sound* getButtonSound() { return sounds().button; }
qz::tools::Sound* getCloseSound() { return sounds().close; }
qz::tools::Sound* getAchievementUnlockSound() { return sounds().achievementUnlock; }
qz::tools::Sound* getAchievementCompletedSound() { return sounds().achievementCompleted; }

} // namespace audio
