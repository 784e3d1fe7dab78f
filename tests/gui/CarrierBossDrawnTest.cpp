// The boss bar and the carrier's buttons drawn off-screen over the gameplay scene: a test hero
// takes control so the arcade screen opens, the game's carrier host then fills the boss bar to
// half and adds the attach button and two module buttons in their colours. Pictures go to
// build/screenshots/boss/.

#include <gtest/gtest.h>

#include "GameplayDrawnFixture.h"
#include "app/GameCarrierHost.h"
#include "app/GameControlHost.h"
#include "components/control/Component_Controllable.h"
#include "components/creatures/Component_Brainiac.h"
#include "entities/EntityManager.h"
#include "entities/EntityTestSupport.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "gui/widgets/KRVArcadeButton.h"
#include "ui/UILoadingBar.h"

namespace {
using namespace gameplaytest;

// The hero needs Controllable because the test fetches that component to ask for control. The box
// of the probe is 2 wide and 3 high.
const char* const CARRIER_DRAWN_HERO = R"({"type": "Hero", "components": [{"type": "TestProbe", "boxW": 2,
    "boxH": 3}, {"type": "Controllable"}]})";

class CarrierBossDrawn : public GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
        entitytest::registerTestComponents();
        bool error = false;
        // A fatal assertion in SetUp makes gtest skip the test body but still run TearDown, so the
        // resets there must also work after a half-finished setup.
        ASSERT_TRUE(
            EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(CARRIER_DRAWN_HERO, &error), "test"));
        ControlHost::set(&GameControlHost::getInstance());
        installArcadeScreen();
    }

    void TearDown() override
    {
        // The base goes first, while the control host, scene hooks and arcade services are still
        // set. These are global and outlive the fixture, so each is then put back to null or its
        // default, and the template depot is emptied, to keep them out of later tests in the same
        // program.
        GameplayDrawnTest::TearDown();
        ControlHost::set(nullptr);
        ArcadeHudHost::set(nullptr);
        sceneHooks().arcadeKey = nullptr;
        sceneHooks().arcadeMouse = nullptr;
        arcadeServices() = ArcadeServices();
        EntityNodeDepot::getInstance().clear();
    }

    // Builds a button from one row of the game's own table, so the colours expected in the test
    // come from the same source as those shown. Only the icon is chosen by the caller. The index
    // is not range-checked.
    static CarrierButton row(std::size_t index, const char* icon)
    {
        const Component_Brainiac::ButtonRow& r = Component_Brainiac::BUTTON_TABLE[index];
        CarrierButton button;
        button.name = std::string("button") + r.label;
        button.icon = icon;
        button.label = r.label;
        button.keyCode = r.keyCode;
        button.lightingKey = r.lightingKey;
        button.red = r.red;
        button.green = r.green;
        button.blue = r.blue;
        return button;
    }
};

TEST_F(CarrierBossDrawn, BossBarAtHalfAndModuleButtonsInTheirColours)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    ASSERT_NE(enterGameplay(), nullptr);
    EntityManager* entities = mode->getBoard()->getEntityManager();
    Entity* hero = entities->createEntity(60.0f, 30.0f, "Hero");
    ASSERT_NE(hero, nullptr);
    entities->flushPending();
    Component_Controllable::get(hero)->requestControlWithoutSave();
    // Asking for control is not expected to open the arcade screen within the call. Three rounds
    // of one mode update and one step, then ten more steps, run before the screen is looked up.
    for (int frame = 0; frame < 3; ++frame) {
        mode->updateHR(1.0f / 60.0f);
        step(1);
    }
    step(10);
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    ASSERT_NE(screen, nullptr);

    GameCarrierHost& host = GameCarrierHost::getInstance();
    ASSERT_TRUE(host.isArcadeShowing());
    host.showBossHealthBar("DarkMage");
    host.setBossHealth(50.0f);
    // Starts from an empty list, so the count of three and the positions below hold whatever
    // buttons were there before.
    host.removeAllButtons();
    // Order matters: row 0 goes in at position 0 and rows 1 and 2 follow, so position and table
    // row are the same number. The colour loop uses one index for both.
    host.addButtonAt(row(0, "IconArcadeDetach"), 0);
    host.addButton(row(1, "IconArcadePulsar"));
    host.addButton(row(2, "IconArcadeSwitchOn"));
    ASSERT_EQ(screen->getActionButtons().size(), 3u);
    step(2);
    drawFrame();
    saveScreenshot("boss_bar_and_buttons", "boss");

    // The bar's fill covers its left half only.
    auto* bar = screen->getControl<cocos2d::ui::LoadingBar>("top/HPBoss/ProgressBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 50.0f);
    const cocos2d::Size barSize = bar->getContentSize();
    // The samples sit a quarter of the width to either side of the expected edge. For a bar 200
    // wide at 50 percent the edge is at 100 and the samples are at 50 and 150.
    const testsupport::Pixel filled = pixelOf(bar, cocos2d::Vec2(barSize.width * 0.25f, barSize.height * 0.5f));
    const testsupport::Pixel empty = pixelOf(bar, cocos2d::Vec2(barSize.width * 0.75f, barSize.height * 0.5f));
    // With a filled pixel of red 200 and green 90 this passes, as 200 is above 150, and the empty
    // pixel must then have a red below 140.
    EXPECT_GT(filled.r, filled.g + 60) << "the red fill: " << filled;
    EXPECT_LT(empty.r, filled.r - 60) << "no fill past the half: " << empty;

    // Each button's face takes its colour: the attach button red-pink, K green, O blue.
    struct Case {
        std::size_t index;
        const char* what;
    };
    for (const Case& c : {Case{0, "M"}, Case{1, "K"}, Case{2, "O"}}) {
        KRVArcadeButton* button = screen->getActionButtons()[c.index].button;
        ASSERT_NE(button, nullptr);
        const cocos2d::Size size = button->getContentSize();
        // Sampled halfway across and a tenth of the height up from the bottom edge.
        const testsupport::Pixel face = pixelOf(button, cocos2d::Vec2(size.width * 0.5f, size.height * 0.1f));
        const Component_Brainiac::ButtonRow& r = Component_Brainiac::BUTTON_TABLE[c.index];
        // Each channel may differ from the table by up to 70, so a table value of 120 accepts 50
        // to 190.
        EXPECT_NEAR(face.r, r.red, 70) << c.what << " " << face;
        EXPECT_NEAR(face.g, r.green, 70) << c.what << " " << face;
        EXPECT_NEAR(face.b, r.blue, 70) << c.what << " " << face;
    }
}

} // namespace
