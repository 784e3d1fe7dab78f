// A world template from a changed storage folder or a damaged install: its "template.json" and
// its layer pictures. The first byte picks what the rest is: the description (read beside three
// fixed layer pictures, one of them of another size) or the picture of layer 1 (read with a
// fixed description). An accepted template is stamped into a small board at a few places,
// half outside it among them.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "GameSupport.h"
#include "cocos2d.h"
#include "foundation/JSONNode.h"
#include "modes/worlds/Template.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

const char* const kDescription = R"({"properties": {"id": "Fuzz", "snap": [2, 3]},
    "layers": [{"type": "Stone"}, {"type": "Water", "colorize": 0}, {"type": "LED", "behaviourState": {"colorIdx": 1}}],
    "sfx": {"on_create": ["a.ogg"], "createSfxLoops": false}})";

std::string writePicture(const std::string& name, int width, int height, uint8_t alphaStep)
{
    std::string rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba += static_cast<char>(i * 7);
        rgba += static_cast<char>(i * 13);
        rgba += static_cast<char>(i * 29);
        rgba += static_cast<char>(i * alphaStep);
    }
    const std::vector<unsigned char> png =
        cocos2d::Image::encodePNG(reinterpret_cast<const unsigned char*>(rgba.data()), width, height, true);
    return fuzzsupport::writeScratchFile(name, png.data(), png.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::muteLog();
    fuzzsupport::startGameData();
    writePicture("0.png", 5, 4, 37);
    writePicture("2.png", 3, 9, 11);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string folder = fuzzsupport::scratchFolder();
    std::string text = kDescription;
    if (data[0] % 2 == 0) {
        text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
        writePicture("1.png", 5, 4, 53);
    } else {
        fuzzsupport::writeScratchFile("1.png", data + 1, size - 1);
    }
    bool error = false;
    std::unique_ptr<qz::tools::JSONNode> json(qz::tools::JSONNode::parse(text, &error));
    if (error || !json) {
        return 0;
    }
    Template loaded(folder, json.get());
    if (!loaded.isValid()) {
        return 0;
    }
    if (loaded.getSnapX() < 1 || loaded.getSnapY() < 1 || loaded.getWidth() > Template::MAX_SIDE ||
        loaded.getHeight() > Template::MAX_SIDE) {
        std::abort(); // the checks promise a usable snap and size
    }
    ParticleGrid grid(32, 24);
    for (const auto& [x, y] : {std::pair<int32_t, int32_t>{0, 0}, {-3, 21}, {30, -2}, {7, 5}}) {
        loaded.stamp(grid, x, y);
    }
    return 0;
}
