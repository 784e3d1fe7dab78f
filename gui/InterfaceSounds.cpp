/*
 * Keeps one shared set of interface and purchase sounds and hands out pointers to them. The sound
 * engine creates each sound and takes it back, so the handles are given back through it. The
 * getters only read the set and load nothing: loadInterfaceSounds has to run first for them to
 * give a sound. Unloading sets the handles to null, which lets the next load run again.
 */
#include "gui/InterfaceSounds.h"

#include <string>

#include "gui/Audio.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"

namespace audio {

namespace {

struct InterfaceSounds {
    qz::tools::SimpleSound* popup = nullptr;
    qz::tools::SimpleSound* button = nullptr;
    qz::tools::SimpleSound* close = nullptr;
    qz::tools::SimpleSound* achievementUnlock = nullptr;
    qz::tools::SimpleSound* achievementCompleted = nullptr;
    PurchaseSfxObserver purchases;
};

InterfaceSounds& sounds()
{
    static InterfaceSounds handles;
    return handles;
}

qz::tools::SimpleSound* createLoaded(const std::string& name, const std::string& path)
{
    qz::tools::SimpleSound* sound = engine().createSound<qz::tools::SimpleSound>(name);
    sound->load(path);
    return sound;
}

// Takes the handle by reference, so the caller's own pointer becomes null and a second release
// does nothing.
void release(qz::tools::SimpleSound*& sound)
{
    if (sound != nullptr) engine().destroySound(sound);
    sound = nullptr;
}

} // namespace

void loadInterfaceSounds()
{
    InterfaceSounds& handles = sounds();
    // The popup handle stands for the whole set: it is created first and becomes null with the
    // others on unloading.
    if (handles.popup != nullptr) return;
    handles.popup = createLoaded("popup", GUI_SFX_FOLDER + "s_gui_popup.ogg");
    handles.button = createLoaded("button", GUI_SFX_FOLDER + "s_gui_button.ogg");
    handles.close = createLoaded("close", GUI_SFX_FOLDER + "s_gui_button_close.ogg");
    // The same file as the purchase unlock sound, loaded here into a handle of its own.
    handles.achievementUnlock = createLoaded("achievementUnlock", GUI_SFX_FOLDER + "s_gui_purchase_unlock.ogg");
    handles.achievementCompleted =
        createLoaded("achievementCompleted", GAMEPLAY_SFX_FOLDER + "s_gameplay_objective_clear.ogg");
    handles.purchases.loadSounds();
}

qz::tools::Sound* getPopupSound()
{
    return sounds().popup;
}
qz::tools::Sound* getButtonSound()
{
    return sounds().button;
}
qz::tools::Sound* getCloseSound()
{
    return sounds().close;
}
qz::tools::Sound* getAchievementUnlockSound()
{
    return sounds().achievementUnlock;
}
qz::tools::Sound* getAchievementCompletedSound()
{
    return sounds().achievementCompleted;
}
PurchaseSfxObserver& getPurchaseSfxObserver()
{
    return sounds().purchases;
}

void unloadInterfaceSounds()
{
    InterfaceSounds& handles = sounds();
    release(handles.popup);
    release(handles.button);
    release(handles.close);
    release(handles.achievementUnlock);
    release(handles.achievementCompleted);
    handles.purchases.releaseSounds();
}

} // namespace audio

PurchaseSfxObserver::~PurchaseSfxObserver()
{
    releaseSounds();
}

// Overwrites the handles without looking at them, so they should be null on entry;
// loadInterfaceSounds keeps to this by returning early once its set is loaded.
void PurchaseSfxObserver::loadSounds()
{
    auto make = [](const std::string& file) {
        // No name: the engine gives each its anonymous one.
        qz::tools::SimpleSound* sound = audio::engine().createSound<qz::tools::SimpleSound>("");
        sound->load(audio::GUI_SFX_FOLDER + file);
        return sound;
    };
    unlock = make("s_gui_purchase_unlock.ogg");
    error = make("s_gui_purchase_error.ogg");
    confirm = make("s_gui_purchase_confirm.ogg");
}

void PurchaseSfxObserver::releaseSounds()
{
    // Goes over the addresses of the members: setting copies to null would leave the members
    // pointing at destroyed sounds.
    for (qz::tools::SimpleSound** sound : {&unlock, &confirm, &error}) {
        if (*sound != nullptr) audio::engine().destroySound(*sound);
        *sound = nullptr;
    }
}
