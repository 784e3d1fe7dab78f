// Render textures, clipping nodes and labels drawn off-screen.
#include "RenderFixture.h"

#include "2d/ClippingNode.h"
#include "2d/ClippingRectangleNode.h"
#include "2d/Label.h"
#include "2d/Layer.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/ProgressTimer.h"
#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "ui/UILayout.h"

#include <filesystem>

using namespace cocos2d;
using namespace render_test;

namespace {

using RenderTargets = RenderTest;

// Row 0 is the top of the picture. Passing through a render texture can turn it over, and the two
// colours make that visible.
Texture2D* redOverBlue()
{
    return RenderTest::makeTexture(4, 4, [](int, int y) {
        return y < 2 ? std::array<int, 4>{255, 0, 0, 255} : std::array<int, 4>{0, 0, 255, 255};
    });
}

// A node that draws its children into a render texture and then shows the texture, the way a
// post-processing scene does.
class Redirect : public Node {
public:
    // Both pointers are plain and take no reference. They must be set before the first visit,
    // which uses them unchecked.
    RenderTexture* target = nullptr;
    Sprite* shown = nullptr;
    // Replaces the normal visit, so this node's own position and scale are not applied: the
    // children and the shown sprite get the parent's transform as it comes.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override
    {
        // What is visited between begin and end goes into the texture. The clear is fully
        // transparent, so the parts that no child covers let the scene behind show through.
        target->beginWithClear(0, 0, 0, 0);
        for (Node* child : getChildren()) child->visit(renderer, parentTransform, parentFlags);
        target->end();
        // Has to come after end. Visited earlier, the sprite would be drawn into the very texture
        // it reads from.
        shown->visit(renderer, parentTransform, parentFlags);
    }
};

TEST_F(RenderTargets, RenderTextureKeepsThePictureUprightAndInOrder)
{
    RenderTexture* target = RenderTexture::create(kSize, kSize);
    ASSERT_NE(target, nullptr);
    auto* redirect = new Redirect();
    redirect->init();
    redirect->target = target;
    // The render texture's own sprite is already flipped so the picture shows upright.
    redirect->shown = target->getSprite();
    // The sprite is as large as the screen, 64 × 64, so centring it at 32 makes texture positions
    // and screen positions match.
    redirect->shown->setPosition(32, 32);
    scene->addChild(redirect);
    redirect->release();

    Sprite* sprite = Sprite::createWithTexture(redOverBlue());
    sprite->setScale(8);
    sprite->setPosition(32, 32);
    redirect->addChild(sprite);
    drawFrame();

    // The sprite inside covers 16 to 48. Red at y 44 and blue at y 20 mean that it went through
    // the texture without being turned over.
    EXPECT_TRUE(pixel(32, 44).near(kRed)) << pixel(32, 44);
    EXPECT_TRUE(pixel(32, 20).near(kBlue)) << pixel(32, 20);
    EXPECT_TRUE(pixel(4, 60).near(kBlack)) << pixel(4, 60);

    // The texture itself holds the picture bottom-up, as framebuffers do.
    Image* image = target->newImage(true);
    ASSERT_NE(image, nullptr);
    // Row 20 counted from the top is y 43 from the bottom, inside the red half. Without the flip
    // that true asks for, row 20 would be y 20 and blue. Bytes 0 and 2 of the pixel are red and
    // blue.
    const unsigned char* top = image->getData() + (size_t(64 - 44) * 64 + 32) * 4;
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 0);
    // newImage leaves the image to the caller.
    delete image;

    // A second frame draws the same (the target is cleared each time).
    drawFrame();
    EXPECT_TRUE(pixel(32, 44).near(kRed)) << pixel(32, 44);
}

TEST_F(RenderTargets, NodesAfterTheRenderTextureDrawOnTop)
{
    RenderTexture* target = RenderTexture::create(kSize, kSize);
    auto* redirect = new Redirect();
    redirect->init();
    redirect->target = target;
    redirect->shown = target->getSprite();
    redirect->shown->setPosition(32, 32);
    scene->addChild(redirect, 0);
    redirect->release();
    Sprite* inside = Sprite::createWithTexture(solid({255, 0, 0, 255}));
    inside->setScale(16);
    inside->setPosition(32, 32);
    redirect->addChild(inside);
    Sprite* over = Sprite::createWithTexture(solid({0, 255, 0, 255}));
    over->setScale(2);
    over->setPosition(32, 32);
    // Comes after the redirect in the scene, so it must land on the screen and not in the texture,
    // which requires end to have restored the target. It covers 28 to 36, and the probe at (10,
    // 10) still sees the red from the texture.
    scene->addChild(over, 1);
    drawFrame();
    EXPECT_TRUE(pixel(32, 32).near(kGreen)) << pixel(32, 32);
    EXPECT_TRUE(pixel(10, 10).near(kRed)) << pixel(10, 10);
}

TEST_F(RenderTargets, ClippingNodeShowsContentOnlyWhereTheStencilIs)
{
    // One row of the table checks three places: the opaque half of the stencil, its faint half and
    // the strip it leaves free.
    struct Case {
        const char* name;
        bool inverted;
        float threshold;
        Rgba left;    // stencil opaque here
        Rgba right;   // stencil alpha 64 here
        Rgba outside; // no stencil at all (top strip)
    };
    // Alpha 64 is about 0.25. A threshold of 0.5 therefore drops the right half from the stencil,
    // while 1.0 counts the whole sprite whatever its alpha. Inverting swaps shown and hidden, so
    // the free strip at the top turns green.
    const Case cases[] = {
        {"plain", false, 1.0f, kGreen, kGreen, kBlack},
        {"threshold", false, 0.5f, kGreen, kBlack, kBlack},
        {"inverted with threshold", true, 0.5f, kBlack, kGreen, kGreen},
        {"inverted", true, 1.0f, kBlack, kBlack, kGreen},
    };
    for (const auto& c : cases) {
        scene->removeAllChildren();
        // Stencil: covers the lower 48 rows; left half opaque, right half alpha 64.
        Texture2D* stencilTexture = makeTexture(8, 6, [](int x, int) {
            return x < 4 ? std::array<int, 4>{255, 255, 255, 255} : std::array<int, 4>{255, 255, 255, 64};
        });
        Sprite* stencil = Sprite::createWithTexture(stencilTexture);
        stencil->setAnchorPoint(Vec2(0, 0));
        stencil->setScale(8);
        ClippingNode* clipper = ClippingNode::create(stencil);
        ASSERT_NE(clipper, nullptr);
        clipper->setInverted(c.inverted);
        clipper->setAlphaThreshold(c.threshold);
        // Fills the whole screen, so black at a probe can only come from the clipping.
        LayerColor* content = LayerColor::create(Color4B(0, 255, 0, 255), kSize, kSize);
        clipper->addChild(content);
        scene->addChild(clipper);
        drawFrame();
        EXPECT_TRUE(pixel(16, 20).near(c.left)) << c.name << ": left " << pixel(16, 20);
        EXPECT_TRUE(pixel(48, 20).near(c.right)) << c.name << ": right " << pixel(48, 20);
        EXPECT_TRUE(pixel(32, 58).near(c.outside)) << c.name << ": outside " << pixel(32, 58);
    }
}

TEST_F(RenderTargets, NestedClippingIntersectsAndClippingWorksInsideRenderTextures)
{
    // All of the clipping below happens inside the render texture, so the green corner shows only
    // if the stencil works there as it does on the screen.
    RenderTexture* target = RenderTexture::create(kSize, kSize);
    auto* redirect = new Redirect();
    redirect->init();
    redirect->target = target;
    redirect->shown = target->getSprite();
    redirect->shown->setPosition(32, 32);
    scene->addChild(redirect);
    redirect->release();

    // Outer stencil: the left half; inner stencil: the bottom half.
    Sprite* left = Sprite::createWithTexture(solid({255, 255, 255, 255}));
    left->setAnchorPoint(Vec2(0, 0));
    // 4 × 8 = 32 wide and 4 × 16 = 64 high. The other stencil swaps the two, so they share just
    // the lower-left quarter.
    left->setScaleX(8);
    left->setScaleY(16);
    Sprite* bottom = Sprite::createWithTexture(solid({255, 255, 255, 255}));
    bottom->setAnchorPoint(Vec2(0, 0));
    bottom->setScaleX(16);
    bottom->setScaleY(8);
    ClippingNode* outer = ClippingNode::create(left);
    ClippingNode* inner = ClippingNode::create(bottom);
    inner->addChild(LayerColor::create(Color4B(0, 255, 0, 255), kSize, kSize));
    outer->addChild(inner);
    redirect->addChild(outer);
    drawFrame();
    // Each probe sits in one quarter. If the inner stencil replaced the outer one, (48, 16) would
    // be green; if it were ignored, (16, 48) would be.
    EXPECT_TRUE(pixel(16, 16).near(kGreen)) << pixel(16, 16);
    EXPECT_TRUE(pixel(48, 16).near(kBlack)) << pixel(48, 16);
    EXPECT_TRUE(pixel(16, 48).near(kBlack)) << pixel(16, 48);
    EXPECT_TRUE(pixel(48, 48).near(kBlack)) << pixel(48, 48);
}

TEST_F(RenderTargets, LayerColorUsesItsCornerColours)
{
    // Corner colours are multiplied by the node colour: a white layer shows them as they are.
    LayerColor* layer = LayerColor::create(Color4B(255, 255, 255, 255), kSize, kSize);
    layer->setVertexColor(0, Color4F(1, 0, 0, 1)); // bottom left
    layer->setVertexColor(1, Color4F(1, 0, 0, 1)); // bottom right
    layer->setVertexColor(2, Color4F(0, 0, 1, 1)); // top left
    layer->setVertexColor(3, Color4F(0, 0, 1, 1)); // top right
    scene->addChild(layer);
    drawFrame();
    // The wider tolerance allows for the gradient: the centre of row 1 is 1.5 / 64 of the way up,
    // which already takes about 6 of 255 off the red.
    EXPECT_TRUE(pixel(32, 1).near(kRed, 12)) << pixel(32, 1);
    EXPECT_TRUE(pixel(32, 62).near(kBlue, 12)) << pixel(32, 62);
    // Makes all four corners transparent, so the middle shows the black clear instead of a mix of
    // red and blue.
    layer->setVertexAlpha(0);
    drawFrame();
    EXPECT_TRUE(pixel(32, 32).near(kBlack)) << pixel(32, 32);
}

// Both label tests look for this file first and skip when it is missing, so a machine without the
// font does not report a failure.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST_F(RenderTargets, LabelDrawsItsTextColourOutlineAndAlignment)
{
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "DejaVu font not installed";
    // U+2588 FULL BLOCK fills its cell, so the middle of the label is text colour.
    Label* label = Label::createWithTTF("\u2588", kFont, 32);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setPosition(32, 32);
    scene->addChild(label);
    drawFrame();
    EXPECT_TRUE(pixel(32, 32).near(kRed)) << pixel(32, 32);
    EXPECT_TRUE(pixel(2, 2).near(kBlack)) << pixel(2, 2);

    // The outline surrounds the glyph: just outside the block's left edge is outline colour.
    label->enableOutline(Color4B(0, 255, 0, 255), 4);
    drawFrame();
    // Read after the outline was switched on, so that the box fits the label as now drawn. Two
    // pixels in from its left edge falls within the outline of 4.
    const Rect box = label->getBoundingBox();
    EXPECT_TRUE(pixel(32, 32).near(kRed)) << pixel(32, 32);
    EXPECT_TRUE(pixel(int(box.getMinX()) + 2, 32).near(kGreen)) << pixel(int(box.getMinX()) + 2, 32);

    // Node tint multiplies the picture.
    label->disableEffect();
    // White text leaves the node's colour unchanged when the two are multiplied, so the block must
    // come out pure blue.
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setColor(Color3B(0, 0, 255));
    drawFrame();
    EXPECT_TRUE(pixel(32, 32).near(kBlue)) << pixel(32, 32);
}

TEST_F(RenderTargets, LabelAlignmentInsideItsBox)
{
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "DejaVu font not installed";
    // For each alignment, one x where the block must be and one where the box must be empty. The
    // second catches a label that ignores the setting or fills its whole box.
    const struct {
        TextHAlignment h;
        int filledX;
        int emptyX;
    } cases[] = {{TextHAlignment::LEFT, 4, 58}, {TextHAlignment::RIGHT, 58, 4}, {TextHAlignment::CENTER, 32, 4}};
    for (const auto& c : cases) {
        scene->removeAllChildren();
        // The box is as large as the screen and holds a single glyph. Centred vertically, the
        // glyph crosses y 32, the row that is probed.
        Label* label = Label::createWithTTF("\u2588", kFont, 16, Size(kSize, kSize), c.h, TextVAlignment::CENTER);
        ASSERT_NE(label, nullptr);
        // With the lower-left corner at the origin, positions in the box equal positions on the
        // screen.
        label->setAnchorPoint(Vec2(0, 0));
        scene->addChild(label);
        drawFrame();
        EXPECT_TRUE(pixel(c.filledX, 32).near(kWhite)) << int(c.h) << " " << pixel(c.filledX, 32);
        EXPECT_TRUE(pixel(c.emptyX, 32).near(kBlack)) << int(c.h) << " " << pixel(c.emptyX, 32);
    }
}

} // namespace

namespace {

TEST_F(RenderTargets, ParticlesDrawWhereTheyWereEmitted)
{
    // At 100 particles a second, 0.05 seconds would allow five, but the maximum of 1 stops at the
    // first. A life of 10 seconds keeps it alive, and equal start and finish colours keep its age
    // from changing the picture.
    ParticleSystemQuad* system = ParticleSystemQuad::createWithValues({
        {"maxParticles", "1"},
        {"particleLifespan", "10"},
        {"emissionRate", "100"},
        {"startParticleSize", "24"},
        {"startColorRed", "1"},
        {"startColorGreen", "0"},
        {"startColorBlue", "0"},
        {"startColorAlpha", "1"},
        {"finishColorRed", "1"},
        {"finishColorGreen", "0"},
        {"finishColorBlue", "0"},
        {"finishColorAlpha", "1"},
    });
    ASSERT_NE(system, nullptr);
    system->setPosition(20, 40);
    scene->addChild(system);
    // The particle is born here, so the position set above counts as its birthplace. The move
    // below must come after this call.
    system->update(0.05f);
    ASSERT_EQ(system->getParticleCount(), 1);
    // The emitter moves on; the particle stays where it was born.
    system->setPosition(50, 10);
    drawFrame();
    // The particle is 24 wide around (20, 40). Had it followed the emitter, (50, 10) would be lit
    // instead.
    EXPECT_GT(pixel(20, 40).r, 150) << pixel(20, 40);
    EXPECT_TRUE(pixel(50, 10).near(kBlack)) << pixel(50, 10);
}

} // namespace

namespace {

TEST_F(RenderTargets, ProgressBarShowsTheFilledPartOnly)
{
    Sprite* bar = Sprite::createWithTexture(solid({0, 255, 0, 255}));
    ProgressTimer* timer = ProgressTimer::create(bar);
    ASSERT_NE(timer, nullptr);
    timer->setType(ProgressTimer::Type::BAR);
    // x 0 makes the bar grow from the left edge. The change rate below lets the percentage act on
    // the width alone, so the bar keeps its full height.
    timer->setMidpoint(Vec2(0, 1));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(50);
    timer->setScale(16); // 64 × 64
    timer->setPosition(32, 32);
    scene->addChild(timer);
    drawFrame();
    // 50 percent of 64 is 32, so x 16 is in the filled part and x 48 in the empty one.
    EXPECT_TRUE(pixel(16, 32).near(kGreen)) << pixel(16, 32);
    EXPECT_TRUE(pixel(48, 32).near(kBlack)) << pixel(48, 32);
}

} // namespace

namespace {

TEST_F(RenderTargets, MovingAClippingNodeMovesItsContentAndStencil)
{
    // Stencil and content are both 16 × 16 and start at the clipper's origin, so at first they
    // overlap completely.
    Sprite* stencil = Sprite::createWithTexture(solid({255, 255, 255, 255}));
    stencil->setAnchorPoint(Vec2(0, 0));
    stencil->setScale(4); // 16 × 16 at the clipper's origin
    ClippingNode* clipper = ClippingNode::create(stencil);
    LayerColor* content = LayerColor::create(Color4B(0, 255, 0, 255), 16, 16);
    clipper->addChild(content);
    scene->addChild(clipper);
    drawFrame();
    EXPECT_TRUE(pixel(8, 8).near(kGreen)) << pixel(8, 8);
    clipper->setPosition(40, 40);
    drawFrame();
    EXPECT_TRUE(pixel(8, 8).near(kBlack)) << pixel(8, 8);
    // After the move both cover 40 to 56. If just one of them had moved, they would no longer
    // overlap and this pixel would be black.
    EXPECT_TRUE(pixel(48, 48).near(kGreen)) << pixel(48, 48);
}

} // namespace

namespace {

TEST_F(RenderTargets, AScrollViewDrawsItsContentOnlyInsideItself)
{
    // A 32 x 32 view at (16, 16) onto a 96 wide row: green, then red from x 48 on.
    ui::ScrollView* list = ui::ScrollView::create();
    list->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    // The view covers 16 to 48 on the screen in both directions.
    list->setContentSize(Size(32, 32));
    list->setPosition(Vec2(16, 16));
    list->setInnerContainerSize(Size(96, 32));
    list->setScrollBarEnabled(false);
    list->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 48, 32));
    LayerColor* far = LayerColor::create(Color4B(255, 0, 0, 255), 48, 32);
    far->setPosition(48, 0);
    list->addChild(far);
    scene->addChild(list);
    drawFrame();
    EXPECT_TRUE(pixel(24, 24).near(kGreen)) << pixel(24, 24);
    // The green layer reaches from 16 to 64 on the screen, so x 56 is black through clipping and
    // not for lack of content.
    EXPECT_TRUE(pixel(56, 24).near(kBlack)) << "content past the right edge: " << pixel(56, 24);
    list->jumpToRight(); // the content moves 64 to the left: red from x -48 to 64
    drawFrame();
    // The row now starts at 16 - 64 = -48, which puts the red layer at 0 to 48. It covers x 8 as
    // well, left of the view, where clipping must hide it.
    EXPECT_TRUE(pixel(24, 24).near(kRed)) << pixel(24, 24);
    EXPECT_TRUE(pixel(8, 24).near(kBlack)) << "content scrolled out to the left: " << pixel(8, 24);
    EXPECT_TRUE(pixel(56, 24).near(kBlack)) << pixel(56, 24);
    list->setClippingEnabled(false);
    drawFrame();
    // The content has not moved since the last frame. The same pixel that was black turns red,
    // which shows that clipping alone had hidden it.
    EXPECT_TRUE(pixel(8, 24).near(kRed)) << "unclipped, it shows: " << pixel(8, 24);
}

TEST_F(RenderTargets, ClippingRectanglesIntersectWhenNested)
{
    ClippingRectangleNode* outer = ClippingRectangleNode::create(Rect(0, 0, 32, 64)); // left half
    ClippingRectangleNode* inner = ClippingRectangleNode::create(Rect(0, 0, 64, 32)); // bottom half
    inner->addChild(LayerColor::create(Color4B(0, 255, 0, 255), kSize, kSize));
    outer->addChild(inner);
    scene->addChild(outer);
    // Drawn after the clipped nodes: not clipped.
    Sprite* after = Sprite::createWithTexture(solid({255, 0, 0, 255}));
    // 4 × 4 around (56, 56), outside both rectangles. It shows only if the clipping ends with the
    // nodes it belongs to.
    after->setPosition(56, 56);
    scene->addChild(after);
    drawFrame();
    EXPECT_TRUE(pixel(16, 16).near(kGreen)) << pixel(16, 16);
    // This pixel is inside the inner rectangle but outside the outer one, and the next is the
    // other way round, so the two must be combined and not replace each other.
    EXPECT_TRUE(pixel(48, 16).near(kBlack)) << pixel(48, 16);
    EXPECT_TRUE(pixel(16, 48).near(kBlack)) << pixel(16, 48);
    EXPECT_TRUE(pixel(56, 56).near(kRed)) << pixel(56, 56);

    outer->setClippingEnabled(false);
    drawFrame();
    // Without the outer rectangle the whole lower half shows. The inner one still clips, so (48,
    // 48), above its height of 32, stays black.
    EXPECT_TRUE(pixel(48, 16).near(kGreen)) << pixel(48, 16);
    EXPECT_TRUE(pixel(48, 48).near(kBlack)) << pixel(48, 48);
}

} // namespace
