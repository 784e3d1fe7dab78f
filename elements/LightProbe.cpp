/*
 * Holds the one maker through which light probes are created, so that growing elements can ask for
 * a probe without knowing who measures the light.
 */
#include "elements/LightProbe.h"

#include <utility>

#include "foundation/Log.h"

namespace {

LightProbe::Maker& installedMaker()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static LightProbe::Maker maker;
    return maker;
}

} // namespace

void LightProbe::installMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}

std::unique_ptr<LightProbe> LightProbe::make(uint32_t sampleWidth, uint32_t sampleHeight)
{
    if (installedMaker()) return installedMaker()(sampleWidth, sampleHeight);
    qz::tools::log("[LightProbe::make] no light measure installed: growing elements see no light");
    return nullptr;
}
