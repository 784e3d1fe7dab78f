/*
 * Builds a cocos2d node holding a label and an animated indicator, and keeps it at the entity's
 * place on screen. When no gameplay layer is available, show stores the text and update tries
 * again; update also moves an existing node after the entity. The component holds its own
 * reference to the node, which removeNode gives up on hide, swap-out, detach and destruction.
 */
#include "components/presentation/Component_Tooltip.h"

#include "components/presentation/PresentationHost.h"
#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Localization.h"
#include "2d/ActionInterval.h"
#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"

namespace {

const StringHash TOOLTIP_COMPONENT("Tooltip");

} // namespace

Component_Tooltip::~Component_Tooltip()
{
    removeNode();
}

Component_Tooltip* Component_Tooltip::getFrom(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Tooltip*>(entity->getComponent(TOOLTIP_COMPONENT)) : nullptr;
}

const FieldTable* Component_Tooltip::fieldTable() const
{
    using C = Component_Tooltip;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("color", &C::color, cocos2d::Color4B(255, 255, 255, 255)),
                          field::saved("aabbRelativeOffset", &C::aabbRelativeOffset, cocos2d::Vec2(0.0f, 0.0f)),
                          field::saved("fontSize", &C::fontSize, 32.0f));
    return &table;
}

void Component_Tooltip::onAttach()
{
    Component::onAttach();
    node = nullptr;
    if (owner != nullptr) owner->addListener(this, entity_events::SwapedOut);
}

void Component_Tooltip::makeNode(cocos2d::Node* layer)
{
    node = cocos2d::Node::create();
    // Nodes from create are autoreleased, so this reference keeps the pointer valid even if the
    // layer drops its children. It is paired with the release in removeNode.
    node->retain();
    if (cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(INDICATOR_FRAME)) {
        cocos2d::Sprite* indicator = cocos2d::Sprite::createWithSpriteFrame(frame);
        indicator->setPosition(0.0f, 10.0f);
        // Starts transparent because the blink begins with a fade in. Blink and movement both take
        // 0.8 seconds a cycle, so the indicator is fully visible at y 0 and invisible at y 10.
        indicator->setOpacity(0);
        indicator->runAction(cocos2d::RepeatForever::create(
            cocos2d::Sequence::create(cocos2d::FadeIn::create(0.4f), cocos2d::FadeOut::create(0.4f))));
        indicator->runAction(cocos2d::RepeatForever::create(
            cocos2d::Sequence::create(cocos2d::MoveTo::create(0.4f, cocos2d::Vec2(0.0f, 0.0f)),
                                      cocos2d::MoveTo::create(0.4f, cocos2d::Vec2(0.0f, 10.0f)))));
        node->addChild(indicator);
    }
    cocos2d::Label* text = cocos2d::Label::createWithTTF("", FONT, fontSize);
    // Anchored at its bottom centre, so longer or multi-line text grows upwards and sideways, not
    // down over the indicator.
    text->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    text->setPosition(0.0f, TEXT_RISE);
    text->setHorizontalAlignment(cocos2d::TextHAlignment::CENTER);
    text->setName("label");
    // The alpha of the field is not used: the text is drawn opaque.
    text->setTextColor(cocos2d::Color4B(color.r, color.g, color.b, 255));
    node->addChild(text);
    layer->addChild(node);
    cocos2d::Vec2 at;
    if (screenPoint(at)) node->setPosition(at);
    setEnabled(true);
}

void Component_Tooltip::removeNode()
{
    if (node == nullptr) return;
    // The layer's reference is dropped before the component's own, so the node is still alive
    // while it is being removed. The null afterwards makes a second call do nothing.
    node->removeFromParent();
    node->release();
    node = nullptr;
}

void Component_Tooltip::show(const std::string& text)
{
    if (node == nullptr) {
        PresentationHost& host = PresentationHost::get();
        cocos2d::Node* layer = host.isGameplayRunning() ? host.getGameplayLayer() : nullptr;
        if (layer != nullptr) makeNode(layer);
    }
    if (node == nullptr) {
        // The key is kept untranslated, so update can pass it to show as it is.
        pendingText = text;
        return;
    }
    // Found by the name makeNode gave it. A node from an earlier show is reused and only its
    // string changes.
    if (auto* label = dynamic_cast<cocos2d::Label*>(node->getChildByName("label")))
        label->setString(Localization::getInstance().get(text));
    // Must come after the last use of text: update passes pendingText itself by reference, so
    // clearing it earlier would empty the key before the lookup.
    pendingText.clear();
}

void Component_Tooltip::hide()
{
    removeNode();
    setEnabled(false);
}

bool Component_Tooltip::screenPoint(cocos2d::Vec2& out) const
{
    return boxPointToLayout(owner, aabbRelativeOffset, out);
}

void Component_Tooltip::update(float)
{
    if (!pendingText.empty()) show(pendingText);
    cocos2d::Vec2 at;
    if (node != nullptr && screenPoint(at)) node->setPosition(at);
}

void Component_Tooltip::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::SwapedOut)) return;
    removeNode();
    setEnabled(false);
}

void Component_Tooltip::onDetach()
{
    if (node != nullptr) {
        removeNode();
    } else {
        pendingText.clear();
    }
    Component::onDetach();
}
