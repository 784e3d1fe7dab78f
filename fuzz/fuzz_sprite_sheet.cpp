// Sprite sheets: any description adds the frames that fit the texture and skips the rest with
// a log line; no value of any kind ends the program.
#include <cstdint>
#include <string>
#include <vector>

#include "EngineSupport.h"
#include "FuzzSupport.h"
#include "cocos2d.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    fuzzsupport::startHeadlessEngine();
    std::vector<unsigned char> rgba(64 * 32 * 4, 90);
    const std::vector<unsigned char> png = cocos2d::Image::encodePNG(rgba.data(), 64, 32, true);
    fuzzsupport::writeScratchFile("atlas.png", png.data(), png.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string sheetPath = fuzzsupport::scratchFolder() + "sheet.json";
    const std::string text(reinterpret_cast<const char*>(data), size);
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithFileContent(text, sheetPath)) {
        // Frames are usable: a sprite made of each shows its rectangle.
        for (const char* name : {"a", "a.png", "zGuiAtlas/Icon.png"}) {
            if (cocos2d::SpriteFrame* frame = cache->getSpriteFrameByName(name)) {
                cocos2d::Sprite::createWithSpriteFrame(frame);
            }
        }
    }
    cache->removeSpriteFramesFromFile(sheetPath);
    fuzzsupport::drainAutoreleasePool();
    return 0;
}
