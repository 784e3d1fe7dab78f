/*
 * Three explosives that go off from inside their own update, which then returns false. C4 touched
 * by power or a spark primes the connected block, and a primed particle detonates at its next
 * update. Nitro and TNT wait for a flag raised by a temperature transition, and nitro raises it
 * after a sharp jolt as well.
 */
#include "elements/ExplosiveBehaviours.h"

#include <vector>

#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

constexpr int32_t kC4Radius = 10;
constexpr int32_t kNitroRadius = 3;
constexpr int32_t kTntRadius = 15;
// The squared change of velocity in one step that sets nitro off.
constexpr float kNitroJolt = 0.25f;

} // namespace

bool C4Behaviour::update()
{
    if (primed) {
        detonate("exploded_C4", kC4Radius, true);
        return false;
    }
    if (touchesPowerOrSpark()) primeBlock();
    return true;
}

void C4Behaviour::primeBlock()
{
    static const StringHash c4("C4");
    ParticleGrid* grid = getGrid();
    primed = true;
    if (grid == nullptr) return;
    // A worklist rather than recursion: a block may hold many thousands of particles.
    std::vector<Particle*> pending{owner};
    while (!pending.empty()) {
        Particle* p = pending.back();
        pending.pop_back();
        if (grid->isInside(p->cell.x, p->cell.y)) grid->wakeAt(p->cell.x, p->cell.y);
        for (const auto& d : kNeighbour4) {
            // Adding -1 as an unsigned number subtracts one: 5 + 4294967295 wraps round to 4.
            Particle* n =
                grid->getParticle(p->cell.x + static_cast<uint32_t>(d[0]), p->cell.y + static_cast<uint32_t>(d[1]));
            if (n == nullptr || n->getType() != c4) continue;
            auto* charge = dynamic_cast<C4Behaviour*>(n->getBehaviour());
            if (charge == nullptr || charge->primed) continue;
            // Primed when it is put on the list, not when it is taken off, so that a particle
            // reached from several sides is listed once and the loop ends.
            charge->primed = true;
            pending.push_back(n);
        }
    }
}

const FieldTable* C4Behaviour::fieldTable() const
{
    static const FieldTable table = FieldTable::of<C4Behaviour>(field::copied(&C4Behaviour::primed));
    return &table;
}

void HeatTriggeredExplosive::readExplodeTemperature(Tweak temperature)
{
    explodeTemperature = tweak(temperature);
    owner->setHighThreshold(explodeTemperature);
}

void HeatTriggeredExplosive::onTemperatureTransition(float)
{
    // The blast itself waits for update, so the cell is woken to get one.
    wakeOwnCell();
    triggered = true;
}

void NitroBehaviour::setup()
{
    readExplodeTemperature(Tweak::NitroExplodeTemp);
}

bool NitroBehaviour::update()
{
    if (triggered) {
        detonate("exploded_Nitro", kNitroRadius, false);
        return false;
    }
    const float dx = owner->velocity.x - lastVelocity.x;
    const float dy = owner->velocity.y - lastVelocity.y;
    // Compares squares to spare the root: a change of (0.3, 0.3) gives 0.18 and is ignored, (0.6,
    // 0) gives 0.36 and sets it off at the next update. As lastVelocity follows each calm update,
    // slow acceleration does not add up to a jolt.
    if (dx * dx + dy * dy >= kNitroJolt) {
        triggered = true;
    } else {
        lastVelocity = owner->velocity;
    }
    return true;
}

const FieldTable* NitroBehaviour::fieldTable() const
{
    static const FieldTable table = FieldTable::of<NitroBehaviour>(field::copied(&NitroBehaviour::triggered),
                                                                   field::copied(&NitroBehaviour::lastVelocity));
    return &table;
}

void TntBehaviour::setup()
{
    readExplodeTemperature(Tweak::TntExplodeTemp);
}

bool TntBehaviour::update()
{
    if (!triggered) return true;
    detonate("exploded_Tnt", kTntRadius, true);
    return false;
}

const FieldTable* TntBehaviour::fieldTable() const
{
    static const FieldTable table = FieldTable::of<TntBehaviour>(field::copied(&TntBehaviour::triggered));
    return &table;
}

void registerExplosiveBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("C4", [] { return new C4Behaviour(); });
    r->registerFactory("Nitro", [] { return new NitroBehaviour(); });
    r->registerFactory("Tnt", [] { return new TntBehaviour(); });
}
