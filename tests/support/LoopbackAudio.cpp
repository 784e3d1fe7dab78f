/*
 * Runs the sound engine offline and measures the mix it collects.
 */
#include "LoopbackAudio.h"

#include "SoundTestFiles.h"

namespace testsupport {

LoopbackAudio::LoopbackAudio()
{
    engine.openLoopbackDevice(kRate);
}

void LoopbackAudio::step(int count, float dt)
{
    std::vector<float> part;
    for (int i = 0; i < count; ++i) {
        // The update comes before the mixing, so its changes are heard in this same pass.
        engine.update(dt);
        engine.renderLoopback(framesOf(dt), part);
        mix.insert(mix.end(), part.begin(), part.end());
    }
}

double LoopbackAudio::heardAt(size_t start, float seconds) const
{
    // The window is 4410 frames, so the mix must already reach 0.1 s past the point asked for.
    return leftFrequency(mix, start + framesOf(seconds), framesOf(0.1f), kRate);
}

double LoopbackAudio::levelAt(size_t start, float seconds) const
{
    return leftLevel(mix, start + framesOf(seconds), framesOf(0.1f));
}

} // namespace testsupport
