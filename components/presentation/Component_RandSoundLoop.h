#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "entities/Component.h"
#include "foundation/GlobalNotifier.h"
#include "math/Vec2.h"

namespace qz::tools {
class Sound;
}

// Plays, again and again, one sound picked at random from the "rand_loop" list of the "sfx"
// object of its entity's template, with a random silence of "minMaxDelay" seconds before each.
// The component is disabled while a sound plays and enabled again when it ends. Its sound stops
// (fading out over a second) when the entity begins to die, dies or leaves play, and on the
// named events "Paused" and "PopPaused" carrying true. The sounds are made when the entity's
// board is ready, through the board's host (copies and boards nobody runs make none).
class Component_RandSoundLoop : public Component, public qz::tools::GlobalListener {
public:
    // The named event a finished sound posts (from the audio thread) to bring its loop back on
    // the main thread; its payload is the loop's serial number.
    static constexpr const char* SOUND_ENDED_EVENT = "RandSoundLoop_soundEnded";

    Component_RandSoundLoop();
    ~Component_RandSoundLoop() override;

    // The entity's "RandSoundLoop" component, or null.
    static Component_RandSoundLoop* getFrom(const Entity* entity);

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEntityEvent(const EntityEvent& event) override;
    void onEvent(const std::string& name, const qz::tools::Any& data) override;

    // For the control buttons: stops the sound and disables the loop; resumes the loop (after
    // the sound playing now, or with a new silence).
    void stopAndDisable();
    void resume();

    const std::vector<qz::tools::Sound*>& getSounds() const { return sounds; }
    float getTimer() const { return timer; }
    float getDelay() const { return delay; }

    cocos2d::Vec2 minMaxDelay{1.0f, 5.0f};

private:
    void createSounds(class GameBoard* board);
    void destroySounds();
    void playRandom();
    void stopPlaying();
    void restartDelay();
    // The completion callback of a sound: tells this loop, on the main thread, that it ended.
    void restartWhenDone(qz::tools::Sound* sound);

    std::vector<qz::tools::Sound*> sounds;
    bool soundsMade = false;
    float timer = 0.0f;
    float delay = 0.0f;
    uint64_t serial = 0;
};
