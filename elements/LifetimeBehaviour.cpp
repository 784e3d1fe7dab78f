/*
 * Counts the board's step time for a particle and removes it once the time exceeds its lifetime.
 * It works on whatever owner it is given, so another behaviour can embed it.
 */
#include "elements/LifetimeBehaviour.h"

#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

void LifetimeBehaviour::setup()
{
    timer = 0.0f;
    lifetime = 1.0f;
}

void LifetimeBehaviour::setRandomLifetime(float min, float max)
{
    // Scales a draw of 0 to 32767: with min 2 and max 4, 0 gives 2 and 32767 gives 4.
    lifetime = static_cast<float>(qz::tools::rand()) / 32767.0f * (max - min) + min;
}

bool LifetimeBehaviour::update()
{
    GameBoard* board = getBoard();
    if (board != nullptr) timer += board->getStepTime();
    ParticleGrid* grid = getGrid();
    // The particle must still be the one in its cell; otherwise time goes on counting but nothing
    // is removed.
    if (timer > lifetime && grid != nullptr && owner != nullptr && grid->isInside(owner->cell.x, owner->cell.y) &&
        grid->getParticle(owner->cell.x, owner->cell.y) == owner) {
        // Set before the removal, which may destroy this object.
        timer = lifetime;
        removeSelf();
    }
    return false;
}

const FieldTable* LifetimeBehaviour::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<LifetimeBehaviour>(field::saved("timer", &LifetimeBehaviour::timer, 0.0f),
                                          field::saved("lifetime", &LifetimeBehaviour::lifetime, 1.0f));
    return &table;
}
