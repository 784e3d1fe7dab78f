// A sign post as a player sees it: while editing it shows its bobbing marker; while a character
// is played, the message box opens above the sign once the controlled character stands beside
// it. Drawn off-screen; pictures go to build/screenshots/devices/.

#include <string>

#include "app/CompositionRoot.h"
#include "components/devices/Component_Sign.h"
#include "entities/EntityHost.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/Localization.h"
#include "support/HostScope.h"
#include "support/RenderLayerFixture.h"
#include "world/ParticleGrid.h"
#include "2d/SpriteFrameCache.h"
#include "desktop/GLView.h"

using testsupport::Pixel;

namespace {

// The game camera's point for the board point, as the game's entity host gives it, and an
// arcade screen up or not.
class SignDrawnHost : public EntityHost {
public:
    bool isArcadeScreenOnTop() const override { return playing; }
    bool boardPointToLayout(float x, float y, float pixelsUp, float& lx, float& ly) const override
    {
        const cocos2d::Vec2 at = camera->worldToScreen(cocos2d::Vec2(x, y));
        lx = at.x;
        ly = at.y + pixelsUp;
        return true;
    }
    KRVCamera* camera = nullptr;
    bool playing = false;
};

int signColourDistance(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class SignDrawn : public testsupport::EntitiesDrawnTest {
protected:
    void SetUp() override
    {
        EntitiesDrawnTest::SetUp();
        Localization::getInstance().addStringsFromBundle("GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
    }
};

} // namespace

TEST_F(SignDrawn, TheMessageBoxOpensAboveTheSignBesideTheControlledCharacter)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    makeMode();
    GameRender* layer = addRenderLayer();
    ASSERT_NE(layer, nullptr);
    layer->backgroundEnabled = 0;
    // One frame of the director makes the scene the running one, where the sign puts its nodes.
    step(1);
    ASSERT_TRUE(cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameResources/GUI/GuiAtlas.json"));
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 48; ++x) grid->addParticle(x, y, StringHash("Stone"));
    SignDrawnHost host;
    host.camera = mode->getCamera();
    testsupport::HostScope<EntityHost> scope(host);

    Entity* post = placeEntity("Sign", 14.0f, 3.0f);
    ASSERT_NE(post, nullptr);
    auto* sign = dynamic_cast<Component_Sign*>(post->getComponent(StringHash("Sign")));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->getMessageText(), "Sign/Welcome");

    // Editing: the marker, no message.
    tickEntities();
    ASSERT_NE(sign->getMarkerNode(), nullptr);
    EXPECT_TRUE(sign->getMarkerNode()->isVisible());
    EXPECT_FALSE(sign->getMessageNode()->isVisible());
    drawFrame();
    saveScreenshot("sign-marker-while-editing", "devices");

    // Playing, with the hero far away: nothing over the sign.
    host.playing = true;
    Entity* hero = placeEntity("Swordsman", 40.0f, 3.0f);
    ASSERT_NE(hero, nullptr);
    hero->addCategories(categories::CONTROLLED);
    tickEntities();
    EXPECT_FALSE(sign->getMarkerNode()->isVisible());
    EXPECT_FALSE(sign->getMessageNode()->isVisible());
    const cocos2d::Vec2 top =
        mode->getCamera()->worldToScreen(cocos2d::Vec2(post->getCenterX(), post->y + post->height));
    // A point inside the box, left of the text: the box is 192 x 72 pixels from 15 above the top.
    const int px = int(top.x) - 80, py = int(top.y) + 15 + 6;
    drawFrame();
    const Pixel empty = pixel(px, py);

    // The hero walks up beside the sign: the message box opens.
    hero->setPosition(18.0f, 3.0f);
    tickEntities();
    EXPECT_TRUE(sign->isPlayerDetected());
    EXPECT_TRUE(sign->getMessageNode()->isVisible());
    drawFrame();
    saveScreenshot("sign-message-beside-the-hero", "devices");
    const Pixel box = pixel(px, py);
    EXPECT_GT(signColourDistance(box, empty), 60) << box << " over " << empty;
    EXPECT_GT(box.b, box.r + 30) << box << ": the message box is dark blue";

    // Walking away closes it again.
    hero->setPosition(40.0f, 3.0f);
    tickEntities();
    EXPECT_FALSE(sign->getMessageNode()->isVisible());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
