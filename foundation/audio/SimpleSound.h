#pragma once

// A sound that plays one whole decoded file held in a single OpenAL buffer of the engine's
// cache (sound effects, interface sounds).

#include <string>

#include "foundation/audio/Sound.h"

namespace qz::tools {

class SimpleSound : public Sound {
public:
    explicit SimpleSound(const std::string& name = "", SoundEngine* engine = nullptr);
    ~SimpleSound() override;

    void update(float dt) override;

protected:
    void startBody() override;
    void pauseNowBody() override;
    void stopNowBody() override;
    void loadBody(const std::string& path) override;
    void unloadBody() override;
    void stopAndUnloadBody() override;
    void rewindBody() override;

private:
    void computeDuration();

    SoundEngine::PoolEntry* buffer = nullptr;
    std::string loadedFile;
};

// An anonymous whole-buffer sound loaded with the entity's sound-effect file for `key`
// (`getSfx`), not yet played; null when the entity gives no file for the key.
template <class EntityT>
SimpleSound* createEntitySound(EntityT* entity, const std::string& key, SoundEngine* engine = nullptr)
{
    if (!entity) return nullptr;
    std::string path = entity->getSfx(key);
    if (path.empty()) return nullptr;
    SoundEngine& target = engine ? *engine : SoundEngine::getInstance();
    SimpleSound* sound = target.createSound<SimpleSound>("");
    sound->load(path);
    return sound;
}

} // namespace qz::tools
