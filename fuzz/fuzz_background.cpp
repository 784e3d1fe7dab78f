// Background descriptions ("Backgrounds/<name>.json" in storage, or a story campaign's
// layers): whatever the file holds, the depot reads it or gives a description without
// layers, and every picture it names lies below the description's folder.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "foundation/FileSystem.h"
#include "foundation/StringHash.h"
#include "world/BackgroundDepot.h"

namespace {

bool inside(const std::string& path, const std::string& folder)
{
    return path.empty() || (path.compare(0, folder.size(), folder) == 0 && path.find("..") == std::string::npos &&
                            path.find('\0') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    fuzzsupport::useScratchStorage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fs::writeFileToStorage(std::string(reinterpret_cast<const char*>(data), size), "Backgrounds/Fuzz.json");
    BackgroundDepot& depot = BackgroundDepot::getInstance();
    depot.clear();
    const BackgroundDescription& description = depot.get(StringHash("Fuzz"));
    for (const BackgroundDescription::Layer& layer : description.layers) {
        if (layer.path.empty() || !inside(layer.path, "Backgrounds/") || !inside(layer.lights, "Backgrounds/")) {
            std::abort(); // a picture outside the backgrounds, or a layer without its picture
        }
    }
    // Everything the depot lists reads without harm too.
    depot.preload();
    return 0;
}
