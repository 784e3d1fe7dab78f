/*
 * Carries out the actions that element rules share around one particle: reading and changing
 * nearby cells, temperature, electricity, movement, burning and blasts. Calls start at the owner
 * and go to its grid, from there to the board and then to the temperature or electricity field; a
 * missing link ends them with a neutral answer such as null, false or 0. A grid that is not null
 * also proves an owner, so many methods test just the grid. Offsets are added to unsigned cell
 * coordinates, so a step past the left or bottom edge wraps and fails the grid's bounds test.
 * Removing the owner can drop the running behaviour, so such calls come last.
 */
#include "elements/ParticleNeighbourhood.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "elements/ElectroField.h"
#include "foundation/GameEvents.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/Explosion.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/SpatialHashCell.h"
#include "world/TemperatureBehaviour.h"

namespace {

// A particle without an element matches no type, so callers can pass whatever the grid returned,
// null included.
bool isOfType(const Particle* p, const StringHash& type)
{
    return p != nullptr && p->descriptor != nullptr && p->descriptor->type == type;
}

// The cell at a neighbour offset; beyond the edges it wraps to large values, which the grid
// answers with its outside particle.
CellCoord cellAt(const Particle* p, const int32_t (&offset)[2])
{
    // The casts make a negative offset work in unsigned arithmetic: cell 5 with offset -1 gives 4,
    // cell 0 gives 4294967295. The particle is not tested here; callers find a grid first, which
    // proves the owner.
    return CellCoord{p->cell.x + static_cast<uint32_t>(offset[0]), p->cell.y + static_cast<uint32_t>(offset[1])};
}

TemperatureBehaviour* fieldOf(const ParticleNeighbourhood& here)
{
    GameBoard* board = here.getBoard();
    return board != nullptr ? board->getTemperature() : nullptr;
}

// Signed 64-bit coordinates hold every 32-bit cell and its neighbours without wrapping: one left
// of column 0 arrives as -1 and is refused. Callers narrow to uint32_t only after this test.
bool insideField(const TemperatureBehaviour* field, int64_t x, int64_t y)
{
    return field != nullptr && x >= 0 && y >= 0 && x < field->getWidth() && y < field->getHeight();
}

} // namespace

const int32_t kNeighbour4[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
// The order is part of the result: random draws index this table and the loops add or remove in
// its sequence. Reordering the rows changes what the same draws produce.
const int32_t kNeighbour8[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

GameBoard* ParticleNeighbourhood::getBoard() const
{
    ParticleGrid* grid = getGrid();
    return grid != nullptr ? grid->getBoard() : nullptr;
}

BoardHost& ParticleNeighbourhood::getHost() const
{
    GameBoard* board = getBoard();
    // The silent host stands in when there is no board, so callers use the returned reference
    // without a test.
    return board != nullptr ? board->getHost() : BoardHost::silent();
}

ElectroField* ParticleNeighbourhood::getElectroField() const
{
    GameBoard* board = getBoard();
    return board != nullptr ? board->getElectroField() : nullptr;
}

float ParticleNeighbourhood::tweak(Tweak name) const
{
    GameBoard* board = getBoard();
    return board != nullptr ? board->getTweaks().getValue(name) : 0.0f;
}

float ParticleNeighbourhood::stepTime() const
{
    const GameBoard* board = getBoard();
    return board != nullptr ? board->getStepTime() : 0.0f;
}

// Compares element numbers first and falls back to type names only when a number cannot decide.
// Without a grid the number reads as kBeyondGrid and the neighbour as null, which ends in false.
bool ParticleNeighbourhood::neighbourIsOwnElement(int32_t dx, int32_t dy) const
{
    const ParticleDescriptor* mine = owner != nullptr ? owner->getDescriptor() : nullptr;
    if (mine == nullptr) {
        return false;
    }
    const uint16_t element = neighbourElement(dx, dy);
    if (element == ElementIndex::Empty) {
        return false;
    }
    // Numbers below First do not identify an element, so two equal ones prove nothing; the
    // particles' own descriptors are compared below instead. Cells beyond the grid take that path
    // too, through the outside particle.
    if (element != kBeyondGrid && element >= ElementIndex::First && mine->index >= ElementIndex::First) {
        return element == mine->index;
    }
    const Particle* p = neighbour(dx, dy);
    return p != nullptr && p->getDescriptor() != nullptr && p->getDescriptor()->type == mine->type;
}

float ParticleNeighbourhood::temperatureAt(int64_t x, int64_t y) const
{
    TemperatureBehaviour* field = fieldOf(*this);
    return insideField(field, x, y) ? field->get(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) : 0.0f;
}

float ParticleNeighbourhood::cellTemperature() const
{
    return owner != nullptr ? temperatureAt(owner->cell.x, owner->cell.y) : 0.0f;
}

void ParticleNeighbourhood::addTemperatureAt(int64_t x, int64_t y, float amount) const
{
    TemperatureBehaviour* field = fieldOf(*this);
    if (insideField(field, x, y)) {
        field->add(static_cast<uint32_t>(x), static_cast<uint32_t>(y), amount);
    }
}

void ParticleNeighbourhood::setTemperatureAt(int64_t x, int64_t y, float value) const
{
    TemperatureBehaviour* field = fieldOf(*this);
    if (insideField(field, x, y)) {
        field->set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), value);
    }
}

void ParticleNeighbourhood::addCellTemperature(float amount) const
{
    if (owner != nullptr) {
        addTemperatureAt(owner->cell.x, owner->cell.y, amount);
    }
}

// ParticleBehaviour.h counts conversion among the ends of a behaviour, so a rule that gets true
// should return without touching its members.
bool ParticleNeighbourhood::convertTo(const StringHash& type) const
{
    ParticleGrid* grid = getGrid();
    return grid != nullptr && grid->convertParticle(owner, type);
}

void ParticleNeighbourhood::removeSelf() const
{
    ParticleGrid* grid = getGrid();
    if (grid != nullptr) {
        grid->removeParticle(owner);
    }
}

void ParticleNeighbourhood::pickPaletteColour() const
{
    const ParticleDescriptor* descriptor = owner != nullptr ? owner->getDescriptor() : nullptr;
    // An empty palette must stop here, since the modulo below would divide by zero. The owner then
    // keeps its colour and no random number is drawn.
    if (descriptor == nullptr || descriptor->palette.empty()) return;
    owner->setColor(descriptor->palette[static_cast<size_t>(qz::tools::rand()) % descriptor->palette.size()]);
}

void ParticleNeighbourhood::gasDrift() const
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) return;
    const int dx = qz::tools::rand() % 3 - 1;
    int dy = 1;
    // Draws run from 0 to 32767, so about half the time the gas keeps dy = 1. Of the other half
    // one in sixteen goes down: about 1/32 of all steps sink and 15/32 stay level. With dx = 0 a
    // level step names the owner's own cell.
    if (qz::tools::rand() > 16382) dy = qz::tools::rand() < 2047 ? -1 : 0;
    const CellCoord at = owner->cell;
    grid->moveParticle(owner, CellCoord{at.x + static_cast<uint32_t>(dx), at.y + static_cast<uint32_t>(dy)});
}

bool ParticleNeighbourhood::dischargeIntoMetal(int32_t dy) const
{
    static const StringHash metal("Metal");
    ElectroField* field = getElectroField();
    if (field == nullptr || owner == nullptr) return false;
    const int64_t x = owner->cell.x;
    // Widened before adding, so that dy = -1 in row 0 gives -1 and fails the test below instead of
    // wrapping. The column needs no lower test because it comes unchanged from an unsigned cell.
    const int64_t y = static_cast<int64_t>(owner->cell.y) + dy;
    if (y < 0 || x >= field->getWidth() || y >= field->getHeight()) return false;
    Particle* p = neighbour(0, dy);
    if (p == nullptr || p->getType() != metal) return false;
    const uint32_t cx = static_cast<uint32_t>(x);
    const uint32_t cy = static_cast<uint32_t>(y);
    // Only a resting conductor takes a pulse. A cell that already holds another value is left
    // alone, so a second discharge cannot restart it.
    if (field->getCell(cx, cy) != ElectroCell::Conductor) return false;
    field->setCell(cx, cy, ElectroCell::Head);
    return true;
}

bool ParticleNeighbourhood::isPoweredAdjacent(bool headsOnly) const
{
    const ElectroField* field = getElectroField();
    // The field's size is tested apart from the grid's, so an owner outside the field counts as
    // unpowered.
    if (field == nullptr || owner == nullptr || owner->cell.x >= field->getWidth() ||
        owner->cell.y >= field->getHeight()) {
        return false;
    }
    return field->isPoweredAdjacent(owner->cell.x, owner->cell.y, headsOnly);
}

bool ParticleNeighbourhood::touchesPowerOrSpark() const
{
    static const StringHash spark("Electro");
    // The field is asked first; the eight neighbours are visited only when it has no pulse head
    // nearby.
    if (isPoweredAdjacent(true)) return true;
    for (const auto& d : kNeighbour8) {
        const Particle* p = neighbour(d[0], d[1]);
        if (p != nullptr && p->getType() == spark) return true;
    }
    return false;
}

// The order matters: the sound is looked up through the owner's descriptor, and the blast may
// remove the owner and this behaviour with it. Nothing that needs either may follow explode.
void ParticleNeighbourhood::detonate(const StringHash& gameEvent, int32_t radius, bool withSound)
{
    static const StringHash onExplode("on_explode");
    if (withSound && owner != nullptr && owner->getDescriptor() != nullptr) {
        const std::string& sound = owner->getDescriptor()->getRandomSfx(onExplode);
        if (!sound.empty()) getHost().playSoundEffect(sound);
    }
    postGameEvent(gameEvent);
    explode(radius);
}

void ParticleNeighbourhood::wakeOwnCell() const
{
    ParticleGrid* grid = getGrid();
    if (grid != nullptr && owner != nullptr && grid->isInside(owner->cell.x, owner->cell.y)) {
        grid->wakeAt(owner->cell.x, owner->cell.y);
    }
}

bool ParticleNeighbourhood::cellKeptAwake() const
{
    const SpatialHashCell* cell = owner != nullptr ? ParticleGrid::spatialCellOf(owner) : nullptr;
    return cell != nullptr && cell->isWakeRequested();
}

bool ParticleNeighbourhood::fieldCellOf(const ElectroField& field, const Vec2f& p, uint32_t& x, uint32_t& y)
{
    // The negated comparisons also refuse NaN, which would pass a plain "less than 0" test. The
    // range must be checked before the casts, because converting a float that does not fit is
    // undefined; within it the cast cuts the fraction, so 3.7 lies in cell 3.
    if (!(p.x >= 0.0f) || !(p.y >= 0.0f) || p.x >= static_cast<float>(field.getWidth()) ||
        p.y >= static_cast<float>(field.getHeight())) {
        return false;
    }
    x = static_cast<uint32_t>(p.x);
    y = static_cast<uint32_t>(p.y);
    return true;
}

// The caller keeps the flag, one per particle, and passes the same one to releaseConductorCell. A
// target beyond the field changes neither the field nor the flag, so the first position inside it
// does the registering.
void ParticleNeighbourhood::carryConductorCell(bool& registered, const Vec2f& from, const Vec2f& to) const
{
    ElectroField* field = getElectroField();
    if (field == nullptr) return;
    uint32_t tx = 0;
    uint32_t ty = 0;
    if (!fieldCellOf(*field, to, tx, ty)) return;
    if (!registered) {
        field->setCell(tx, ty, ElectroCell::Conductor);
        registered = true;
        return;
    }
    uint32_t fx = 0;
    uint32_t fy = 0;
    // Moves within one cell, such as from x 3.2 to 3.9, have nothing to carry. The test for an
    // empty source keeps a repeated report from moving an empty value onto the cell that was just
    // filled.
    if (fieldCellOf(*field, from, fx, fy) && (fx != tx || fy != ty) && field->getCell(fx, fy) != 0) {
        field->moveCell(fx, fy, tx, ty);
    }
}

void ParticleNeighbourhood::releaseConductorCell(bool& registered) const
{
    ElectroField* field = getElectroField();
    if (!registered || field == nullptr || owner == nullptr) return;
    uint32_t x = 0;
    uint32_t y = 0;
    if (fieldCellOf(*field, owner->position, x, y)) field->setCell(x, y, ElectroCell::Empty);
    // Cleared even when the position lies beyond the field, so the next report through
    // carryConductorCell registers afresh.
    registered = false;
}

void ParticleNeighbourhood::explode(int32_t radius)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || owner == nullptr) {
        return;
    }
    explodeAt(*grid, static_cast<int32_t>(owner->cell.x), static_cast<int32_t>(owner->cell.y), radius);
}

bool ParticleNeighbourhood::burn(float threshold, int32_t smokeCount)
{
    GameBoard* board = getBoard();
    if (board == nullptr || board->getTemperature() == nullptr || owner == nullptr) {
        return false;
    }
    const TemperatureBehaviour* field = board->getTemperature();
    // The temperature must be strictly above the threshold; an equal value or NaN does not burn.
    // Particles that fail here draw no random number.
    if (!(field->get(owner->cell.x, owner->cell.y) > threshold)) {
        return false;
    }
    if (qz::tools::rand() >= 4095) {
        return false;
    }
    static const StringHash smoke("Smoke");
    static const StringHash fire("Fire");
    // Smoke goes first because fire is then offered to all eight cells; in the other order fire
    // would take the free cells before the smoke.
    spawnInRandomNeighbours(smoke, smokeCount);
    spawnInNeighbours(fire);
    // 1023 of 32768 draws, about one burn in 32, consume the particle.
    if (qz::tools::rand() < 1023) {
        // The grid drops this behaviour with the particle: nothing below may touch members.
        getGrid()->removeParticle(owner);
    }
    return true;
}

// Handles two cases for a grain with no vertical speed: squeezed between cells above and below it
// gets a sideways push, otherwise it may step down diagonally. A squeezed grain that fails its
// draw goes on to the second case.
bool ParticleNeighbourhood::settle(float push)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || owner == nullptr || owner->velocity.y != 0.0f) {
        return false;
    }
    // A pile's grains ask this every step: the cells are read from the element array.
    const uint32_t x = owner->cell.x;
    const uint32_t y = owner->cell.y;
    // In row 0, y - 1 wraps beyond the grid and counts as taken, so the floor supports a grain
    // like any particle. The draw comes last and is made only for squeezed grains; it passes about
    // one time in four.
    if (isTaken(*grid, x, y + 1) && isTaken(*grid, x, y - 1) && qz::tools::rand() < 8191) {
        // The sides matter only to a grain pressed from above and below.
        const bool left = isTaken(*grid, x - 1, y);
        const bool right = isTaken(*grid, x + 1, y);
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
    // About one step in eight goes on, which makes a pile slump gradually.
    if (qz::tools::rand() >= 4095) {
        return false;
    }
    const uint32_t sx = qz::tools::rand() < 16383 ? x - 1 : x + 1;
    // The side cell and the one below it must be free, with support under them. A grain at (5, 3)
    // trying the right needs (6, 3) and (6, 2) empty and (6, 1) taken, and lands at (6, 2). From
    // row 1 the support is the grid's edge; in row 0 the second test fails.
    if (!isTaken(*grid, sx, y) && !isTaken(*grid, sx, y - 1) && isTaken(*grid, sx, y - 2)) {
        return grid->moveParticle(owner, CellCoord{sx, y - 1});
    }
    return false;
}

std::vector<Particle*> ParticleNeighbourhood::getNeighbours4OfType(const StringHash& type) const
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

std::vector<Particle*> ParticleNeighbourhood::getFluidNeighbours4() const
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

std::vector<Particle*> ParticleNeighbourhood::getNeighboursOfType(const StringHash& type) const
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

// Cells beyond the edges contribute the outside particle once each: an owner in a corner of a
// larger grid gets it five times. Callers that change or remove the results must expect it.
std::vector<Particle*> ParticleNeighbourhood::getNeighbours() const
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

Particle* ParticleNeighbourhood::getRandomNeighbour(const ElementTypes& excluded) const
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) {
        return nullptr;
    }
    // One direction is drawn and there is no second try, so with two suitable neighbours a call
    // succeeds about one time in four.
    const CellCoord c = cellAt(owner, kNeighbour8[static_cast<size_t>(qz::tools::rand() % 8)]);
    Particle* p = grid->getParticle(c.x, c.y);
    if (p == nullptr || p->descriptor == nullptr || excluded.count(p->descriptor->type) != 0) {
        return nullptr;
    }
    return p;
}

Particle* ParticleNeighbourhood::replaceRandomNeighbour(const StringHash& from, const StringHash& to)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) {
        return nullptr;
    }
    const CellCoord c = cellAt(owner, kNeighbour8[static_cast<size_t>(qz::tools::rand() % 8)]);
    // The outside particle is never replaced; the element is read from the element array, so
    // that a neighbour of another element is not touched.
    if (!grid->isInside(c.x, c.y)) {
        return nullptr;
    }
    const ParticleDescriptor* element = elementAt(*grid, c.x, c.y);
    if (element == nullptr || element->type != from) {
        return nullptr;
    }
    Particle* p = grid->getParticle(c.x, c.y);
    // The old particle goes first, so that its cell is free for the new one.
    grid->removeParticle(p);
    return grid->addParticle(c, to);
}

std::set<StringHash> ParticleNeighbourhood::absorbNeighbours(const ElementTypes& types)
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
            // The name is taken before the removal, while the particle can still be read. Three
            // neighbours of one element leave a single entry in the set.
            absorbed.insert(p->descriptor->type);
            grid->removeParticle(p);
        }
    }
    return absorbed;
}

void ParticleNeighbourhood::removeNeighbours(const ElementTypes& spare)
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
        // An empty set spares no element, but a particle without a descriptor stays, as its type
        // cannot be checked.
        if (p != nullptr && p->descriptor != nullptr && spare.count(p->descriptor->type) == 0) {
            grid->removeParticle(p);
        }
    }
}

int32_t ParticleNeighbourhood::copyIntoNeighbours(Particle* source)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || source == nullptr) {
        return 0;
    }
    int32_t copies = 0;
    for (const auto& o : kNeighbour8) {
        // There is no bounds test here; cells where the grid gives back null are simply not
        // counted.
        if (grid->addParticleCopy(cellAt(owner, o), source) != nullptr) {
            ++copies;
        }
    }
    return copies;
}

void ParticleNeighbourhood::spawnInNeighbours(const StringHash& type)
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

void ParticleNeighbourhood::spawnInRandomNeighbours(const StringHash& type, int32_t count)
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) {
        return;
    }
    // A partial order would do for small counts, but the full shuffle uses the same number of
    // draws for any count, so later random results do not depend on it.
    std::array<int, 8> order = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i) {
        const int n = 8 - i;
        // Scales a draw of 0 to 32767 to an index among the n places left. For n = 8 the divisor
        // is 4096 and 32767 gives 7; for n = 3 it is 10923 and the largest result is 2, so j stays
        // within the array.
        const int j = i + qz::tools::rand() / (32767 / n + 1);
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
    }
    // A negative count becomes 0 and one above 8 becomes 8. Chosen cells beyond the grid are
    // skipped without a substitute, so fewer than count particles may appear.
    const int32_t limit = std::clamp(count, 0, 8);
    for (int32_t k = 0; k < limit; ++k) {
        const CellCoord c = cellAt(owner, kNeighbour8[static_cast<size_t>(order[static_cast<size_t>(k)])]);
        if (grid->isInside(c.x, c.y)) {
            grid->addParticle(c, type);
        }
    }
}

void ParticleNeighbourhood::setTexture(size_t index)
{
    // The index is unsigned, so a negative number passed in turns into a huge one and is ignored
    // like any other missing texture.
    if (owner == nullptr || owner->descriptor == nullptr || index >= owner->descriptor->textureIndexes.size()) {
        return;
    }
    owner->setTextureIndexes(owner->descriptor->textureIndexes[index]);
}
