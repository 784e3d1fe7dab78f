#pragma once
// What the arcade screen needs from parts of the program above it or built elsewhere: each is
// a function the owner installs at start-up (app/CompositionRoot.cpp). Until then the screen
// does without; each entry says what happens while it is empty.

#include <cstdint>
#include <functional>
#include <string>

class Entity;

struct ArcadeServices {
    // The keyboard lighting: the platformer keys while the screen is open, the gameplay keys
    // once it closes, and one key lit for an action button (the usual green, or a colour
    // 0x00BBGGRR). Empty: nothing is lit.
    std::function<void()> showPlatformerKeys;
    std::function<void()> showGameplayKeys;
    std::function<void(uint16_t key)> highlightKey;
    std::function<void(uint16_t key, uint32_t colour)> highlightKeyWithColour;
    // The start delay of a maze-chase level ran out with this hero under control: its game
    // hides the start hint and refreshes its music. Empty: nothing.
    std::function<void(Entity* hero)> mazeStartDelayEnded;
    // Plays a sound effect of the screen (the full gauge). Empty: the sound engine plays it.
    std::function<void(const std::string& path)> playSound;
};

ArcadeServices& arcadeServices();
