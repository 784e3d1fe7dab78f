/*
 * Looks up a type's template in the depot and builds from it the test for blocking particles, with
 * a built-in test when the template gives none.
 */
#include "entities/EntityNodeView.h"

#include "elements/ParticlePredicates.h"
#include "entities/EntityNodeDepot.h"
#include "foundation/JSONNode.h"
#include "world/ParticleDescriptor.h"

// The pointer is borrowed and fetched once, so the view must not outlive that template in the
// depot.
EntityNodeView::EntityNodeView(const StringHash& type) : root(EntityNodeDepot::getInstance().getTemplate(type)) {}

std::unique_ptr<ParticlePredicate> EntityNodeView::getParticleObstacleTest() const
{
    const qz::tools::JSONNode* properties = root != nullptr && root->isObject() ? root->get("properties") : nullptr;
    if (properties != nullptr && properties->isObject()) {
        if (ParticlePredicate* own = ParticlePredicate::create(properties->get("particleObstacleTest"))) {
            return std::unique_ptr<ParticlePredicate>(own);
        }
    }
    auto fallback = std::make_unique<HasAnyProp>();
    fallback->props = {ElementProperty::Fluid, ElementProperty::Gas};
    // Negation turns "has Fluid or Gas" into "has neither".
    fallback->negated = true;
    fallback->nullPassesTest = false;
    return fallback;
}
