#pragma once
// Lighting of the player's peripherals: the keys that matter in the current mode on the
// keyboard, the game's orange on the mouse, mouse pad and headset. The SDK layer (chroma)
// remembers the effects and shows them when the vendor library is installed. The launch starts
// it; the window and application life cycle suspend and resume it. Main thread only.

#include <cstdint>
#include <vector>

#include "platform/sdk/Chroma.h"

class KeyboardLighting {
public:
    // Key identifiers are 0xRRCC (row and column of the keyboard grid); colours 0x00BBGGRR.
    static constexpr uint16_t NO_KEY = 0xFFFF;
    // The colour a HUD button asks for when it wants the usual highlight (highlightKey).
    static constexpr uint32_t DEFAULT_COLOUR = 0x00000000;

    static constexpr uint32_t ORANGE = 0x48ADF8;
    static constexpr uint32_t GREEN = 0x00FF00;
    static constexpr uint32_t BLUE = 0xFF0000;
    static constexpr uint32_t CYAN = 0xFFFF00;
    static constexpr uint32_t PURPLE = 0x800080;
    static constexpr uint32_t RED = 0x0000FF;

    static KeyboardLighting* getInstance();

    // A lighting of its own (tests); the game uses getInstance().
    KeyboardLighting() = default;
    KeyboardLighting(const KeyboardLighting&) = delete;
    KeyboardLighting& operator=(const KeyboardLighting&) = delete;

    void start();
    // No keys on orange (the current key list stays), orange mouse, mouse pad and headset.
    void showDefault();
    void showGameplayKeys();
    // Movement keys, K and L in purple, Escape in red.
    void showPlatformerKeys();
    // Movement keys and Escape in red.
    void showMovementKeys();
    // Adds the key in green (NO_KEY: nothing) to the current keys and shows them again.
    void highlightKey(uint16_t key);
    // The same with the colour's low 24 bits.
    void highlightKeyWithColour(uint16_t key, uint32_t colour);

    // The window went away (minimised, deactivated) or the application to the background.
    void suspend();
    // The window is back: the last effects are shown again.
    void resume();
    // The application ends.
    void stop();

    const std::vector<chroma::KeyEntry>& getCurrentKeys() const { return currentKeys; }

private:
    void initialiseIfNeeded();
    // The current keys on orange, and the other devices in orange.
    void showKeys(std::vector<chroma::KeyEntry> keys);
    void showOtherDevices();

    bool initialised = false;
    std::vector<chroma::KeyEntry> currentKeys;
};
