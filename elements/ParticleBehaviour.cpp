#include "elements/ParticleBehaviour.h"

#include "foundation/JSONNode.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

qz::tools::JSONNode* ParticleBehaviour::serialize()
{
    return qz::tools::JSONNode::newNull();
}

bool ParticleBehaviour::deserialize(const qz::tools::JSONNode*)
{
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
    return target != nullptr;
}

ParticleGrid* ParticleBehaviour::getGrid() const
{
    return owner != nullptr ? owner->getGrid() : nullptr;
}

GameBoard* ParticleBehaviour::getBoard() const
{
    ParticleGrid* grid = getGrid();
    return grid != nullptr ? grid->getBoard() : nullptr;
}
