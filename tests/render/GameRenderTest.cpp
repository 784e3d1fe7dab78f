// The render layer's GL side, drawn off-screen: its framebuffers, the GL state a frame leaves,
// captures, relayouts, configuration toggles. Skips without an off-screen GL context.

#include "support/RenderLayerFixture.h"

#include <algorithm>

#include "foundation/GlobalNotifier.h"
#include "render/passes/ColorCorrectionPass.h"
#include "render/passes/CombinerPass.h"
#include "render/passes/EntitiesPass.h"
#include "render/passes/LightingPass.h"
#include "render/passes/MainPass.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

using testsupport::Pixel;

namespace {

// The tests drive a render layer over an off-screen view and judge it from outside: by GL queries,
// by pixels read back, or by the layer's own fields. Where a layer is needed, the game mode is
// made first, then the layer is added and a frame, capture, relayout or notifier event follows.
// GL's bindings are shared between these steps, so a test that binds a framebuffer of its own puts
// the engine's default one back when it is done. Object counts over a range of GL names serve to
// show that relayouts free what they replace.
class GameRenderGL : public testsupport::RenderLayerTest {
protected:
    // A skip raised in the set-up keeps the test body from running, so the bodies use GL without
    // asking for a context first.
    void SetUp() override
    {
        RenderLayerTest::SetUp();
        if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    }

    // Live GL objects among the first names, by kind.
    struct Counts {
        int textures = 0, framebuffers = 0, programs = 0, buffers = 0;
        // All four counts must match, so an object leaked of one kind cannot be made up for by one
        // freed of another.
        bool operator==(const Counts& o) const
        {
            return textures == o.textures && framebuffers == o.framebuffers && programs == o.programs &&
                   buffers == o.buffers;
        }
    };
    // GL has no call that lists its objects, so this asks about each name in turn. A name that was
    // generated but never bound does not count as a texture, framebuffer or buffer. The cost is
    // four queries a name, so upTo decides how long it takes.
    static Counts liveObjects(GLuint upTo)
    {
        Counts c;
        // Name 0 is never an object of its own, so the count starts at 1.
        for (GLuint name = 1; name <= upTo; ++name) {
            c.textures += glIsTexture(name) ? 1 : 0;
            c.framebuffers += glIsFramebuffer(name) ? 1 : 0;
            c.programs += glIsProgram(name) ? 1 : 0;
            c.buffers += glIsBuffer(name) ? 1 : 0;
        }
        return c;
    }
};

TEST_F(GameRenderGL, InitMakesEightCompleteFramebuffersOverPowerOfTwoTargets)
{
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(GameRender::current, layer);

    struct Target {
        const char* name;
        unsigned framebuffer;
        uint32_t width, height, storageWidth, storageHeight;
    };
    // Each storage side is the logical side rounded up to a power of two: 192 x 108 lies in 256 x
    // 128, and so does 160 x 90, while 128 x 512 fits exactly.
    const Target targets[] = {
        {"swap", layer->swapFramebuffer, 192, 108, 256, 128},
        {"scene", layer->sceneFramebuffer, 192, 108, 256, 128},
        {"aux", layer->auxFramebuffer, 192, 108, 256, 128},
        {"glow", layer->glowFramebuffer, 192, 108, 256, 128},
        {"light data", layer->lightDataFramebuffer, 128, 512, 128, 512},
        {"occlusion", layer->occlusionFramebuffer, 160, 90, 256, 128},
        {"light mask", layer->lightMaskFramebuffer, 160, 90, 256, 128},
        {"light map", layer->lightMapFramebuffer, 160, 90, 256, 128},
    };
    // Same order as the targets above, since one index walks both arrays. The light mask has no
    // entry here: its framebuffer is checked in the loop and its storage width after it.
    DataTexture* textures[] = {layer->swapTarget.get(),
                               layer->sceneTarget.get(),
                               layer->auxTarget.get(),
                               layer->glowTarget.get(),
                               layer->lightDataTarget.get(),
                               layer->occlusionTarget.get(),
                               nullptr,
                               layer->lightMapTarget.get()};
    for (size_t i = 0; i < 8; ++i) {
        const Target& t = targets[i];
        SCOPED_TRACE(t.name);
        // Binding 0 would select the default framebuffer, whose status says nothing about the
        // layer's own.
        ASSERT_NE(t.framebuffer, 0u);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        if (textures[i] != nullptr) {
            EXPECT_EQ(textures[i]->getWidth(), t.width);
            EXPECT_EQ(textures[i]->getHeight(), t.height);
            EXPECT_EQ(textures[i]->getTexture()->getPixelsWide(), int(t.storageWidth));
            EXPECT_EQ(textures[i]->getTexture()->getPixelsHigh(), int(t.storageHeight));
        }
    }
    // The loop leaves the last target's framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
    EXPECT_EQ(layer->lightMask->getStorageWidth(), 256u);
    EXPECT_EQ(layer->colorLayer->getTexture()->getPixelsWide(), 256);
    // Neighbouring tiles share their corners: 3 x 2 tiles have (3 + 1) x (2 + 1) = 12 vertices.
    EXPECT_EQ(layer->boardMesh.getVertexCount(), 4u * 3u) << "tiles of 60 cells: 3 x 2 tiles";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GameRenderGL, AFrameLeavesTheEnginesGLStateAsItFoundIt)
{
    makeMode("Meadow");
    copyBackgroundsToStorage();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 1;

    // Some state of the engine's own: textures on units 0 to 3, buffers, blending.
    GLuint textures[4] = {0, 0, 0, 0};
    // The textures get no image. Only their names matter, to tell afterwards whether each unit
    // still has its own.
    glGenTextures(4, textures);
    for (GLuint unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
    }
    // The loop ends with unit 3 active, and the check after the frame expects unit 0.
    glActiveTexture(GL_TEXTURE0);
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glEnable(GL_BLEND);
    // These are not GL's initial factors (one and zero), so a frame that merely reset blending to
    // the defaults would be caught.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindFramebuffer(GL_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
    glViewport(0, 0, width, height);

    // The state is not set up again for the second frame, which therefore starts from whatever the
    // first one left.
    for (int frame = 0; frame < 2; ++frame) {
        layer->renderFrame(director->getRenderer());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        GLint value = 0;
        // The active unit has to be read first, because the loop below changes it.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
        EXPECT_EQ(value, GL_TEXTURE0);
        for (GLuint unit = 0; unit < 4; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
            EXPECT_EQ(GLuint(value), textures[unit]) << "unit " << unit;
        }
        // Undoes the test's own switching. Otherwise the next frame would start on unit 3 and its
        // first check would fail.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(GLuint(value), buffers[0]);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &value);
        EXPECT_EQ(GLuint(value), buffers[1]);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        glGetIntegerv(GL_BLEND_SRC, &value);
        EXPECT_EQ(value, GL_SRC_ALPHA);
        glGetIntegerv(GL_BLEND_DST, &value);
        EXPECT_EQ(value, GL_ONE);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
        EXPECT_EQ(GLuint(value), cocos2d::gl::defaultFramebuffer());
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], width);
        EXPECT_EQ(viewport[3], height);
        // The test never sets this one: 4 is GL's initial value, so an upload that changes the
        // alignment for tightly packed rows has to put it back.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
        EXPECT_EQ(value, 4);
    }
    glDeleteTextures(4, textures);
    glDeleteBuffers(2, buffers);
}

TEST_F(GameRenderGL, CapturesAreClampedFlippedAndRefusedWhenEmpty)
{
    makeMode();
    // Sand on the bottom ten rows: the bottom of a capture is sand, its top the clear colour.
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (uint32_t y = 0; y < 10; ++y)
        for (uint32_t x = 0; x < boardWidth; ++x) grid->addParticle(x, y, "Sand");
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    // With the background drawn, the top of the picture would not be the clear colour that the
    // last check relies on.
    layer->backgroundEnabled = 0;
    layer->renderFrame(director->getRenderer());

    // One empty side is enough for a null result, whether it is the rectangle's or the output's,
    // and a negative height counts as empty.
    EXPECT_EQ(layer->captureImage(0, 0, 0, 50, cocos2d::Size(40, 20)), nullptr) << "no width";
    EXPECT_EQ(layer->captureImage(0, 0, 50, 50, cocos2d::Size(40, 0)), nullptr) << "no output";
    EXPECT_EQ(layer->captureImage(0, 0, 50, -5, cocos2d::Size(40, 20)), nullptr) << "a negative height";

    // The output is a quarter of the 192 x 108 target on each side, so the proportions stay the
    // same. The caller owns the returned image, hence the unique_ptr.
    std::unique_ptr<cocos2d::Image> whole(layer->captureImage(0, 0, 192, 108, cocos2d::Size(48, 27)));
    // This rectangle starts 50 outside the target on two sides and runs far past the other two.
    // Cut to the target it is 0, 0, 192, 108, the same request as the one above.
    std::unique_ptr<cocos2d::Image> clamped(layer->captureImage(-50, -50, 1e6f, 1e6f, cocos2d::Size(48, 27)));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(clamped, nullptr);
    EXPECT_EQ(whole->getWidth(), 48);
    EXPECT_EQ(whole->getHeight(), 27);
    // Equal lengths are asserted first because std::equal reads as many bytes from the second
    // image as the first one has.
    ASSERT_EQ(whole->getDataLen(), clamped->getDataLen());
    EXPECT_TRUE(std::equal(whole->getData(), whole->getData() + whole->getDataLen(), clamped->getData()))
        << "a rectangle larger than the target is the whole target";

    // Four bytes a pixel, 48 pixels a row, the top row first: at(24, 26) starts at byte (26 * 48 +
    // 24) * 4 = 5088. GL reads rows from the bottom up, so sand in row 26 shows that the capture
    // was flipped.
    auto at = [&](int x, int row) {
        const unsigned char* p = whole->getData() + (size_t(row) * 48 + size_t(x)) * 4;
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    const Pixel top = at(24, 0);
    const Pixel bottom = at(24, 26);
    EXPECT_GT(bottom.r, 180) << "sand at the bottom: " << bottom;
    // The gap between red and blue rules out a white or grey pixel, which would pass the
    // brightness check alone.
    EXPECT_GT(bottom.r, bottom.b + 40) << bottom;
    EXPECT_LT(top.r, 120) << "no sand at the top: " << top;

    // The frame buffer the engine had stays bound, and the capture leaves no GL error.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), cocos2d::gl::defaultFramebuffer());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GameRenderGL, RelayoutsReplaceTheScreenTargetsWithoutLeaking)
{
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    // Set by hand before the relayout, to see that the path and its texture are carried over to
    // the new pass.
    layer->mainPass->setForeground("GameResources/Graphics/Rendering/stars.png");
    ASSERT_FALSE(layer->mainPass->isTextured()) << "the game's configuration";

    // The screen targets are half the screen on each side: 300 x 200 gives 150 x 100.
    device::setScreenSizeInPixels(300, 200);
    layer->relayout();
    EXPECT_TRUE(layer->mainPass->isTextured()) << "a new pass, with its own first settings";
    EXPECT_EQ(layer->lightingPass->lightsOn, layer->lightsEnabled != 0) << "a resize keeps the player's sunlight";
    EXPECT_EQ(layer->mainPass->getForegroundPath(), "GameResources/Graphics/Rendering/stars.png");
    EXPECT_NE(layer->mainPass->getForegroundTexture(), nullptr);
    EXPECT_EQ(layer->swapTarget->getWidth(), 150u);
    EXPECT_EQ(layer->swapTarget->getHeight(), 100u);
    // One frame is drawn and the pool emptied before counting, so that objects made on first
    // drawing are in the baseline and those dropped by the first relayout are not.
    layer->renderFrame(director->getRenderer());
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();

    // A fresh texture name shows roughly how high the names in use go. The range searched reaches
    // well past it, so that objects made later are still found.
    GLuint probe = 0;
    glGenTextures(1, &probe);
    // Programs and shaders share their names: each relayout's passes take dozens of them.
    const GLuint highest = probe + 65536;
    glDeleteTextures(1, &probe);
    const Counts settled = liveObjects(highest);
    // Even turns take 384 x 216 and odd ones 300 x 200, so each relayout here meets a size other
    // than the one before. A single object leaked per relayout would add about a hundred to its
    // count.
    for (int i = 0; i < 100; ++i) {
        device::setScreenSizeInPixels(i % 2 == 0 ? 384.0f : 300.0f, i % 2 == 0 ? 216.0f : 200.0f);
        layer->relayout();
    }
    // The second count is taken at the same size and after one frame, as the first was, so that
    // the two can be compared exactly.
    device::setScreenSizeInPixels(300, 200);
    layer->relayout();
    layer->renderFrame(director->getRenderer());
    // What the old passes dropped goes at the end of the frame, with the autoreleased objects.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    const Counts after = liveObjects(highest);
    EXPECT_TRUE(after == settled) << "textures " << settled.textures << " -> " << after.textures << ", framebuffers "
                                  << settled.framebuffers << " -> " << after.framebuffers << ", programs "
                                  << settled.programs << " -> " << after.programs << ", buffers " << settled.buffers
                                  << " -> " << after.buffers;
    for (unsigned framebuffer :
         {layer->swapFramebuffer, layer->sceneFramebuffer, layer->auxFramebuffer, layer->glowFramebuffer}) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
}

TEST_F(GameRenderGL, TheConfigurationEventRereadsThePlayersToggles)
{
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    // The starting values are checked because the event has to be seen to change them.
    EXPECT_EQ(layer->glowEnabled, 1);
    EXPECT_TRUE(layer->lightingPass->lightsOn);

    // Editing the configuration does not reach the layer by itself. The new values are read when
    // the configuration event arrives.
    ConfigManager::get("rendering-user")->addNodeToObject("glow-enabled", qz::tools::JSONNode::newNumber(0));
    ConfigManager::get("rendering-user")->addNodeToObject("lights-enabled", qz::tools::JSONNode::newNumber(0));
    ConfigManager::get("rendering-user")->addNodeToObject("textured-areas", qz::tools::JSONNode::newNumber(1));
    // A non-zero fill, so that a target cleared by the event can be told from one that was zero
    // all along.
    layer->glowTarget->fill(DataTexture::rgba(9, 9, 9, 9));
    qz::tools::GlobalNotifier::getInstance().sendEvent("someOtherEvent");
    EXPECT_EQ(layer->glowEnabled, 1) << "other events change nothing";

    qz::tools::GlobalNotifier::getInstance().sendEvent(GameRender::CONFIGURATION_EVENT);
    EXPECT_EQ(layer->glowEnabled, 0);
    EXPECT_FALSE(layer->lightingPass->lightsOn);
    EXPECT_TRUE(layer->mainPass->isTextured());
    EXPECT_EQ(layer->glowTarget->at(0, 0), 0u) << "the glow target is cleared";
}

// The colour look-up table shown is the one of the board on screen: a world that brings its own
// shows it from the next frame, an undo shows the table of the board it brings back, and the
// undo's backup board, reset and filled beside the board in play, changes nothing on screen.
TEST_F(GameRenderGL, TheColourTableFollowsTheBoardOnScreen)
{
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    // The reference is taken once for the whole test, so nothing here may make the layer replace
    // its passes, as a relayout does.
    const ColorCorrectionPass& pass = *layer->colorCorrectionPass;
    EXPECT_EQ(pass.getLookupName(), "LUTTable");

    // Only the board is told. The pass takes the new name when the next frame is drawn.
    mode->getBoard()->setLutTableID("LUTTableUnicorn");
    layer->renderFrame(director->getRenderer());
    EXPECT_EQ(pass.getLookupName(), "LUTTableUnicorn");
    EXPECT_NE(pass.getLookupTexture(), nullptr);

    mode->makeBackup("test_checkpoint", qz::tools::Any());
    layer->renderFrame(director->getRenderer());
    EXPECT_EQ(pass.getLookupName(), "LUTTableUnicorn") << "the backup's reset is not on screen";

    // Changed after the checkpoint, so the undo has a different table to return from: Nuke in
    // play, Unicorn in the backup.
    mode->getBoard()->setLutTableID("LUTTableNuke");
    layer->renderFrame(director->getRenderer());
    EXPECT_EQ(pass.getLookupName(), "LUTTableNuke");
    mode->undo();
    layer->renderFrame(director->getRenderer());
    EXPECT_EQ(pass.getLookupName(), "LUTTableUnicorn") << "the board brought back";

    // A table set on the layer itself holds until the board on screen takes another one.
    layer->setColorCorrectionTexture("LUTTableNuke");
    // The board still has the Unicorn table, yet the frame leaves the layer's choice alone: what
    // counts is a change of the board's table, not a difference from it.
    layer->renderFrame(director->getRenderer());
    EXPECT_EQ(pass.getLookupName(), "LUTTableNuke");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GameRenderGL, LasersAreListedOnceInRegistrationOrder)
{
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    // The layer is given the addresses of these two locals, so both must be off its list before
    // the test returns. The unregister and the clear below see to that.
    LaserDrawable a, b;
    layer->registerLaser(&a);
    layer->registerLaser(&b);
    // A second registration neither adds an entry nor moves the laser to the end: the list stays
    // a, b.
    layer->registerLaser(&a);
    std::vector<LaserDrawable*> lasers;
    layer->getLasers(lasers);
    EXPECT_EQ(lasers, (std::vector<LaserDrawable*>{&a, &b}));
    EXPECT_TRUE(layer->isLaserRegistered(&b));
    layer->unregisterLaser(&a);
    // Removing a laser that is no longer listed does nothing.
    layer->unregisterLaser(&a);
    // The vector still holds a and b from the first call. Getting b alone shows that the list
    // replaces the old contents and is not appended to them.
    layer->getLasers(lasers);
    EXPECT_EQ(lasers, (std::vector<LaserDrawable*>{&b}));
    layer->clearLasers();
    EXPECT_FALSE(layer->isLaserRegistered(&b));
}

TEST_F(GameRenderGL, WithoutAGameModeAFrameDrawsNothing)
{
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    Game::getInstance()->destroyGameMode();
    // The mode is gone, so the fixture's pointer to it is dropped too.
    mode = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
    // On a scale of 255 this is 51, 102, 153, the values checked below, with 2 to spare for
    // rounding.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    layer->renderFrame(director->getRenderer());
    glFinish();
    const Pixel p = pixel(width / 2, height / 2);
    EXPECT_NEAR(p.r, 51, 2);
    EXPECT_NEAR(p.g, 102, 2);
    EXPECT_NEAR(p.b, 153, 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GameRenderGL, DataTextureUploadsReachTheirTexels)
{
    // The colour texture through a framebuffer of its own, read back.
    auto texture = DataTexture::create(64, 32);
    // The whole texture goes up once first, so the texels outside the window below have known
    // contents.
    texture->upload();
    // Both corners belong to the window: columns 10 to 12 and rows 20 to 21, which makes 3 x 2 = 6
    // texels.
    texture->setWindow(10, 20, 12, 21);
    texture->fill(DataTexture::rgba(255, 0, 0, 255));
    texture->upload();
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getTexture()->getName(), 0);
    const std::vector<uint8_t> texels = cocos2d::gl::readPixels(0, 0, 64, 32);
    int red = 0;
    // Steps through the red bytes alone. The count catches red that spilled outside the window,
    // which the single texels below could miss.
    for (size_t i = 0; i < texels.size(); i += 4) red += texels[i] == 255 ? 1 : 0;
    EXPECT_EQ(red, 6);
    // Rows are read in the order they were written, with no flip. The last of the three texels
    // lies in row 22, just past the window.
    EXPECT_EQ(texels[(size_t(20) * 64 + 10) * 4], 255);
    EXPECT_EQ(texels[(size_t(21) * 64 + 12) * 4], 255);
    EXPECT_EQ(texels[(size_t(22) * 64 + 12) * 4], 0);

    // The one-byte texture is drawable too and holds its bytes in red.
    auto mask = AlphaDataTexture::create(16, 8);
    mask->fill(0);
    mask->at(3, 2) = 200;
    mask->upload();
    // A write after an upload has to reach GL with the next upload, and the 200 sent earlier has
    // to survive it.
    mask->at(4, 2) = 100;
    mask->upload();
    // Takes the place of the colour texture in the same framebuffer. Completeness is checked again
    // because not every texture format can be drawn to.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mask->getTexture()->getName(), 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    const std::vector<uint8_t> bytes = cocos2d::gl::readPixels(0, 0, 16, 8);
    EXPECT_EQ(bytes[(size_t(2) * 16 + 3) * 4], 200);
    EXPECT_EQ(bytes[(size_t(2) * 16 + 4) * 4], 100);
    EXPECT_EQ(bytes[(size_t(2) * 16 + 5) * 4], 0);
    // Deleting a framebuffer while it is bound makes GL fall back to 0, which need not be the
    // engine's default one, so that is bound first.
    glBindFramebuffer(GL_FRAMEBUFFER, cocos2d::gl::defaultFramebuffer());
    glDeleteFramebuffers(1, &framebuffer);
}

} // namespace
