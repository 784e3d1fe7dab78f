/*
 * Turns the current game mode into a list of coloured keys and sends it to the chroma layer on an
 * orange ground, with the other devices in plain orange. Showing a mode replaces currentKeys,
 * while highlighting appends to it, so highlights pile up on the last mode until another mode is
 * shown. Each path that sends an effect makes sure first that chroma has been initialised.
 */
#include "app/KeyboardLighting.h"

#include <utility>

namespace {

using chroma::KeyEntry;

// Splits a 0xRRCC key into its two bytes, column first: kUp, 0x0410, becomes {0x10, 0x04, colour}.
KeyEntry keyEntry(uint16_t key, uint32_t colour)
{
    return {static_cast<uint8_t>(key & 0xFF), static_cast<uint8_t>(key >> 8), colour};
}

constexpr uint16_t kUp = 0x0410;
constexpr uint16_t kDown = 0x0510;
constexpr uint16_t kLeft = 0x050F;
constexpr uint16_t kRight = 0x0511;
constexpr uint16_t kW = 0x0203;
constexpr uint16_t kA = 0x0302;
constexpr uint16_t kS = 0x0303;
constexpr uint16_t kD = 0x0304;
constexpr uint16_t kEscape = 0x0001;

std::vector<KeyEntry> movementKeys()
{
    return {keyEntry(kUp, KeyboardLighting::GREEN),   keyEntry(kDown, KeyboardLighting::GREEN),
            keyEntry(kLeft, KeyboardLighting::GREEN), keyEntry(kRight, KeyboardLighting::GREEN),
            keyEntry(kW, KeyboardLighting::CYAN),     keyEntry(kA, KeyboardLighting::CYAN),
            keyEntry(kS, KeyboardLighting::CYAN),     keyEntry(kD, KeyboardLighting::CYAN)};
}

std::vector<KeyEntry> gameplayKeys()
{
    using L = KeyboardLighting;
    return {keyEntry(kUp, L::GREEN),     keyEntry(kDown, L::GREEN),   keyEntry(kLeft, L::GREEN),
            keyEntry(kRight, L::GREEN),  keyEntry(0x0215, L::BLUE),   keyEntry(0x0115, L::BLUE),
            keyEntry(kW, L::CYAN),       keyEntry(kA, L::CYAN),       keyEntry(kS, L::CYAN),
            keyEntry(kD, L::CYAN),       keyEntry(0x0409, L::PURPLE), keyEntry(0x0305, L::PURPLE),
            keyEntry(0x0204, L::PURPLE), keyEntry(0x0202, L::PURPLE), keyEntry(0x0206, L::PURPLE),
            keyEntry(0x0404, L::PURPLE), keyEntry(kEscape, L::RED)};
}

} // namespace

KeyboardLighting* KeyboardLighting::getInstance()
{
    static KeyboardLighting instance;
    return &instance;
}

void KeyboardLighting::initialiseIfNeeded()
{
    if (!initialised) {
        chroma::init();
        initialised = true;
    }
}

void KeyboardLighting::start()
{
    // Unlike initialiseIfNeeded(), this calls init() whatever the flag says, then sets it so that
    // later effects don't initialise again.
    chroma::init();
    initialised = true;
}

void KeyboardLighting::showOtherDevices()
{
    chroma::setMouseEffect(ORANGE);
    chroma::setMousepadEffect(ORANGE);
    chroma::setHeadsetEffect(ORANGE);
}

void KeyboardLighting::showKeys(std::vector<KeyEntry> keys)
{
    initialiseIfNeeded();
    currentKeys = std::move(keys);
    chroma::setKeyboardEffect(currentKeys, ORANGE);
    showOtherDevices();
}

void KeyboardLighting::showDefault()
{
    initialiseIfNeeded();
    // Only the effect is cleared. currentKeys keeps the last mode's keys, so a highlight after
    // this brings them back along with the new key.
    chroma::setKeyboardEffect({}, ORANGE);
    showOtherDevices();
}

void KeyboardLighting::showGameplayKeys()
{
    showKeys(gameplayKeys());
}

void KeyboardLighting::showPlatformerKeys()
{
    std::vector<KeyEntry> keys = movementKeys();
    keys.push_back(keyEntry(0x0309, PURPLE));
    keys.push_back(keyEntry(0x030A, PURPLE));
    keys.push_back(keyEntry(kEscape, RED));
    showKeys(std::move(keys));
}

void KeyboardLighting::showMovementKeys()
{
    std::vector<KeyEntry> keys = movementKeys();
    keys.push_back(keyEntry(kEscape, RED));
    showKeys(std::move(keys));
}

void KeyboardLighting::highlightKey(uint16_t key)
{
    highlightKeyWithColour(key, GREEN);
}

void KeyboardLighting::highlightKeyWithColour(uint16_t key, uint32_t colour)
{
    initialiseIfNeeded();
    // Without this check NO_KEY would be split into row 0xFF and column 0xFF and stay in
    // currentKeys until the next mode.
    if (key == NO_KEY) {
        return;
    }
    // The mask drops the top byte, so 0xFF00FF00 is stored as 0x0000FF00. The list isn't searched
    // first: highlighting the same key twice leaves two entries.
    currentKeys.push_back(keyEntry(key, colour & 0x00FFFFFF));
    chroma::setKeyboardEffect(currentKeys, ORANGE);
}

void KeyboardLighting::suspend()
{
    // initialised stays true and currentKeys is kept, so the way back is resume() with its
    // reconnect(), not another init().
    chroma::uninit();
}

void KeyboardLighting::resume()
{
    chroma::reconnect();
}

void KeyboardLighting::stop()
{
    // Makes sure an init() has come before the uninit(), even when no effect was ever shown.
    initialiseIfNeeded();
    chroma::uninit();
}
