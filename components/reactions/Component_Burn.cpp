/*
 * Runs an entity's burning as a small state machine driven by update: not burning, burning, burnt.
 * BurnCells turns the entity's float box into signed, inclusive cell ranges, which the scans clip
 * to the grid before they read a particle or a temperature. While the entity burns, a frame
 * counter advances through DamageMask, and running out of mask frames or the end of the "Burn"
 * animation makes it burnt; a dousing fluid only clears the burning flag. The burnt state counts
 * persistence down and asks for removal once. An owner with a "Defense" component is damaged
 * instead of entering the burning state.
 */
#include "components/reactions/Component_Burn.h"

#include <cmath>

#include "components/reactions/DamageMask.h"
#include "elements/ElectroField.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

namespace {

const StringHash kBurnRender("Render");
const StringHash kBurnDefense("Defense");
const StringHash kBurnAnimation("Burn");
const StringHash kBurnDamage("Burn");
const StringHash kBurnFire("Fire");
const StringHash kBurnLava("Lava");
const StringHash kBurnOil("Oil");
const StringHash kBurnOilBurning("OilBurning");
const StringHash kBurnHeater("Heater");
const StringHash kBurnElectricHeater("E.Heater");

// A cell bound from a box coordinate, kept within a range no board reaches.
int64_t burnCellBound(double value)
{
    // The negated test also catches NaN, for which every comparison is false. NaN therefore
    // becomes the lower bound and never reaches the cast, where converting it to an integer would
    // be undefined.
    if (!(value > -1.0e9)) return -1000000000;
    if (value > 1.0e9) return 1000000000;
    return static_cast<int64_t>(std::floor(value));
}

int64_t burnCorner(float value)
{
    // Truncation goes toward zero and comes before the floor in burnCellBound, so a coordinate of
    // -0.5 lands in cell 0; floor alone would give -1.
    return burnCellBound(std::trunc(static_cast<double>(value)));
}

void keepBurnRateUsable(float& rate)
{
    DamageMask::keepRateUsable(rate, "Burn");
}

} // namespace

// ---------------------------------------------------------------- cell boxes

BurnCells BurnCells::body(const Entity& entity)
{
    BurnCells cells;
    cells.x0 = burnCorner(entity.getX());
    cells.y0 = burnCorner(entity.getY());
    // The far edge is counted from the truncated corner, not from the raw position: x = 2.7 with
    // width 3 covers columns 2 to 4. A fractional size is floored, so width 2.5 from column 2 ends
    // at floor(3.5) = 3.
    cells.x1 = burnCellBound(static_cast<double>(cells.x0) + entity.getWidth() - 1.0);
    cells.y1 = burnCellBound(static_cast<double>(cells.y0) + entity.getHeight() - 1.0);
    return cells;
}

BurnCells BurnCells::contact(const Entity& entity)
{
    BurnCells cells;
    cells.x0 = burnCorner(entity.getX());
    cells.y0 = burnCorner(entity.getY());
    // Leaving out the -1 adds one column and one row on the high side only: x = 2 with width 3
    // covers columns 2 to 5. The low sides gain nothing.
    cells.x1 = burnCellBound(static_cast<double>(cells.x0) + entity.getWidth());
    cells.y1 = burnCellBound(static_cast<double>(cells.y0) + entity.getHeight());
    return cells;
}

BurnCells BurnCells::clippedTo(uint32_t width, uint32_t height) const
{
    BurnCells cells = *this;
    // A box wholly off the board comes out with its end before its start, e.g. columns -5 to -2
    // become 0 to -2, so the callers' inclusive loops run zero times.
    if (cells.x0 < 0) cells.x0 = 0;
    if (cells.y0 < 0) cells.y0 = 0;
    // The cast comes before the subtraction, so a width of 0 gives -1 and an empty range instead
    // of wrapping to a huge unsigned number.
    if (cells.x1 > int64_t(width) - 1) cells.x1 = int64_t(width) - 1;
    if (cells.y1 > int64_t(height) - 1) cells.y1 = int64_t(height) - 1;
    return cells;
}

float BurnCells::areaOf(const Entity& entity)
{
    // The product is truncated, not the sides: 2.5 by 3 gives 7. It is not clipped to the board,
    // so cells hanging over the edge still weigh in the share that callers work out.
    return std::trunc(entity.getWidth() * entity.getHeight());
}

// ---------------------------------------------------------------- the component

const FieldTable* Component_Burn::fieldTable() const
{
    using C = Component_Burn;
    // Built on the first call and shared by all instances, which works because it holds member
    // pointers, not values.
    static const FieldTable table =
        FieldTable::of<C>(field::saved("temperature", &C::temperature), field::saved("percentage", &C::percentage),
                          field::saved("persistence", &C::persistence), field::saved("fireChance", &C::fireChance),
                          field::saved("burning", &C::burning), field::saved("burnt", &C::burnt),
                          field::saved("burnFrame", &C::burnFrame), field::saved("burnFrameTime", &C::burnFrameTime),
                          field::saved("burnFrameRate", &C::burnFrameRate).adjusted(keepBurnRateUsable),
                          field::saved("burnFromContact", &C::burnFromContact),
                          field::saved("burnFromContactWithFire", &C::burnFromContactWithFire, true));
    return &table;
}

void Component_Burn::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) {
        owner->addListener(this, entity_events::AnimationEnded);
        DamageMask::attach(*owner, false);
    }
    // Attaching overwrites the frame and contact settings, so values put there earlier are lost.
    // The heat thresholds, persistence, fireChance and the two state flags keep what they had.
    burnFrame = 0;
    burnFromContact = false;
    burnFromContactWithFire = true;
    burnFrameRate = DamageMask::DEFAULT_FRAME_SECONDS;
    burnFrameTime = DamageMask::DEFAULT_FRAME_SECONDS;
    removalAsked = false;
}

void Component_Burn::onEntityEvent(const EntityEvent& event)
{
    // The cast gives null for other kinds of event, and the id check lets other animations end
    // without effect.
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr || StringHash(ended->animID) != kBurnAnimation) return;
    burning = false;
    burnt = true;
}

void Component_Burn::update(float dt)
{
    if (owner == nullptr) return;
    // Burnt is tested first, so it wins should both flags be set, for example by loaded fields.
    if (burnt) {
        updateBurnt(dt);
    } else if (burning) {
        updateBurning(dt);
        // Runs even in the step where updateBurning has just ended the fire, so that step still
        // spreads it once.
        spreadFire();
    } else if (shouldIgnite()) {
        if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(kBurnDefense))) {
            if (defense->isDead()) return;
            // This branch leaves burning unset, so shouldIgnite is asked again on the next update
            // and the damage repeats for as long as the cause lasts.
            defense->applyDamage(DamageInfo{1.0f, kBurnDamage, nullptr}, false, true);
            spreadFire();
        } else {
            // Only the flag and the event belong to this step; the mask and the spreading start
            // with the next update.
            burning = true;
            owner->dispatch(EntityEvent(entity_events::Burning));
        }
    }
}

int32_t Component_Burn::countBurningContacts(const GameBoard& board) const
{
    // Relies on the caller having checked owner and grid, as shouldIgnite does.
    const ParticleGrid& grid = *board.getGrid();
    const BurnCells bodyCells = BurnCells::body(*owner).clippedTo(grid.getWidth(), grid.getHeight());
    int32_t count = 0;
    for (int64_t y = bodyCells.y0; y <= bodyCells.y1; ++y) {
        for (int64_t x = bodyCells.x0; x <= bodyCells.x1; ++x) {
            const Particle* particle = grid.getParticle(uint32_t(x), uint32_t(y));
            if (particle == nullptr || !particle->hasType()) continue;
            const StringHash element = particle->getType();
            if (element == kBurnLava || element == kBurnOilBurning || (burnFromContactWithFire && element == kBurnFire))
                ++count;
        }
    }
    // Heaters in the ring around the body (and inside it) count too.
    BurnCells ring = bodyCells;
    // The ring grows from the clipped body and is clipped again: at the left edge x0 goes from 0
    // to -1 and back to 0. Its corner cells are included.
    ring.x0 -= 1;
    ring.y0 -= 1;
    ring.x1 += 1;
    ring.y1 += 1;
    ring = ring.clippedTo(grid.getWidth(), grid.getHeight());
    const ElectroField* electricity = board.getElectroField();
    for (int64_t y = ring.y0; y <= ring.y1; ++y) {
        for (int64_t x = ring.x0; x <= ring.x1; ++x) {
            const Particle* particle = grid.getParticle(uint32_t(x), uint32_t(y));
            if (particle == nullptr || !particle->hasType()) continue;
            const StringHash element = particle->getType();
            if (element == kBurnHeater) {
                ++count;
            } else if (element == kBurnElectricHeater && electricity != nullptr &&
                       electricity->isPoweredAdjacent(uint32_t(x), uint32_t(y), true)) {
                ++count;
            }
        }
    }
    return count;
}

bool Component_Burn::shouldIgnite() const
{
    const GameBoard* board = getBoard();
    if (owner == nullptr || board == nullptr || board->getGrid() == nullptr) return false;
    // In contact mode a single touching cell is enough, and neither temperature nor percentage is
    // looked at.
    if (burnFromContact) return countBurningContacts(*board) >= 1;

    const ParticleGrid& grid = *board->getGrid();
    const TemperatureBehaviour* heat = board->getTemperature();
    if (heat == nullptr) return false;
    const BurnCells cells = BurnCells::body(*owner).clippedTo(grid.getWidth(), grid.getHeight());
    int32_t hot = 0;
    for (int64_t y = cells.y0; y <= cells.y1; ++y) {
        for (int64_t x = cells.x0; x <= cells.x1; ++x) {
            if (heat->get(uint32_t(x), uint32_t(y)) >= temperature) ++hot;
        }
    }
    // The share is taken of the whole body: 4 by 2 with 6 hot cells gives 6 / 8 = 0.75, which
    // ignites at a percentage of 0.75 or lower.
    return static_cast<float>(hot) / BurnCells::areaOf(*owner) >= percentage;
}

void Component_Burn::updateBurning(float dt)
{
    // Called once per update, ahead of the loop, so that an entity with several renders does not
    // run its timer several times.
    DamageMask::runFrameTimer(burnFrameTime, burnFrameRate, dt, burnFrame);
    // The cell scan for dousing is done at most once per update, when the first render is met, and
    // its answer is reused for the others.
    bool dousingKnown = false;
    bool doused = false;
    for (Component* component : owner->getComponents(kBurnRender)) {
        auto* render = dynamic_cast<Component_Render*>(component);
        if (render == nullptr) continue;
        render->masked = true;
        burnFrame = DamageMask::catchUp(*render, burnFrame);
        if (!dousingKnown) {
            doused = isDoused();
            dousingKnown = true;
        }
        if (doused) {
            // Burnt stays false, so the entity can catch fire again later. The mask is still
            // refreshed below, now from frame 0.
            burning = false;
            burnFrame = 0;
        }
        // A render without a mask sheet has no frames left: it counts as burnt out.
        if (!DamageMask::show(*render, burnFrame)) {
            burning = false;
            burnt = true;
            break;
        }
    }
}

bool Component_Burn::isDoused() const
{
    const GameBoard* board = getBoard();
    if (owner == nullptr || board == nullptr || board->getGrid() == nullptr) return false;
    const ParticleGrid& grid = *board->getGrid();
    // Cells beyond the grid read as "Outside", which is no fluid.
    const BurnCells cells = BurnCells::contact(*owner).clippedTo(grid.getWidth(), grid.getHeight());
    for (int64_t y = cells.y0; y <= cells.y1; ++y) {
        for (int64_t x = cells.x0; x <= cells.x1; ++x) {
            const Particle* particle = grid.getParticle(uint32_t(x), uint32_t(y));
            const ParticleDescriptor* element = particle != nullptr ? particle->getDescriptor() : nullptr;
            if (element == nullptr || !element->hasProperty(ElementProperty::Fluid)) continue;
            // Lava and oil are passed over although they are fluids; one cell of another fluid
            // settles the answer.
            if (element->type != kBurnLava && element->type != kBurnOil) return true;
        }
    }
    return false;
}

void Component_Burn::spreadFire()
{
    if (owner != nullptr) spreadFireAround(*owner, fireChance);
}

void Component_Burn::spreadFireAround(const Entity& entity, float chance)
{
    const GameBoard* board = entity.getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return;
    const double scaled = std::trunc(static_cast<double>(chance) * 32767.0);
    // Scales the chance to a whole-number threshold for the rand() draws: 0.5 gives trunc(16383.5)
    // = 16383. The limits are applied before the cast, so a large chance stops at 32768, while a
    // negative one or NaN, which is not equal to itself, becomes 0.
    const int32_t threshold = scaled > 32768.0 ? 32768 : (scaled < 0.0 || !(scaled == scaled)) ? 0 : int32_t(scaled);
    // Leaving here means that a chance of 0 uses up no random draws.
    if (threshold <= 0) return;
    // Cells beyond the grid take no fire; they are left out of the walk.
    const BurnCells cells = BurnCells::contact(entity).clippedTo(grid->getWidth(), grid->getHeight());
    for (int64_t y = cells.y0; y <= cells.y1; ++y) {
        for (int64_t x = cells.x0; x <= cells.x1; ++x) {
            // The draw is made whatever the cell holds, so the number of draws depends on the
            // clipped box alone and not on its contents.
            if (qz::tools::rand() < threshold) grid->addParticle(uint32_t(x), uint32_t(y), kBurnFire);
        }
    }
}

void Component_Burn::updateBurnt(float dt)
{
    persistence -= dt;
    // Removal needs persistence strictly below 0; at exactly 0 the entity stays one more update.
    if (persistence >= 0.0f || removalAsked) return;
    removalAsked = true;
    postGameEvent(StringHash("burned_") + owner->getType());
    owner->remove(removal_causes::died);
}
