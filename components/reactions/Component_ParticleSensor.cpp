/*
 * Scans a rectangle attached to an entity for particles that pass a predicate, and removes
 * entities in answer to such finds or to particle collisions. The sensor gets its grid from the
 * board event, scans on a timer and dispatches the particles found under its own id. A destroying
 * component on the same entity reacts to reports whose id matches its setting. The collision
 * component works without any sensor, from the entity's collision events. In both, void kills the
 * entity, while other causes remove it with a named cause.
 */
#include "components/reactions/Component_ParticleSensor.h"

#include <algorithm>
#include <cmath>

#include "components/reactions/ReactionComponents.h"
#include "elements/ParticlePredicates.h"
#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

// ---------------------------------------------------------------- the sensor

Component_ParticleSensor::Component_ParticleSensor() = default;
// Defined where ParticlePredicate is complete, since the unique_ptr member deletes it.
Component_ParticleSensor::~Component_ParticleSensor() = default;

const FieldTable* Component_ParticleSensor::fieldTable() const
{
    using S = Component_ParticleSensor;
    // The predicate is read by deserialize; it is written only while the template leaves it
    // to the entity. The time since the last scan is copied, never saved.
    static const FieldTable table = FieldTable::of<S>(
        field::saved("id", &S::id, StringHash("")), field::saved("rect", &S::rect),
        field::saved("delay", &S::delay, 1.0f),
        field::writtenNode<S>("sensedPred",
                              [](const S& s) -> JSONNode* {
                                  // A predicate fixed by the template is left out of the saved
                                  // entity, which finds it in the template again on loading.
                                  if (s.sensedPred == nullptr || isFixedByTemplate("sensedPred", s.templateNode))
                                      return nullptr;
                                  return s.sensedPred->serialize();
                              }),
        field::copied(&S::elapsed), field::copiedBy<S>([](const S& from, S& to) {
            // The copy's own predicate is always replaced, and cleared when the source has none.
            // The clone gives each sensor a predicate of its own to delete.
            to.sensedPred.reset(from.sensedPred != nullptr ? from.sensedPred->clone() : nullptr);
        }));
    return &table;
}

bool Component_ParticleSensor::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    elapsed = 0.0f;
    const PropertySource source = findProperty("sensedPred", json, templateNode, false);
    // Without an object node the predicate already held stays in place, for instance one given
    // through setPredicate. A node that names no known predicate clears it.
    if (source.node != nullptr && source.node->isObject()) {
        sensedPred.reset(ParticlePredicate::create(source.node));
        if (sensedPred == nullptr)
            qz::tools::log("[Component_ParticleSensor] \"sensedPred\" of %s names no particle predicate; the sensor "
                           "senses nothing",
                           owner != nullptr ? owner->getType().c_str() : "an entity");
    }
    return true;
}

void Component_ParticleSensor::onAttach()
{
    Component::onAttach();
    grid = nullptr;
    // Any predicate given before attaching is lost here, so it must be loaded, copied or set
    // afterwards. Until the board event brings a grid, scans find nothing.
    sensedPred.reset();
    elapsed = 0.0f;
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

void Component_ParticleSensor::onDetach()
{
    sensedPred.reset();
    Component::onDetach();
}

void Component_ParticleSensor::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::BoardReady)) return;
    if (const auto* ready = dynamic_cast<const EventBoardReady*>(&event))
        grid = ready->board != nullptr ? ready->board->getGrid() : nullptr;
}

// Takes ownership: the sensor deletes the predicate later, and the one it held before is deleted
// now. Null leaves the sensor finding nothing.
void Component_ParticleSensor::setPredicate(ParticlePredicate* predicate)
{
    sensedPred.reset(predicate);
}

void Component_ParticleSensor::update(float dt)
{
    elapsed += dt;
    if (!(elapsed > delay)) return;
    // The overrun is kept, so scans hold their average rate: with a delay of 1 and steps of 0.6,
    // the first scan comes at 1.2 and leaves 0.2 towards the next. A single step of 3.5 still
    // scans once, and the 2.5 left over is worked off one scan per update.
    elapsed -= delay;
    // The call to sense refills the list that is reported below. A scan that finds nothing sends
    // no event, so listeners are not told when the particles are gone.
    if (owner == nullptr || sense().empty()) return;
    static EventSensedParticles record;
    record.id = id;
    record.particles = sensed;
    owner->dispatch(record);
}

// The rectangle is given in fractions of the owner's box, so it moves and grows with it. With the
// owner at x 10 and 4 wide, an origin of 0.5 and a width of 0.5 give x0 = 12 and x1 = 14, that is
// columns 12 and 13. Without an owner all bounds are 0 and the area is empty.
void Component_ParticleSensor::getCellBounds(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const
{
    const float x = owner != nullptr ? owner->x : 0.0f;
    const float y = owner != nullptr ? owner->y : 0.0f;
    const float w = owner != nullptr ? owner->width : 0.0f;
    const float h = owner != nullptr ? owner->height : 0.0f;
    // Truncated toward zero through a signed integer: a bound left of or below the board
    // stays negative and names cells outside it.
    const float left = x + rect.origin.x * w;
    const float bottom = y + rect.origin.y * h;
    x0 = static_cast<int64_t>(std::trunc(left));
    x1 = static_cast<int64_t>(std::trunc(left + rect.size.width * w));
    y0 = static_cast<int64_t>(std::trunc(bottom));
    y1 = static_cast<int64_t>(std::trunc(bottom + rect.size.height * h));
}

// Can be called at any time, independent of the timer. The returned list is the sensor's own and
// is refilled by the next call, so a caller that needs it longer must copy it.
const std::vector<Particle*>& Component_ParticleSensor::sense()
{
    sensed.clear();
    if (grid == nullptr || sensedPred == nullptr || owner == nullptr) return sensed;
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    getCellBounds(x0, y0, x1, y1);
    // Cells beyond the board read as "Outside", which is never reported: only the part of
    // the rectangle inside the board is visited (a reversed rectangle covers nothing).
    x0 = std::max<int64_t>(x0, 0);
    // The lower limits have to come before the loops, because the indices are cast to unsigned
    // there and a negative one would turn into a huge column or row.
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, grid->getWidth());
    y1 = std::min<int64_t>(y1, grid->getHeight());
    const Particle* outside = grid->getOutside();
    Particle* const* cells = grid->cellData();
    for (int64_t row = y0; row < y1; ++row) {
        for (int64_t column = x0; column < x1; ++column) {
            Particle* particle = cells[grid->cellIndex(uint32_t(column), uint32_t(row))];
            // Empty cells are skipped before the test, so the predicate is never handed null.
            if (particle == nullptr || particle == outside) continue;
            if (particle->getType() == reaction_names::Outside) continue;
            if (sensedPred->test(particle)) sensed.push_back(particle);
        }
    }
    return sensed;
}

// Ids are compared by hash, and with duplicates the first sensor in the entity's component order
// wins. The result is null when there is no match.
Component_ParticleSensor* Component_ParticleSensor::findById(const Entity* entity, const StringHash& wanted)
{
    if (entity == nullptr) return nullptr;
    for (Component* component : entity->getComponents(reaction_names::ParticleSensor)) {
        auto* sensor = dynamic_cast<Component_ParticleSensor*>(component);
        if (sensor != nullptr && sensor->id.hash() == wanted.hash()) return sensor;
    }
    return nullptr;
}

// ---------------------------------------------------------------- destroy on a report

const FieldTable* Component_DestroyOnSenseParticle::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_DestroyOnSenseParticle>(
        field::saved("sensor", &Component_DestroyOnSenseParticle::sensor, StringHash("destroy")));
    return &table;
}

void Component_DestroyOnSenseParticle::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::SensedParticles);
}

void Component_DestroyOnSenseParticle::onEntityEvent(const EntityEvent& event)
{
    if (!enabled || owner == nullptr) return;
    const auto* report = dynamic_cast<const EventSensedParticles*>(&event);
    // An entity may carry several sensors, so reports under another id are ignored.
    if (report == nullptr || report->id.hash() != sensor.hash()) return;
    // One void particle in the report decides it: lava and void sensed together kill the entity
    // instead of removing it as sensed.
    const bool voidSeen = std::any_of(report->particles.begin(), report->particles.end(), [](const Particle* p) {
        return p != nullptr && p->getType() == reaction_names::Void;
    });
    if (voidSeen) {
        owner->kill();
    } else {
        owner->remove(removal_causes::sensedParticle);
    }
}

// ---------------------------------------------------------------- destroy on a collision

const FieldTable* Component_DestroyOnParticleCollision::fieldTable() const
{
    using C = Component_DestroyOnParticleCollision;
    static const FieldTable table = FieldTable::of<C>(field::saved("destroyedWithVoid", &C::destroyedWithVoid, true),
                                                      field::saved("destroyedWithLava", &C::destroyedWithLava, true));
    return &table;
}

void Component_DestroyOnParticleCollision::onAttach()
{
    Component::onAttach();
    // Both switches return to true on attaching, so settings that turn them off must be applied
    // afterwards.
    destroyedWithVoid = true;
    destroyedWithLava = true;
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_DestroyOnParticleCollision::onEntityEvent(const EntityEvent& event)
{
    if (!enabled || owner == nullptr) return;
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    // Collisions that involve no particle are of no interest here.
    if (hit == nullptr || hit->particle == nullptr) return;
    const StringHash element = hit->particle->getType();
    if (element == reaction_names::Void && destroyedWithVoid) {
        owner->kill();
    } else if (element == reaction_names::Lava && destroyedWithLava) {
        owner->remove(removal_causes::died);
    } else {
        // An element that is not handled, or whose switch is off, leaves the component enabled for
        // later collisions.
        return;
    }
    // Reached only after a kill or removal, so further collisions of the same entity do not
    // trigger a second one.
    setEnabled(false);
}
