/*
 * Answers the chroma code with functions in the test program instead of a real lighting library.
 * Installed hands its Loader to chroma, which then gets the functions below from findExport, and
 * their calls are recorded in the one Library that library() returns. Tests read the results
 * there. They change its settings after building Installed, whose constructor resets them.
 */
#pragma once
// A lighting library for the tests: the loader finds it (unless told otherwise) and its exports
// keep the data of the last effect of each device and a journal of the calls.

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/Chroma.h"

namespace fakechroma {

struct Library {
    // These first three fields are set by a test to choose how the library behaves; the rest is
    // filled in by the calls.
    bool installed = true;
    int32_t uninitResult = 0;
    std::set<std::string> missingExports;

    std::vector<std::string> journal;
    chroma::KeyboardEffectData keyboard{};
    chroma::MouseEffectData mouse{};
    chroma::MousepadEffectData mousepad{};
    uint32_t headset = 0;
    // This flag and the next start true and stay false after a single wrong call, so a test can
    // check them once at the end.
    bool effectIdsNull = true;
    bool typesRight = true;
};

inline Library& library()
{
    // A static in an inline function is one object for the whole program, so all test files that
    // include this header share it.
    static Library state;
    return state;
}

inline int32_t init()
{
    library().journal.push_back("Init");
    return 0;
}

inline int32_t uninit()
{
    library().journal.push_back("UnInit");
    return library().uninitResult;
}

inline void note(const char* name, int32_t type, int32_t expectedType, void* effectId)
{
    library().journal.push_back(name);
    library().typesRight = library().typesRight && type == expectedType;
    library().effectIdsNull = library().effectIdsNull && effectId == nullptr;
}

inline int32_t keyboardEffect(int32_t type, const void* data, void* effectId)
{
    note("keyboard", type, chroma::KEYBOARD_EFFECT, effectId);
    // Copies the data, since the caller's struct may be gone when the test looks. The pointer must
    // not be null and must cover the full struct.
    std::memcpy(&library().keyboard, data, sizeof(chroma::KeyboardEffectData));
    return 0;
}

inline int32_t mouseEffect(int32_t type, const void* data, void* effectId)
{
    note("mouse", type, chroma::MOUSE_EFFECT, effectId);
    std::memcpy(&library().mouse, data, sizeof(chroma::MouseEffectData));
    return 0;
}

inline int32_t mousepadEffect(int32_t type, const void* data, void* effectId)
{
    note("mousepad", type, chroma::MOUSEPAD_EFFECT, effectId);
    std::memcpy(&library().mousepad, data, sizeof(chroma::MousepadEffectData));
    return 0;
}

inline int32_t headsetEffect(int32_t type, const void* data, void* effectId)
{
    note("headset", type, chroma::HEADSET_EFFECT, effectId);
    std::memcpy(&library().headset, data, sizeof(uint32_t));
    return 0;
}

class Loader : public chroma::LibraryLoader {
public:
    void* load(const char* name) override
    {
        library().journal.push_back(std::string("load ") + name);
        // The address of a member serves as the handle: it is not null and differs from that of
        // any other living loader.
        return library().installed ? &handle : nullptr;
    }
    void* findExport(void* handleGiven, const char* name) override
    {
        // An export named in missingExports looks absent, which lets a test try an incomplete
        // library.
        if (handleGiven != &handle || library().missingExports.count(name) != 0) return nullptr;
        const std::string exportName = name;
        if (exportName == "Init") return reinterpret_cast<void*>(&init);
        if (exportName == "UnInit") return reinterpret_cast<void*>(&uninit);
        if (exportName == "CreateKeyboardEffect") return reinterpret_cast<void*>(&keyboardEffect);
        if (exportName == "CreateMouseEffect") return reinterpret_cast<void*>(&mouseEffect);
        if (exportName == "CreateMousePadEffect") return reinterpret_cast<void*>(&mousepadEffect);
        if (exportName == "CreateHeadsetEffect") return reinterpret_cast<void*>(&headsetEffect);
        return nullptr;
    }
    void release(void* handleGiven) override
    {
        library().journal.push_back(handleGiven == &handle ? "release" : "release of a stranger");
    }

private:
    int handle = 0;
};

// Installs the fake library for the scope, with everything remembered forgotten first.
class Installed {
public:
    Installed()
    {
        library() = Library{};
        chroma::forgetEverything();
        chroma::setLibraryLoader(&loader);
    }
    // Takes the loader out first, because chroma holds a pointer to the member that is destroyed
    // after this body.
    ~Installed()
    {
        chroma::setLibraryLoader(nullptr);
        chroma::forgetEverything();
    }
    // A copy would uninstall the loader in its own destructor while the original is still in use.
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    Loader loader;
};

} // namespace fakechroma
