#include "components/body/Component_HitBox.h"

#include "components/body/BodyComponents.h"
#include "entities/EnginePropertyCodecs.h"
#include "entities/FieldTable.h"

const FieldTable* Component_HitBox::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_HitBox>(field::saved("rect", &Component_HitBox::rect));
    return &table;
}

bool Component_HitBox::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    applySize();
    return true;
}

bool Component_HitBox::copyTo(Copyable* target)
{
    if (!Component::copyTo(target)) return false;
    auto* other = dynamic_cast<Component_HitBox*>(target);
    if (other == nullptr) return false;
    other->applySize();
    return true;
}

void Component_HitBox::setRect(const cocos2d::Rect& r)
{
    rect = r;
    applySize();
}

void Component_HitBox::applySize()
{
    if (owner != nullptr) owner->setSize(rect.size.width, rect.size.height);
}

cocos2d::Size Component_HitBox::getTemplateSize() const
{
    const cocos2d::Rect none(0.0f, 0.0f, 0.0f, 0.0f);
    const cocos2d::Rect fromTemplate =
        PropertyCodec<cocos2d::Rect>::readOr(getTemplateProperty(body_names::HitBox, "rect"), none);
    return fromTemplate.size;
}
