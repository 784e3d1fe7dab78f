#pragma once

#include <array>

// The player's six render switches ("rendering-user/..."), kept while a pixel-art world is
// played without the renderer's light effects. Made, the switches are read; deleted, they are
// written back into their nodes (absent nodes skipped). At most one exists: the gameplay scene
// owns it from its layout until it leaves.
class PushPopSettings {
public:
    static constexpr std::array<const char*, 6> PATHS = {"rendering-user/lensflares-enabled",
                                                         "rendering-user/lights-enabled",
                                                         "rendering-user/shadows",
                                                         "rendering-user/imageSpaceDistortion-enabled",
                                                         "rendering-user/glow-enabled",
                                                         "rendering-user/scattering-enabled"};

    // Reads each switch: true when its node is absent, else its number is not 0.
    PushPopSettings();
    virtual ~PushPopSettings();
    PushPopSettings(const PushPopSettings&) = delete;
    PushPopSettings& operator=(const PushPopSettings&) = delete;

    // Each of the six nodes that exists becomes the number 0.
    static void switchOff();

    const std::array<bool, 6>& getSaved() const { return saved; }

private:
    std::array<bool, 6> saved{};
};
