/*
 * Gives presentation tests a small board whose sprite sheets, mask and point-sprite material are
 * written into temporary storage just before the board is made. A test adds a template, usually
 * with renderEntry for its Render component, places an entity of that type and fetches the
 * components it wants to drive. Placing does not announce the board; a test whose components need
 * that event calls ready afterwards.
 */
#pragma once

#include <memory>
#include <string>

#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityTestSupport.h"
#include "support/PfgWriter.h"
#include "support/RecordingBoardHost.h"
#include "support/TempStorage.h"
#include "world/GameBoard.h"

namespace presentationtest {

constexpr const char* kSprite = "GameResources/Graphics/Entities/PresentationTestSprite.pfg";
constexpr const char* kAltSprite = "GameResources/Graphics/Entities/PresentationTestAlt.pfg";
// Ten mask frames "Fade0" ... "Fade9".
constexpr const char* kMaskName = "PresentationTestMask";
// A point-sprite material of one animation, written for these tests.
constexpr const char* kDotMaterial = "presentationTestDot";

// A sheet of small frames: the box takes their size (4 x 4 cells at scale 1).
inline std::string spriteSheet(const std::vector<std::string>& names)
{
    // Frames sit side by side in one row, so seven names make an image of 28 x 4 with frames
    // starting at x = 0, 4, up to 24. All share one opaque colour, so only the names tell them
    // apart.
    testsupport::PfgWriter writer(static_cast<int32_t>(names.size()) * 4, 4);
    writer.fill({200, 120, 40, 255});
    int32_t x = 0;
    for (const std::string& name : names) {
        writer.addFrame(name, x, 0, 4, 4);
        x += 4;
    }
    return writer.bytes();
}

inline std::string renderEntry(const char* sheet = kSprite, const char* frame = "Idle0")
{
    // Yields one JSON object without a trailing comma, ready to be the first entry of a components
    // array.
    return std::string(R"({"type": "Render", "pfg": ")") + sheet + R"(", "frame": ")" + frame +
           R"(", "scale": 1, "flipX": 0})";
}

// A board of 60 x 40 cells with the test sheets, the test material and a recording host.
class PresentationBoard : public entitytest::TemplatesFixture {
protected:
    void SetUp() override
    {
        TemplatesFixture::SetUp();
        // Both files are read before the temporary storage is created, then written into it below
        // under the test material's own name.
        const std::string dotJson = testsupport::TempStorage::readAll("GameResources/PointSprites/pixel.json");
        const std::string dotImage = testsupport::TempStorage::readAll("GameResources/PointSprites/pixel.png");
        storage = std::make_unique<testsupport::TempStorage>();
        storage->writeBundleFile(
            kSprite, spriteSheet({"Idle0", "Open0", "Open1", "Close0", "Close1", "OpenedIdle0", "ClosedIdle0"}));
        storage->writeBundleFile(kAltSprite, spriteSheet({"Idle0", "Other0"}));
        std::vector<std::string> fades;
        for (int i = 0; i < 10; ++i) fades.push_back("Fade" + std::to_string(i));
        storage->writeBundleFile(std::string("GameResources/Graphics/Entities/") + kMaskName + ".pfg",
                                 spriteSheet(fades));
        std::string material = dotJson;
        // The match is on exact text, including the space after the colon. If the JSON is laid out
        // differently, nothing is replaced and the material keeps naming the image pixel.
        const std::string image = "\"image\": \"pixel\"";
        if (auto at = material.find(image); at != std::string::npos)
            material.replace(at, image.size(), std::string("\"image\": \"") + kDotMaterial + "\"");
        storage->writeBundleFile(std::string("GameResources/PointSprites/") + kDotMaterial + ".json", material);
        storage->writeBundleFile(std::string("GameResources/PointSprites/") + kDotMaterial + ".png", dotImage);
        board = std::make_unique<GameBoard>();
        ASSERT_TRUE(board->reset(60, 40));
        board->setHost(&host);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the board goes while the templates and the
        // files in storage are still there.
        board.reset();
        TemplatesFixture::TearDown();
        storage.reset();
    }
    EntityManager& entities() { return *board->getEntityManager(); }
    Entity* place(const char* type, float x = 10.0f, float y = 10.0f)
    {
        Entity* entity = entities().createEntity(x, y, type);
        // An expectation, because an assertion cannot be used in a function that returns a value.
        // The null still reaches the caller.
        EXPECT_NE(entity, nullptr) << type;
        entities().flushPending();
        return entity;
    }
    // The board becomes the one being played.
    void ready() { entities().broadcastBoardReady(board.get(), &board_ready_reasons::Created); }

    // The board holds a pointer to this host, so the host is declared first and is destroyed after
    // the board.
    testsupport::RecordingBoardHost host;
    std::unique_ptr<testsupport::TempStorage> storage;
    std::unique_ptr<GameBoard> board;
};

// Null when the component is of another class than T, or when the lookup itself gives null, so a
// wrong type name shows up as a null pointer.
template <typename T>
T* componentOf(const Entity* entity, const char* type)
{
    return dynamic_cast<T*>(entity->getComponent(StringHash(type)));
}

inline Component_Render* renderOf(const Entity* entity)
{
    return componentOf<Component_Render>(entity, "Render");
}

} // namespace presentationtest
