/*
 * Settings are kept in the element and reach a real sound only once play has obtained one from the
 * host, so the setters work before and after that moment.
 */
#include "elements/ElementSound.h"

#include "foundation/audio/Sound.h"
#include "foundation/audio/SoundEngine.h"
#include "world/BoardHost.h"

void ElementSound::setFile(const std::string& path)
{
    file = path;
    if (sound != nullptr) sound->load(file);
}

void ElementSound::setGainFactor(float factor)
{
    gain = factor;
    if (sound != nullptr) sound->setGainFactor(gain);
}

void ElementSound::setLooping(bool loop)
{
    looping = loop;
    if (sound != nullptr) sound->setLooping(looping);
}

void ElementSound::play(BoardHost& host)
{
    if (file.empty()) return;
    if (sound == nullptr) {
        sound = host.createSound();
        if (sound == nullptr) return;
        sound->load(file);
        sound->setGainFactor(gain);
        sound->setLooping(looping);
    }
    // An immediate stop, so that the start below begins the sound again.
    if (sound->isPlaying()) sound->stopNow();
    sound->play();
}

void ElementSound::stop()
{
    if (sound != nullptr && sound->isPlaying()) sound->stopNow();
}

bool ElementSound::isPlaying() const
{
    return sound != nullptr && sound->isPlaying();
}

void ElementSound::release()
{
    if (sound == nullptr) return;
    if (qz::tools::SoundEngine* engine = sound->getEngine()) engine->destroySound(sound);
    // Cleared even when the sound has no engine to go back to, so that a later play asks the host
    // for a new one.
    sound = nullptr;
}
