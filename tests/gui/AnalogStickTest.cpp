// The arcade thumb stick under injected touches: the dead zone, the rim, the corner of the base
// picture outside its circle, and the release.
#include <gtest/gtest.h>

#include <vector>

#include "GuiFixture.h"
#include "gui/widgets/AnalogStick.h"

namespace {

// Each test gets one stick in a running scene, fed with injected mouse events through the view.
// What the stick reports through onMove is collected in reports in order, so tests can check how
// often it spoke as well as what it said.
class AnalogStickTest : public guitest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        scene = cocos2d::Scene::create();
        runScene(scene);
        // The tests lean on the 0.2: a push to 0.1 of the radius must report no direction, and one
        // to 0.5 must report one.
        stick = AnalogStick::create("GameResources/Graphics/Controls/stick_bg.png",
                                    "GameResources/Graphics/Controls/stick.png", 0.2f);
        ASSERT_NE(stick, nullptr);
        stick->setPosition(centre);
        scene->addChild(stick);
        // This comes before onMove is set, so a report made by this release cannot land in reports
        // and spoil the counts.
        stick->release();
        stick->onMove = [this](const cocos2d::Vec2& direction) { reports.push_back(direction); };
        step();
    }

    // Window pixels (y down) of a point relative to the stick's centre.
    cocos2d::Vec2 window(cocos2d::Vec2 offset) const
    {
        const cocos2d::Vec2 at = centre + offset;
        // A point 24 above the centre has y 224 here and becomes window y = height - 224, so
        // upward offsets stay positive in the tests.
        return cocos2d::Vec2(at.x, director->getWinSize().height - at.y);
    }
    void press(cocos2d::Vec2 offset)
    {
        const cocos2d::Vec2 at = window(offset);
        view->injectMouseButton(0, true, at.x, at.y);
        step();
    }
    void move(cocos2d::Vec2 offset)
    {
        const cocos2d::Vec2 at = window(offset);
        view->injectCursorMove(at.x, at.y);
        step();
    }
    void lift(cocos2d::Vec2 offset)
    {
        const cocos2d::Vec2 at = window(offset);
        view->injectMouseButton(0, false, at.x, at.y);
        step();
    }

    const cocos2d::Vec2 centre{300.0f, 200.0f};
    cocos2d::Scene* scene = nullptr;
    AnalogStick* stick = nullptr;
    std::vector<cocos2d::Vec2> reports;
};

TEST_F(AnalogStickTest, InsideTheDeadZoneTheKnobMovesButTheDirectionIsNone)
{
    const float r = stick->getRadius();
    EXPECT_FLOAT_EQ(r, 48.0f);
    // With a radius of 48 this is 4.8 points out, inside a dead zone of 0.2 * 48 = 9.6.
    press(cocos2d::Vec2(0.1f * r, 0.0f));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.back(), cocos2d::Vec2::ZERO);
    EXPECT_NEAR(stick->getKnob()->getPositionX(), 0.1f * r, 0.5f);
    move(cocos2d::Vec2(0.0f, 0.5f * r));
    // The value is the plain share of the radius, 24 / 48 = 0.5. Rescaling from the edge of the
    // dead zone would give (0.5 - 0.2) / 0.8 = 0.375 and fail.
    EXPECT_NEAR(reports.back().y, 0.5f, 0.02f);
    lift(cocos2d::Vec2(0.0f, 0.5f * r));
}

TEST_F(AnalogStickTest, ADragFarOutsideKeepsTheKnobOnTheRimAndReportsAUnitVector)
{
    const float r = stick->getRadius();
    press(cocos2d::Vec2(0.3f * r, 0.3f * r));
    // The offset (4r, -3r) is 5r long, so its unit vector is (0.8, -0.6).
    move(cocos2d::Vec2(4.0f * r, -3.0f * r));
    const cocos2d::Vec2 out = reports.back();
    EXPECT_NEAR(out.length(), 1.0f, 1e-3f);
    EXPECT_NEAR(out.x, 0.8f, 0.01f);
    EXPECT_NEAR(out.y, -0.6f, 0.01f);
    EXPECT_NEAR(stick->getKnob()->getPosition().length(), r, 0.01f);
    reports.clear();
    lift(cocos2d::Vec2(4.0f * r, -3.0f * r));
    EXPECT_EQ(reports, (std::vector<cocos2d::Vec2>{cocos2d::Vec2::ZERO})) << "one (0, 0) on release";
    EXPECT_EQ(stick->getKnob()->getPosition(), cocos2d::Vec2::ZERO);
}

TEST_F(AnalogStickTest, ATouchInTheBasePicturesCornerIsNotClaimed)
{
    const float r = stick->getRadius();
    // The distance is 0.9 * 1.414 = 1.27 radii: outside the circle, though both coordinates lie
    // within the radius.
    press(cocos2d::Vec2(0.9f * r, 0.9f * r));
    EXPECT_TRUE(reports.empty());
    // This point is about 0.54 radii out, so a stick that had claimed the touch would report a
    // direction here.
    move(cocos2d::Vec2(0.2f * r, 0.5f * r));
    lift(cocos2d::Vec2(0.2f * r, 0.5f * r));
    EXPECT_TRUE(reports.empty()) << "the stick never held that touch";
    EXPECT_EQ(stick->getOutput(), cocos2d::Vec2::ZERO);
}

} // namespace
