#include "LoopbackAudio.h"

namespace testsupport {

LoopbackAudio::LoopbackAudio() { engine.openLoopbackDevice(kRate); }

void LoopbackAudio::step(int count, float dt) {
    std::vector<float> part;
    for (int i = 0; i < count; ++i) {
        engine.update(dt);
        engine.renderLoopback(framesOf(dt), part);
        mix.insert(mix.end(), part.begin(), part.end());
    }
}

} // namespace testsupport
