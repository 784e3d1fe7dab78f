#include "OutsideData.h"

namespace outside {

namespace {

// Taken when the program starts, in the source tree, before a test changes the folder.
const std::string gDataFolder = std::filesystem::absolute("tests/outside/data").string();

} // namespace

std::string dataPath(const std::string& name)
{
    return gDataFolder + "/" + name;
}

} // namespace outside
