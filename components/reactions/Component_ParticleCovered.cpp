/*
 * Watches whether an entity is buried in particles of a chosen kind and can remove it when that
 * happens. The grid arrives with the board event, which also records the starting state silently;
 * after that, timed updates recount the box and dispatch an event only when the answer flips. The
 * removing component never looks at the grid: it listens on the same entity for that event, so it
 * depends on something there dispatching it.
 */
#include "components/reactions/Component_ParticleCovered.h"

#include <algorithm>
#include <cmath>

#include "elements/ParticlePredicates.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

// Constructor and destructor are defined here because the header only forward-declares
// ParticlePredicate, and the unique_ptr needs the complete type to delete it.
Component_ParticleCovered::Component_ParticleCovered() = default;
Component_ParticleCovered::~Component_ParticleCovered() = default;

// The key "delay" holds the time already waited, so a loaded entity resumes its wait; the interval
// itself is "targetDelay".
const FieldTable* Component_ParticleCovered::fieldTable() const
{
    using C = Component_ParticleCovered;
    // The test is read by deserialize and never written: a saved entity takes its template's.
    // A copy takes a clone of the test only when it has none of its own.
    static const FieldTable table =
        FieldTable::of<C>(field::saved("percentage", &C::percentage, 1.0f), field::saved("delay", &C::elapsed, 0.0f),
                          field::saved("targetDelay", &C::targetDelay, 1.0f), field::copied(&C::covered),
                          field::copiedBy<C>([](const C& from, C& to) {
                              if (to.particleTest == nullptr && from.particleTest != nullptr)
                                  to.particleTest.reset(from.particleTest->clone());
                          }));
    return &table;
}

bool Component_ParticleCovered::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const PropertySource source = findProperty("particleTest", json, templateNode, false);
    // The old test is dropped in every case: with no "particleTest" found, the entity is left
    // without one and no line is logged.
    particleTest.reset(source.node != nullptr ? ParticlePredicate::create(source.node) : nullptr);
    if (source.node != nullptr && particleTest == nullptr)
        qz::tools::log("[Component_ParticleCovered] \"particleTest\" of %s names no particle predicate; it is never "
                       "covered",
                       owner != nullptr ? owner->getType().c_str() : "an entity");
    return true;
}

void Component_ParticleCovered::onAttach()
{
    Component::onAttach();
    // The test and settings are cleared here, so they must be loaded after attaching. The listener
    // has to be in place before the board event, the only source of the grid.
    particleTest.reset();
    percentage = 1.0f;
    elapsed = 0.0f;
    targetDelay = 1.0f;
    covered = false;
    grid = nullptr;
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

void Component_ParticleCovered::onDetach()
{
    particleTest.reset();
    Component::onDetach();
}

void Component_ParticleCovered::onEntityEvent(const EntityEvent& event)
{
    const auto* ready = dynamic_cast<const EventBoardReady*>(&event);
    if (ready == nullptr) return;
    grid = ready->board != nullptr ? ready->board->getGrid() : nullptr;
    // Already buried when placed or loaded: no event for it.
    covered = isCovered();
}

void Component_ParticleCovered::update(float dt)
{
    elapsed += dt;
    if (targetDelay >= elapsed) return;
    // Time beyond the interval is dropped, not carried over: with an interval of 1 and steps of
    // 0.6, a count happens every 1.2 seconds.
    elapsed = 0.0f;
    const bool now = isCovered();
    if (now == covered || owner == nullptr) return;
    // Stored before dispatching, so a listener that asks getCovered already gets the new state.
    covered = now;
    // One record serves all instances, so its contents hold only until the next dispatch.
    static EventCoveredChange record;
    record.covered = now;
    owner->dispatch(record);
}

bool Component_ParticleCovered::getBox(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const
{
    if (owner == nullptr || grid == nullptr || grid->getWidth() == 0 || grid->getHeight() == 0) return false;
    const int64_t lastColumn = int64_t(grid->getWidth()) - 1;
    const int64_t lastRow = int64_t(grid->getHeight()) - 1;
    // Truncated toward zero through a signed integer; a box reaching left of or below the
    // board is cut at its edge, and the far bounds stop at the last column and row (which is
    // then not counted).
    const int64_t left = int64_t(std::trunc(owner->x));
    const int64_t bottom = int64_t(std::trunc(owner->y));
    // The far edge is measured from the truncated corner: x 3.7 with width 2.5 gives columns 3 and
    // 4 (3 + 2.5 cut to 5), where the untruncated sum 6.2 would add a third.
    x1 = std::clamp<int64_t>(int64_t(std::trunc(float(left) + owner->width)), 0, lastColumn);
    y1 = std::clamp<int64_t>(int64_t(std::trunc(float(bottom) + owner->height)), 0, lastRow);
    x0 = std::clamp<int64_t>(left, 0, lastColumn);
    y0 = std::clamp<int64_t>(bottom, 0, lastRow);
    return true;
}

bool Component_ParticleCovered::isCovered() const
{
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (particleTest == nullptr || !getBox(x0, y0, x1, y1)) return false;
    int64_t count = 0;
    for (int64_t row = y0; row < y1; ++row)
        for (int64_t column = x0; column < x1; ++column)
            count += particleTest->test(grid->getParticle(uint32_t(column), uint32_t(row))) ? 1 : 0;
    // An empty box still counts as one cell, so it is not covered at any percentage above 0. A box
    // of 3 by 4 cells at 0.75 needs 9 passing cells.
    const float needed = percentage * float(std::max<int64_t>(1, y1 - y0)) * float(std::max<int64_t>(1, x1 - x0));
    return needed <= float(count);
}

void Component_RemoveWhenCovered::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::CoveredChange);
}

void Component_RemoveWhenCovered::onEntityEvent(const EntityEvent& event)
{
    const auto* change = dynamic_cast<const EventCoveredChange*>(&event);
    // Only the change to covered removes. An entity that was buried from the start gets no event,
    // so it stays until it has been uncovered and buried again.
    if (change != nullptr && change->covered && owner != nullptr) owner->remove(removal_causes::covered);
}
