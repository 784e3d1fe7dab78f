// The counter and the tooltip over an entity: placement, pending values, pop-in and shrink.
#include <gtest/gtest.h>

#include <memory>

#include "components/devices/Component_EntitySpawner.h"
#include "components/presentation/Component_Counter.h"
#include "components/presentation/Component_Tooltip.h"
#include "components/presentation/PresentationHost.h"
#include "entities/EntityManager.h"
#include "entities/EntityTestSupport.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "support/EngineFixture.h"
#include "world/GameBoard.h"
#include "2d/Label.h"
#include "2d/Scene.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"

namespace {

// A gameplay scene as the labels see it: a layer node, a camera that maps a cell to ten layout
// points shifted by the camera's offset, and a zoom.
class SceneStandIn : public PresentationHost {
public:
    // The object installs itself as the current host on construction and clears that on
    // destruction. As a fixture member it is still installed while TearDown destroys the board.
    SceneStandIn() { PresentationHost::set(this); }
    ~SceneStandIn() override { PresentationHost::set(nullptr); }
    bool isGameplayRunning() const override { return running; }
    cocos2d::Node* getGameplayLayer() const override { return layer; }
    bool boardToLayout(const cocos2d::Vec2& board, cocos2d::Vec2& layout) const override
    {
        // Outside play there is no mapping: the result is false and the output stays untouched. In
        // play, cell (12, 26) becomes (120, 260) with no camera offset and (70, 290) with an
        // offset of (50, -30).
        if (!running) return false;
        layout = board * 10.0f - cameraOffset;
        return true;
    }
    float getCameraZoom() const override { return zoom; }

    bool running = true;
    // Null until a test assigns the fixture's layer, so each test decides whether the labels have
    // somewhere to go from the start.
    cocos2d::Node* layer = nullptr;
    cocos2d::Vec2 cameraOffset;
    float zoom = 1.0f;
};

// Builds one Pen on a 60 x 40 board and keeps raw pointers to its counter and tooltip. Entity
// steps and cocos actions are driven separately: pen->update moves the components, runActions
// moves the animations, and neither advances the other.
class EntityLabels : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        entitytest::registerTestComponents();
        // The depot is a singleton that outlives a test, so it is emptied here and again in
        // TearDown to keep templates from leaking between tests.
        EntityNodeDepot::getInstance().clear();
        // Both entities have a 4 x 6 box and an offset of [0.5, 1], meaning half the width and the
        // full height. A Pen at (10, 20) therefore carries its labels at (10 + 2, 20 + 6) = (12,
        // 26).
        for (const char* text : {R"({"type": "Pen", "components": [{"type": "TestProbe", "boxW": 4, "boxH": 6},
                 {"type": "Counter", "aabbRelativeOffset": [0.5, 1], "fontSize": 20},
                 {"type": "Tooltip", "aabbRelativeOffset": [0.5, 1], "color": [10, 20, 30, 255]}]})",
                                 R"({"type": "IconPen", "components": [{"type": "TestProbe", "boxW": 4, "boxH": 6},
                 {"type": "Counter", "aabbRelativeOffset": [0.5, 1], "icon": "../outside"}]})"}) {
            bool error = false;
            ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "test"));
        }
        // The layer stands in a running scene, so that its labels' actions run.
        cocos2d::Scene* running = cocos2d::Scene::create();
        runScene(running);
        layer = cocos2d::Node::create();
        // This reference keeps the layer alive independently of the running scene until TearDown
        // releases it.
        layer->retain();
        running->addChild(layer);
        board = std::make_unique<GameBoard>();
        ASSERT_TRUE(board->reset(60, 40));
        pen = board->getEntityManager()->createEntity(10, 20, "Pen");
        ASSERT_NE(pen, nullptr);
        board->getEntityManager()->flushPending();
        pen->setPosition(10, 20);
        counter = entitytest::componentOf<Component_Counter>(*pen, "Counter");
        tooltip = entitytest::componentOf<Component_Tooltip>(*pen, "Tooltip");
    }
    void TearDown() override
    {
        // The board goes first, while the layer its labels hang on is still held and the host is
        // still set. The pen, counter and tooltip pointers must not be used after this.
        board.reset();
        layer->release();
        EntityNodeDepot::getInstance().clear();
        EngineFixture::TearDown();
    }
    void runActions(float seconds)
    {
        // Time advances in frame-sized steps, because one large step would jump over the
        // intermediate states of an animation. The loop stops once the given time is reached, so
        // the actions get at least that much.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) director->getActionManager()->update(1.0f / 60.0f);
    }

    // Knows nothing of the layer below until a test sets scene.layer.
    SceneStandIn scene;
    cocos2d::Node* layer = nullptr;
    std::unique_ptr<GameBoard> board;
    // Owned by the board's entity manager, as are the two components below it.
    Entity* pen = nullptr;
    Component_Counter* counter = nullptr;
    Component_Tooltip* tooltip = nullptr;
};

TEST_F(EntityLabels, BothLabelsStandAtTheTopCentreOfTheBoxAndFollowTheCamera)
{
    scene.layer = layer;
    counter->setCount(7);
    tooltip->show("Press to playtest");
    ASSERT_NE(counter->getLabel(), nullptr);
    ASSERT_NE(tooltip->getNode(), nullptr);
    EXPECT_EQ(counter->getLabel()->getParent(), layer);
    // A negative order draws the number behind the layer's children of order 0 and above.
    EXPECT_EQ(counter->getLabel()->getLocalZOrder(), -1);
    EXPECT_EQ(counter->getLabel()->getString(), "7");
    EXPECT_EQ(counter->getLabel()->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.5f));
    // Cell (12, 26) times ten, before any pen->update has run.
    EXPECT_EQ(tooltip->getNode()->getPosition(), cocos2d::Vec2(120, 260)) << "placed at once";
    auto* text = dynamic_cast<cocos2d::Label*>(tooltip->getNode()->getChildByName("label"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getPosition(), cocos2d::Vec2(0, Component_Tooltip::TEXT_RISE));
    EXPECT_EQ(text->getString(), "Press to playtest") << "a key without a text shows as it stands";
    scene.cameraOffset = cocos2d::Vec2(50, -30);
    scene.zoom = 2.0f;
    // The camera and the zoom are read again in the entity's step, so the new values only count
    // after this call. The expected place is (120 - 50, 260 + 30) = (70, 290).
    pen->update(1.0f / 60.0f, false);
    EXPECT_EQ(counter->getLabel()->getPosition(), cocos2d::Vec2(70, 290));
    EXPECT_FLOAT_EQ(counter->getLabel()->getScale(), 2.0f) << "the number follows the zoom";
    EXPECT_EQ(tooltip->getNode()->getPosition(), cocos2d::Vec2(70, 290));
    EXPECT_FLOAT_EQ(tooltip->getNode()->getScale(), 1.0f) << "the tooltip does not";
}

TEST_F(EntityLabels, ACountSetBeforeTheLayerExistsIsShownWhenTheSceneIsReady)
{
    // Without a layer no label can be made, so the count is kept as pending. The second call
    // replaces the first: 5 remains, not 3.
    counter->setCount(3);
    counter->setCount(5);
    EXPECT_EQ(counter->getLabel(), nullptr);
    EXPECT_EQ(counter->getPendingCount(), 5);
    tooltip->show("Hello");
    EXPECT_EQ(tooltip->getPendingText(), "Hello");
    scene.layer = layer;
    qz::tools::GlobalNotifier::getInstance().postEvent("gameplay_ready");
    // postEvent only queues the event; the counter hears of it during this dispatch, and its label
    // exists before the pen takes another step.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    ASSERT_NE(counter->getLabel(), nullptr);
    EXPECT_EQ(counter->getLabel()->getString(), "5");
    // -1 stands for "nothing pending", which keeps 0 usable as a real count.
    EXPECT_EQ(counter->getPendingCount(), -1);
    pen->update(1.0f / 60.0f, false);
    ASSERT_NE(tooltip->getNode(), nullptr) << "the tooltip retries at its next step";
    EXPECT_TRUE(tooltip->getPendingText().empty());
}

TEST_F(EntityLabels, PopInAndShrinkOutLeadTheScaleAndTheZoomTakesItBackAfterwards)
{
    scene.layer = layer;
    scene.zoom = 1.5f;
    counter->show(4);
    cocos2d::Label* label = counter->getLabel();
    // The pop-in starts from almost nothing instead of from the zoom of 1.5.
    EXPECT_FLOAT_EQ(label->getScale(), 0.01f);
    pen->update(1.0f / 60.0f, false);
    EXPECT_FLOAT_EQ(label->getScale(), 0.01f) << "the animation leads while it runs";
    // Long enough for the whole pop-in. No pen->update follows before the check, so the actions
    // alone must bring the label to the zoom of 1.5.
    runActions(0.6f);
    EXPECT_FALSE(counter->isAnimating());
    EXPECT_NEAR(label->getScale(), 1.5f, 1e-3f);
    scene.zoom = 3.0f;
    // With the animation over, the entity's step sets the scale from the zoom again.
    pen->update(1.0f / 60.0f, false);
    EXPECT_FLOAT_EQ(label->getScale(), 3.0f);
    counter->hide();
    EXPECT_TRUE(counter->isAnimating());
    // Long enough for the whole shrink. The label object survives it: it is hidden at a scale near
    // 0.01, so the pointer taken earlier still serves.
    runActions(1.1f);
    EXPECT_FALSE(label->isVisible());
    EXPECT_NEAR(label->getScale(), 0.01f, 1e-3f);
}

TEST_F(EntityLabels, LeavingPlayRemovesTheLabelsAndASetCountBringsThemBack)
{
    scene.layer = layer;
    counter->setCount(2);
    tooltip->show("Hello");
    // Both components react to this event by dropping their nodes and disabling themselves. The
    // empty layer proves that the nodes were detached, not just forgotten by the components.
    pen->dispatch(EntityEvent(entity_events::SwapedOut));
    EXPECT_EQ(counter->getLabel(), nullptr);
    EXPECT_EQ(tooltip->getNode(), nullptr);
    EXPECT_FALSE(counter->isEnabled());
    EXPECT_FALSE(tooltip->isEnabled());
    EXPECT_EQ(layer->getChildrenCount(), 0);
    // Setting a count is enough to enable the counter again and build a new label, with no
    // separate call needed.
    counter->setCount(9);
    EXPECT_TRUE(counter->isEnabled());
    EXPECT_EQ(counter->getLabel()->getString(), "9");
    tooltip->show("Hello");
    tooltip->hide();
    EXPECT_FALSE(tooltip->isEnabled());
    // The one child left is the counter's label; hiding the tooltip took its node out of the
    // layer.
    EXPECT_EQ(layer->getChildrenCount(), 1);
}

TEST_F(EntityLabels, AnIconOutsideItsFolderIsRefusedAndTheNumberStaysCentred)
{
    // The layer is in place before the entity is made, so the null icon below cannot be put down
    // to a missing layer.
    scene.layer = layer;
    Entity* iconPen = board->getEntityManager()->createEntity(10, 20, "IconPen");
    board->getEntityManager()->flushPending();
    auto* withIcon = entitytest::componentOf<Component_Counter>(*iconPen, "Counter");
    EXPECT_EQ(withIcon->getIcon(), nullptr);
    withIcon->setCount(1);
    // The same centred anchor as a counter whose template names no icon.
    EXPECT_EQ(withIcon->getLabel()->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.5f));
}

// A spawner's labels: the counter pops in with the entities still to come and counts them down,
// the tooltip says what it is (with its blinking indicator when the GUI sheet is loaded), and
// both go with the last birth.
TEST_F(EntityLabels, ASpawnersCounterCountsItsBirthsDownAndBothLabelsGoWithTheLast)
{
    // Loaded before the tooltip is shown, since the indicator's picture comes from this sheet.
    ASSERT_TRUE(cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameResources/GUI/GuiAtlas.json"));
    // Equal minimum and maximum times fix the interval at one second, so the births can be counted
    // in steps without any randomness.
    for (const char* text : {R"({"type": "Chick", "components": [{"type": "TestProbe", "boxW": 1, "boxH": 1}]})",
                             R"({"type": "Nest", "components": [{"type": "TestProbe", "boxW": 4, "boxH": 4},
                 {"type": "EntitySpawner", "entityToSpawn": "Chick", "toSpawnCount": 2, "minSpawnTime": 1,
                  "maxSpawnTime": 1}, {"type": "Counter", "aabbRelativeOffset": [0.5, 1]},
                 {"type": "Tooltip", "aabbRelativeOffset": [0.5, 0]}]})"}) {
        bool error = false;
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(qz::tools::JSONNode::parse(text, &error), "test"));
    }
    scene.layer = layer;
    EntityManager* manager = board->getEntityManager();
    Entity* nest = manager->createEntity(20, 10, "Nest");
    manager->flushPending();
    // The counter and tooltip are checked right after this event, before the nest has taken a
    // step.
    nest->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    auto* nestCounter = entitytest::componentOf<Component_Counter>(*nest, "Counter");
    auto* nestTooltip = entitytest::componentOf<Component_Tooltip>(*nest, "Tooltip");
    ASSERT_NE(nestCounter->getLabel(), nullptr);
    EXPECT_EQ(nestCounter->getLabel()->getString(), "2");
    EXPECT_TRUE(nestCounter->isAnimating()) << "it pops in";
    ASSERT_NE(nestTooltip->getNode(), nullptr);
    auto* text = dynamic_cast<cocos2d::Label*>(nestTooltip->getNode()->getChildByName("label"));
    ASSERT_NE(text, nullptr);
    // Compared through the same lookup, so the test holds whatever text the key has.
    EXPECT_EQ(text->getString(), Localization::getInstance().get(Component_EntitySpawner::TOOLTIP_TEXT));
    // The indicator under the text: the GUI sheet's arrow, fading and bobbing without end.
    ASSERT_EQ(nestTooltip->getNode()->getChildrenCount(), 2);
    auto* indicator = dynamic_cast<cocos2d::Sprite*>(nestTooltip->getNode()->getChildren().front());
    ASSERT_NE(indicator, nullptr);
    // No action has been stepped yet, so the indicator is still fully transparent.
    EXPECT_EQ(indicator->getOpacity(), 0);
    runActions(0.2f);
    EXPECT_GT(indicator->getOpacity(), 0) << "it fades in";
    EXPECT_LT(indicator->getPosition().y, 10.0f) << "and moves down";
    runActions(0.4f);
    // The height at about 0.6 seconds, compared with the one at about 0.9. Any difference will do,
    // as only the continued movement matters.
    const float lowest = indicator->getPosition().y;
    runActions(0.3f);
    EXPECT_NE(indicator->getPosition().y, lowest) << "it keeps bobbing";

    // 70 steps of 1/60 second are about 1.17 seconds: past the first birth, short of the second.
    // The next 70 bring the total to about 2.33 seconds, past the second.
    for (int i = 0; i < 70; ++i) nest->update(1.0f / 60.0f, false);
    EXPECT_EQ(nestCounter->getLabel()->getString(), "1");
    for (int i = 0; i < 70; ++i) nest->update(1.0f / 60.0f, false);
    EXPECT_EQ(manager->countOfType(StringHash("Chick")), 2);
    EXPECT_TRUE(nestCounter->isAnimating()) << "the counter shrinks away";
    // The two labels end differently: the counter keeps its label and hides it, while the tooltip
    // gives up its node.
    runActions(1.1f);
    EXPECT_FALSE(nestCounter->getLabel()->isVisible());
    EXPECT_EQ(nestTooltip->getNode(), nullptr) << "the tooltip is gone";
}

} // namespace
