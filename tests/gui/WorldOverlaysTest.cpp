// World nodes and world tips follow their board points through the game camera.
#include <gtest/gtest.h>

#include "cocos2d.h"
#include "gui/widgets/WorldOverlays.h"
#include "modes/GameModeCreate.h"
#include "modes/ModeFixture.h"
#include "render/KRVCamera.h"
#include "support/EngineFixture.h"

namespace {

// Gives a WorldTip and a WorldNode a board point, calls update by hand and reads where they end up
// in the view. The points are chosen as screen positions and turned into board points by
// screenToWorld, so the expected values can be written in view coordinates despite the camera's
// zoom of 2. The mode has to be current and the engine running before the overlays are made, and
// the tip is released before the engine stops.
class WorldOverlaysTest : public modetest::ModeFixture {
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        engine.start();
        ASSERT_TRUE(mode.createGameBoard(400, 300));
        GameMode::setCurrent(&mode);
        KRVCamera* camera = mode.getCamera();
        camera->setZoom(2.0f);
        camera->setPosition(cocos2d::Vec2(0.0f, 0.0f));
        tip = WorldTip::create();
        // The tip is never added to a scene, so this reference is what keeps it alive past the
        // autorelease pool; TearDown gives it back.
        tip->retain();
        tipPicture = cocos2d::Sprite::create();
        // The sprite has no picture to take a size from. The safe box in the edge test is worked
        // out from this 40 x 20.
        tipPicture->setContentSize(cocos2d::Size(40.0f, 20.0f));
        arrowPicture = cocos2d::Sprite::create();
        tip->addChild(tipPicture);
        tip->addChild(arrowPicture);
        tip->setTip(tipPicture);
        tip->setArrow(arrowPicture);
    }
    void TearDown() override
    {
        tip->release();
        engine.stop();
        ModeFixture::TearDown();
    }

    // The class already derives from ModeFixture, so the engine's fixture is held as a member.
    // TestBody is pure virtual in GoogleTest and needs a body before the struct can be created.
    struct Engine : testsupport::EngineFixture {
        void start() { SetUp(); }
        void stop() { TearDown(); }
        void TestBody() override {}
    } engine;

    GameModeCreate mode;
    WorldTip* tip = nullptr;
    cocos2d::Sprite* tipPicture = nullptr;
    cocos2d::Sprite* arrowPicture = nullptr;
};

TEST_F(WorldOverlaysTest, ATipStandsOnItsPointWhileItIsWellInsideTheView)
{
    const cocos2d::Vec2 point = mode.getCamera()->screenToWorld(cocos2d::Vec2(600.0f, 300.0f));
    tip->setWorldPosition(point);
    tip->update(0.016f);
    EXPECT_TRUE(tipPicture->isVisible());
    EXPECT_FALSE(arrowPicture->isVisible());
    EXPECT_NEAR(tipPicture->getPositionX(), 600.5f, 1e-2);
    EXPECT_NEAR(tipPicture->getPositionY(), 300.5f, 1e-2);
}

TEST_F(WorldOverlaysTest, OffTheViewAnArrowAtTheEdgePointsTowardsThePoint)
{
    struct Case {
        cocos2d::Vec2 screen;
        cocos2d::Vec2 arrow;
        float rotation;
    };
    // Safe box of a 40 x 20 tip in the 1152 x 648 view: x 24 .. 1128, y 12 .. 636.
    const Case cases[] = {
        {{2000.0f, 300.0f}, {1128.0f, 300.0f}, 0.0f},  // right: points right
        {{-500.0f, 300.0f}, {24.0f, 300.0f}, 180.0f},  // left
        {{600.0f, 1000.0f}, {600.0f, 636.0f}, -90.0f}, // above: the angle of (0, -dy)
        {{1140.0f, 300.0f}, {1128.0f, 300.0f}, 0.0f},  // inside the view, but closer than 0.6 tip
    };
    // The margins are 0.6 of the tip's size: 24 across and 12 up, which gives 1152 - 24 = 1128 and
    // 648 - 12 = 636. The last row's 1140 is still in the view but beyond 1128, so the arrow takes
    // over.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + ", " + std::to_string(c.screen.y));
        tip->setWorldPosition(mode.getCamera()->screenToWorld(c.screen));
        tip->update(0.016f);
        EXPECT_FALSE(tipPicture->isVisible());
        EXPECT_TRUE(arrowPicture->isVisible());
        EXPECT_NEAR(arrowPicture->getPositionX(), c.arrow.x, 1e-2);
        EXPECT_NEAR(arrowPicture->getPositionY(), c.arrow.y, 1e-2);
        // Adding a full turn before the remainder makes equal angles compare equal: -90 and 270
        // both become 270.
        EXPECT_NEAR(std::fmod(arrowPicture->getRotation() + 360.0f, 360.0f), std::fmod(c.rotation + 360.0f, 360.0f),
                    1e-2);
    }
}

TEST_F(WorldOverlaysTest, OverlaysStayPutOutsideTheGameplaySceneAndANodeFollowsItsPoint)
{
    WorldNode* node = WorldNode::create();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->getContent(), nullptr);
    EXPECT_TRUE(node->getContent()->isCascadeOpacityEnabled());
    node->setWorldPosition(mode.getCamera()->screenToWorld(cocos2d::Vec2(100.0f, 200.0f)));
    node->update(0.016f);
    EXPECT_NEAR(node->getPositionX(), 100.5f, 1e-2);
    EXPECT_NEAR(node->getPositionY(), 200.5f, 1e-2);

    host.gameplay = false;
    node->setWorldPosition(mode.getCamera()->screenToWorld(cocos2d::Vec2(300.0f, 300.0f)));
    node->update(0.016f);
    // The point has moved to x 300, so a node that still followed it would no longer be at 100.5.
    EXPECT_NEAR(node->getPositionX(), 100.5f, 1e-2);
    // Hidden first because this point lies well inside the view, where an update in the gameplay
    // scene would show the picture again.
    tipPicture->setVisible(false);
    tip->setWorldPosition(mode.getCamera()->screenToWorld(cocos2d::Vec2(600.0f, 300.0f)));
    tip->update(0.016f);
    EXPECT_FALSE(tipPicture->isVisible()) << "nothing happens outside the gameplay scene";
}

} // namespace
