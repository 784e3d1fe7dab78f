#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "cocos2d.h"
#include "gui/input/EngineFocusWidgets.h"
#include "gui/input/FocusManager.h"
#include "gui/input/InputInjector.h"
#include "gui/input/NavigationHost.h"
#include "support/EngineFixture.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using K = EventKeyboard::KeyCode;

namespace {

// Focus navigation over real engine widgets in a running headless scene. Keys go
// through the view and the director's event dispatcher to the focus manager, the
// way the scenes pass them on; the window is 1152 x 648 with scene coordinates 1:1.
class EngineFocus : public testsupport::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        installEngineFocusWidgets();
        scene = Scene::create();
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [](K, Event* e) {
            FocusManager::getInstance()->onKeyEvent(*static_cast<EventKeyboard*>(e));
        };
        keys->onKeyReleased = keys->onKeyPressed;
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
        runScene(scene);
    }

    void TearDown() override
    {
        focus->setEditingTextField(nullptr);
        for (int key : {FocusManager::KeyLeft, FocusManager::KeyRight}) focus->onKeyEvent(key, false, false);
        if (menuId != 0) focus->popButtonList(menuId, "BaseScene:Test");
        focus->setKeyboardMode(0);
        setFocusWidgets(nullptr);
        EngineFixture::TearDown();
    }

    // A 100 x 40 button centred on (x, y), bound to record its presses.
    ui::Button* addButton(Node* parent, const std::string& name, float x, float y)
    {
        auto* button = ui::Button::create();
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(100, 40));
        button->setPosition(Vec2(x, y));
        button->setName(name);
        button->addClickEventListener([this, name](Ref*) { clicked.push_back(name); });
        parent->addChild(button);
        bind(button);
        return button;
    }

    // A bound 200 x 20 slider centred on (x, y).
    ui::Slider* addSlider(const std::string& name, float x, float y)
    {
        auto* slider = ui::Slider::create();
        slider->ignoreContentAdaptWithSize(false);
        slider->setContentSize(Size(200, 20));
        slider->setPosition(Vec2(x, y));
        slider->setName(name);
        scene->addChild(slider);
        bind(slider);
        return slider;
    }

    void bind(ui::Widget* widget)
    {
        const std::string name = widget->getName();
        bindings[widget] = {[this, name] { pressed.push_back(name); }, nullptr};
    }

    void openMenu(ui::Widget* defaultFocus = nullptr)
    {
        focus->updateButtonList(menuId, scene, bindings, defaultFocus, "BaseScene:Test");
    }

    void key(K code, bool pressed = true)
    {
        view->injectKey(code, pressed);
        step();
    }
    // A press and a release.
    void stroke(K code)
    {
        key(code, true);
        key(code, false);
    }

    std::string focusedName() const
    {
        ui::Widget* widget = focus->getCurrentMenu()->getFocused();
        return widget != nullptr ? widget->getName() : "";
    }

    FocusManager* focus = FocusManager::getInstance();
    Scene* scene = nullptr;
    WidgetBindings bindings;
    int menuId = 0;
    std::vector<std::string> pressed;
    std::vector<std::string> clicked;
};

TEST(EngineFocusWidgetKinds, EachEngineWidgetHasItsKind)
{
    using Kind = FocusWidgets::Kind;
    FocusWidgets& widgets = engineFocusWidgets();
    const struct {
        Node* node;
        Kind kind;
    } table[] = {
        {ui::Button::create(), Kind::Button},
        {ui::TextField::create(), Kind::TextField},
        {ui::Slider::create(), Kind::Slider},
        {ui::ScrollView::create(), Kind::ScrollView},
        // A check box toggles on touch but is no button: the focus never lands on it.
        {ui::CheckBox::create(), Kind::Widget},
        {ui::Layout::create(), Kind::Widget},
        {ui::ImageView::create(), Kind::Widget},
        {Node::create(), Kind::NotAWidget},
        {Sprite::create(), Kind::NotAWidget},
    };
    for (const auto& row : table) {
        EXPECT_EQ(widgets.kindOf(row.node), row.kind) << typeid(*row.node).name();
        ui::Widget* widget = widgets.asWidget(row.node);
        EXPECT_EQ(widget != nullptr, row.kind != Kind::NotAWidget);
        if (widget != nullptr) {
            EXPECT_EQ(widgets.asNode(widget), row.node);
        }
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(EngineFocus, ArrowsTabAndEnterWalkTheScreen)
{
    addButton(scene, "play", 200, 500);
    addButton(scene, "options", 400, 500);
    addButton(scene, "quit", 600, 500);
    addSlider("volume", 400, 400);
    auto* box = ui::CheckBox::create();
    box->setPosition(Vec2(200, 400));
    box->setName("box");
    scene->addChild(box);
    bind(box);
    auto* hidden = addButton(scene, "hidden", 200, 300);
    hidden->setVisible(false);
    openMenu();

    // Bound but not collected: the check box and the hidden button.
    ASSERT_EQ(focus->getCurrentMenu()->getButtonCount(), 4u);

    // The first arrow picks the top-left button.
    key(K::KEY_DOWN_ARROW);
    EXPECT_EQ(focusedName(), "play");
    key(K::KEY_RIGHT_ARROW);
    EXPECT_EQ(focusedName(), "options");
    key(K::KEY_RIGHT_ARROW);
    EXPECT_EQ(focusedName(), "quit");
    // Below "quit" the slider is the only candidate.
    key(K::KEY_DOWN_ARROW);
    EXPECT_EQ(focusedName(), "volume");
    key(K::KEY_UP_ARROW);
    EXPECT_EQ(focusedName(), "options");

    // Tab walks in reading order and wraps.
    std::vector<std::string> tabbed;
    for (int i = 0; i < 4; ++i) {
        stroke(K::KEY_TAB);
        tabbed.push_back(focusedName());
    }
    EXPECT_EQ(tabbed, (std::vector<std::string>{"quit", "volume", "play", "options"}));

    // The focused button flashes and stays light blue.
    step(30);
    EXPECT_EQ(scene->getChildByName("options")->getColor(), Color3B(160, 220, 255));

    // Enter presses on release, and only the focused widget.
    key(K::KEY_ENTER, true);
    EXPECT_TRUE(pressed.empty());
    key(K::KEY_ENTER, false);
    EXPECT_EQ(pressed, (std::vector<std::string>{"options"}));
    EXPECT_EQ(focus->getKeyboardMode(), 1);

    // A disabled button is passed over; moving on restores the old one's colour.
    scene->getChildByName<ui::Button*>("quit")->setEnabled(false);
    key(K::KEY_RIGHT_ARROW);
    EXPECT_EQ(focusedName(), "options");
    key(K::KEY_LEFT_ARROW);
    EXPECT_EQ(focusedName(), "play");
    EXPECT_EQ(scene->getChildByName("options")->getColor(), Color3B::WHITE);
}

TEST_F(EngineFocus, EnterWithNothingFocusedClicksUnderTheCursor)
{
    addButton(scene, "play", 200, 500);
    addButton(scene, "options", 400, 500);
    openMenu();
    ASSERT_EQ(focus->getCurrentMenu()->getFocused(), nullptr);

    // The cursor rests on "options" (window pixels, origin at the top left).
    InputInjector::get()->setCursorPos(400, 648 - 500);
    step();
    key(K::KEY_ENTER, true);
    key(K::KEY_ENTER, false);
    step();
    EXPECT_EQ(clicked, (std::vector<std::string>{"options"}));
    EXPECT_TRUE(pressed.empty());
}

TEST_F(EngineFocus, HeldArrowsMoveAFocusedSlider)
{
    addButton(scene, "back", 100, 400);
    ui::Slider* slider = addSlider("volume", 400, 400);
    slider->setPercent(50);
    int changes = 0;
    slider->addEventListener([&changes](Ref*, ui::Slider::EventType type) {
        if (type == ui::Slider::EventType::ON_PERCENTAGE_CHANGED) ++changes;
    });
    openMenu();
    focus->getCurrentMenu()->selectButtonByName("volume");
    ASSERT_EQ(focusedName(), "volume");

    // One step per frame while the right arrow is held; the focus stays on the slider.
    key(K::KEY_RIGHT_ARROW, true);
    for (int i = 0; i < 3; ++i) focus->update(1.0f / 60.0f);
    EXPECT_EQ(slider->getPercent(), 53);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(focusedName(), "volume");
    key(K::KEY_RIGHT_ARROW, false);
    focus->update(1.0f / 60.0f);
    EXPECT_EQ(slider->getPercent(), 53);

    // Left steps down and stops at the end of the bar.
    slider->setPercent(1);
    key(K::KEY_LEFT_ARROW, true);
    focus->update(1.0f / 60.0f);
    focus->update(1.0f / 60.0f);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(focusedName(), "volume");
    key(K::KEY_LEFT_ARROW, false);

    // Up leaves the slider as any other widget.
    key(K::KEY_UP_ARROW);
    EXPECT_EQ(focusedName(), "volume"); // nothing above it
    stroke(K::KEY_TAB);
    EXPECT_EQ(focusedName(), "back");
}

TEST_F(EngineFocus, EnterEndsTheEditingOfATextField)
{
    addButton(scene, "ok", 600, 300);
    auto* panel = ui::Layout::create();
    panel->setContentSize(Size(300, 60));
    panel->setPosition(Vec2(100, 270));
    panel->setName("namePanel");
    scene->addChild(panel);
    auto* field = ui::TextField::create();
    field->setPlaceHolder("name");
    field->ignoreContentAdaptWithSize(false);
    field->setContentSize(Size(200, 40));
    field->setPosition(Vec2(150, 30));
    field->setName("name");
    field->setTouchEnabled(true);
    // The screens tell the focus manager when editing starts and ends.
    field->addEventListener([this, field](Ref*, ui::TextField::EventType type) {
        if (type == ui::TextField::EventType::ATTACH_WITH_IME)
            focus->setEditingTextField(field);
        else if (type == ui::TextField::EventType::DETACH_WITH_IME)
            focus->setEditingTextField(nullptr);
    });
    panel->addChild(field);
    bindings[field] = {[this, field] {
                           pressed.push_back("name");
                           field->attachWithIME();
                       },
                       nullptr};
    openMenu();

    stroke(K::KEY_TAB);
    ASSERT_EQ(focusedName(), "name");
    // A text field's highlight is drawn on its parent.
    EXPECT_EQ(focus->getCurrentMenu()->getHighlightNode(), panel);

    stroke(K::KEY_ENTER);
    ASSERT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(focus->getEditedTextField(), field);
    // Starting to edit the focused field drops the highlight.
    EXPECT_EQ(focus->getCurrentMenu()->getFocused(), nullptr);

    // While editing, arrows, Tab and the press of Enter do nothing.
    stroke(K::KEY_RIGHT_ARROW);
    stroke(K::KEY_TAB);
    key(K::KEY_ENTER, true);
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_EQ(focus->getCurrentMenu()->getFocused(), nullptr);
    EXPECT_EQ(pressed, (std::vector<std::string>{"name"}));

    // Its release ends the editing.
    key(K::KEY_ENTER, false);
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(focus->getEditedTextField(), nullptr);
    EXPECT_EQ(pressed, (std::vector<std::string>{"name"}));

    // The next Tab resumes from the remembered field.
    stroke(K::KEY_TAB);
    EXPECT_EQ(focusedName(), "name");
}

// A 300 x 200 scroll view at the origin of a panel at (400, 300), so it shows the
// scene's rectangle (400..700, 300..500).
class EngineFocusScroll : public EngineFocus {
protected:
    ui::ScrollView* addScrollView(ui::ScrollView::Direction direction, const Size& inner)
    {
        panel = Node::create();
        panel->setPosition(Vec2(400, 300));
        scene->addChild(panel);
        auto* view = ui::ScrollView::create();
        view->setDirection(direction);
        view->setContentSize(Size(300, 200));
        view->setInnerContainerSize(inner);
        panel->addChild(view);
        return view;
    }

    // Runs the 1 s scroll to its end.
    void settle() { step(70); }

    Node* panel = nullptr;
};

TEST_F(EngineFocusScroll, FocusScrollsAVerticalListToTheFocusedButton)
{
    ui::ScrollView* view = addScrollView(ui::ScrollView::Direction::VERTICAL, Size(300, 600));
    addButton(view, "top", 150, 500);
    ui::Button* middle = addButton(view, "middle", 150, 300);
    addButton(view, "bottom", 150, 100);
    openMenu();
    // The list starts at its top: the inner container is 400 below the view.
    ASSERT_FLOAT_EQ(view->getInnerContainerPosition().y, -400.0f);
    // "middle" sits below the view, clipped away.
    EXPECT_FALSE(focus->getCurrentMenu()->isPointOverWidget(Vec2(550, 210)));

    focus->getCurrentMenu()->selectButtonByName("top");
    settle();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -400.0f);

    // Going down brings each button's centre up to the bottom edge of the view.
    key(K::KEY_DOWN_ARROW);
    ASSERT_EQ(focusedName(), "middle");
    settle();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -300.0f);
    EXPECT_FLOAT_EQ(middle->getWorldPosition().y, 300.0f);
    EXPECT_TRUE(focus->getCurrentMenu()->isPointOverWidget(Vec2(550, 310)));

    key(K::KEY_DOWN_ARROW);
    ASSERT_EQ(focusedName(), "bottom");
    settle();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -100.0f);

    // Going up brings a button above the view fully back in.
    key(K::KEY_UP_ARROW);
    ASSERT_EQ(focusedName(), "middle");
    settle();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -140.0f);
    EXPECT_GE(middle->getWorldPosition().y - 20.0f, 300.0f);
    EXPECT_LE(middle->getWorldPosition().y + 20.0f, 500.0f);
}

TEST_F(EngineFocusScroll, FocusScrollsAHorizontalListToTheFocusedButton)
{
    ui::ScrollView* view = addScrollView(ui::ScrollView::Direction::HORIZONTAL, Size(700, 200));
    addButton(view, "first", 100, 100);
    ui::Button* second = addButton(view, "second", 300, 100);
    addButton(view, "third", 500, 100);
    openMenu();
    ASSERT_FLOAT_EQ(view->getInnerContainerPosition().x, 0.0f);

    focus->getCurrentMenu()->selectButtonByName("first");
    key(K::KEY_RIGHT_ARROW);
    ASSERT_EQ(focusedName(), "second");
    settle();
    // The button's right edge is brought to the view's right edge.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -50.0f);
    EXPECT_FLOAT_EQ(second->getWorldPosition().x + 50.0f, 700.0f);

    key(K::KEY_RIGHT_ARROW);
    ASSERT_EQ(focusedName(), "third");
    settle();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -250.0f);

    // A button already in view scrolls nothing.
    key(K::KEY_LEFT_ARROW);
    ASSERT_EQ(focusedName(), "second");
    settle();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -250.0f);

    // One out on the left: its left edge goes to the view's left edge.
    ui::Button* first = static_cast<ui::Button*>(view->getChildByName("first"));
    key(K::KEY_LEFT_ARROW);
    ASSERT_EQ(focusedName(), "first");
    settle();
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -50.0f);
    EXPECT_FLOAT_EQ(first->getWorldPosition().x - 50.0f, 400.0f);
}

} // namespace
