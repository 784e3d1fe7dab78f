#include "elements/ParticleBehaviour.h"

#include "entities/FieldTable.h"
#include "foundation/JSONNode.h"

qz::tools::JSONNode* ParticleBehaviour::serialize()
{
    const FieldTable* fields = fieldTable();
    if (fields == nullptr || !fields->savesAnything()) return qz::tools::JSONNode::newNull();
    qz::tools::JSONNode* node = qz::tools::JSONNode::newObject();
    fields->save(*this, node, nullptr);
    return node;
}

bool ParticleBehaviour::deserialize(const qz::tools::JSONNode* node)
{
    if (const FieldTable* fields = fieldTable()) fields->loadPlain(*this, node);
    return true;
}

void ParticleBehaviour::configure(const StringHash&) {}

void ParticleBehaviour::setup() {}

bool ParticleBehaviour::update()
{
    return true;
}

void ParticleBehaviour::onRemoved() {}

void ParticleBehaviour::onAdded() {}

bool ParticleBehaviour::onInteract()
{
    return false;
}

void ParticleBehaviour::onTextureFixed() {}

void ParticleBehaviour::refresh() {}

void ParticleBehaviour::onMoved(const Vec2f&, const Vec2f&) {}

void ParticleBehaviour::onTemperatureTransition(float) {}

bool ParticleBehaviour::isSameAs(const ParticleBehaviour* other) const
{
    return other != nullptr;
}

bool ParticleBehaviour::isVictoryCondition() const
{
    return false;
}

bool ParticleBehaviour::copyTo(Copyable* target)
{
    if (target == nullptr) return false;
    const FieldTable* fields = fieldTable();
    return fields == nullptr || fields->copy(*this, *target);
}

const FieldTable* ParticleBehaviour::fieldTable() const
{
    return nullptr;
}
