#pragma once

#include "components/combat/BeamHost.h"

// The renderer as the unicorn and the nuke see it: whether the flash is on, its level and how
// often it was switched on.
class BeamsFlashRecorder : public BeamHost {
public:
    bool hasRenderer() const override { return true; }
    void setBrightnessOverride(bool on) override
    {
        flashOn = on;
        level = 0.0f;
        if (on) ++flashes;
    }
    void setBrightness(float value) override { level = value; }
    bool flashOn = false;
    float level = 0.0f;
    int flashes = 0;
};
