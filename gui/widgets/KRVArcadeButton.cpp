/*
 * Makes a button from a layout widget and drives it by following one finger at a time. Every touch
 * is claimed while the button can be used, and activeTouch records which one holds it: press sets
 * it, and sliding off, lifting or cancelling clears it. Each change sends the matching widget
 * event and switches the look through showPressed. Handlers may drop the button during an event,
 * so the touch methods retain it until they finish.
 */
#include "gui/widgets/KRVArcadeButton.h"

#include <algorithm>
#include "2d/Sprite.h"
#include "base/Touch.h"

namespace {

// A copy of one child of the template: a picture with the same texture, rectangle and flips,
// or a plain node; then its own children, recursively.
cocos2d::Node* copyNode(cocos2d::Node* source)
{
    cocos2d::Node* copy = nullptr;
    if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(source)) {
        // A sprite without a texture still becomes a sprite, only an empty one, so the copied tree
        // keeps its shape.
        cocos2d::Sprite* picture =
            sprite->getTexture() != nullptr
                ? cocos2d::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect(),
                                                     sprite->isTextureRectRotated())
                : cocos2d::Sprite::create();
        if (picture != nullptr) {
            picture->setFlippedX(sprite->isFlippedX());
            picture->setFlippedY(sprite->isFlippedY());
        }
        copy = picture;
    } else {
        copy = cocos2d::Node::create();
    }
    if (copy == nullptr) return nullptr;
    copy->setVisible(source->isVisible());
    copy->setLocalZOrder(source->getLocalZOrder());
    copy->setTag(source->getTag());
    copy->setName(source->getName());
    copy->setPosition(source->getPosition());
    copy->setAnchorPoint(source->getAnchorPoint());
    copy->setScaleX(source->getScaleX());
    copy->setScaleY(source->getScaleY());
    copy->setRotation(source->getRotation());
    copy->setSkewX(source->getSkewX());
    copy->setSkewY(source->getSkewY());
    copy->setColor(source->getColor());
    copy->setOpacity(source->getOpacity());
    for (cocos2d::Node* child : source->getChildren())
        if (cocos2d::Node* childCopy = copyNode(child)) copy->addChild(childCopy);
    return copy;
}

cocos2d::Node* findByName(cocos2d::Node* root, const std::string& name)
{
    // Searches depth first and returns the first match; the root's own name is not tested.
    for (cocos2d::Node* child : root->getChildren()) {
        if (child->getName() == name) return child;
        if (cocos2d::Node* found = findByName(child, name)) return found;
    }
    return nullptr;
}

} // namespace

bool arcadeHitTest(const cocos2d::Node& node, const cocos2d::Rect& hitRect, const cocos2d::Vec2& world)
{
    // The node's own bounds move with it, whereas `hitRect` lies in the parent's space and stays
    // put while a lever is dragged.
    if (hitRect.equals(cocos2d::Rect::ZERO)) {
        const cocos2d::Vec2 local = node.convertToNodeSpace(world);
        const cocos2d::Size& size = node.getContentSize();
        return cocos2d::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
    }
    const cocos2d::Node* parent = node.getParent();
    const cocos2d::Vec2 local = parent != nullptr ? parent->convertToNodeSpace(world) : world;
    return hitRect.containsPoint(local);
}

KRVArcadeButton* KRVArcadeButton::createFromWidget(cocos2d::ui::Widget* templ)
{
    if (templ == nullptr) return nullptr;
    auto* button = new KRVArcadeButton();
    button->setupFromWidget(templ);
    button->autorelease();
    return button;
}

void KRVArcadeButton::setupFromWidget(cocos2d::ui::Widget* templ)
{
    // The widget's own pictures are made once, however often it is set up.
    if (!initialised) initialised = init();
    if (templ == nullptr) return;
    copyProperties(templ);
    for (cocos2d::Node* child : templ->getChildren())
        if (cocos2d::Node* copy = copyNode(child)) addChild(copy);
    // Looked up after the copying, so these are this button's own children and not the template's.
    // Either may be null, which showPressed allows for.
    icon = findByName(this, "Icon");
    iconPressed = findByName(this, "IconPressed");
    // The lever's rest point is taken from the template; a draggable button moved elsewhere later
    // returns here when its finger lifts.
    originalPosition = templ->getPosition();
    setSwallowTouches(false);
}

cocos2d::Vec2 KRVArcadeButton::inParent(const cocos2d::Vec2& world) const
{
    return getParent() != nullptr ? getParent()->convertToNodeSpace(world) : world;
}

bool KRVArcadeButton::hitTest(const cocos2d::Vec2& pt, const cocos2d::Camera*, cocos2d::Vec3* p) const
{
    // The local point is optional output, filled in whether or not the test succeeds.
    if (p != nullptr) {
        const cocos2d::Vec2 local = convertToNodeSpace(pt);
        *p = cocos2d::Vec3(local.x, local.y, 0.0f);
    }
    return arcadeHitTest(*this, hitRect, pt);
}

void KRVArcadeButton::showPressed(bool pressed)
{
    setHighlighted(pressed);
    if (icon != nullptr) icon->setVisible(!pressed);
    if (iconPressed != nullptr) iconPressed->setVisible(pressed);
}

void KRVArcadeButton::press(cocos2d::Touch* touch)
{
    // Kept in the parent's space, so the lever's own movement does not disturb the distance
    // measured from it.
    touchStart = inParent(touch->getPreviousLocation());
    activeTouch = touch;
    // A press handler may remove the button from its parent; the extra reference keeps it alive
    // for showPressed.
    retain();
    pushDownEvent();
    showPressed(true);
    release();
}

bool KRVArcadeButton::onTouchBegan(cocos2d::Touch* touch, cocos2d::Event*)
{
    // Refusing the touch here means this finger is not followed later, even if the button becomes
    // usable while it is down.
    if (!isVisible() || !isEnabled() || !isAncestorsVisible() || !isAncestorsEnabled()) return false;
    // A miss, or a second finger, is claimed as well, because move events arrive only for claimed
    // touches.
    if (activeTouch == nullptr && hitTest(touch->getLocation(), nullptr, nullptr)) press(touch);
    return true;
}

void KRVArcadeButton::onTouchMoved(cocos2d::Touch* touch, cocos2d::Event*)
{
    if (activeTouch == nullptr) {
        // A finger sliding onto the button presses it.
        if (!draggable && hitTest(touch->getLocation(), nullptr, nullptr)) press(touch);
        return;
    }
    if (touch != activeTouch) return;
    retain();
    if (draggable) {
        const float height = getContentSize().height;
        // Measured from the start of the touch, so small moves add up to no drift. With rest y 100
        // and height 40, a finger 60 higher gives 160, held to 140; x is left alone.
        const float y = std::clamp(originalPosition.y + (inParent(touch->getLocation()) - touchStart).y,
                                   originalPosition.y - height, originalPosition.y + height);
        setPosition(getPositionX(), y);
        moveEvent();
    } else if (!hitTest(touch->getLocation(), nullptr, nullptr)) {
        // Sliding off releases it.
        activeTouch = nullptr;
        // The hold has already been given up here, so the same finger can slide back on and press
        // again.
        releaseUpEvent();
        showPressed(false);
    }
    release();
}

void KRVArcadeButton::onTouchEnded(cocos2d::Touch* touch, cocos2d::Event*)
{
    // Lifting a finger that does not hold the button changes nothing.
    if (touch != activeTouch || activeTouch == nullptr) return;
    retain();
    // Read before showPressed clears it. If the highlight was taken away during the hold, a cancel
    // is sent in place of a release.
    const bool highlighted = isHighlighted();
    activeTouch = nullptr;
    if (highlighted)
        releaseUpEvent();
    else
        cancelUpEvent();
    showPressed(false);
    if (draggable) setPosition(originalPosition);
    release();
}

void KRVArcadeButton::onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event*)
{
    if (touch != activeTouch || activeTouch == nullptr) return;
    retain();
    activeTouch = nullptr;
    showPressed(false);
    // A cancelled touch reports a cancel whatever the highlight was, so handlers see no release.
    cancelUpEvent();
    release();
}
