/*
 * Keeps a saved rectangle and pushes its width and height into the owning entity whenever the
 * rectangle is read or set.
 */
#include "components/body/Component_HitBox.h"

#include "components/body/BodyComponents.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"

const FieldTable* Component_HitBox::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_HitBox>(field::saved("rect", &Component_HitBox::rect),
                                                                     field::refresh(&Component_HitBox::applySize));
    return &table;
}

void Component_HitBox::setRect(const cocos2d::Rect& r)
{
    rect = r;
    applySize();
}

// Without an owner the rectangle is just stored, and the entity's size stays as it is until this
// runs again with an owner.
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
