#pragma once
// The shipped dialog layouts and texts over a running test scene, with presses on their
// controls through the view's mouse input.

#include <string>

#include "GuiFixture.h"
#include "foundation/Localization.h"
#include "gui/PopupStack.h"

namespace guitest {

class DialogFixture : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // Timelines are named relative to the layout folder.
        cocos2d::FileUtils::getInstance()->addSearchPath(repository + "/GameResources/GUI");
        Localization::getInstance().addStringsFromBundle(repository + "/GameResources/Localization/gui.str");
        Localization::getInstance().setLanguage("en");
        scene = openScene();
        journal.clear();
    }

    PopupStack& stack() { return scene->getPopupStack(); }

    // Pushes the popup on the scene's stack and lets its enter transition finish.
    template <class T>
    T* open(T* popup)
    {
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr) return nullptr;
        stack().push(popup);
        advance(0.3f);
        return popup;
    }

    // Presses and releases the left button over the middle of the popup's control.
    void press(BasePopup* popup, const std::string& path)
    {
        cocos2d::Node* control = popup->getControl(path);
        ASSERT_NE(control, nullptr) << path;
        const cocos2d::Size size = control->getContentSize();
        const cocos2d::Vec2 at = control->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
        const float top = director->getWinSize().height;
        view->injectMouseButton(0, true, at.x, top - at.y);
        view->injectMouseButton(0, false, at.x, top - at.y);
        step(2);
    }

    std::string textAt(BasePopup* popup, const std::string& path)
    {
        auto* text = popup->getControl<cocos2d::ui::Text>(path);
        return text != nullptr ? text->getString() : "<no text>";
    }

    TestScene* scene = nullptr;
};

} // namespace guitest
