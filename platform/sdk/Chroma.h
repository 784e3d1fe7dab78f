#pragma once
// The peripheral-lighting SDK layer: loads the vendor's lighting library at run time when it is
// installed, creates one effect per device kind (keyboard, mouse, mouse pad, headset) and
// remembers the last effect of each kind so that it can be put back when the game window
// becomes active again. The library does not exist on this platform: the loader never finds
// it, so every effect is only remembered. Main thread only.

#include <cstdint>
#include <vector>

namespace chroma {

// Colours are 0x00BBGGRR.
constexpr int KEYBOARD_ROWS = 6;
constexpr int KEYBOARD_COLUMNS = 22;
constexpr int MOUSE_ROWS = 9;
constexpr int MOUSE_COLUMNS = 7;
constexpr int MOUSEPAD_LEDS = 15;
// Set on the key layer's entries of the keys that carry their own colour.
constexpr uint32_t KEY_MARK = 0x01000000;

// Effect types of the library's effect calls.
constexpr int32_t KEYBOARD_EFFECT = 8;
constexpr int32_t MOUSE_EFFECT = 3;
constexpr int32_t MOUSEPAD_EFFECT = 2;
constexpr int32_t HEADSET_EFFECT = 1;

// The keyboard effect's data: the colour layer, then the key layer.
struct KeyboardEffectData {
    uint32_t colour[KEYBOARD_ROWS][KEYBOARD_COLUMNS];
    uint32_t key[KEYBOARD_ROWS][KEYBOARD_COLUMNS];
};
using MouseEffectData = uint32_t[MOUSE_ROWS][MOUSE_COLUMNS];
using MousepadEffectData = uint32_t[MOUSEPAD_LEDS];

struct KeyEntry {
    uint8_t column;
    uint8_t row;
    uint32_t colour;
};

// The library's exports: "Init" and "UnInit" answer 0 on success; the four effect calls
// ("CreateKeyboardEffect", "CreateMouseEffect", "CreateMousePadEffect", "CreateHeadsetEffect")
// take the effect type, the effect data and an effect-id pointer (always null here).
using InitExport = int32_t (*)();
using CreateEffectExport = int32_t (*)(int32_t type, const void* data, void* effectId);

// Finds, resolves and releases the library at run time. The program's loader never finds it.
class LibraryLoader {
public:
    virtual ~LibraryLoader() = default;
    // A handle, or null when the library is not installed.
    virtual void* load(const char* libraryName);
    // The export of that name, or null.
    virtual void* findExport(void* library, const char* exportName);
    virtual void release(void* library);
};

// Puts a loader in place (the caller keeps ownership); null goes back to the program's own.
void setLibraryLoader(LibraryLoader* loader);

// Loads the library and, when it is there, calls its "Init".
void init();
// When loaded: calls "UnInit"; the library is released unless "UnInit" exists and fails.
void uninit();
// Loads and initialises the library again, then re-creates the remembered effects: keyboard,
// headset, mouse, mouse pad.
void reconnect();
bool isLoaded();

// Remember the effect and create it when the library and its export are there. Keys outside
// the keyboard grid are left out.
void setKeyboardEffect(const std::vector<KeyEntry>& keys, uint32_t background);
void setMouseEffect(uint32_t colour);
void setMousepadEffect(uint32_t colour);
void setHeadsetEffect(uint32_t colour);

// Drops the remembered effects and the handle without calling the library (tests).
void forgetEverything();

} // namespace chroma
