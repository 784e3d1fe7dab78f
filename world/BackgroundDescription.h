#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The description of one background: its parallax layers and sky settings. The board keeps
// a copy of the one in use and raises `changed` whenever it takes a new one.
struct BackgroundDescription {
    struct Color {
        uint8_t r = 0, g = 0, b = 0, a = 255;
    };
    struct Layer {
        std::string path;
        std::string lights;
        float depth = 0.0f;
        float horizonOffset = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        bool verticalRepeat = false;
        bool pixelPerfect = false;
    };

    // The name it was asked for (the file name without ".json"), written into worlds.
    std::string key;
    std::string name;
    std::vector<Layer> layers;
    Color groundColor;
    Color skyColor;
    float interpolationPoint = 0.0f;
    float interpolationLowerOffset = 0.0f;
    int32_t sunMoonLayer = 0;
    bool skyEnabled = true;
    bool shootingStarsEnabled = true;
    bool cloudsEnabled = true;
    bool sunMoonEnabled = true;
    Color fifthColor{255, 0, 255, 255};
    bool changed = false;
};
