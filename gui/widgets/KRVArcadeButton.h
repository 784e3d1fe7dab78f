#pragma once

#include "ui/UIButton.h"

// A button of the arcade controls that behaves like a physical arcade button: any finger that
// slides onto it presses it, sliding off releases it, and a second finger changes nothing
// while one holds it. A lever button (`draggable`) follows the holding finger up and down, at
// most one content height from where it started, and springs back when released.
//
// It claims every touch it sees while it can be touched (without swallowing them), so that a
// finger that lands beside it is followed and can slide onto it. It is made as a copy of a
// button of a layout: setupFromWidget().
class KRVArcadeButton : public cocos2d::ui::Button {
public:
    // A new button set up as a copy of `templ` (autoreleased); null without a template.
    static KRVArcadeButton* createFromWidget(cocos2d::ui::Widget* templ);

    // Turns this button into a copy of `templ`: its widget properties and a copy of its
    // children (pictures stay pictures, anything else becomes a plain node). The copies named
    // "Icon" and "IconPressed" show the released and the pressed look.
    void setupFromWidget(cocos2d::ui::Widget* templ);

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event) override;
    // A world point inside the button: its own bounds, or `hitRect` (in the parent's space)
    // when that is set.
    bool hitTest(const cocos2d::Vec2& pt, const cocos2d::Camera* camera, cocos2d::Vec3* p) const override;

    cocos2d::Touch* getActiveTouch() const { return activeTouch; }
    const cocos2d::Vec2& getOriginalPosition() const { return originalPosition; }
    cocos2d::Node* getIcon() const { return icon; }
    cocos2d::Node* getIconPressed() const { return iconPressed; }

    // The zero rectangle means the button's own bounds.
    cocos2d::Rect hitRect;
    bool draggable = false;

private:
    void press(cocos2d::Touch* touch);
    void showPressed(bool pressed);
    cocos2d::Vec2 inParent(const cocos2d::Vec2& world) const;

    bool initialised = false;
    cocos2d::Touch* activeTouch = nullptr;
    cocos2d::Vec2 originalPosition;
    cocos2d::Vec2 touchStart;
    cocos2d::Node* icon = nullptr;
    cocos2d::Node* iconPressed = nullptr;
};

// The hit test both arcade controls share: a world point against the node's own bounds, or
// against `hitRect` in the parent's space when that rectangle is not zero.
bool arcadeHitTest(const cocos2d::Node& node, const cocos2d::Rect& hitRect, const cocos2d::Vec2& world);
