#include "components/body/Component_Forces.h"

#include "components/body/BodyComponents.h"
#include "components/body/Component_Physics.h"
#include "entities/EnginePropertyCodecs.h"
#include "entities/Entity.h"

qz::tools::JSONNode* Component_Forces::serialize()
{
    qz::tools::JSONNode* json = Component::serialize();
    qz::tools::JSONNode* list = qz::tools::JSONNode::newArray();
    for (const cocos2d::Vec2& f : forces) list->addNodeToArray(PropertyCodec<cocos2d::Vec2>::write(f));
    // Written as a copy.
    writeProperty(json, "forces", list, templateNode);
    delete list;
    return json;
}

bool Component_Forces::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const qz::tools::JSONNode* list = readProperty<qz::tools::JSONNode*>("forces", nullptr, json, templateNode);
    if (list == nullptr || !list->isArray()) return true;
    forces.clear();
    for (const qz::tools::JSONNode* pair : list->as_array())
        forces.push_back(PropertyCodec<cocos2d::Vec2>::readOr(pair, cocos2d::Vec2(0.0f, 0.0f)));
    return true;
}

void Component_Forces::lookUpPhysics()
{
    physics = owner != nullptr ? dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)) : nullptr;
}

void Component_Forces::onAttach()
{
    Component::onAttach();
    lookUpPhysics();
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

void Component_Forces::onDetach()
{
    Component::onDetach();
    physics = nullptr;
}

void Component_Forces::update(float)
{
    // Without Physics there is nothing to push.
    if (physics == nullptr) return;
    for (const cocos2d::Vec2& f : forces) physics->velocity += f;
}

bool Component_Forces::copyTo(Copyable* target)
{
    auto* other = dynamic_cast<Component_Forces*>(target);
    if (other == nullptr || !Component::copyTo(target)) return false;
    other->forces = forces;
    if (other->physics == nullptr) other->lookUpPhysics();
    return true;
}

void Component_Forces::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) lookUpPhysics();
}
