#pragma once
// The shared interface sounds that screens give to their buttons, and the purchase sounds.
// The handles are null until loadInterfaceSounds has run (the main menu calls it); a null
// click sound plays nothing.

#include "foundation/GlobalNotifier.h"

namespace qz::tools {
class Sound;
class SimpleSound;
} // namespace qz::tools

// Keeps the three purchase sounds (unlock, confirm, error). It listens to no event yet;
// its destructor gives its sounds back to the engine.
class PurchaseSfxObserver : public qz::tools::GlobalListener {
public:
    ~PurchaseSfxObserver() override;
    void onEvent(const std::string&, const qz::tools::Any&) override {}
    // Creates and loads the three sounds.
    void loadSounds();
    // Gives the sounds back to the engine and forgets them.
    void releaseSounds();

    qz::tools::SimpleSound* getUnlockSound() const { return unlock; }
    qz::tools::SimpleSound* getConfirmSound() const { return confirm; }
    qz::tools::SimpleSound* getErrorSound() const { return error; }

private:
    qz::tools::SimpleSound* unlock = nullptr;
    qz::tools::SimpleSound* confirm = nullptr;
    qz::tools::SimpleSound* error = nullptr;
};

namespace audio {

// Creates and loads the five interface sounds and the purchase sounds once; later calls do
// nothing.
void loadInterfaceSounds();

qz::tools::Sound* getPopupSound();
qz::tools::Sound* getButtonSound();
qz::tools::Sound* getCloseSound();
qz::tools::Sound* getAchievementUnlockSound();
qz::tools::Sound* getAchievementCompletedSound();
PurchaseSfxObserver& getPurchaseSfxObserver();

// Gives every interface and purchase sound back to the engine and forgets the handles, so
// that the next loadInterfaceSounds loads them again (tests that change engines).
void unloadInterfaceSounds();

} // namespace audio
