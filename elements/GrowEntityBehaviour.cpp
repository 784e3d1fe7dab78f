/*
 * Grows a decoration entity on top of a ground particle and removes it when the particle falls.
 * Clock events move the particle between idle and trying by season; a passed check starts a wait
 * counted in updates, and a second check at its end decides whether anything grows. An idle
 * particle reports itself quiet from update, so a clock event has to wake its cell. The config
 * holds the variants, limits and chances, is only pointed to, and must outlive each behaviour that
 * uses it.
 */
#include "elements/GrowEntityBehaviour.h"

#include <algorithm>

#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityEvents.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/Any.h"
#include "foundation/Random.h"
#include "pictures/PFG.h"
#include "world/GameBoard.h"
#include "world/GameClock.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// Moves the entity so that its picture's anchor (the foot of the decoration) is on the point.
void standOnAnchor(Entity& entity, const Component_Render& look, float x, float y)
{
    // Without a frame there is no anchor to align, and the entity stays where it was created.
    const PFGFrame* frame = look.getFrame();
    if (frame == nullptr) return;
    // A flipped picture has its anchor mirrored: with width 20 and offsetX 5 it lies at 15, and at
    // scale 0.5 the entity is placed 7.5 left of x.
    const float anchorX = static_cast<float>(look.getFlipX() ? frame->width - frame->offsetX : frame->offsetX);
    entity.setPosition(x - anchorX * look.scale, y - static_cast<float>(frame->offsetY) * look.scale);
}

} // namespace

// The order kept here matters to grow, which takes the first variant that fits and so prefers the
// widest.
void GrowEntityConfig::addVariant(const char* type, uint32_t left, uint32_t right, bool flippable)
{
    const Variant variant{StringHash(type), left, right, flippable};
    // After every variant at least as large: largest first, equal sizes in insertion order.
    const auto at = std::find_if(variants.begin(), variants.end(),
                                 [&](const Variant& v) { return v.left + v.right < left + right; });
    variants.insert(at, variant);
}

bool GrowEntityConfig::isVariant(const StringHash& type) const
{
    return std::any_of(variants.begin(), variants.end(), [&](const Variant& v) { return v.type == type; });
}

// Both ends of a range count. A range whose first hour is greater than its last matches nothing,
// so a season across midnight needs two, such as 22 to 23 and 0 to 3. With no ranges it is never
// in season.
bool GrowEntityConfig::inSeason(uint32_t hour) const
{
    return std::any_of(hourRanges.begin(), hourRanges.end(),
                       [&](const auto& range) { return range.first <= hour && hour <= range.second; });
}

GrowEntityBehaviour::GrowEntityBehaviour(const GrowEntityConfig& growConfig) : config(&growConfig) {}

GrowEntityBehaviour::GrowEntityBehaviour(const GrowEntityConfig& growConfig, qz::tools::GlobalNotifier& notifierToUse)
    : GlobalListener(notifierToUse), config(&growConfig)
{
}

GrowEntityBehaviour::~GrowEntityBehaviour()
{
    // setup handed this object's address to the notifier, so it must be withdrawn here even if
    // onRemoved was never called.
    notifier().removeListenerFromAllEvents(this);
}

bool GrowEntityBehaviour::inSeason() const
{
    const GameBoard* board = getBoard();
    return board != nullptr && config->inSeason(board->getClock().getHour());
}

// Comparing the pointer as well as the bounds rules out a particle whose remembered cell now holds
// another one or nothing.
bool GrowEntityBehaviour::isOnGrid() const
{
    const ParticleGrid* grid = getGrid();
    return grid != nullptr && owner != nullptr && grid->isInside(owner->cell.x, owner->cell.y) &&
           grid->getParticle(owner->cell.x, owner->cell.y) == owner;
}

void GrowEntityBehaviour::setup()
{
    state = inSeason() ? State::Trying : State::Idle;
    counter = 0;
    notifier().addListener(this, GameClock::STATE_CHANGE_EVENT);
}

void GrowEntityBehaviour::onRemoved()
{
    notifier().removeListenerFromAllEvents(this);
}

void GrowEntityBehaviour::onEvent(const std::string&, const qz::tools::Any& data)
{
    // Only the clock of the particle's own board: a copy of the world (an undo backup) keeps
    // its own time and never hears the live one.
    const auto* change = data.getIf<GameClock::StateChange>();
    const GameBoard* board = getBoard();
    if (change == nullptr || board == nullptr || change->clock != &board->getClock() || !isOnGrid()) return;
    const bool season = config->inSeason(board->getClock().getHour());
    // Waiting matches neither branch, so a wait already begun runs to its end even if the season
    // closes meanwhile.
    if (season && state == State::Idle) {
        state = State::Trying;
        // Idle updates return true, which lets the cell sleep; without this call the new state
        // might not be acted on.
        wakeOwnCell();
    } else if (!season && state == State::Trying) {
        state = State::Idle;
    }
}

bool GrowEntityBehaviour::update()
{
    bool giveUp = false;
    switch (state) {
    case State::Trying:
        if (canGrow(giveUp)) {
            state = State::Waiting;
            counter = 0;
            return false;
        }
        // Going idle is not final: the next clock event of this board that falls in season sets
        // the particle trying again.
        if (giveUp) {
            state = State::Idle;
            return true;
        }
        return false;
    case State::Waiting:
        // With a delay of 3, three updates only count and the fourth goes on to grow.
        if (++counter <= delay) return false;
        state = State::Idle;
        // The surroundings may have changed during the wait, so everything is checked afresh,
        // including the random draw: a growChance of 0.5 lets about one attempt in four through
        // both checks. The state is already idle, so a refusal ends the attempt whatever giveUp
        // says.
        if (canGrow(giveUp)) grow();
        return true;
    case State::Idle:
        break;
    }
    return true;
}

// On a refusal, giveUp tells update whether to go idle (true) or to try again on the next step
// (false).
bool GrowEntityBehaviour::canGrow(bool& giveUp) const
{
    ParticleGrid* grid = getGrid();
    GameBoard* board = getBoard();
    if (grid == nullptr || board == nullptr || board->getEntityManager() == nullptr) {
        giveUp = true;
        return false;
    }
    // A particle still moving is only a passing obstacle, so it keeps trying.
    if (!owner->isSettled()) {
        giveUp = false;
        return false;
    }
    // From here on a refusal means idling, unless the condition below changes the flag.
    giveUp = true;
    if (grid->getParticle(owner->cell.x, owner->cell.y + 1) != nullptr) return false;
    // The draw lies between 0 and 1 inclusive, so a growChance of 1 never refuses.
    if (static_cast<float>(qz::tools::rand()) / 32767.0f > config->growChance) return false;
    const float* rect = config->countRect;
    size_t count = 0;
    // The first two numbers of the rectangle are offsets from the particle's position; the last
    // two are passed on as they are.
    for (const Entity* entity : board->getEntityManager()->getEntitiesInRect(
             owner->position.x + rect[0], owner->position.y + rect[1], rect[2], rect[3])) {
        if (config->isVariant(entity->getType())) ++count;
    }
    // The count is taken before growing: with a maxCount of 2, two variants nearby still let a
    // third appear.
    if (count > config->maxCount) return false;
    if (config->condition) return config->condition(*owner, giveUp);
    giveUp = false;
    return true;
}

// Checks only the columns beside the particle; its own was checked by canGrow. A variant with left
// and right both 0 therefore always fits unflipped.
bool GrowEntityBehaviour::fits(const GrowEntityConfig::Variant& variant, bool flipped) const
{
    if (flipped && !variant.flippable) return false;
    const ParticleGrid* grid = getGrid();
    // Mirroring swaps the reach: left 1 and right 2 need two columns on the left and one on the
    // right when flipped.
    const uint32_t left = flipped ? variant.right : variant.left;
    const uint32_t right = flipped ? variant.left : variant.right;
    const uint32_t x = owner->cell.x;
    const uint32_t y = owner->cell.y;
    // Every column beside the particle needs ground on its row and room above it; beyond the
    // grid there is ground but never room.
    auto supported = [&](uint32_t column) {
        return grid->getParticle(column, y) != nullptr && grid->getParticle(column, y + 1) == nullptr;
    };
    for (uint32_t i = 1; i <= left; ++i) {
        // At column 0 the unsigned subtraction wraps to a huge column, which lies beyond the grid
        // and so is refused for lack of room.
        if (!supported(x - i)) return false;
    }
    for (uint32_t i = 1; i <= right; ++i) {
        if (!supported(x + i)) return false;
    }
    return true;
}

// Call only after canGrow has returned true: the grid, board and entity manager are used here
// without null checks.
void GrowEntityBehaviour::grow()
{
    const bool flip = qz::tools::rand() % 2 == 0;
    for (const GrowEntityConfig::Variant& variant : config->variants) {
        // Both directions are tried for a variant before a smaller one is considered; the coin
        // toss only decides which comes first.
        for (const bool flipped : {flip, !flip}) {
            if (!fits(variant, flipped)) continue;
            // Variants of the same reach share the spot by an even draw. The list is never empty,
            // since the variant that just fitted meets its own test.
            std::vector<const GrowEntityConfig::Variant*> alike;
            for (const GrowEntityConfig::Variant& other : config->variants) {
                if (other.left == variant.left && other.right == variant.right && (!flipped || other.flippable)) {
                    alike.push_back(&other);
                }
            }
            const GrowEntityConfig::Variant* chosen = alike[static_cast<size_t>(qz::tools::rand()) % alike.size()];
            GameBoard* board = getBoard();
            // Standing on the particle: the middle of its column at the top of its cell.
            const float x = static_cast<float>(owner->cell.x) + 0.5f;
            // A particle in cell (7, 3) gives the point (7.5, 4).
            const float y = static_cast<float>(owner->cell.y) + 1.0f;
            Entity* entity = board->getEntityManager()->createEntity(x, y, chosen->type.c_str());
            if (entity == nullptr) return;
            static const StringHash render("Render");
            if (auto* look = dynamic_cast<Component_Render*>(entity->getComponent(render))) {
                look->setFlipX(flipped);
                standOnAnchor(*entity, *look, x, y);
            }
            // Sent last, so that whoever handles it finds the entity already flipped and in its
            // final place.
            entity->dispatch(EventBoardReady(board, &board_ready_reasons::Created));
            return;
        }
    }
}

void GrowEntityBehaviour::onMoved(const Vec2f& from, const Vec2f& to)
{
    // Only a downward move of an idle particle counts; sideways and upward moves leave the
    // decoration standing.
    if (!(from.y > to.y) || state != State::Idle) return;
    GameBoard* board = getBoard();
    if (board == nullptr || board->getEntityManager() == nullptr || owner == nullptr) return;
    EntityManager* manager = board->getEntityManager();
    // The search covers one column, four cells high from the particle's cell. Any entity of a
    // variant type found there qualifies, whether or not this particle grew it, and at most one is
    // removed per move.
    for (Entity* entity :
         manager->getEntitiesInRect(static_cast<float>(owner->cell.x), static_cast<float>(owner->cell.y), 1.0f, 4.0f)) {
        // A repeated report of the same move finds the decoration already on its way out.
        if (config->isVariant(entity->getType()) && !manager->isPendingRemoval(entity)) {
            entity->remove(removal_causes::arbitrary);
            return;
        }
    }
}

const FieldTable* GrowEntityBehaviour::fieldTable() const
{
    using G = GrowEntityBehaviour;
    // {"state": 0 trying, 1 waiting, 2 idle}; 3 reads as idle, any other number keeps the state.
    static const FieldTable table = FieldTable::of<G>(
        field::savedVia<G, double>(
            "state", [](const G& growth) { return static_cast<double>(static_cast<int>(growth.state)); },
            [](G& growth, const double& index) {
                // The number goes through a double, and only these exact values are accepted, so a
                // fraction such as 1.5 changes nothing.
                if (index == 0.0) {
                    growth.state = State::Trying;
                } else if (index == 1.0) {
                    growth.state = State::Waiting;
                } else if (index == 2.0 || index == 3.0) {
                    growth.state = State::Idle;
                }
            })
            .notCopied(),
        field::copied(&G::delay), field::copied(&G::counter), field::copied(&G::state));
    return &table;
}
