// Sprite sheets, sprite frames and the quads of sprites, with the null backend.
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "platform/Image.h"
#include "renderer/GLContext.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

// Writes a real 32 × 16 atlas into a temporary directory for each test, so that sheets and
// pictures go through the actual file loaders. The frame and texture caches are process-wide, so
// TearDown has to empty them: several tests compare exact counts that leftovers would upset.
class SpriteSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (gl::hasContext()) GTEST_SKIP() << "a GL context is current";
        // The test's name is part of the path, which keeps tests running in parallel processes
        // from overwriting each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("sheet_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        // Four bytes per pixel, 2048 in all, each set to 200. The tests look at geometry and not
        // at colours, so a flat picture will do.
        std::vector<unsigned char> pixels(32 * 16 * 4, 200);
        Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 32, 16, 8));
        ASSERT_TRUE(image.saveToFile((dir / "atlas.png").string(), false));
    }
    void TearDown() override
    {
        // Frames go before the textures they refer to. No frame loop runs here to drain the
        // autorelease pool, so it is cleared by hand to free the sprites a test created.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        PoolManager::getInstance()->getCurrentPool()->clear();
        std::filesystem::remove_all(dir);
    }

    std::string writeSheet(const std::string& name, const std::string& json)
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the caller gets the path.
        std::ofstream((dir / name).string()) << json;
        return (dir / name).string();
    }

    std::filesystem::path dir;
};

// Three good frames and three bad ones, judged against the 32 × 16 atlas: Outside reaches x = 30 +
// 8 = 38, NoRect has no rectangle, and Negative starts at x = -1. A rotated frame's rectangle
// gives the upright size, so Turned (6 × 2) covers 2 × 6 texels in the atlas.
const char* kSheet = R"({
  "format": "qzatlas", "version": 1, "texture": "atlas.png",
  "frames": {
    "zGuiAtlas/Plain.png":   {"rect": [0, 0, 8, 4]},
    "zGuiAtlas/Turned.png":  {"rect": [8, 0, 6, 2], "rotated": true},
    "zGuiAtlas/Trimmed.png": {"rect": [16, 0, 4, 4], "offset": [1, -1], "sourceSize": [10, 8]},
    "zGuiAtlas/Outside.png": {"rect": [30, 0, 8, 4]},
    "zGuiAtlas/NoRect.png":  {"rotated": true},
    "zGuiAtlas/Negative.png": {"rect": [-1, 0, 2, 2]}
  }
})";

TEST_F(SpriteSheet, LoadsValidFramesAndSkipsBadOnes)
{
    const std::string path = writeSheet("sheet.json", kSheet);
    auto* cache = SpriteFrameCache::getInstance();
    testing::internal::CaptureStderr();
    // A bad frame does not fail the sheet: the call succeeds and each skipped frame is named in
    // the log. The texture is given by bare name and is found beside the sheet.
    ASSERT_TRUE(cache->addSpriteFramesWithFile(path));
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("Outside"), std::string::npos);
    EXPECT_NE(logged.find("NoRect"), std::string::npos);
    EXPECT_NE(logged.find("Negative"), std::string::npos);

    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);
    SpriteFrame* plain = cache->getSpriteFrameByName("zGuiAtlas/Plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect().size, Size(8, 4));
    EXPECT_FALSE(plain->isRotated());
    // Without a "sourceSize" the original size is that of the rectangle.
    EXPECT_EQ(plain->getOriginalSize(), Size(8, 4));
    SpriteFrame* trimmed = cache->getSpriteFrameByName("zGuiAtlas/Trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOriginalSize(), Size(10, 8));
    EXPECT_EQ(trimmed->getOffset(), Vec2(1, -1));
    EXPECT_TRUE(cache->getSpriteFrameByName("zGuiAtlas/Turned.png")->isRotated());
    EXPECT_EQ(cache->getSpriteFrameByName("zGuiAtlas/Outside.png"), nullptr);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(path));

    cache->removeSpriteFramesFromFile(path);
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteSheet, BrokenSheetsAreRefused)
{
    auto* cache = SpriteFrameCache::getInstance();
    // In order: a syntax error, no texture named, a texture that does not exist, "frames" as an
    // array instead of an object, nesting that is too deep, and no file at all.
    const std::string cases[] = {
        writeSheet("notjson.json", "{ this is not json"),
        writeSheet("notexture.json", R"({"frames": {}})"),
        writeSheet("missingtexture.json", R"({"texture": "nothere.png", "frames": {}})"),
        writeSheet("framesarray.json", R"({"texture": "atlas.png", "frames": []})"),
        // Nesting past the JSON reader's limit makes it throw; the sheet is refused instead.
        writeSheet("deep.json", R"({"texture": "atlas.png", "frames": )" + std::string(5000, '[')),
        (dir / "absent.json").string(),
    };
    for (const auto& path : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(cache->addSpriteFramesWithFile(path)) << path;
        // Each refusal has to leave a message, so output is captured separately for each case; one
        // capture around the loop would let one message cover for another.
        EXPECT_FALSE(testing::internal::GetCapturedStderr().empty()) << path;
    }
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteSheet, SpritesTakeTheFrameGeometry)
{
    testing::internal::CaptureStderr();
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(writeSheet("sheet.json", kSheet)));
    // An unknown frame name gives null rather than an empty sprite.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("zGuiAtlas/Missing.png"), nullptr);
    testing::internal::GetCapturedStderr();

    Sprite* trimmed = Sprite::createWithSpriteFrameName("zGuiAtlas/Trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    // The size is that of the untrimmed picture, so trimming does not change layout or anchoring.
    // Only the quad shrinks to the stored pixels.
    EXPECT_EQ(trimmed->getContentSize(), Size(10, 8));
    // The 4 × 4 pixels sit at the centre of the 10 × 8 picture, moved by the offset (1, -1).
    EXPECT_FLOAT_EQ(trimmed->getQuad().bl.vertices.x, 4.0f);
    // The margins are (10 - 4) / 2 = 3 and (8 - 4) / 2 = 2. With the offset (1, -1) the quad
    // starts at (4, 1), and its right edge is at 4 + 4 = 8.
    EXPECT_FLOAT_EQ(trimmed->getQuad().bl.vertices.y, 1.0f);
    EXPECT_FLOAT_EQ(trimmed->getQuad().tr.vertices.x, 8.0f);

    Sprite* turned = Sprite::createWithSpriteFrameName("zGuiAtlas/Turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isTextureRectRotated());
    // The upright size, although the texels are stored as 2 × 6.
    EXPECT_EQ(turned->getContentSize(), Size(6, 2));
    // Stored turned clockwise in texels x 8..10, y 0..6: the shown top-left corner is the stored
    // top-right one, the shown bottom-left the stored top-left.
    const auto& q = turned->getQuad();
    // Texture coordinates are texels divided by the atlas size: u by 32, v by 16.
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 10.0f / 32);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 8.0f / 32);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 0.0f);
    // The shown top-right corner is the stored bottom-right one, six texels down.
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, 6.0f / 16);
}

TEST_F(SpriteSheet, FlipsSwapTextureCoordinates)
{
    Texture2D* texture = TextureCache::getInstance()->addImage((dir / "atlas.png").string());
    ASSERT_NE(texture, nullptr);
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, 0, 16, 8));
    ASSERT_NE(sprite, nullptr);
    // Kept as a copy, so the values before the flips stay available for comparison.
    const V3F_C4B_T2F_Quad plain = sprite->getQuad();
    EXPECT_FLOAT_EQ(plain.tl.texCoords.v, 0.0f) << "texture row 0 is the sprite's top";
    // The rectangle is 8 texels high in a texture of 16.
    EXPECT_FLOAT_EQ(plain.bl.texCoords.v, 0.5f);

    sprite->setFlippedX(true);
    EXPECT_FLOAT_EQ(sprite->getQuad().tl.texCoords.u, plain.tr.texCoords.u);
    // Undone first, so that the next check sees the vertical flip alone.
    sprite->setFlippedX(false);
    sprite->setFlippedY(true);
    EXPECT_FLOAT_EQ(sprite->getQuad().tl.texCoords.v, plain.bl.texCoords.v);
    EXPECT_TRUE(sprite->isFlippedY());
    // Vertices do not move when flipping.
    EXPECT_FLOAT_EQ(sprite->getQuad().tl.vertices.y, plain.tl.vertices.y);
}

TEST_F(SpriteSheet, MissingPicturesGiveNoSprite)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(Sprite::create((dir / "absent.png").string()), nullptr);
    // The second kind of failure: the file exists but cannot be decoded.
    std::ofstream((dir / "bad.png").string()) << "not a picture";
    EXPECT_EQ(Sprite::create((dir / "bad.png").string()), nullptr);
    testing::internal::GetCapturedStderr();
    // A failed load must not leave an entry behind in the cache.
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(SpriteSheet, CachesShareByResolvedPathAndDropUnusedEntries)
{
    auto* textures = TextureCache::getInstance();
    const std::string path = (dir / "atlas.png").string();
    Texture2D* texture = textures->addImage(path);
    ASSERT_NE(texture, nullptr);
    // The second request returns the same object instead of loading the file again.
    EXPECT_EQ(textures->addImage(path), texture);
    EXPECT_EQ(textures->getTextureForKey(path), texture);

    // "Unused" is judged by the reference count: this extra reference makes the texture survive
    // the purge. Once it is released, the cache's own is the last one, and the next purge frees
    // the texture. The pointer must not be dereferenced after that.
    texture->retain(); // someone still uses it
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->getTextureForKey(path), texture);
    texture->release();
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->getTextureForKey(path), nullptr);
}

} // namespace

#include "2d/ProgressTimer.h"

namespace {

// Checks the visible part of a bar as a fraction of the sprite, from (0, 0) to (1, 1). On an axis
// with rate 1 the size is the percentage and the origin is midpoint × (1 - size): midpoint 1 at
// 40% gives 1 × 0.6 = 0.6, so the bar grows from the right edge. On an axis with rate 0 the full
// length shows at any percentage.
TEST(ProgressTimerBar, ShownPartFollowsMidpointRateAndPercentage)
{
    struct Case {
        Vec2 midpoint;
        Vec2 rate;
        float percent;
        Rect expected;
    };
    const Case cases[] = {
        // Left to right, with the midpoint given in points as a caller may: clamped to (0, 1).
        {Vec2(0, 32), Vec2(1, 0), 25, Rect(0, 0, 0.25f, 1)},
        {Vec2(0, 0.5f), Vec2(1, 0), 100, Rect(0, 0, 1, 1)},
        {Vec2(1, 0.5f), Vec2(1, 0), 40, Rect(0.6f, 0, 0.4f, 1)},            // right to left
        {Vec2(0.5f, 0), Vec2(0, 1), 50, Rect(0, 0, 1, 0.5f)},               // bottom to top
        {Vec2(0.5f, 0.5f), Vec2(1, 1), 50, Rect(0.25f, 0.25f, 0.5f, 0.5f)}, // from the centre
        {Vec2(0, 0.5f), Vec2(1, 0), 250, Rect(0, 0, 1, 1)},                 // clamped to 100
        {Vec2(0, 0.5f), Vec2(1, 0), -5, Rect(0, 0, 0, 1)},                  // clamped to 0
    };
    // One sprite serves every timer. Nothing drains the pool inside the loop, so the sprite and
    // the timers live until the clear at the end.
    Sprite* sprite = Sprite::create();
    ASSERT_NE(sprite, nullptr);
    for (const auto& c : cases) {
        ProgressTimer* timer = ProgressTimer::create(sprite);
        ASSERT_NE(timer, nullptr);
        timer->setType(ProgressTimer::Type::BAR);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percent);
        const Rect shown = timer->getVisibleFraction();
        EXPECT_NEAR(shown.origin.x, c.expected.origin.x, 1e-5) << c.percent;
        EXPECT_NEAR(shown.origin.y, c.expected.origin.y, 1e-5) << c.percent;
        EXPECT_NEAR(shown.size.width, c.expected.size.width, 1e-5) << c.percent;
        EXPECT_NEAR(shown.size.height, c.expected.size.height, 1e-5) << c.percent;
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

#include "2d/Scene.h"
#include "base/Director.h"
#include "renderer/Renderer.h"

namespace {

// Runs whole frames through the director without GL, where commands that need a context are
// skipped. Skipped commands must still leave the queue, or it would grow with each frame and hold
// pointers to commands of nodes that may be gone.
TEST(NullBackendFrames, DrawingLeavesNoQueuedCommandsBehind)
{
    if (gl::hasContext()) GTEST_SKIP() << "a GL context is current";
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    std::vector<unsigned char> pixels(4 * 4 * 4, 255);
    Image image;
    ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 4, 4, 8));
    // A picture made in memory has no path, so the given string acts as its cache key and is
    // needed again to remove it.
    Texture2D* texture = TextureCache::getInstance()->addImage(&image, "null-frame-test");
    for (int i = 0; i < 10; ++i) scene->addChild(Sprite::createWithTexture(texture));
    director->runWithScene(scene);
    for (int frame = 0; frame < 5; ++frame) {
        director->stepFrame(1.0f / 60);
        // Checked after each frame rather than once at the end, so a failure shows the first frame
        // that left something behind.
        EXPECT_EQ(Renderer::getInstance()->getQueuedCommandCount(), 0u) << frame;
        EXPECT_EQ(Renderer::getInstance()->getPendingCommandCount(), 0u) << frame;
    }
    // There is no fixture to tidy up, so the shared state is undone here. The director goes first,
    // as its running scene holds the sprites that use the texture; clearing the pool then drops
    // the references left from creation.
    Director::destroyInstance();
    TextureCache::getInstance()->removeTextureForKey("null-frame-test");
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
