// The tank with its driver inside and the rescue counter drawn off-screen over the gameplay
// scene: the hero boards the game's tank where the scene's camera looks, the tank's green hull
// shows with the driver's face in its hatch, its three action buttons show their white icons on
// coloured circles, two survivors are counted and the counter shows 0/2 with the survivor icon.
// Pictures go to build/screenshots/vehicles/.

#include <gtest/gtest.h>

#include "GameplayDrawnFixture.h"
#include "app/GameCarrierHost.h"
#include "app/GameControlHost.h"
#include "app/GameMachinesHost.h"
#include "components/control/Component_Controllable.h"
#include "components/creatures/CarrierControlsHost.h"
#include "components/rescue/Component_EntityCountLevelCondition.h"
#include "components/vehicles/Component_Vehicle.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/EntityTestSupport.h"
#include "foundation/GlobalNotifier.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ArcadeServices.h"
#include "gui/widgets/KRVArcadeButton.h"
#include "base/Director.h"
#include "ui/UIText.h"
#include "world/ParticleGrid.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
using namespace gameplaytest;

// Every text drawn in the scene: shown itself and all its parents, with something to show.
void collectShownTexts(cocos2d::Node* node, std::vector<cocos2d::ui::Text*>& texts)
{
    if (node == nullptr || !node->isVisible()) return;
    if (auto* text = dynamic_cast<cocos2d::ui::Text*>(node); text != nullptr && !text->getString().empty())
        texts.push_back(text);
    for (cocos2d::Node* child : node->getChildren()) collectShownTexts(child, texts);
}

cocos2d::Rect worldBox(cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    const cocos2d::Vec2 a = node->convertToWorldSpace(cocos2d::Vec2::ZERO);
    const cocos2d::Vec2 b = node->convertToWorldSpace(cocos2d::Vec2(size.width, size.height));
    return cocos2d::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

std::string describeBox(const cocos2d::Rect& box)
{
    return "(" + std::to_string(int(box.getMinX())) + ", " + std::to_string(int(box.getMinY())) + ") - (" +
           std::to_string(int(box.getMaxX())) + ", " + std::to_string(int(box.getMaxY())) + ")";
}

class VehiclesDrawn : public GameplayDrawnTest {
protected:
    void SetUp() override
    {
        GameplayDrawnTest::SetUp();
        profile->getFlags().setBool("SHOWED_PLAY_CONTROLS", true);
        entitytest::registerTestComponents();
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        ControlHost::set(&GameControlHost::getInstance());
        CarrierControlsHost::set(&GameCarrierHost::getInstance());
        GameMachinesHost::installRescueHud();
        installArcadeScreen();
    }
    void TearDown() override
    {
        GameplayDrawnTest::TearDown();
        ControlHost::set(nullptr);
        CarrierControlsHost::set(nullptr);
        ArcadeHudHost::set(nullptr);
        sceneHooks().arcadeKey = nullptr;
        sceneHooks().arcadeMouse = nullptr;
        arcadeServices() = ArcadeServices();
        Component_EntityCountLevelCondition::Hud::get() = Component_EntityCountLevelCondition::Hud();
        EntityNodeDepot::getInstance().clear();
    }
};

TEST_F(VehiclesDrawn, TheTankWithItsDriverAndTheRescueCounter)
{
    if (!openView("egl")) GTEST_SKIP() << "no off-screen GL context on this machine: " << skipReason;
    ASSERT_NE(enterGameplay(), nullptr);
    EntityManager* entities = mode->getBoard()->getEntityManager();
    // The tank on a stone floor in the middle of what the scene's camera shows.
    const CellRect seen = mode->getCamera()->getVisibleCellRect();
    const float floorY = std::floor(float(seen.y0) + float(seen.y1 - seen.y0) * 0.3f);
    const float tankX = std::floor(float(seen.x0 + seen.x1) * 0.5f) - 6.0f;
    ParticleGrid* grid = mode->getBoard()->getGrid();
    for (uint32_t y = 0; y < uint32_t(floorY); ++y)
        for (uint32_t x = 0; x < grid->getWidth(); ++x) grid->addParticle(x, y, StringHash("Stone"));
    Entity* tank = entities->createEntity(tankX, floorY, "Tank");
    Entity* hero = entities->createEntity(tankX - 2.0f, floorY, "Hero");
    for (float x : {tankX - 30.0f, tankX + 30.0f}) entities->createEntity(x, floorY, "SurvivorGuy");
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(hero, nullptr);
    entities->flushPending();
    entities->broadcastBoardReady(mode->getBoard(), &board_ready_reasons::Created);
    Component_Vehicle* seat = Component_Vehicle::get(tank);
    ASSERT_NE(seat, nullptr);
    seat->enter(hero);
    entities->flushPending();
    ASSERT_TRUE(seat->hasDriver());
    EXPECT_EQ(seat->getDriver()->getType(), StringHash("Hero"));

    auto* condition = Component_EntityCountLevelCondition::forType(*entities, StringHash("SurvivorManager"));
    ASSERT_NE(condition, nullptr);
    condition->setEntityTypes({StringHash("SurvivorGuy")});
    condition->setVictoryCount(condition->getRemainingCount());
    condition->setupHud();
    ASSERT_TRUE(condition->hasHudCounter());
    // Past the hatch's "Enter": the driven tank, its buttons put on the arcade screen as the
    // game's loop hands the control's start round.
    for (int frame = 0; frame < 90; ++frame) {
        mode->updateHR(1.0f / 60.0f);
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        step(1);
    }
    step(5);
    // The entities filed in their cells and the camera's cells marked, as the board step does.
    entities->flushPending();
    entities->rebucketAll();
    mode->getBoard()->getGrid()->setCameraRect(mode->getCamera()->getVisibleCellRect());
    mode->getBoard()->getGrid()->updateVisibleCells();
    drawFrame();
    saveScreenshot("tank_with_driver_and_counter", "vehicles");

    // The tank's hull in its box, and the driver's face in the hatch above its turret.
    const cocos2d::Rect box(tank->x, tank->y, tank->width, tank->height);
    const auto countIn = [&](const cocos2d::Rect& cells, bool (*test)(const testsupport::Pixel&)) {
        const cocos2d::Vec2 low = mode->getCamera()->worldToScreen(cells.origin);
        const cocos2d::Vec2 high = mode->getCamera()->worldToScreen(cocos2d::Vec2(cells.getMaxX(), cells.getMaxY()));
        const int x0 = std::max(0, int(low.x)), y0 = std::max(0, int(low.y));
        const int w = std::max(0, int(high.x) - x0), h = std::max(0, int(high.y) - y0);
        int hits = 0;
        for (const testsupport::Pixel& p : read(x0, y0, w, h)) hits += test(p) ? 1 : 0;
        return hits;
    };
    const int hull = countIn(box, [](const testsupport::Pixel& p) { return p.g > p.r + 15 && p.g > p.b + 20; });
    const CellRect after = mode->getCamera()->getVisibleCellRect();
    EXPECT_GT(hull, 40) << "the tank's green hull where the tank stands: tank at " << tank->x << ", " << tank->y
                        << " seen " << after.x0 << "," << after.y0 << " - " << after.x1 << "," << after.y1 << " floor "
                        << floorY << " tank enabled " << tank->isEnabled();
    const cocos2d::Rect hatch(box.getMinX(), box.getMidY(), box.size.width, box.size.height * 0.5f);
    const int face = countIn(hatch, [](const testsupport::Pixel& p) {
        return p.r > 170 && p.g > 130 && p.b > 90 && p.r > p.b + 50 && p.r > p.g + 20;
    });
    EXPECT_GT(face, 2) << "the driver's face looks out of the hatch";

    // The tank's fire, jump and eject buttons: each circle takes a colour of its own, so its
    // white icon shows on it.
    ArcadeScreen* steering = ArcadeScreen::getCurrent();
    ASSERT_NE(steering, nullptr);
    ASSERT_EQ(steering->getActionButtons().size(), 3u) << "fire, jump and eject";
    std::vector<testsupport::Pixel> circles;
    for (const DynamicButton& record : steering->getActionButtons()) {
        KRVArcadeButton* button = record.button;
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(record.keyLabel);
        const cocos2d::Size size = button->getContentSize();
        // The ring between the icon and the circle's edge.
        const testsupport::Pixel circle = pixelOf(button, cocos2d::Vec2(size.width * 0.5f, size.height * 0.12f));
        const int spread = std::max({circle.r, circle.g, circle.b}) - std::min({circle.r, circle.g, circle.b});
        EXPECT_GT(spread, 80) << "a coloured circle, not a pale one: " << circle;
        circles.push_back(circle);
        int white = 0;
        for (float fx = 0.3f; fx <= 0.7f; fx += 0.05f)
            for (float fy = 0.3f; fy <= 0.7f; fy += 0.05f) {
                const testsupport::Pixel p = pixelOf(button, cocos2d::Vec2(size.width * fx, size.height * fy));
                white += p.r > 220 && p.g > 220 && p.b > 220 ? 1 : 0;
            }
        EXPECT_GT(white, 4) << "the white icon shows on the circle";
    }
    for (size_t i = 1; i < circles.size(); ++i) {
        const testsupport::Pixel& a = circles[i - 1];
        const testsupport::Pixel& b = circles[i];
        EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 90)
            << "neighbouring keys take different colours: " << a << " and " << b;
    }

    // The counter reads 0/2 with the survivor's icon (its blue shirt) beside it.
    EXPECT_EQ(condition->getCounterText(), "0/2");
    cocos2d::Node* shown = nullptr;
    const auto& counters = Gameplay::getCurrent()->getFinishCounters();
    for (cocos2d::Node* counter : {counters.first, counters.second})
        if (counter != nullptr && counter->getParent() != nullptr && counter->isVisible()) shown = counter;
    ASSERT_NE(shown, nullptr) << "a counter in the top right corner";
    auto* label = dynamic_cast<cocos2d::ui::Text*>(shown->getChildByName("Counter"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "0/2");
    cocos2d::Node* icon = shown->getChildByName("Icon");
    ASSERT_NE(icon, nullptr);
    const cocos2d::Size iconSize = icon->getContentSize();
    const testsupport::Pixel shirt = pixelOf(icon, cocos2d::Vec2(iconSize.width * 0.5f, iconSize.height * 0.35f));
    EXPECT_GT(shirt.b, shirt.r + 60) << "the survivor's blue shirt: " << shirt;

    // The counter reads as one text: no other shown text (the arcade screen's score sits in the
    // same corner while the hero is steered) is drawn over its digits.
    ArcadeScreen* arcade = ArcadeScreen::getCurrent();
    ASSERT_NE(arcade, nullptr) << "the driven tank is steered through the arcade screen";
    cocos2d::Node* score = arcade->getControl("top_right/LabelScoreValue");
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(score->isVisible());
    const cocos2d::Rect counterBox = worldBox(label);
    ASSERT_GT(counterBox.size.width, 0.0f);
    std::vector<cocos2d::ui::Text*> texts;
    collectShownTexts(cocos2d::Director::getInstance()->getRunningScene(), texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << "the counter's label is shown";
    for (cocos2d::ui::Text* text : texts) {
        if (text == label) continue;
        EXPECT_FALSE(worldBox(text).intersectsRect(counterBox))
            << "\"" << text->getString() << "\" (" << text->getName() << ") drawn over the counter's \""
            << label->getString() << "\": its box " << describeBox(worldBox(text)) << ", the counter's "
            << describeBox(counterBox);
    }
    // Its pixels: the digits' white on the sky, and nothing of the score's digits left of it.
    const cocos2d::Size labelSize = label->getContentSize();
    int bright = 0;
    for (float fx = 0.05f; fx < 1.0f; fx += 0.05f)
        for (float fy = 0.2f; fy < 0.9f; fy += 0.1f) {
            const testsupport::Pixel p = pixelOf(label, cocos2d::Vec2(labelSize.width * fx, labelSize.height * fy));
            bright += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
        }
    EXPECT_GT(bright, 3) << "the digits are drawn";
}

} // namespace
