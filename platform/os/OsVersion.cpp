#include "platform/os/OsSystem.h"

// The numbers come from the CMake project version and the build number setting.
#ifndef PIXELWORLD_VERSION_MAJOR
#define PIXELWORLD_VERSION_MAJOR 0
#endif
#ifndef PIXELWORLD_VERSION_MINOR
#define PIXELWORLD_VERSION_MINOR 0
#endif
#ifndef PIXELWORLD_VERSION_PATCH
#define PIXELWORLD_VERSION_PATCH 0
#endif
#ifndef PIXELWORLD_BUILD_NUMBER
#define PIXELWORLD_BUILD_NUMBER 0
#endif

namespace platform::os {

ProgramVersion programVersion()
{
    return ProgramVersion{PIXELWORLD_VERSION_MAJOR, PIXELWORLD_VERSION_MINOR, PIXELWORLD_VERSION_PATCH,
                          PIXELWORLD_BUILD_NUMBER};
}

} // namespace platform::os
