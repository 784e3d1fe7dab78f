/*
 * Draws small textures as sprites into a 64 × 64 off-screen target and compares single pixels with
 * the expected colours. The usual path is to build a texture, scale and place a sprite in the
 * fixture's scene, call drawFrame and read pixels back. Texture rows count from the top while
 * positions and pixel() count from the bottom, so a picture with different halves shows when
 * something is upside down. Two tests look at shader programs instead and need the fixture's live
 * GL context to compile and link them. The last one checks the row order of a captured frame.
 */
#include "RenderFixture.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "renderer/GLProgram.h"

using namespace cocos2d;
using namespace render_test;

namespace {

using RenderSprite = RenderTest;

// Top half red, bottom half blue.
Texture2D* redOverBlue()
{
    // The two halves differ so that a picture drawn upside down swaps the colours instead of
    // passing unnoticed.
    return RenderTest::makeTexture(4, 4, [](int, int y) {
        return y < 2 ? std::array<int, 4>{255, 0, 0, 255} : std::array<int, 4>{0, 0, 255, 255};
    });
}

TEST_F(RenderSprite, DrawsTheTextureUprightWhereThePositionSays)
{
    Sprite* sprite = Sprite::createWithTexture(redOverBlue());
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(8);         // 32 × 32 on screen
    sprite->setPosition(24, 24); // covers 8..40
    scene->addChild(sprite);
    drawFrame();

    // The sprite spans y 8 to 40 with its middle at 24, so y 36 lies in the red half and y 12 in
    // the blue one. The two black probes lie outside it.
    EXPECT_TRUE(pixel(24, 36).near(kRed)) << pixel(24, 36);
    EXPECT_TRUE(pixel(24, 12).near(kBlue)) << pixel(24, 12);
    EXPECT_TRUE(pixel(50, 50).near(kBlack)) << pixel(50, 50);
    EXPECT_TRUE(pixel(4, 4).near(kBlack)) << pixel(4, 4);
    EXPECT_GE(Renderer::getInstance()->getDrawnBatches(), 1);
}

TEST_F(RenderSprite, LookSettings)
{
    // The change is a plain function pointer, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* name;
        void (*apply)(Sprite*);
        Rgba top;
        Rgba bottom;
    };
    // Expected colours follow from multiplying and blending over black. Green tint times red or
    // blue leaves nothing, so both halves turn black. Opacity 128 gives 255 × 128 / 255 = 128 in
    // the one lit channel.
    const Case cases[] = {
        {"flipped vertically", [](Sprite* s) { s->setFlippedY(true); }, kBlue, kRed},
        {"tinted green", [](Sprite* s) { s->setColor(Color3B(0, 255, 0)); }, kBlack, kBlack},
        {"transparent", [](Sprite* s) { s->setOpacity(0); }, kBlack, kBlack},
        {"half opacity", [](Sprite* s) { s->setOpacity(128); }, {128, 0, 0, 255}, {0, 0, 128, 255}},
        {"hidden", [](Sprite* s) { s->setVisible(false); }, kBlack, kBlack},
        {"rotated 180", [](Sprite* s) { s->setRotation(180); }, kBlue, kRed},
    };
    for (const auto& c : cases) {
        // The cases share one scene. Without this, the sprite of the previous case would still be
        // drawn and could show where black is expected.
        scene->removeAllChildren();
        Sprite* sprite = Sprite::createWithTexture(redOverBlue());
        sprite->setScale(8);
        sprite->setPosition(32, 32);
        c.apply(sprite);
        scene->addChild(sprite);
        drawFrame();
        // The sprite covers 16 to 48 in both directions, so y 44 is in its upper half and y 20 in
        // its lower half.
        EXPECT_TRUE(pixel(32, 44).near(c.top)) << c.name << ": top " << pixel(32, 44);
        EXPECT_TRUE(pixel(32, 20).near(c.bottom)) << c.name << ": bottom " << pixel(32, 20);
    }
}

TEST_F(RenderSprite, TintMultipliesTheTexture)
{
    // White keeps the tint as it is, so the result is pure green. The green case in LookSettings
    // ends in black and could not tell a tint from a sprite that was not drawn.
    Sprite* sprite = Sprite::createWithTexture(solid({255, 255, 255, 255}));
    sprite->setScale(16);
    sprite->setPosition(32, 32);
    sprite->setColor(Color3B(0, 255, 0));
    scene->addChild(sprite);
    drawFrame();
    EXPECT_TRUE(pixel(32, 32).near(kGreen)) << pixel(32, 32);
}

TEST_F(RenderSprite, RotatedFrameShowsThePictureUpright)
{
    // The shown picture is 4 × 2: left half red, right half blue. Stored turned clockwise it is
    // 2 wide and 4 high: the top two rows red, the bottom two blue.
    Texture2D* texture = makeTexture(2, 4, [](int, int y) {
        return y < 2 ? std::array<int, 4>{255, 0, 0, 255} : std::array<int, 4>{0, 0, 255, 255};
    });
    // The rectangle and size are those of the upright picture, 4 × 2, although the pixels fill 2 ×
    // 4 in the texture. The flag true says that the frame is stored turned.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 2), true, Vec2(), Size(4, 2));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    sprite->setScale(10); // 40 × 20
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
    drawFrame();
    // On screen the picture covers x 12 to 52, so 20 lies in the left half and 44 in the right
    // half.
    EXPECT_TRUE(pixel(20, 32).near(kRed)) << pixel(20, 32);
    EXPECT_TRUE(pixel(44, 32).near(kBlue)) << pixel(44, 32);
}

// 8 × 8: a red left border and a green right one two pixels wide, a white top and a yellow
// bottom border two rows high, a blue middle.
Texture2D* framedPicture()
{
    // Columns are tested before rows, so the four corners belong to the red and green borders: (0,
    // 0) is red, not white. White and yellow fill just the columns 2 to 5.
    return RenderTest::makeTexture(8, 8, [](int x, int y) {
        if (x < 2) return std::array<int, 4>{255, 0, 0, 255};
        if (x >= 6) return std::array<int, 4>{0, 255, 0, 255};
        if (y < 2) return std::array<int, 4>{255, 255, 255, 255};
        if (y >= 6) return std::array<int, 4>{255, 255, 0, 255};
        return std::array<int, 4>{0, 0, 255, 255};
    });
}

TEST_F(RenderSprite, NineSlicesKeepTheBordersAtTheirWidth)
{
    constexpr Rgba kYellow{255, 255, 0, 255};
    // The four colours are those expected on screen after flipping. The border width is in units
    // of the sprite before its scale, and the value 1 also marks the case that has no middle.
    struct Case {
        const char* name;
        Size size;
        bool flipX, flipY;
        Rgba left, right, top, bottom;
        int border; // shown width of each border
    };
    const Case cases[] = {
        {"wide", Size(48, 32), false, false, kRed, kGreen, kWhite, kYellow, 2},
        {"flipped across", Size(48, 32), true, false, kGreen, kRed, kWhite, kYellow, 2},
        {"flipped upside down", Size(48, 32), false, true, kRed, kGreen, kYellow, kWhite, 2},
        {"narrower than its borders", Size(2, 2), false, false, kRed, kGreen, kWhite, kYellow, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Sprite* sprite = Sprite::createWithTexture(framedPicture());
        // Leaves two pixels on each side of the 8 × 8 picture as borders, which keep their size
        // while the 4 × 4 middle stretches.
        sprite->setCenterRect(Rect(2, 2, 4, 4));
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setContentSize(c.size);
        sprite->setScale(c.border == 1 ? 16.0f : 1.0f); // the small one drawn 32 × 32
        sprite->setPosition(32, 32);
        scene->addChild(sprite);
        drawFrame();
        // Edges on screen, worked out from the centre at 32. For 48 × 32 at scale 1 they are x 8
        // to 56 and y 16 to 48, with borders 2 wide. For 2 × 2 at scale 16 they are 16 to 48 both
        // ways, with borders 16 wide.
        const int w = int(c.size.width * sprite->getScaleX()), h = int(c.size.height * sprite->getScaleY());
        const int x0 = 32 - w / 2, x1 = 32 + w / 2, y0 = 32 - h / 2, y1 = 32 + h / 2;
        const int edge = c.border * int(sprite->getScaleX());
        EXPECT_TRUE(pixel(x0, 32).near(c.left)) << "left border " << pixel(x0, 32);
        EXPECT_TRUE(pixel(x1 - 1, 32).near(c.right)) << "right border " << pixel(x1 - 1, 32);
        if (c.border == 1) {
            // No middle left: the two borders share the width half and half.
            EXPECT_TRUE(pixel(x0 + edge - 1, 32).near(c.left)) << pixel(x0 + edge - 1, 32);
            // Here x0 + edge is 16 + 16 = 32, so pixel 31 must be the last red one and pixel 32
            // the first green one.
            EXPECT_TRUE(pixel(x0 + edge, 32).near(c.right)) << pixel(x0 + edge, 32);
            // The top and bottom checks below probe column 32, which in this case belongs to the
            // right border.
            continue;
        }
        // The last row inside the sprite is y1 - 1, since y1 is already past it; for 48 × 32 that
        // is row 47.
        EXPECT_TRUE(pixel(32, y1 - 1).near(c.top)) << "top border " << pixel(32, y1 - 1);
        EXPECT_TRUE(pixel(32, y0).near(c.bottom)) << "bottom border " << pixel(32, y0);
        // The borders end after their own width; the middle fills the rest.
        for (const auto& [x, y] : {std::pair{x0 + edge, 32}, std::pair{x1 - edge - 1, 32}, std::pair{32, y0 + edge},
                                   std::pair{32, y1 - edge - 1}, std::pair{32, 32}})
            EXPECT_TRUE(pixel(x, y).near(kBlue)) << "middle at " << x << ", " << y << ": " << pixel(x, y);
        // One pixel outside the left edge. It would be lit if the slices came out wider than the
        // content size.
        EXPECT_TRUE(pixel(x0 - 1, 32).near(kBlack)) << "nothing left of it " << pixel(x0 - 1, 32);
    }
}

TEST_F(RenderSprite, SubRectangleUpdatesReachTheScreen)
{
    Texture2D* texture = solid({255, 255, 255, 255});
    const unsigned char red[2 * 2 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    // Row 0 of the data is the top row, so this window covers x 0 to 32 and y 32 to 64 once the 4
    // × 4 texture is scaled by 16. The probe at (16, 16) turns red if the update lands at the
    // bottom instead.
    ASSERT_TRUE(texture->updateWithData(red, 0, 0, 2, 2)); // the top-left quarter
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setScale(16);
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
    drawFrame();
    EXPECT_TRUE(pixel(16, 48).near(kRed)) << pixel(16, 48);
    EXPECT_TRUE(pixel(48, 48).near(kWhite)) << pixel(48, 48);
    EXPECT_TRUE(pixel(16, 16).near(kWhite)) << pixel(16, 16);
}

TEST_F(RenderSprite, LocalZDecidesWhatIsOnTop)
{
    Sprite* back = Sprite::createWithTexture(solid({255, 0, 0, 255}));
    Sprite* front = Sprite::createWithTexture(solid({0, 255, 0, 255}));
    for (Sprite* s : {back, front}) {
        s->setScale(8);
        s->setPosition(32, 32);
    }
    // The front sprite is added first on purpose: going by the order of adding alone, red would
    // end up on top.
    scene->addChild(front, 2);
    scene->addChild(back, 1);
    drawFrame();
    EXPECT_TRUE(pixel(32, 32).near(kGreen)) << pixel(32, 32);
}

TEST_F(RenderSprite, CustomCommandRunsAtItsPlaceAndMayChangeGLState)
{
    // A command that leaves a buffer bound, blending off and another program in use, as the
    // board's draw may: the next sprite must still draw correctly.
    struct Board : public Node {
        // Has to be a member. The renderer is handed its address and runs it after draw has
        // returned, when a local would be gone.
        CustomCommand command;
        unsigned buffer = 0;
        void draw(Renderer* renderer, const Mat4&, uint32_t) override
        {
            command.init(0);
            command.func = [this]() {
                // The blue clear is the visible sign that the function ran, and the probe at (5,
                // 5) looks for it.
                glClearColor(0, 0, 1, 1);
                glClear(GL_COLOR_BUFFER_BIT);
                glGenBuffers(1, &buffer);
                glBindBuffer(GL_ARRAY_BUFFER, buffer);
                glDisable(GL_BLEND);
                glUseProgram(0);
            };
            renderer->addCommand(&command);
        }
        // Runs while the fixture's context still exists, since TearDown releases the scene before
        // the director and the view. A buffer of 0 means that the command never ran.
        ~Board() override
        {
            if (buffer) glDeleteBuffers(1, &buffer);
        }
    };
    auto* board = new Board();
    // Local z -1 puts the board before the sprite, which has the default 0. Run later, its clear
    // would wipe the sprite away.
    scene->addChild(board, -1);
    board->release();
    Sprite* sprite = Sprite::createWithTexture(solid({255, 0, 0, 255}));
    sprite->setScale(4);
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
    drawFrame();
    EXPECT_TRUE(pixel(5, 5).near(kBlue)) << "the board's clear: " << pixel(5, 5);
    EXPECT_TRUE(pixel(32, 32).near(kRed)) << "sprite over the board: " << pixel(32, 32);
}

TEST_F(RenderSprite, BrokenShaderIsRefusedWithItsLog)
{
    // The vertex shader is valid, so the refusal must come from the fragment shader, which uses an
    // undeclared name.
    const char* vert = "#version 120\nattribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n";
    const char* badFrag = "#version 120\nvoid main() { gl_FragColor = vec4(1.0) + undefinedThing; }\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(GLProgram::createWithByteArrays(vert, badFrag), nullptr);
    const std::string logged = testing::internal::GetCapturedStderr();
    // The name can only come from the compiler's own message, so this shows that the message was
    // passed on and not replaced by a general one.
    EXPECT_NE(logged.find("undefinedThing"), std::string::npos) << logged;

    // The create call returns null and leaves nothing to ask, so the state after a failure is
    // checked on an object that outlives it.
    GLProgram program;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(program.initWithByteArrays(vert, badFrag));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(program.getFragmentShaderLog().empty());
    EXPECT_FALSE(program.isLinked());
    EXPECT_EQ(program.getProgram(), 0u) << "a refused program is never used";
    EXPECT_EQ(program.getUniformLocation("anything"), -1);
}

TEST_F(RenderSprite, SamplersGetTheUnitOfTheirNumber)
{
    const char* vert = "#version 120\nattribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n";
    // Both samplers are used in main because the linker may drop unused ones, and then they would
    // have no location. The numbers 1 and 3 skip 2, so handing out units in order of declaration
    // would fail.
    const char* frag = "#version 120\nuniform sampler2D CC_Texture1;\nuniform sampler2D CC_Texture3;\n"
                       "void main() { gl_FragColor = texture2D(CC_Texture1, vec2(0.5)) + "
                       "texture2D(CC_Texture3, vec2(0.5)); }\n";
    GLProgram* program = GLProgram::createWithByteArrays(vert, frag);
    ASSERT_NE(program, nullptr);
    // GL reports the units, and the test itself sets none, so the program's creation must have
    // done so. The start value -1 shows up if a query writes nothing.
    GLint unit1 = -1, unit3 = -1;
    glGetUniformiv(program->getProgram(), program->getUniformLocation("CC_Texture1"), &unit1);
    glGetUniformiv(program->getProgram(), program->getUniformLocation("CC_Texture3"), &unit3);
    EXPECT_EQ(unit1, 1);
    EXPECT_EQ(unit3, 3);
}

} // namespace

namespace {

TEST_F(RenderSprite, FrameCaptureIsTopRowFirst)
{
    Sprite* sprite = Sprite::createWithTexture(solid({255, 0, 0, 255}));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(16);
    // Must follow setScale, which sets both axes. The result is 64 wide and 4 × 2 = 8 high,
    // starting at the bottom-left corner.
    sprite->setScaleY(2); // the bottom 8 rows
    scene->addChild(sprite);
    drawFrame();
    Image* image = captureFrameImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), kSize);
    EXPECT_EQ(image->getHeight(), kSize);
    // Skips 63 rows of 64 pixels with 4 bytes each, 16128 bytes, to reach the first pixel of the
    // last row.
    const unsigned char* lastRow = image->getData() + size_t(kSize - 1) * kSize * 4;
    EXPECT_EQ(lastRow[0], 255) << "the bottom of the screen is the image's last row";
    EXPECT_EQ(image->getData()[0], 0);
    // The caller owns the captured image and has to delete it.
    delete image;
}

} // namespace
