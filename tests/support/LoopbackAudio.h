#pragma once

// An audio engine on an OpenAL loopback device: nothing reaches a sound card, and the mixer
// advances only when a test steps it, together with the engine's update.

#include <vector>

#include "foundation/audio/SoundEngine.h"

namespace testsupport {

class LoopbackAudio {
public:
    static constexpr int kRate = 44100;

    LoopbackAudio();
    bool ready() const { return engine.isDeviceOpen(); }

    // `count` passes of: the engine's update with `dt`, then `dt` seconds of mixing.
    void step(int count = 1, float dt = 0.1f);
    // Frames mixed so far (the index of the next frame `step` will append to `mix`).
    size_t frames() const { return mix.size() / 2; }
    static size_t framesOf(float seconds) { return size_t(seconds * kRate + 0.5f); }
    // The left channel's frequency and level over 0.1 s, `seconds` after the frame `start`.
    double heardAt(size_t start, float seconds) const;
    double levelAt(size_t start, float seconds) const;

    qz::tools::SoundEngine engine;
    std::vector<float> mix; // every stereo frame mixed so far, interleaved
};

} // namespace testsupport
