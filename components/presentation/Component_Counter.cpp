/*
 * Builds a cocos2d label and an optional icon sprite for an entity and keeps both at a point of
 * its box. setCount and show go through ensureLabel, which makes the label on first need; until
 * that succeeds the number sits in pendingCount, and onEvent replays it when the scene reports
 * ready. update then places both nodes and sets the label's scale, except while animating says
 * that a running action owns the scale. Both node pointers hold a retained reference, which
 * removeLabel and dropIcon give back.
 */
#include "components/presentation/Component_Counter.h"

#include <string>

#include "components/presentation/PresentationHost.h"
#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "2d/ActionEase.h"
#include "2d/ActionInstant.h"
#include "2d/ActionInterval.h"
#include "2d/Label.h"
#include "2d/Sprite.h"

namespace {

constexpr const char* kCounterSceneReady = "gameplay_ready";

} // namespace

Component_Counter* Component_Counter::getFrom(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Counter*>(entity->getComponent(StringHash("Counter"))) : nullptr;
}

Component_Counter::~Component_Counter()
{
    // Both helpers return at once on a null pointer, so running them again after onDetach is
    // harmless.
    removeLabel();
    dropIcon();
}

const FieldTable* Component_Counter::fieldTable() const
{
    using C = Component_Counter;
    // The table is static, built on the first call and shared by all counters. Reading "icon"
    // triggers makeIcon, and copying goes through copyIcon because the sprite is a retained node
    // that two counters must not share by pointer.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("color", &C::color, cocos2d::Color4B(255, 255, 255, 255)),
        field::saved("aabbRelativeOffset", &C::aabbRelativeOffset, cocos2d::Vec2(0.0f, 0.0f)),
        field::saved("icon", &C::icon).notWritten().afterRead([](C& c) { c.makeIcon(); }),
        field::saved("fontSize", &C::fontSize, 32.0f), field::copied(&C::animating), field::copiedBy<C>(&C::copyIcon));
    return &table;
}

void Component_Counter::onAttach()
{
    Component::onAttach();
    label = nullptr;
    pendingCount = -1;
    animating = false;
    if (owner != nullptr) owner->addListener(this, entity_events::SwapedOut);
}

void Component_Counter::makeIcon()
{
    // The old sprite goes first, so an empty, refused or unloadable name leaves the counter
    // without an icon rather than with the previous one.
    dropIcon();
    if (icon.empty()) return;
    // An icon named by the world file is refused like a missing one.
    if (!qz::tools::strings::isSafeResourceName(icon)) {
        qz::tools::log("[Component_Counter] refused icon \"%s\"", icon.c_str());
        return;
    }
    iconSprite = cocos2d::Sprite::create(ICON_FOLDER + icon + ".png");
    if (iconSprite == nullptr) return;
    // create returns an autoreleased sprite; without this retain the pointer would dangle, since
    // the sprite has no parent until ensureLabel adds it to the layer.
    iconSprite->retain();
    // The anchor is the lower right corner, so the icon lies to the left of the point while the
    // number starts to its right.
    iconSprite->setAnchorPoint(cocos2d::Vec2(1.0f, 0.0f));
    iconSprite->setScale(ICON_SCALE);
}

void Component_Counter::dropIcon()
{
    if (iconSprite == nullptr) return;
    iconSprite->removeFromParent();
    iconSprite->release();
    iconSprite = nullptr;
}

void Component_Counter::copyIcon(const Component_Counter& from, Component_Counter& to)
{
    if (from.iconSprite == nullptr) return;
    to.dropIcon();
    // The copy gets its own sprite on the same sprite frame, so the file name is neither checked
    // nor loaded again. It has no parent yet; ensureLabel adds it along with the label.
    to.iconSprite = cocos2d::Sprite::createWithSpriteFrame(from.iconSprite->getSpriteFrame());
    if (to.iconSprite == nullptr) return;
    to.iconSprite->retain();
    to.iconSprite->setPosition(from.iconSprite->getPosition());
    to.iconSprite->setAnchorPoint(cocos2d::Vec2(1.0f, 0.0f));
    to.iconSprite->setScale(ICON_SCALE);
}

void Component_Counter::ensureLabel()
{
    if (label != nullptr) return;
    PresentationHost& host = PresentationHost::get();
    if (!host.isGameplayRunning()) return;
    cocos2d::Node* layer = host.getGameplayLayer();
    if (layer == nullptr) {
        // waitingForScene keeps repeated setCount calls from registering the listener more than
        // once before the event arrives.
        if (!waitingForScene) notifier().addListener(this, kCounterSceneReady);
        waitingForScene = true;
        return;
    }
    label = cocos2d::Label::createWithTTF("", FONT, fontSize, cocos2d::Size::ZERO, cocos2d::TextHAlignment::CENTER,
                                          cocos2d::TextVAlignment::TOP);
    if (label == nullptr) return;
    label->retain();
    // Alpha is fixed at 255, so the alpha saved in color has no effect on the text.
    label->setTextColor(cocos2d::Color4B(color.r, color.g, color.b, 255));
    // With an icon the text grows rightwards from its lower left corner; alone it is centred on
    // the point.
    label->setAnchorPoint(iconSprite != nullptr ? cocos2d::Vec2(0.0f, 0.0f) : cocos2d::Vec2(0.5f, 0.5f));
    layer->addChild(label, -1);
    // Undoes the setEnabled(false) of a swap-out, so a counter used again gets its updates back.
    setEnabled(true);
    if (iconSprite != nullptr && iconSprite->getParent() == nullptr) layer->addChild(iconSprite);
}

void Component_Counter::removeLabel()
{
    if (label == nullptr) return;
    // The actions' callbacks capture this, so they must be stopped before the label is let go;
    // otherwise one could run after the component is gone.
    label->stopAllActions();
    label->removeFromParent();
    label->release();
    label = nullptr;
}

void Component_Counter::onEvent(const std::string& name, const qz::tools::Any&)
{
    if (name != kCounterSceneReady) return;
    notifier().removeListener(this, kCounterSceneReady);
    waitingForScene = false;
    // The waiting number appears through setCount, without the pop-in, even if show was what
    // supplied it.
    setCount(pendingCount);
    pendingCount = -1;
}

void Component_Counter::setCount(int32_t n)
{
    // A label hidden by hide stays hidden here: only its text changes, and show is what makes it
    // visible again.
    ensureLabel();
    if (label != nullptr) {
        label->setString(std::to_string(n));
    } else {
        pendingCount = n;
    }
}

void Component_Counter::show(int32_t n)
{
    setCount(n);
    const float zoom = PresentationHost::get().getCameraZoom();
    if (label != nullptr) {
        animating = true;
        // Stopping a running shrink also drops its final callback, which would otherwise hide the
        // label in the middle of the pop-in.
        label->stopAllActions();
        label->setVisible(true);
        label->setScale(0.01f);
        // The zoom is read once as the target; when the callback clears animating, update takes
        // over and follows later zoom changes.
        label->runAction(
            cocos2d::Sequence::create(cocos2d::EaseElasticOut::create(cocos2d::ScaleTo::create(0.5f, zoom)),
                                      cocos2d::CallFunc::create([this] { animating = false; })));
    }
    if (iconSprite != nullptr) iconSprite->runAction(cocos2d::EaseBackIn::create(cocos2d::FadeIn::create(1.0f)));
}

void Component_Counter::hide()
{
    const float zoom = PresentationHost::get().getCameraZoom();
    if (label != nullptr) {
        animating = true;
        label->stopAllActions();
        // A pop-in may have been cut off half way, so the shrink starts from the full zoom size.
        label->setScale(zoom);
        cocos2d::Label* shown = label;
        label->runAction(
            cocos2d::Sequence::create(cocos2d::EaseElasticIn::create(cocos2d::ScaleTo::create(1.0f, 0.01f)),
                                      cocos2d::CallFunc::create([this, shown] {
                                          animating = false;
                                          shown->setVisible(false);
                                      })));
    }
    if (iconSprite != nullptr && iconSprite->getParent() != nullptr)
        iconSprite->runAction(cocos2d::EaseBackOut::create(cocos2d::FadeOut::create(1.0f)));
}

bool Component_Counter::screenPoint(cocos2d::Vec2& out) const
{
    return boxPointToLayout(owner, aabbRelativeOffset, out);
}

void Component_Counter::update(float)
{
    if (label == nullptr) return;
    cocos2d::Vec2 at;
    if (!screenPoint(at)) return;
    // With the point at (200, 100) and an icon, the icon's right edge is at x 200 and the text
    // starts at x 210.
    label->setPosition(iconSprite != nullptr ? at + cocos2d::Vec2(ICON_GAP, 0.0f) : at);
    if (!animating) label->setScale(PresentationHost::get().getCameraZoom());
    if (iconSprite != nullptr) iconSprite->setPosition(at);
}

void Component_Counter::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::SwapedOut)) return;
    removeLabel();
    setEnabled(false);
    // The sprite is only taken off the layer and stays retained; the next ensureLabel finds it
    // without a parent and adds it again.
    if (iconSprite != nullptr) iconSprite->removeFromParent();
}

void Component_Counter::onDetach()
{
    removeLabel();
    dropIcon();
    notifier().removeListener(this, kCounterSceneReady);
    waitingForScene = false;
    Component::onDetach();
}
