#pragma once

#include <cstdint>
#include <string>

class Component_Render;
class Entity;

// The one black-and-white damage mask that burning, melting, shocks and erosion draw their
// progress on: the sheet "MaskMelt.pfg" with the frames "Melt0", "Melt1", ... on every Render
// component of the entity. The frame a Render shows is the counter these reactions share:
// each one continues from the further of its own count and the frame shown, so progress never
// steps back and adds up on one mask; the first missing frame number is the end (burnt,
// molten, shocked, eroded).
class DamageMask {
public:
    static constexpr const char* SHEET = "GameResources/Graphics/Entities/MaskMelt.pfg";
    static constexpr const char* PREFIX = "Melt";
    // Seconds per frame where a setting gives none that can be used.
    static constexpr float DEFAULT_FRAME_SECONDS = 0.15f;

    // Every Render component the entity holds now gets the mask at "Melt0", not switched on.
    // With clearOnlyWhereLoaded the "masked" flag is cleared only where the sheet loaded.
    static void attach(Entity& entity, bool clearOnlyWhereLoaded);
    // The number of the mask frame the render shows (12 for "Melt12"); -1 without a mask
    // frame or when the name has no number after its first four characters.
    static int32_t shownFrame(const Component_Render& render);
    // The shared counter: the larger of a reaction's own count and the frame the render shows.
    static int32_t catchUp(const Component_Render& render, int32_t own);
    // "Melt" followed by n.
    static std::string frameName(int32_t n);
    // Whether the render's mask sheet has the frame numbered n (false without a sheet).
    static bool hasFrame(const Component_Render& render, int32_t n);
    // Shows the frame numbered n on the render's mask; false, changing nothing, when the
    // mask has no such frame (the mask has run out).
    static bool show(Component_Render& render, int32_t n);
    // Runs a frame timer for dt seconds: the time falls by dt and, each time it reaches 0 or
    // less, gains secondsPerFrame while the frame number goes up by one. A rate of 0 or less
    // (which would never end) runs as DEFAULT_FRAME_SECONDS.
    static void runFrameTimer(float& timeLeft, float secondsPerFrame, float dt, int32_t& frame);
    // A frame rate read from a setting: 0 or less (or not a number) becomes
    // DEFAULT_FRAME_SECONDS, with a log line naming the owner.
    static void keepRateUsable(float& secondsPerFrame, const char* owner);
};
