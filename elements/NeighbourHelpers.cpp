/*
 * Gives behaviours their ways to look at and change the cells around their owner: finding,
 * replacing, removing, copying and spawning neighbours, plus burning, settling and exploding. The
 * helpers work straight on the grid through cellAt and the neighbour offset tables, and keep no
 * state between calls. Without a grid they return an empty result or do nothing. Methods that
 * change the grid may remove particles, so pointers from an earlier search should not be kept
 * across them.
 */
#include <algorithm>
#include <array>

#include "elements/ParticleBehaviour.h"
#include "foundation/Random.h"
#include "world/Explosion.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

namespace {

bool isOfType(const Particle* p, const StringHash& type)
{
    return p != nullptr && p->descriptor != nullptr && p->descriptor->type == type;
}

// The cell at a neighbour offset; beyond the edges it wraps to large values, which the grid
// answers with its outside particle.
CellCoord cellAt(const Particle* p, const int32_t (&offset)[2])
{
    return CellCoord{p->cell.x + static_cast<uint32_t>(offset[0]), p->cell.y + static_cast<uint32_t>(offset[1])};
}

} // namespace

void ParticleBehaviour::explode(int32_t radius)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || owner == nullptr) {
        return;
    }
    explodeAt(*grid, static_cast<int32_t>(owner->cell.x), static_cast<int32_t>(owner->cell.y), radius);
}

// True means that the cell burned in this step, and then the owner itself may already be gone.
bool ParticleBehaviour::burn(float threshold, int32_t smokeCount)
{
    GameBoard* board = getBoard();
    if (board == nullptr || board->getTemperature() == nullptr || owner == nullptr) {
        return false;
    }
    const TemperatureBehaviour* field = board->getTemperature();
    // Written as a negated "greater than", so that a NaN temperature does not burn either.
    if (!(field->get(owner->cell.x, owner->cell.y) > threshold)) {
        return false;
    }
    // Draws run from 0 to 32767, as the shuffle in spawnInRandomNeighbours also assumes, so a hot
    // cell burns in about one step of eight.
    if (qz::tools::rand() >= 4095) {
        return false;
    }
    static const StringHash smoke("Smoke");
    static const StringHash fire("Fire");
    spawnInRandomNeighbours(smoke, smokeCount);
    spawnInNeighbours(fire);
    // About one burn in 32 also consumes the owner. This comes last because the spawning above
    // still needs the owner's cell.
    if (qz::tools::rand() < 1023) {
        // The grid drops this behaviour with the particle: nothing below may touch members.
        getGrid()->removeParticle(owner);
    }
    return true;
}

// Loosens piles of resting particles: one squeezed from above and below may be pushed sideways,
// others may slip diagonally down. True means that a push was given or the move succeeded.
bool ParticleBehaviour::settle(float push)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || owner == nullptr || owner->velocity.y != 0.0f) {
        return false;
    }
    const uint32_t x = owner->cell.x;
    const uint32_t y = owner->cell.y;
    // Row y + 1 is above, so y grows upwards. Cells beyond the edge count as filled, since the
    // outside particle is not null; a particle is therefore not pushed over the edge.
    const bool above = grid->getParticle(x, y + 1) != nullptr;
    const bool below = grid->getParticle(x, y - 1) != nullptr;
    const bool left = grid->getParticle(x - 1, y) != nullptr;
    const bool right = grid->getParticle(x + 1, y) != nullptr;
    // The draw passes about one time in four; when it fails, a squeezed particle still goes on to
    // the slip below.
    if (above && below && qz::tools::rand() < 8191) {
        if (!left && !right) {
            owner->addVelocity(qz::tools::rand() < 16383 ? -push : push, 0.0f);
            return true;
        }
        if (!left) {
            owner->addVelocity(-push, 0.0f);
            return true;
        }
        if (!right) {
            owner->addVelocity(push, 0.0f);
            return true;
        }
        return false;
    }
    if (qz::tools::rand() >= 4095) {
        return false;
    }
    // Picks one side and does not try the other if that is blocked. From (5, 7) to the left, (4,
    // 7) and (4, 6) must be empty and (4, 5) filled, and the particle lands on (4, 6). The filled
    // cell keeps it from stepping over a deeper drop; from row 1 the outside particle plays that
    // part.
    const uint32_t sx = qz::tools::rand() < 16383 ? x - 1 : x + 1;
    if (grid->getParticle(sx, y) == nullptr && grid->getParticle(sx, y - 1) == nullptr &&
        grid->getParticle(sx, y - 2) != nullptr) {
        return grid->moveParticle(owner, CellCoord{sx, y - 1});
    }
    return false;
}

std::vector<Particle*> ParticleBehaviour::getNeighbours4OfType(const StringHash& type) const
{
    std::vector<Particle*> result;
    if (ParticleGrid* grid = getGrid()) {
        for (const auto& o : kNeighbour4) {
            const CellCoord c = cellAt(owner, o);
            Particle* p = grid->getParticle(c.x, c.y);
            if (isOfType(p, type)) {
                result.push_back(p);
            }
        }
    }
    return result;
}

std::vector<Particle*> ParticleBehaviour::getFluidNeighbours4() const
{
    std::vector<Particle*> result;
    if (ParticleGrid* grid = getGrid()) {
        for (const auto& o : kNeighbour4) {
            const CellCoord c = cellAt(owner, o);
            Particle* p = grid->getParticle(c.x, c.y);
            if (p != nullptr && p->descriptor != nullptr && p->descriptor->props.test(ElementProperty::Fluid)) {
                result.push_back(p);
            }
        }
    }
    return result;
}

std::vector<Particle*> ParticleBehaviour::getNeighboursOfType(const StringHash& type) const
{
    std::vector<Particle*> result;
    if (ParticleGrid* grid = getGrid()) {
        for (const auto& o : kNeighbour8) {
            const CellCoord c = cellAt(owner, o);
            Particle* p = grid->getParticle(c.x, c.y);
            if (isOfType(p, type)) {
                result.push_back(p);
            }
        }
    }
    return result;
}

// Near an edge the list holds the outside particle once for each cell beyond it, five times in a
// corner, so callers that change the result must expect it.
std::vector<Particle*> ParticleBehaviour::getNeighbours() const
{
    std::vector<Particle*> result;
    if (ParticleGrid* grid = getGrid()) {
        for (const auto& o : kNeighbour8) {
            const CellCoord c = cellAt(owner, o);
            if (Particle* p = grid->getParticle(c.x, c.y)) {
                result.push_back(p);
            }
        }
    }
    return result;
}

// Looks at a single cell and does not search on: null can mean an empty or excluded cell although
// other neighbours would fit.
Particle* ParticleBehaviour::getRandomNeighbour(const ElementTypes& excluded) const
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) {
        return nullptr;
    }
    const CellCoord c = cellAt(owner, kNeighbour8[static_cast<size_t>(qz::tools::rand() % 8)]);
    Particle* p = grid->getParticle(c.x, c.y);
    if (p == nullptr || p->descriptor == nullptr || excluded.count(p->descriptor->type) != 0) {
        return nullptr;
    }
    return p;
}

Particle* ParticleBehaviour::replaceRandomNeighbour(const StringHash& from, const StringHash& to)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) {
        return nullptr;
    }
    const CellCoord c = cellAt(owner, kNeighbour8[static_cast<size_t>(qz::tools::rand() % 8)]);
    Particle* p = grid->getParticle(c.x, c.y);
    // The outside particle stands for all cells beyond the edge and must not be removed, even if
    // its type matches.
    if (!isOfType(p, from) || p == grid->getOutside()) {
        return nullptr;
    }
    // The old particle has to leave before the new one can take its cell; c was computed
    // beforehand, so p is not needed again.
    grid->removeParticle(p);
    return grid->addParticle(c, to);
}

// Returns the types taken, not how many: three neighbours of one type give one entry.
std::set<StringHash> ParticleBehaviour::absorbNeighbours(const ElementTypes& types)
{
    std::set<StringHash> absorbed;
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || types.empty()) {
        return absorbed;
    }
    for (const auto& o : kNeighbour8) {
        const CellCoord c = cellAt(owner, o);
        if (!grid->isInside(c.x, c.y)) {
            continue;
        }
        Particle* p = grid->getParticle(c.x, c.y);
        if (p != nullptr && p->descriptor != nullptr && types.count(p->descriptor->type) != 0) {
            // The type is read through p, so it is recorded before the particle is removed.
            absorbed.insert(p->descriptor->type);
            grid->removeParticle(p);
        }
    }
    return absorbed;
}

// The reverse choice to absorbNeighbours: the set names what stays, and an empty set spares
// nothing.
void ParticleBehaviour::removeNeighbours(const ElementTypes& spare)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) {
        return;
    }
    for (const auto& o : kNeighbour8) {
        const CellCoord c = cellAt(owner, o);
        if (!grid->isInside(c.x, c.y)) {
            continue;
        }
        Particle* p = grid->getParticle(c.x, c.y);
        if (p != nullptr && p->descriptor != nullptr && spare.count(p->descriptor->type) == 0) {
            grid->removeParticle(p);
        }
    }
}

int32_t ParticleBehaviour::copyIntoNeighbours(Particle* source)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || source == nullptr) {
        return 0;
    }
    int32_t copies = 0;
    for (const auto& o : kNeighbour8) {
        // Only cells where the grid really made a copy are counted; a null result is skipped.
        if (grid->addParticleCopy(cellAt(owner, o), source) != nullptr) {
            ++copies;
        }
    }
    return copies;
}

void ParticleBehaviour::spawnInNeighbours(const StringHash& type)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) {
        return;
    }
    for (const auto& o : kNeighbour8) {
        const CellCoord c = cellAt(owner, o);
        if (grid->isInside(c.x, c.y)) {
            grid->addParticle(c, type);
        }
    }
}

void ParticleBehaviour::spawnInRandomNeighbours(const StringHash& type, int32_t count)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) {
        return;
    }
    std::array<int, 8> order = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i) {
        const int n = 8 - i;
        // A shuffle step: the quotient lies between 0 and n - 1, so j stays between i and 7. For i
        // = 5, n is 3, the divisor 10923 and the largest quotient 32767 / 10923 = 2, giving j = 7.
        const int j = i + qz::tools::rand() / (32767 / n + 1);
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
    }
    // Cells beyond the edge use up their turn, so fewer than count particles may appear there.
    const int32_t limit = std::clamp(count, 0, 8);
    for (int32_t k = 0; k < limit; ++k) {
        const CellCoord c = cellAt(owner, kNeighbour8[static_cast<size_t>(order[static_cast<size_t>(k)])]);
        if (grid->isInside(c.x, c.y)) {
            grid->addParticle(c, type);
        }
    }
}

// An index past the element's own tiles leaves the present texture as it is.
void ParticleBehaviour::setTexture(size_t index)
{
    if (owner == nullptr || owner->descriptor == nullptr || index >= owner->descriptor->textureIndexes.size()) {
        return;
    }
    owner->setTextureIndexes(owner->descriptor->textureIndexes[index]);
}
