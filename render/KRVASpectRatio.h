#pragma once

#include <cstdint>

// The screen ratio the interface is laid out for (only 16:9 exists).
class KRVASpectRatio {
public:
    KRVASpectRatio();
    int32_t calculateRatio();
    int32_t getRatio() const { return ratio; }
    // min(visible height / 540, visible width / 960): the scale of layouts made for 960 x 540.
    static float getScale();
    static float scaleFor(float visibleWidth, float visibleHeight);

private:
    int32_t ratio = 0;
};
