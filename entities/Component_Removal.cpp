/*
 * Watches an entity and ends it, or a particle it touches, when a condition is met. Drowning and
 * the erase timer count time in update; the other components subscribe to an event in onAttach and
 * test it in onEntityEvent. The outcome is a removal with a cause, a hit or death through the
 * owner's Defense component, or a particle taken out of the grid. The components share no state
 * with each other and reach the rest of the game through their owner.
 */
#include "entities/Component_Removal.h"

#include <algorithm>
#include <cmath>

#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityHost.h"
#include "entities/LifeInterfaces.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "world/WeatherField.h"

namespace {

const StringHash DEFENSE("Defense");
const StringHash CONTROLLABLE("Controllable");
const StringHash COLOR("Color");
const StringHash OUTSIDE("Outside");

// Smog at which every entity counts as under water.
constexpr float SMOG_DROWNS = 1000.0f;
// Air comes back this many times as fast as it goes.
constexpr float AIR_RECOVERY = 2.4f;
constexpr int BUBBLES = 8;

int32_t clampedCell(float value, uint32_t size)
{
    // A value that is not finite counts as 0. For a size of 100, 120.7 gives 99 and -3.2 gives 0.
    // The size must be at least 1, or the upper bound would fall below the lower one.
    const auto whole = static_cast<int64_t>(std::isfinite(value) ? std::trunc(value) : 0.0f);
    return static_cast<int32_t>(std::clamp<int64_t>(whole, 0, static_cast<int64_t>(size) - 1));
}

void truncate(float& value)
{
    value = std::trunc(value);
}

bool isWorldEdge(const Particle* particle)
{
    // A particle without a descriptor counts as the edge too; testing that first keeps it from
    // being asked for its type.
    return particle->getDescriptor() == nullptr || particle->getType() == OUTSIDE;
}

} // namespace

// ---------------------------------------------------------------- drowning

const FieldTable* Component_Drown::fieldTable() const
{
    // controlled is copied but not saved, because it is worked out again when the entity is
    // announced on a board. maxDrownTime loses its fraction: 2.7 becomes 2.
    static const FieldTable table = FieldTable::of<Component_Drown>(
        field::saved("percentage", &Component_Drown::percentage),
        field::saved("respiteTime", &Component_Drown::respiteTime, 1.0f),
        field::saved("drowning", &Component_Drown::drowning, false),
        field::saved("maxDrownTime", &Component_Drown::maxDrownTime, 0.0f).adjusted(&truncate),
        field::saved("currentDrownTime", &Component_Drown::currentDrownTime, 0.15f),
        field::saved("inversed", &Component_Drown::inversed, false), field::copied(&Component_Drown::controlled));
    return &table;
}

void Component_Drown::onAttach()
{
    Component::onAttach();
    controlled = false;
    maxDrownTime = 99999.0f;
    currentDrownTime = 0.0f;
    respiteTime = 1.0f;
    if (owner != nullptr) {
        owner->addListener(this, entity_events::BoardReady);
        owner->addListener(this, entity_events::exitVehicle);
    }
}

void Component_Drown::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        // Looked up at the announcement, so a later change of category is not noticed until the
        // next one.
        controlled = owner != nullptr && owner->hasAnyCategory(categories::CONTROLLED);
    } else if (event.is(entity_events::exitVehicle)) {
        // Leaving a vehicle gives the full air back at once.
        currentDrownTime = 0.0f;
    }
}

bool Component_Drown::isSubmerged() const
{
    const GameBoard* board = owner != nullptr ? owner->getBoard() : nullptr;
    const ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    // An empty grid has to stop here, since clampedCell needs a size of at least 1.
    if (grid == nullptr || grid->getWidth() == 0 || grid->getHeight() == 0) return false;
    // Heavy smog decides before any cell is counted, so it holds for inversed entities as well.
    if (const WeatherField* weather = board->getWeather(); weather != nullptr && weather->smog >= SMOG_DROWNS)
        return true;

    const float x0f = std::trunc(owner->x);
    const float y0f = std::trunc(owner->y);
    const int32_t x0 = clampedCell(x0f, grid->getWidth());
    // The end column and row are looked at too. A 2 by 2 box at a whole position checks 9 cells
    // while the area stays 4, so the ratio compared with percentage can be above 1.
    const int32_t x1 = clampedCell(x0f + owner->width, grid->getWidth());
    const int32_t y0 = clampedCell(y0f, grid->getHeight());
    const int32_t y1 = clampedCell(y0f + owner->height, grid->getHeight());
    int count = 0;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            const Particle* particle = grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            // Any particle except "Color" covers its cell, whether liquid or not.
            if (particle != nullptr && particle->getType() != COLOR) ++count;
        }
    }
    // A box smaller than one cell counts as one cell.
    const float area = std::max(1.0f, std::trunc(owner->width * owner->height));
    const float ratio = static_cast<float>(count) / area;
    // inversed turns the test round for an entity that suffers when too little covers it. With
    // percentage 0.5, a ratio of 0.3 counts as submerged only when inversed; exactly 0.5 counts
    // either way.
    return inversed ? ratio <= percentage : ratio >= percentage;
}

void Component_Drown::update(float dt)
{
    if (owner == nullptr) return;
    if (isSubmerged()) {
        currentDrownTime += dt;
        if (currentDrownTime > maxDrownTime) {
            if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(DEFENSE))) {
                const DamageInfo drown{1.0f, damage_types::Drown, nullptr};
                if (!drowning) {
                    drowning = true;
                    defense->applyDamage(drown, false, false);
                } else if (currentDrownTime - maxDrownTime > respiteTime) {
                    defense->applyDamage(drown, false, false);
                    // Taking off one respite, rather than going back to the limit, keeps the
                    // remainder. With a limit of 10 and a respite of 1, the hit at 11.02 leaves
                    // 10.02, and the next comes once the time passes 11 again.
                    currentDrownTime -= respiteTime;
                }
            } else {
                owner->remove(removal_causes::died);
            }
        }
    } else if (currentDrownTime > 0.0f) {
        // Surfacing re-arms the first hit, but the air returns gradually. With a limit of 10, a
        // time of 10.5 is 10.26 after 0.1 seconds outside, so diving again at that point hurts at
        // once.
        drowning = false;
        currentDrownTime = std::max(0.0f, currentDrownTime - AIR_RECOVERY * dt);
    }
    if (controlled) showAir();
}

void Component_Drown::showAir() const
{
    const auto* control = findPart<ControlState>(owner, CONTROLLABLE);
    EntityHost& host = EntityHost::get();
    if (control == nullptr || !control->isControlling() || !host.isArcadeScreenOnTop()) return;
    int left = 0;
    // With full air the count stays 0 and the bubbles are hidden. A time of 2.5 out of 10 shows 6
    // of the 8; past the limit the result is negative and none shows.
    if (currentDrownTime != 0.0f && maxDrownTime > 0.0f)
        left = static_cast<int>(std::floor((1.0f - currentDrownTime / maxDrownTime) * BUBBLES));
    for (int i = 0; i < BUBBLES; ++i) host.setArcadeControlVisible("/ContainerBubble" + std::to_string(i), i < left);
}

void Component_Drown::recoverAir(float seconds)
{
    currentDrownTime = std::max(0.0f, currentDrownTime - seconds);
}

// ---------------------------------------------------------------- erasing

void Component_Erase::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::RemoveRequest);
}

void Component_Erase::onEntityEvent(const EntityEvent& event)
{
    const auto* request = dynamic_cast<const EventRemoveRequest*>(&event);
    if (request == nullptr || owner == nullptr) return;
    // Both ends belong to the box: at x 3.6 with width 2 the columns are 3 and 4.
    const auto x0 = static_cast<int64_t>(std::trunc(owner->x));
    const auto y0 = static_cast<int64_t>(std::trunc(owner->y));
    const auto x1 = static_cast<int64_t>(std::trunc(static_cast<float>(x0) + owner->width - 1.0f));
    const auto y1 = static_cast<int64_t>(std::trunc(static_cast<float>(y0) + owner->height - 1.0f));
    if (request->column >= x0 && request->column <= x1 && request->row >= y0 && request->row <= y1)
        owner->remove(removal_causes::erased);
}

const FieldTable* Component_EraseTimer::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<Component_EraseTimer>(field::saved("time", &Component_EraseTimer::time).notCopied());
    return &table;
}

void Component_EraseTimer::update(float dt)
{
    if (owner == nullptr) return;
    time -= dt;
    // The step is taken off before the test, so a time left at 0 removes the owner in its first
    // update.
    if (time <= 0.0f) owner->remove(removal_causes::finished);
}

// ---------------------------------------------------------------- world edges

const FieldTable* Component_KillByBounds::fieldTable() const
{
    using K = Component_KillByBounds;
    static const FieldTable table =
        FieldTable::of<K>(field::saved("killByLeft", &K::killByLeft), field::saved("killByRight", &K::killByRight),
                          field::saved("killByUp", &K::killByUp), field::saved("killByDown", &K::killByDown));
    return &table;
}

void Component_KillByBounds::onAttach()
{
    Component::onAttach();
    // No side kills until one is chosen after attaching.
    killByLeft = killByRight = killByUp = killByDown = false;
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_KillByBounds::onEntityEvent(const EntityEvent& event)
{
    const auto* collision = dynamic_cast<const EventCollision*>(&event);
    if (collision == nullptr || collision->particle == nullptr || owner == nullptr) return;
    if (!isWorldEdge(collision->particle)) return;
    bool chosen = false;
    switch (collision->side) {
    case EventCollision::Left:
        chosen = killByLeft;
        break;
    case EventCollision::Right:
        chosen = killByRight;
        break;
    case EventCollision::Top:
        chosen = killByUp;
        break;
    case EventCollision::Bottom:
        // At the bottom the touched edge particle must also lie in row 0 or below; edge particles
        // higher up do not kill from this side.
        chosen = killByDown && collision->particle->position.y <= 0.0f;
        break;
    default:
        break;
    }
    if (!chosen) return;
    auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(DEFENSE));
    // An owner without a Defense component survives the edge, unlike in drowning, where it is
    // removed.
    if (defense == nullptr || defense->invulnCount > 0.0f) return;
    defense->die(DamageInfo{100.0f, damage_types::Physical, nullptr});
}

// ---------------------------------------------------------------- animation and particles

const FieldTable* Component_DestroyAfterAnimation::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_DestroyAfterAnimation>(
        field::saved("animID", &Component_DestroyAfterAnimation::animID, std::string()));
    return &table;
}

void Component_DestroyAfterAnimation::onAttach()
{
    Component::onAttach();
    // A name given before attaching is lost here, so setAnimID has to be called afterwards;
    // otherwise the end of whichever animation comes first removes the owner.
    animID.clear();
    if (owner != nullptr) owner->addListener(this, entity_events::AnimationEnded);
}

void Component_DestroyAfterAnimation::onEntityEvent(const EntityEvent& event)
{
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr || owner == nullptr) return;
    if (animID.empty() || animID == ended->animID) owner->remove(removal_causes::died);
}

void Component_DestroyParticles::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_DestroyParticles::onEntityEvent(const EntityEvent& event)
{
    const auto* collision = dynamic_cast<const EventCollision*>(&event);
    if (collision == nullptr || collision->particle == nullptr || owner == nullptr) return;
    GameBoard* board = owner->getBoard();
    // The grid is reached through the owner's board, so while the owner has no board the particle
    // stays.
    if (ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr) grid->removeParticle(collision->particle);
}
