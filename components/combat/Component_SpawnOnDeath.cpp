/*
 * When the owner goes, spawn scatters entities or particles around its centre in a single call.
 * onEntityEvent only filters the events, with the test it borrows from ExplodeOnDeath. If both
 * types are set, the entity type wins and no particle is placed.
 */
#include "components/combat/Component_SpawnOnDeath.h"

#include <cmath>

#include "components/combat/Component_ExplodeOnDeath.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

const FieldTable* Component_SpawnOnDeath::fieldTable() const
{
    using C = Component_SpawnOnDeath;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("amount", &C::amount, 0), field::saved("radius", &C::radius, 0),
        field::saved("particleType", &C::particleType, StringHash("")),
        field::saved("entityType", &C::entityType, StringHash("")), field::saved("spawned", &C::spawned, false));
    return &table;
}

void Component_SpawnOnDeath::onAttach()
{
    // Attaching resets every setting, so loaded values have to be applied afterwards or they are
    // lost.
    Component::onAttach();
    amount = radius = 0;
    spawned = false;
    particleType = entityType = StringHash("");
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Removed);
    owner->addListener(this, entity_events::Burning);
}

void Component_SpawnOnDeath::onEntityEvent(const EntityEvent& event)
{
    if (Component_ExplodeOnDeath::isTrigger(event)) spawn();
}

void Component_SpawnOnDeath::spawn()
{
    if (spawned || owner == nullptr) return;
    // The flag is set before anything is created, so an event raised by the new entities cannot
    // start a second round. A call that finds no type or no board uses up the one chance as well.
    spawned = true;
    if (entityType.text().empty() && particleType.text().empty()) return;
    GameBoard* board = getBoard();
    if (board == nullptr) return;
    EntityManager* manager = board->getEntityManager();
    ParticleGrid* grid = board->getGrid();
    const float cx = owner->getCenterX();
    const float cy = owner->getCenterY();
    // A placed item costs 3 and a failed particle try costs 1, which bounds the loop on crowded
    // ground. An amount of 2 gives a budget of 6: one miss and two hits run 6, 5, 2, -1, while six
    // misses end it with nothing placed.
    int32_t budget = 3 * amount;
    while (budget > 0) {
        float px = cx;
        float py = cy;
        if (radius != 0) {
            const float theta = 6.2831855f * (static_cast<float>(qz::tools::rand()) / 32767.0f);
            // The remainder stays below the radius: a radius of 5 reaches at most 4 cells out. A
            // negative radius puts everything at the centre.
            const int32_t d = radius > 0 ? qz::tools::rand() % radius : 0;
            px = cx + static_cast<float>(d) * std::cos(theta);
            py = cy + static_cast<float>(d) * std::sin(theta);
        }
        if (py < 0.0f) py = 0.0f;
        if (!entityType.text().empty()) {
            Entity* made = manager != nullptr ? manager->createEntity(px, py, entityType.text()) : nullptr;
            if (made != nullptr) {
                made->dispatch(EventBoardReady(board, &board_ready_reasons::Created));
                // Moving back by half the size centres the entity on the point: one of 4 by 2
                // whose position is (10, 6) goes to (8, 5).
                made->setPosition(made->getX() - made->getWidth() * 0.5f, made->getY() - made->getHeight() * 0.5f);
            }
            // Entities pay the full price even when creation fails, so there are exactly "amount"
            // tries.
            budget -= 3;
            continue;
        }
        // Rounding down turns -0.5 into -1, which the range test rejects; a plain cast would give
        // cell 0.
        const int64_t x = static_cast<int64_t>(std::floor(px));
        const int64_t y = static_cast<int64_t>(std::floor(py));
        const bool placed =
            grid != nullptr && x >= 0 && y >= 0 && x < grid->getWidth() && y < grid->getHeight() &&
            grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == nullptr &&
            grid->addParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y), particleType) != nullptr;
        budget -= placed ? 3 : 1;
    }
}
