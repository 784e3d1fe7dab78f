/*
 * Takes a falling missile from its search for ground to the blast that replaces it. Updates call
 * scanBelow until it reports ground, which zeroes timer and claims the screen brightness; later
 * updates advance timer and write the brightness. Collision events come in separately through the
 * listener set in onAttach and read the same timer, which stands still until ground is found. A
 * contact with timer past flashTime creates the blast, hands it the impact point and removes the
 * missile.
 */
#include "components/combat/Component_NukeMissile.h"

#include <cmath>
#include <cstdint>

#include "components/body/Component_Physics.h"
#include "components/combat/BeamHost.h"
#include "components/combat/Component_NukeExplosion.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {
const StringHash NUKE_MISSILE_PHYSICS("Physics");
const StringHash NUKE_MISSILE_RENDER("Render");
const StringHash NUKE_MISSILE_SPAWNER("ParticleSpawner");
const StringHash NUKE_MISSILE_BLAST_PART("NukeExplosion");
const char* const NUKE_MISSILE_BLAST = "NukeExplosion";
} // namespace

const FieldTable* Component_NukeMissile::fieldTable() const
{
    using C = Component_NukeMissile;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("firstFrameInit", &C::firstFrameInit, false), field::saved("collisionY", &C::collisionY),
        field::saved("foundCollision", &C::foundCollision), field::saved("flashTime", &C::flashTime),
        field::saved("timer", &C::timer), field::copied(&C::impacted));
    return &table;
}

void Component_NukeMissile::onAttach()
{
    Component::onAttach();
    collisionY = -1.0f;
    foundCollision = false;
    timer = 0.0f;
    flashTime = 1.0f;
    firstFrameInit = false;
    impacted = false;
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

// Rows run downward from collisionY to collisionY - h, both included, and the first row with an
// obstacle becomes collisionY. Without one the window drops by h: from 100 with h 8 the rows are
// 100 to 92, and the next call takes 92 to 84. With no body or no grid the window still drops and
// the answer is false.
bool Component_NukeMissile::scanBelow()
{
    if (owner == nullptr) return false;
    const float h = owner->getHeight();
    const auto* body = dynamic_cast<const Component_Physics*>(owner->getComponent(NUKE_MISSILE_PHYSICS));
    GameBoard* board = getBoard();
    const ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (body != nullptr && grid != nullptr) {
        const float boxX = owner->getX();
        const float boxRight = boxX + owner->getWidth();
        for (int64_t y = static_cast<int64_t>(collisionY); static_cast<float>(y) >= collisionY - h; --y) {
            for (int64_t x = static_cast<int64_t>(boxX); static_cast<float>(x) <= boxRight; ++x) {
                // Tested before the casts to unsigned; a cell off the grid is judged by the grid's
                // outside particle instead.
                const bool inside = x >= 0 && y >= 0 && x < grid->getWidth() && y < grid->getHeight();
                const Particle* particle =
                    inside ? grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) : grid->getOutside();
                if (body->isObstacle(particle, 0, -1, false)) {
                    collisionY = static_cast<float>(y);
                    return true;
                }
            }
        }
    }
    collisionY -= h;
    return false;
}

void Component_NukeMissile::update(float dt)
{
    if (owner == nullptr) return;
    if (!firstFrameInit) {
        collisionY = owner->getY();
        firstFrameInit = true;
    }
    BeamHost& host = BeamHost::get();
    if (!foundCollision) {
        foundCollision = scanBelow();
        if (foundCollision) {
            if (host.hasRenderer()) host.setBrightnessOverride(true);
            timer = 0.0f;
        }
        return;
    }
    timer += dt;
    // Half a cosine wave: 0 at timer 0, 0.5 at half of flashTime, 1 at flashTime and back to 0 at
    // twice that. flashTime is a divisor here and must not be 0.
    if (host.hasRenderer()) host.setBrightness((1.0f - std::cos(timer * 3.14159265f / flashTime)) * 0.5f);
}

void Component_NukeMissile::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::Collision) || owner == nullptr || owner->getCell() == nullptr) return;
    // The look changes at the first contact only, while the time test below is made again at each
    // contact.
    if (!impacted) {
        impacted = true;
        if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(NUKE_MISSILE_RENDER))) {
            render->setScale(0.01f);
            render->setFrame("Wave");
        }
        owner->setComponentEnabled(NUKE_MISSILE_SPAWNER, false);
    }
    if (!(timer > flashTime)) return;
    GameBoard* board = getBoard();
    EntityManager* manager = getManager();
    const float impactX = owner->getCenterX();
    const float impactY = owner->getCenterY();
    Entity* blast = manager != nullptr ? manager->createEntity(impactX, 0.0f, NUKE_MISSILE_BLAST) : nullptr;
    if (blast != nullptr) {
        blast->dispatch(EventBoardReady(board, &board_ready_reasons::Created));
        // The blast entity is created at height 0, so the impact height reaches it only through
        // setCenter.
        if (auto* explosion = dynamic_cast<Component_NukeExplosion*>(blast->getComponent(NUKE_MISSILE_BLAST_PART)))
            explosion->setCenter(cocos2d::Vec2(impactX, impactY));
        blast->setPosition(blast->getX() - blast->getWidth() * 0.5f, blast->getY());
    } else {
        // With a blast the override is left on; without one it has to end here, because the
        // missile is about to go.
        BeamHost::get().setBrightnessOverride(false);
    }
    owner->remove(removal_causes::finished);
}
