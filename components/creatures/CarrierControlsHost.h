#pragma once

#include <cstdint>
#include <functional>
#include <string>

class Particle;

// One on-screen button the carrier asks the arcade screen for: its name (the button's id),
// icon, key label, key, keyboard-lighting key (row × 256 + column) and colour; the callback
// hears the touch types (0 began, 2 ended), also sent on key down and key up.
struct CarrierButton {
    std::string name;
    std::string icon;
    std::string label;
    int32_t keyCode = 0;
    int32_t lightingKey = 0;
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
    // The module cell the button works; null for the attach button.
    Particle* particle = nullptr;
    std::function<void(int32_t touchType)> callback;

    // The lighting colour as the lighting service takes it: 0x00BBGGRR.
    uint32_t lightingColour() const
    {
        return static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) | (static_cast<uint32_t>(blue) << 16);
    }
};

// The arcade screen and the keyboard lighting as the carrier's controls use them. The game
// installs its own at launch; the default has no arcade screen and lights nothing.
class CarrierControlsHost {
public:
    virtual ~CarrierControlsHost() = default;

    // The keyboard lighting's base effect for movement.
    virtual void showMovementKeys() {}
    virtual bool isArcadeShowing() const { return false; }
    virtual void removeAllButtons() {}
    // At that slot (0 .. 10), and after the last one; the button is tinted in its colour and
    // its key lit in it.
    virtual void addButtonAt(const CarrierButton& /*button*/, int32_t /*slot*/) {}
    virtual void addButton(const CarrierButton& /*button*/) {}
    // The icon of the button with that name, redrawn.
    virtual void setButtonIcon(const std::string& /*name*/, const std::string& /*icon*/) {}

    // The host in use (never null), and installing one (not owned; null: the default).
    static CarrierControlsHost& get();
    static void set(CarrierControlsHost* host);
};
