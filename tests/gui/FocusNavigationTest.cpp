// Keyboard focus over a running scene and its popups, end to end: the scene's and the
// popups' bound buttons become focus menus, keys reach them through the scene's
// keyboard listener, the top popup hears of focus changes, and Escape closes it.

#include "gui/GuiFixture.h"
#include "gui/input/EngineFocusWidgets.h"
#include "gui/input/FocusManager.h"

using namespace guitest;
using K = cocos2d::EventKeyboard::KeyCode;

namespace {

// A popup of the test layout with its OK and close buttons bound; it starts on OK
// and records what the focus navigation tells it.
class FocusPopup : public BasePopup {
public:
    static FocusPopup* create(Journal* journal) { return createPopup<FocusPopup>(journal); }
    explicit FocusPopup(Journal* journal) : journal(journal) { loadedLayout = "TestPopup"; }

    const std::string& layoutName() override { return name; }
    int32_t enterTransition() override { return 5; }
    int32_t exitTransition() override { return 5; }
    void setup() override
    {
        for (const char* path : {"center/MainPanel/ButtonOK", "top_right/ButtonClose"}) {
            auto* button = getControl<cocos2d::ui::Button>(path);
            ASSERT_NE(button, nullptr) << path;
            const std::string buttonName = button->getName();
            addTouchCallback(
                button, [this, buttonName] { journal->push_back("popup:" + buttonName); }, nullptr);
        }
    }
    void defaultFocus() override
    {
        if (FocusMenu* menu = FocusManager::getInstance()->findMenu(focusId)) menu->selectButtonByName("ButtonOK");
    }
    void onFocusChanged(cocos2d::Node* focused) override
    {
        journal->push_back("focus:" + (focused != nullptr ? focused->getName() : std::string("none")));
    }

private:
    Journal* journal;
    std::string name = "FocusPopup";
};

class FocusNavigation : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        installEngineFocusWidgets();
        scene = openScene();
        journal.clear();
    }

    void TearDown() override
    {
        FocusManager::getInstance()->setKeyboardMode(0);
        GuiFixture::TearDown();
        setFocusWidgets(nullptr);
    }

    void stroke(K key)
    {
        view->injectKey(key, true);
        view->injectKey(key, false);
        step();
    }

    std::string focusedName() const
    {
        FocusMenu* menu = FocusManager::getInstance()->getCurrentMenu();
        cocos2d::ui::Widget* widget = menu != nullptr ? menu->getFocused() : nullptr;
        return widget != nullptr ? widget->getName() : "";
    }

    TestScene* scene = nullptr;
};

TEST_F(FocusNavigation, APopupTakesTheKeysUntilEscapeClosesIt)
{
    FocusManager* focus = FocusManager::getInstance();
    FocusMenu* sceneMenu = focus->getCurrentMenu();
    ASSERT_NE(sceneMenu, nullptr);
    EXPECT_EQ(sceneMenu->getName(), "BaseScene:TestScene");
    ASSERT_EQ(sceneMenu->getButtonCount(), 1u);

    FocusPopup* popup = FocusPopup::create(&journal);
    ASSERT_NE(popup, nullptr);
    scene->getPopupStack().push(popup);
    step();

    // The popup's menu is on top and starts on its default button (picked while the
    // popup was being made, before it was open: nobody is told).
    FocusMenu* popupMenu = focus->getCurrentMenu();
    ASSERT_NE(popupMenu, sceneMenu);
    EXPECT_EQ(popupMenu->getName(), "TestPopup");
    EXPECT_EQ(popupMenu->getButtonCount(), 2u);
    EXPECT_EQ(focus->getStackSize(), 2u);
    EXPECT_EQ(focusedName(), "ButtonOK");
    EXPECT_EQ(journal, Journal{"scene:firstPopupOpened"});

    // Tab walks the popup's two buttons only, telling the popup; the scene's button is
    // never reached.
    journal.clear();
    stroke(K::KEY_TAB);
    EXPECT_EQ(focusedName(), "ButtonClose");
    stroke(K::KEY_TAB);
    EXPECT_EQ(focusedName(), "ButtonOK");
    EXPECT_EQ(journal, (Journal{"focus:ButtonClose", "focus:ButtonOK"}));

    // Enter presses the focused button of the popup.
    journal.clear();
    stroke(K::KEY_ENTER);
    EXPECT_EQ(journal, Journal{"popup:ButtonOK"});
    EXPECT_EQ(focus->getKeyboardMode(), 1);

    // Escape closes the popup; the scene's menu is current again and, in keyboard
    // mode, shows its button at once.
    stroke(K::KEY_ESCAPE);
    step();
    EXPECT_TRUE(scene->getPopupStack().empty());
    EXPECT_EQ(focus->getStackSize(), 1u);
    EXPECT_EQ(focus->getCurrentMenu(), sceneMenu);
    EXPECT_EQ(focusedName(), "ButtonPlay");

    journal.clear();
    stroke(K::KEY_ENTER);
    EXPECT_EQ(journal, Journal{"scene:play"});
}

TEST_F(FocusNavigation, TouchingAButtonLeavesKeyboardMode)
{
    FocusPopup* popup = FocusPopup::create(&journal);
    ASSERT_NE(popup, nullptr);
    scene->getPopupStack().push(popup);
    step();
    stroke(K::KEY_ENTER);
    ASSERT_EQ(FocusManager::getInstance()->getKeyboardMode(), 1);

    auto* close = popup->getControl<cocos2d::ui::Button>("top_right/ButtonClose");
    const cocos2d::Vec2 centre = close->convertToWorldSpace(
        cocos2d::Vec2(close->getContentSize().width / 2, close->getContentSize().height / 2));
    const float height = director->getWinSize().height;
    view->injectMouseButton(0, true, centre.x, height - centre.y);
    step();
    view->injectMouseButton(0, false, centre.x, height - centre.y);
    step();
    EXPECT_EQ(journal.back(), "popup:ButtonClose");
    EXPECT_EQ(FocusManager::getInstance()->getKeyboardMode(), 0);

    // Out of keyboard mode, closing the popup leaves the scene without a highlight.
    stroke(K::KEY_ESCAPE);
    step();
    EXPECT_TRUE(scene->getPopupStack().empty());
    EXPECT_EQ(focusedName(), "");
}

} // namespace
