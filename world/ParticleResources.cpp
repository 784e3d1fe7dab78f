// The parts of the particle core that read the resource tree and the configuration.
#include "foundation/ConfigManager.h"
#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/Tweaking.h"

namespace {

const std::string kConfigFolder = "GameResources/Config/";

// A configured number truncated to an unsigned integer; the default when the key is absent.
uint32_t configUnsigned(const char* path, uint32_t fallback)
{
    // The fallback covers only a missing key; a value that is present, even zero, is taken as
    // configured.
    const qz::tools::JSONNode* node = ConfigManager::get(path);
    if (node == nullptr) {
        return fallback;
    }
    const double value = node->as_double();
    // The negated comparison also catches NaN, which would fail a plain test for zero or less and
    // reach the cast.
    if (!(value > 0.0)) {
        return 0;
    }
    // Converting a double too large for uint32_t is undefined, so big values saturate: 20.9
    // becomes 20, while 5000000000 becomes UINT32_MAX.
    return value >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(value);
}

} // namespace

uint32_t readPhysicsSleepSteps()
{
    return configUnsigned("game/spatialHash/physicsSleepSteps", 0);
}

GridSettings GridSettings::fromConfig()
{
    GridSettings settings;
    settings.hashCellWidth = configUnsigned("game/spatialHash/hashCellWidth", 20);
    settings.hashCellHeight = configUnsigned("game/spatialHash/hashCellHeight", 20);
    settings.hashHorizontalAdjacency = configUnsigned("game/spatialHash/hashHorizontalAdjacency", 1);
    settings.hashVerticalAdjacency = configUnsigned("game/spatialHash/hashVerticalAdjacency", 1);
    settings.physicsSleepSteps = readPhysicsSleepSteps();
    return settings;
}

bool ParticleDescriptorDepot::loadFromDisk(const std::string& fileName)
{
    // Cleared before the read, so a failed read leaves no descriptors rather than the previous
    // set.
    descriptors.clear();
    bool failed = false;
    const std::string text = fs::readFileFromStorageOrBundle(kConfigFolder + fileName, failed);
    if (failed) {
        qz::tools::log("[ParticleDescriptorDepot::loadFromDisk] an error occured during the file reading operation");
        return false;
    }
    return loadFromText(text);
}

bool Tweaking::load(const std::string& fileName)
{
    bool failed = false;
    // Nothing is cleared beforehand here, unlike in the depot's loadFromDisk: when the read fails,
    // the object keeps the values it had.
    const std::string text = fs::readFileFromBundle(kConfigFolder + fileName, failed);
    if (failed) {
        qz::tools::log("[Tweaking] Error while loading element descriptors!");
        return false;
    }
    return loadFromText(text);
}
