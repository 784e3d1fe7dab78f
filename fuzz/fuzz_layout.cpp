// Layout files: any document builds its node tree (or is refused with a log line) without
// ending the program; numbers of any size, pictures naming folders and nested layouts that
// name themselves included.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineSupport.h"
#include "FuzzSupport.h"
#include "cocos2d.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    fuzzsupport::startHeadlessEngine();
    // A picture and a sprite sheet that layouts may name, and a folder in the way.
    const std::string& folder = fuzzsupport::scratchFolder();
    std::vector<unsigned char> rgba(16 * 16 * 4, 200);
    const std::vector<unsigned char> png = cocos2d::Image::encodePNG(rgba.data(), 16, 16, true);
    fuzzsupport::writeScratchFile("pic.png", png.data(), png.size());
    const std::string sheet = R"({"texture": "pic.png", "frames": {"f.png": {"rect": [0, 0, 8, 8]}}})";
    fuzzsupport::writeScratchFile("sheet.json", reinterpret_cast<const uint8_t*>(sheet.data()), sheet.size());
    cocos2d::FileUtils::getInstance()->addSearchPath(folder);
    std::filesystem::create_directories(folder + "folder.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::writeScratchFile("layout.csb", data, size);
    cocos2d::Node* root = cocos2d::CSLoader::createNode("layout.csb");
    if (root != nullptr) {
        root->getChildrenCount();
    }
    cocos2d::CSLoader::createTimeline("layout.csb");
    fuzzsupport::drainAutoreleasePool();
    return 0;
}
