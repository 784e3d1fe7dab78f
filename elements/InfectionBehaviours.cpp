/*
 * Runs two kinds of short-lived wandering particles that act on what they meet. Each update first
 * calls liveAndWander and stops when that returns false, since the particle may already be
 * removed. After the move the virus eats or infects and the antivirus converts or cures, so both
 * act from their new cell. A virus is spent by its first meal or landed hit; an antivirus is spent
 * by a cure, but not by converting virus.
 */
#include "elements/InfectionBehaviours.h"

#include "elements/ParticleBehaviourRegistry.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityEvents.h"
#include "entities/EntityPredicates.h"
#include "foundation/Random.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

Component_Defense* defenseOf(const Entity* entity)
{
    // The cast gives null both when the component is missing and when it is of another type.
    static const StringHash defense("Defense");
    return dynamic_cast<Component_Defense*>(entity->getComponent(defense));
}

} // namespace

bool WanderingBehaviour::liveAndWander()
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) return false;
    // The count drops before the move, so the last step removes without wandering: a lifetime of
    // 350 allows 349 wandering steps.
    if (--lifetime <= 0) {
        removeSelf();
        return false;
    }
    // One step in any of the eight directions, or none: dx is drawn first.
    const int dx = qz::tools::rand() % 3 - 1;
    const int dy = qz::tools::rand() % 3 - 1;
    // The result is ignored: a step that could not be made still costs one step of life.
    grid->moveParticleBy(owner, static_cast<float>(dx), static_cast<float>(dy));
    return true;
}

void VirusBehaviour::setup()
{
    lifetime = 350 + qz::tools::rand() % 50;
}

bool VirusBehaviour::update()
{
    static const ElementTypes plants = {"Wood", "Folliage", "WoodBroken"};
    if (!liveAndWander()) return false;
    // Eating comes first and short-circuits: a virus that absorbed a plant does not also infect in
    // the same step.
    if (!absorbNeighbours(plants).empty() || infect()) {
        removeSelf();
    }
    return false;
}

bool VirusBehaviour::infect()
{
    static const StringHash controllable("Controllable");
    static const StringHash human("Human");
    static const StringHash virus("Virus");
    ParticleGrid* grid = getGrid();
    const float x = static_cast<float>(owner->cell.x);
    const float y = static_cast<float>(owner->cell.y);
    Component_Defense* target = nullptr;
    float amount = 0.0f;
    for (Entity* entity : grid->getEntitiesInRect(x, y, 1.0f, 1.0f)) {
        Component_Defense* defense = defenseOf(entity);
        // Tested before the human case, so a controllable entity that is also human takes 1 damage
        // instead of 9999. A controllable zombie skips this branch but can still match the human
        // one.
        if (entity->getComponent(controllable) != nullptr && !entity->hasAnyCategory(categories::ZOMBIE)) {
            if (defense == nullptr) continue;
            target = defense;
            amount = 1.0f;
            break;
        }
        if (entity->getComponent(human) != nullptr && defense != nullptr) {
            target = defense;
            amount = 9999.0f;
            break;
        }
    }
    // A hit that applyDamage turns down returns false, so the virus lives on and may try again
    // next step.
    return target != nullptr && target->applyDamage(DamageInfo{amount, virus, nullptr}, false, false);
}

void AntivirusBehaviour::setup()
{
    lifetime = 250 + qz::tools::rand() % 100;
}

bool AntivirusBehaviour::update()
{
    static const StringHash virus("Virus");
    static const StringHash antivirus("Antivirus");
    if (!liveAndWander()) return false;
    replaceRandomNeighbour(virus, antivirus);
    if (cure()) {
        removeSelf();
    }
    return false;
}

bool AntivirusBehaviour::cure()
{
    static const StringHash antivirus("Antivirus");
    ParticleGrid* grid = getGrid();
    // The cell's centre is what gets tested: cell 7 gives 7.5. A zombie whose box starts at 7.6 is
    // passed over even though it reaches into the cell.
    const float cx = static_cast<float>(owner->cell.x) + 0.5f;
    const float cy = static_cast<float>(owner->cell.y) + 0.5f;
    for (Entity* entity : grid->getEntitiesAt(owner->cell.x, owner->cell.y)) {
        if (!entity->hasAnyCategory(categories::ZOMBIE) || !EntityIsAlive::strict().test(entity)) continue;
        if (cx < entity->x || cx > entity->x + entity->width || cy < entity->y || cy > entity->y + entity->height) {
            continue;
        }
        defenseOf(entity)->die(DamageInfo{9999.0f, antivirus, nullptr});
        return true;
    }
    return false;
}

void registerInfectionBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Virus", [] { return new VirusBehaviour(); });
    r->registerFactory("Antivirus", [] { return new AntivirusBehaviour(); });
}
