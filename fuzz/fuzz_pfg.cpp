// Sprite sheets (".pfg", shipped with entities and effects): any file is read or refused with a
// log line; an accepted sheet has a picture of a size it allows, and every frame lies inside it
// and is found by its name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "foundation/StringHash.h"
#include "pictures/DataTexture.h"
#include "pictures/PFG.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PFG sheet;
    if (!sheet.loadFromData(std::string(reinterpret_cast<const char*>(data), size), "fuzz.pfg")) {
        // A refused sheet is empty.
        if (!sheet.getFrames().empty() || sheet.getTexture() != nullptr) std::abort();
        return 0;
    }
    const DataTexture* picture = sheet.getTexture();
    if (picture == nullptr || sheet.getFrames().empty()) std::abort();
    const int64_t width = picture->getWidth(), height = picture->getHeight();
    if (width < 1 || height < 1 || width > PFG::MAX_SIDE || height > PFG::MAX_SIDE) std::abort();
    for (const auto& frame : sheet.getFrames()) {
        if (frame->texture != picture) std::abort();
        if (frame->x < 0 || frame->y < 0 || frame->width < 0 || frame->height < 0) std::abort();
        if (int64_t(frame->x) + frame->width > width || int64_t(frame->y) + frame->height > height) std::abort();
        if (sheet.getFrame(StringHash(frame->name)) == nullptr) std::abort();
    }
    sheet.lastFrameIndex(sheet.getFrames().front()->name);
    return 0;
}
