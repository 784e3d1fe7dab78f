#pragma once

#include <memory>

#include "foundation/StringHash.h"

namespace qz::tools {
class JSONNode;
}
class ParticlePredicate;

// A read-only view over the template of one entity type.
class EntityNodeView {
public:
    explicit EntityNodeView(const StringHash& type);

    // The template object, or null for a type without one.
    qz::tools::JSONNode* getTemplate() const { return root; }
    // The cells that block entities of this type: the template's
    // "properties"/"particleObstacleTest" when it makes a predicate, otherwise every
    // particle that is neither fluid nor gas (an empty cell never blocks).
    std::unique_ptr<ParticlePredicate> getParticleObstacleTest() const;

private:
    qz::tools::JSONNode* root = nullptr;
};
