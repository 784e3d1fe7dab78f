#pragma once

namespace qz::tools {
class Sound;
}

// The shared interface sounds that screens give to their buttons. The handles are
// null until loadInterfaceSounds has run (the main menu calls it); a null click
// sound plays nothing.
namespace audio {

// Creates and loads the five interface sounds once; later calls do nothing.
void loadInterfaceSounds();

qz::tools::Sound* getPopupSound();
qz::tools::Sound* getButtonSound();
qz::tools::Sound* getCloseSound();
qz::tools::Sound* getAchievementUnlockSound();
qz::tools::Sound* getAchievementCompletedSound();

} // namespace audio
