#include "platform/sdk/Chroma.h"

namespace chroma {

namespace {

const char* const kLibraryName = "RzChromaSDK.dll";

LibraryLoader programLoader;
LibraryLoader* installedLoader = nullptr;

LibraryLoader& loader()
{
    return installedLoader != nullptr ? *installedLoader : programLoader;
}

// What was last asked of each device, put back by reconnect().
struct Remembered {
    void* library = nullptr;
    bool keyboardUsed = false;
    std::vector<KeyEntry> keys;
    uint32_t background = 0;
    bool mouseUsed = false;
    uint32_t mouseColour = 0;
    bool headsetUsed = false;
    uint32_t headsetColour = 0;
    bool mousepadUsed = false;
    uint32_t mousepadColour = 0;
};

Remembered remembered;

void* findExport(const char* name)
{
    return remembered.library != nullptr ? loader().findExport(remembered.library, name) : nullptr;
}

void createEffect(const char* exportName, int32_t type, const void* data)
{
    if (auto create = reinterpret_cast<CreateEffectExport>(findExport(exportName))) {
        create(type, data, nullptr);
    }
}

void createKeyboardEffect()
{
    KeyboardEffectData data{};
    for (auto& row : data.colour) {
        for (uint32_t& cell : row) {
            cell = remembered.background;
        }
    }
    for (const KeyEntry& key : remembered.keys) {
        if (key.row < KEYBOARD_ROWS && key.column < KEYBOARD_COLUMNS) {
            data.key[key.row][key.column] = key.colour | KEY_MARK;
        }
    }
    createEffect("CreateKeyboardEffect", KEYBOARD_EFFECT, &data);
}

void createMouseEffect()
{
    MouseEffectData data;
    for (auto& row : data) {
        for (uint32_t& cell : row) {
            cell = remembered.mouseColour;
        }
    }
    createEffect("CreateMouseEffect", MOUSE_EFFECT, &data);
}

void createMousepadEffect()
{
    MousepadEffectData data;
    for (uint32_t& led : data) {
        led = remembered.mousepadColour;
    }
    createEffect("CreateMousePadEffect", MOUSEPAD_EFFECT, &data);
}

void createHeadsetEffect()
{
    const uint32_t colour = remembered.headsetColour;
    createEffect("CreateHeadsetEffect", HEADSET_EFFECT, &colour);
}

} // namespace

void* LibraryLoader::load(const char*)
{
    return nullptr;
}

void* LibraryLoader::findExport(void*, const char*)
{
    return nullptr;
}

void LibraryLoader::release(void*) {}

void setLibraryLoader(LibraryLoader* newLoader)
{
    installedLoader = newLoader;
}

void init()
{
    remembered.library = nullptr;
    remembered.library = loader().load(kLibraryName);
    if (auto initialise = reinterpret_cast<InitExport>(findExport("Init"))) {
        initialise();
    }
}

void uninit()
{
    if (remembered.library == nullptr) {
        return;
    }
    auto finish = reinterpret_cast<InitExport>(findExport("UnInit"));
    if (finish == nullptr || finish() == 0) {
        loader().release(remembered.library);
        remembered.library = nullptr;
    }
}

void reconnect()
{
    init();
    if (remembered.keyboardUsed) createKeyboardEffect();
    if (remembered.headsetUsed) createHeadsetEffect();
    if (remembered.mouseUsed) createMouseEffect();
    if (remembered.mousepadUsed) createMousepadEffect();
}

bool isLoaded()
{
    return remembered.library != nullptr;
}

void setKeyboardEffect(const std::vector<KeyEntry>& keys, uint32_t background)
{
    remembered.keyboardUsed = true;
    remembered.keys = keys;
    remembered.background = background;
    createKeyboardEffect();
}

void setMouseEffect(uint32_t colour)
{
    remembered.mouseUsed = true;
    remembered.mouseColour = colour;
    createMouseEffect();
}

void setMousepadEffect(uint32_t colour)
{
    remembered.mousepadUsed = true;
    remembered.mousepadColour = colour;
    createMousepadEffect();
}

void setHeadsetEffect(uint32_t colour)
{
    remembered.headsetUsed = true;
    remembered.headsetColour = colour;
    createHeadsetEffect();
}

void forgetEverything()
{
    remembered = Remembered{};
}

} // namespace chroma
