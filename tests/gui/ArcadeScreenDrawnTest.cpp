// The arcade head-up display drawn off-screen over the gameplay scene: a test hero takes control
// the way the game gives it (the controllable's request, started in the next entity update),
// the screen opens through player control, keys from the window drive the hero's buttons, and
// an action button a component adds is drawn with its picture. Pictures go to
// build/screenshots/ArcadeScreenDrawn/.

#include <gtest/gtest.h>

#include "GameplayDrawnFixture.h"
#include "app/GameControlHost.h"
#include "components/control/Component_Controllable.h"
#include "entities/EntityManager.h"
#include "entities/EntityTestSupport.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "gui/widgets/KRVArcadeButton.h"

namespace {
using namespace gameplaytest;

using Key = cocos2d::EventKeyboard::KeyCode;

const char* const HERO = R"({"type": "Hero", "components": [{"type": "TestProbe", "boxW": 2, "boxH": 3},
    {"type": "Controllable"}]})";

class ArcadeScreenDrawn : public GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
        entitytest::registerTestComponents();
        bool error = false;
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(HERO, &error), "test"));
        ControlHost::set(&GameControlHost::getInstance());
        installArcadeScreen();
    }

    void TearDown() override
    {
        GameplayDrawnTest::TearDown();
        ControlHost::set(nullptr);
        ArcadeHudHost::set(nullptr);
        sceneHooks().arcadeKey = nullptr;
        sceneHooks().arcadeMouse = nullptr;
        arcadeServices() = ArcadeServices();
        EntityNodeDepot::getInstance().clear();
    }

    void key(Key code, bool pressed)
    {
        view->injectKey(code, pressed);
        step(1);
    }
};

TEST_F(ArcadeScreenDrawn, AControlledHeroIsDrivenByKeysAndAnAddedButtonIsDrawn)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    Gameplay* gameplay = enterGameplay();
    ASSERT_NE(gameplay, nullptr);
    EntityManager* entities = mode->getBoard()->getEntityManager();
    Entity* hero = entities->createEntity(60.0f, 30.0f, "Hero");
    ASSERT_NE(hero, nullptr);
    entities->flushPending();
    Component_Controllable* controllable = Component_Controllable::get(hero);
    ASSERT_NE(controllable, nullptr);

    controllable->requestControlWithoutSave();
    // The entities' 60-per-second update, which the game's timer runs.
    for (int frame = 0; frame < 3; ++frame) {
        mode->updateHR(1.0f / 60.0f);
        step(1);
    }
    step(10);
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    ASSERT_NE(screen, nullptr) << "control started and player control opened the screen";
    PlayerControl& control = *mode->getPlayerControl();
    EXPECT_EQ(control.getControlledEntity(), hero);

    // The window's keys reach the player's buttons through the scene.
    key(Key::KEY_D, true);
    EXPECT_EQ(control.held, buttons::DPAD_RIGHT);
    EXPECT_EQ(control.stick, cocos2d::Vec2(1, 0));
    key(Key::KEY_W, true);
    EXPECT_EQ(control.held, buttons::DPAD_RIGHT | buttons::ACTION_2 | buttons::STICK_UP);
    key(Key::KEY_W, false);
    key(Key::KEY_D, false);
    EXPECT_EQ(control.held, 0u);
    EXPECT_EQ(control.stick, cocos2d::Vec2(0, 0));
    // Escape acts on its release only: pressing it leaves the screen open.
    key(Key::KEY_ESCAPE, true);
    step(10);
    EXPECT_EQ(ArcadeScreen::getCurrent(), screen);

    int touches = 0;
    DynamicButton jump;
    jump.id = StringHash("buttonJump");
    jump.icon = "IconArcadeJump";
    jump.keyLabel = "J";
    jump.callback = [&touches](DynamicButton&, int32_t) { ++touches; };
    KRVArcadeButton* button = screen->addButton(jump);
    ASSERT_NE(button, nullptr);
    step(2);
    drawFrame();
    saveScreenshot("hud", "ArcadeScreenDrawn");

    // The button's face around its picture, and the white arrow of the picture in its middle.
    const cocos2d::Size size = button->getContentSize();
    const testsupport::Pixel face = pixelOf(button, cocos2d::Vec2(size.width * 0.5f, size.height * 0.12f));
    EXPECT_GT(face.b, face.r + 40) << "the blue face of the round button: " << face;
    const testsupport::Pixel arrow = pixelOf(button, cocos2d::Vec2(size.width * 0.5f, size.height * 0.5f));
    EXPECT_GT(arrow.r, 200) << arrow;
    EXPECT_GT(arrow.g, 200) << arrow;
    EXPECT_GT(arrow.b, 200) << arrow;
    key(Key::KEY_ESCAPE, false);
    step(30);
    EXPECT_EQ(ArcadeScreen::getCurrent(), nullptr);
    EXPECT_EQ(control.getControlledEntity(), nullptr);
}

} // namespace
