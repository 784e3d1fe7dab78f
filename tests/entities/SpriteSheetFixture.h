#pragma once

#include <memory>
#include <string>

#include "StandInComponents.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "support/PfgWriter.h"
#include "support/TempStorage.h"

namespace entitytest {

// A sheet of test frames (y from the picture's top; anchors from the frame's top-left):
//   "Stand" 8 x 12 at (0, 0), anchor (3, 10): 3 right of the left edge, 2 above the bottom
//   "Wide" 12 x 6 at (9, 0), anchor (6, 6); "Odd" 5 x 3 at (22, 0), anchor (1, 2)
//   "Walk0".."Walk3" 8 x 12 at x 28, 37, 46, 55, anchor (4, 12)
//   "Dance0_0".."Dance2_0" and "Hop0", "Hop1": 4 x 4 in the row at y 14
// Each frame is filled with its own colour (frameColour).
struct TestSheet {
    static constexpr int32_t WIDTH = 64;
    static constexpr int32_t HEIGHT = 32;

    static testsupport::PfgWriter::Rgba frameColour(int index)
    {
        const uint8_t r = static_cast<uint8_t>(40 + (index * 53) % 200);
        const uint8_t g = static_cast<uint8_t>(30 + (index * 97) % 210);
        const uint8_t b = static_cast<uint8_t>(60 + (index * 31) % 190);
        return {r, g, b, 255};
    }

    static std::string bytes()
    {
        testsupport::PfgWriter writer(WIDTH, HEIGHT);
        writer.fill({0, 0, 0, 0});
        int index = 0;
        auto frame = [&](const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t ax, int32_t ay) {
            writer.addFrame(name, x, y, w, h, ax, ay);
            const auto colour = frameColour(index++);
            for (int32_t fy = y; fy < y + h; ++fy)
                for (int32_t fx = x; fx < x + w; ++fx) writer.pixel(fx, fy) = colour;
        };
        frame("Stand", 0, 0, 8, 12, 3, 10);
        frame("Wide", 9, 0, 12, 6, 6, 6);
        frame("Odd", 22, 0, 5, 3, 1, 2);
        for (int i = 0; i < 4; ++i) frame("Walk" + std::to_string(i), 28 + i * 9, 0, 8, 12, 4, 12);
        for (int i = 0; i < 3; ++i) frame("Dance" + std::to_string(i) + "_0", i * 5, 14, 4, 4, 2, 4);
        for (int i = 0; i < 2; ++i) frame("Hop" + std::to_string(i), 15 + i * 5, 14, 4, 4, 2, 4);
        return writer.bytes();
    }

    // A black-and-white mask: "Half" 16 x 16 white on its left half, "Dot" 4 x 4 white.
    static std::string maskBytes()
    {
        testsupport::PfgWriter writer(32, 16);
        writer.fill({0, 0, 0, 255});
        writer.addFrame("Half", 0, 0, 16, 16);
        writer.addFrame("Dot", 20, 0, 4, 4);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 8; ++x) writer.pixel(x, y) = {255, 255, 255, 255};
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 20; x < 24; ++x) writer.pixel(x, y) = {255, 255, 255, 255};
        return writer.bytes();
    }
};

// The board fixture in a temporary bundle holding the test sheets under
// GameResources/Graphics/Entities/ (sheet paths stay cached for the whole test program, so the
// files are the same in every test).
class SpriteFixture : public BoardWithEntities {
protected:
    static constexpr const char* SHEET = "GameResources/Graphics/Entities/TestFrames.pfg";
    static constexpr const char* OTHER_SHEET = "GameResources/Graphics/Entities/TestFramesOther.pfg";
    static constexpr const char* MASK = "GameResources/Graphics/Entities/TestMask.pfg";

    void SetUp() override
    {
        storage = std::make_unique<testsupport::TempStorage>();
        storage->writeBundleFile(SHEET, TestSheet::bytes());
        storage->writeBundleFile(OTHER_SHEET, TestSheet::bytes());
        storage->writeBundleFile(MASK, TestSheet::maskBytes());
        BoardWithEntities::SetUp();
    }
    void TearDown() override
    {
        BoardWithEntities::TearDown();
        storage.reset();
    }
    Component_Render* renderOf(Entity* entity) { return componentOf<Component_Render>(*entity, "Render"); }
    Component_Animation* animationOf(Entity* entity) { return componentOf<Component_Animation>(*entity, "Animation"); }

    std::unique_ptr<testsupport::TempStorage> storage;
};

} // namespace entitytest
