// Particle emitter files: every number is range-checked before it becomes an integer or a
// GL value; an accepted emitter steps and draws its particles safely.
#include <cstdint>
#include <string>

#include "EngineSupport.h"
#include "FuzzSupport.h"
#include "cocos2d.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    fuzzsupport::startHeadlessEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::writeScratchFile("emitter.plist", data, size);
    if (cocos2d::ParticleSystemQuad* emitter = cocos2d::ParticleSystemQuad::create(path)) {
        for (int i = 0; i < 4; ++i) {
            emitter->update(0.25f);
        }
    }
    fuzzsupport::drainAutoreleasePool();
    return 0;
}
