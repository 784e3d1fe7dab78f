// The element data of a damaged install: descriptors, surface transitions, colour palettes,
// element categories and tweaks. The first byte picks the file, the rest is its text.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "GameSupport.h"
#include "world/ColorPaletteDepot.h"
#include "world/ElementCategoryDepot.h"
#include "world/ParticleDescriptor.h"
#include "world/TransitionDepot.h"
#include "world/Tweaking.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startGameData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5) {
    case 0: {
        ParticleDescriptorDepot depot;
        depot.loadFromText(text);
        break;
    }
    case 1: {
        TransitionDepot depot;
        depot.loadFromText(text);
        break;
    }
    case 2: {
        const std::string path = fuzzsupport::writeScratchFile("colors.json", data + 1, size - 1);
        ColorPaletteDepot depot(path);
        depot.selectStartPalette();
        depot.updateSelectedColor();
        break;
    }
    case 3: {
        ElementCategoryDepot::getInstance().loadFromText(text);
        break;
    }
    default: {
        Tweaking tweaks(false);
        tweaks.loadFromText(text);
        break;
    }
    }
    return 0;
}
