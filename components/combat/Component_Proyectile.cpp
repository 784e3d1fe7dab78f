/*
 * Resolves a projectile's contacts into one final hit and keeps track of who fired it. Collision
 * events go to onCollision, which picks hitEntity for a fitting target and otherwise hitCell for a
 * touched cell; both apply their effects and end in finish, which removes the entity. The shooter
 * link is shared by setShooter, forgetShooter and the Removed events, and it holds a listener on
 * the shooter that must be taken off while the shooter still exists. setShooter has to come after
 * onAttach, which clears the shooter and launcherCategories.
 */
#include "components/combat/Component_Proyectile.h"

#include <algorithm>
#include <cmath>

#include "components/combat/CombatSeams.h"
#include "elements/ElectroField.h"
#include "entities/Component_Defense.h"
#include "entities/Damage.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/Explosion.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

namespace {

const StringHash PROYECTILE_DEFENSE("Defense");
const StringHash PROYECTILE_RENDER("Render");

// The ring a dropped particle looks around its cell in.
constexpr int PROYECTILE_RING[8][2] = {{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};

// A cell off the grid counts as taken. The range test comes first because negative coordinates
// would turn into huge unsigned ones.
bool proyectileCellFree(const ParticleGrid& grid, int64_t x, int64_t y)
{
    if (x < 0 || y < 0 || x >= grid.getWidth() || y >= grid.getHeight()) return false;
    return grid.getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == nullptr;
}

} // namespace

Component_Proyectile::~Component_Proyectile() = default;

const FieldTable* Component_Proyectile::fieldTable() const
{
    using C = Component_Proyectile;
    // "categories" and "exceptions" come from the template and are never written; the
    // shooter is not saved (a reloaded bullet has none).
    static const FieldTable table = FieldTable::of<C>(
        field::saved("damage", &C::damage), field::saved("dropParticle", &C::dropParticle),
        field::saved("categories", &C::categories, CategoryMask()).notWritten(),
        field::saved("exceptions", &C::exceptions, CategoryMask()).notWritten(), field::saved("amount", &C::amount),
        field::saved("changeTemp", &C::changeTemp), field::saved("temperature", &C::temperature),
        field::saved("makeDropper", &C::makeDropper), field::saved("canDamageEthereal", &C::canDamageEthereal),
        field::saved("electrify", &C::electrify), field::saved("knockbackForce", &C::knockbackForce, 0.0f),
        field::saved("maxKnockSize", &C::maxKnockSize, 10000.0f), field::saved("shouldStun", &C::shouldStun),
        field::saved("stunTime", &C::stunTime), field::saved("explosiveForce", &C::explosiveForce, 0),
        field::saved("launcherCategories", &C::launcherCategories, CategoryMask()),
        field::saved("destroyTypes", &C::destroyTypes, std::vector<StringHash>()),
        field::saved("showHit", &C::showHit, false), field::copied(&C::collideSound));
    return &table;
}

// knockbackForce, maxKnockSize, destroyTypes and showHit are not reset here; their defaults stand
// in the field table and the class.
void Component_Proyectile::onAttach()
{
    Component::onAttach();
    damage = 1.0f;
    categories = exceptions = launcherCategories = CategoryMask();
    dropParticle = StringHash("");
    amount = 1;
    changeTemp = false;
    temperature = 630;
    makeDropper = canDamageEthereal = electrify = shouldStun = false;
    stunTime = 1.5f;
    explosiveForce = 0;
    forgetShooter();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::Removed);
    collideSound = owner->getSfx("on_collide");
}

void Component_Proyectile::onDetach()
{
    // A projectile that leaves first takes its listener off the shooter.
    forgetShooter();
    Component::onDetach();
}

// Can be called at any time, also twice: with no shooter it does nothing.
void Component_Proyectile::forgetShooter()
{
    if (shooter != nullptr) shooter->removeListenerForEvent(this, entity_events::Removed);
    shooter = nullptr;
}

void Component_Proyectile::setShooter(Entity* entity)
{
    // The old shooter loses its listener before the new one is stored, or its later removal would
    // still be reported here. Passing null ends the link but leaves launcherCategories as they
    // were.
    forgetShooter();
    shooter = entity;
    if (shooter == nullptr) return;
    launcherCategories = shooter->getCategories();
    shooter->addListener(this, entity_events::Removed);
}

bool Component_Proyectile::canKnockBack(const Entity* target) const
{
    // Squaring lets a negative force count like a positive one: 0.3 gives 0.09 and is too weak,
    // while 0.4 or -0.4 gives 0.16 and passes. The area must be strictly below maxKnockSize, so
    // with 10000 a target of 100 by 100 stays put.
    return knockbackForce * knockbackForce > KNOCKBACK_THRESHOLD &&
           maxKnockSize > target->getWidth() * target->getHeight();
}

void Component_Proyectile::triggerTransmuteAreas()
{
    if (owner == nullptr) return;
    for (Component* component : owner->getComponents(combat_names::TransmuteArea))
        if (auto* area = dynamic_cast<AreaTransmuter*>(component)) area->transmute();
}

void Component_Proyectile::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::Collision)) {
        if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) onCollision(*hit);
    } else if (event.is(entity_events::Removed)) {
        const auto* removed = dynamic_cast<const EventRemoved*>(&event);
        if (removed == nullptr) return;
        if (removed->entity == owner) {
            forgetShooter();
        } else if (removed->entity != nullptr && removed->entity == shooter) {
            // The shooter's own list is being walked: only forget it here.
            shooter = nullptr;
        }
    }
}

void Component_Proyectile::onCollision(const EventCollision& hit)
{
    if (owner == nullptr) return;
    Entity* target = hit.other;
    // A target must be enabled, share a category, have none of the exceptions and, unless
    // canDamageEthereal is set, not be ethereal. An entity that fails is passed over, and the cell
    // in the same event may still be hit.
    const bool isTarget = target != nullptr && target->isEnabled() && target->hasAnyCategory(categories) &&
                          target->hasNoCategory(exceptions) &&
                          (canDamageEthereal || target->hasNoCategory(categories::ETHEREAL));
    if (isTarget) {
        hitEntity(target, hit.side);
        return;
    }
    if (hit.particle != nullptr) hitCell(hit.particle);
}

// Returns false, with nothing changed, when the target has no defense or is already dead; the
// projectile then flies on.
bool Component_Proyectile::hitEntity(Entity* target, int32_t side)
{
    auto* defense = dynamic_cast<Component_Defense*>(target->getComponent(PROYECTILE_DEFENSE));
    if (defense == nullptr || defense->isDead()) return false;
    // Worn until after the explosion, so that damage, transmutation and blast all happen under the
    // shooter's categories. The early return above must stay ahead of this line, or the categories
    // would not be taken off again.
    owner->addCategories(launcherCategories);
    const DamageInfo info{damage, damage_types::Physical, owner};
    bool landed;
    // A stunning projectile takes this branch even when canKnockBack says no, and its
    // knockbackForce is then passed on as it is.
    if (shouldStun || canKnockBack(target)) {
        if (shouldStun) target->dispatch(EventStun(stunTime));
        float push;
        if (side == EventCollision::Left) {
            push = -knockbackForce;
        } else if (side == EventCollision::Right) {
            push = knockbackForce;
        } else {
            // With no left or right side to go by, the direction of the push is drawn at random.
            push = qz::tools::rand() % 2 == 0 ? -knockbackForce : knockbackForce;
        }
        landed = defense->hurt(info, push, 0.0f, makeDropper, false, false);
    } else {
        landed = defense->applyDamage(info, makeDropper, false);
    }
    if (showHit) {
        if (const auto* render = dynamic_cast<const Component_Render*>(owner->getComponent(PROYECTILE_RENDER))) {
            // The effect sits 0.67 of the way from the projectile's centre to the target's: for
            // centres at 100 and 110 it appears at 106.7.
            const float x = owner->getCenterX() + (target->getCenterX() - owner->getCenterX()) * HIT_POINT_FACTOR;
            const float y = owner->getCenterY() + (target->getCenterY() - owner->getCenterY()) * HIT_POINT_FACTOR;
            const bool facing = !render->getFlipX();
            if (landed) {
                spawnHitEffect(getManager(), x, y, facing);
            } else {
                spawnNoDamageHitEffect(getManager(), x, y, facing);
            }
            // Cleared so that the effect is spawned once.
            showHit = false;
        }
    }
    triggerTransmuteAreas();
    if (explosiveForce > 0) {
        if (GameBoard* board = getBoard())
            explodeAt(*board, static_cast<int32_t>(owner->getCenterX()), static_cast<int32_t>(owner->getCenterY()),
                      explosiveForce);
    }
    owner->removeCategories(launcherCategories);
    finish();
    return true;
}

void Component_Proyectile::hitCell(Particle* particle)
{
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return;
    if (electrify) {
        if (ElectroField* field = board->getElectroField()) field->electrify(particle->cell.x, particle->cell.y);
    }
    // The type is copied and the cell position used above before the particle can be removed; the
    // pointer must not be used after that.
    const StringHash element = particle->getType();
    if (std::find(destroyTypes.begin(), destroyTypes.end(), element) != destroyTypes.end())
        grid->removeParticle(particle);
    // Runs after the removal, so a cell just emptied can take the first dropped particle if the
    // projectile's position lies in it.
    dropParticles();
    if (changeTemp) {
        TemperatureBehaviour* heat = board->getTemperature();
        const int64_t x = static_cast<int64_t>(owner->getX());
        // Raising y to at least 0 is why the test below checks only x for negative values. The
        // heat goes to the cell at the projectile's position, which need not be the touched one.
        const int64_t y = static_cast<int64_t>(std::max(owner->getY(), 0.0f));
        if (heat != nullptr && x >= 0 && x < heat->getWidth() && y < heat->getHeight())
            heat->add(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<float>(temperature));
    }
    triggerTransmuteAreas();
    if (explosiveForce > 0)
        explodeAt(*board, static_cast<int32_t>(owner->getCenterX()), static_cast<int32_t>(owner->getCenterY()),
                  explosiveForce);
    finish();
}

void Component_Proyectile::dropParticles()
{
    GameBoard* board = getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr || dropParticle.text().empty()) return;
    const int64_t x0 = static_cast<int64_t>(owner->getX());
    const int64_t y0 = static_cast<int64_t>(owner->getY());
    for (uint32_t n = 0; n < amount; ++n) {
        // A new start for each particle spreads the drops around the cell. A start of 6 tries ring
        // entries 6, 7, 0, 1 and so on.
        const int start = qz::tools::rand() % 8;
        int64_t x = x0;
        int64_t y = y0;
        // The impact cell first, then the ring from a random start; the last neighbour is
        // taken without a look.
        for (int k = 0; k < 8 && !proyectileCellFree(*grid, x, y); ++k) {
            x = x0 + PROYECTILE_RING[(start + k) % 8][0];
            y = y0 + PROYECTILE_RING[(start + k) % 8][1];
        }
        // The loop can end on the eighth neighbour without having tested it, so the test is
        // repeated here. When the impact cell and all eight neighbours are taken, this particle is
        // skipped.
        if (proyectileCellFree(*grid, x, y))
            grid->addParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y), dropParticle);
    }
    // The supply is spent even if some particles found no room, so a second call drops nothing.
    amount = 0;
}

// The last step of both hit paths: the sound is played while the entity is still on the board,
// then the entity is removed.
void Component_Proyectile::finish()
{
    if (!collideSound.empty()) owner->playSoundIfInView(collideSound);
    owner->remove(removal_causes::finished);
}
