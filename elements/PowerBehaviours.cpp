/*
 * Drives the batteries by counting updates and, when a period is full, turning the conductors
 * around the particle into pulse heads. The plain battery counts against a stored period, while
 * the electric one first measures its period from two incoming pulses and then counts in the same
 * way. Both fire through the same helper, which the puzzle blocks also use for their pulses.
 */
#include "elements/PowerBehaviours.h"

#include "elements/ElectroField.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/Any.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

void firePulsesAround(ElectroField& field, uint32_t x, uint32_t y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // The coordinates are widened to signed 64 bits first, so x = 0 with dx = -1 gives -1
            // and is skipped below instead of wrapping to a huge unsigned column.
            const int64_t nx = static_cast<int64_t>(x) + dx;
            const int64_t ny = static_cast<int64_t>(y) + dy;
            if (nx < 0 || ny < 0 || nx >= field.getWidth() || ny >= field.getHeight()) continue;
            const auto cx = static_cast<uint32_t>(nx);
            const auto cy = static_cast<uint32_t>(ny);
            // The centre cell is tested like its neighbours. Cells that are not plain conductors
            // at this moment keep their state.
            if (field.getCell(cx, cy) == ElectroCell::Conductor) field.setCell(cx, cy, ElectroCell::Head);
        }
    }
}

namespace {

void fireFrom(const ParticleBehaviour& behaviour)
{
    ElectroField* field = behaviour.getElectroField();
    const Particle* p = behaviour.getParticle();
    // Without an electricity field or a particle nothing is fired, but the callers still restart
    // their count.
    if (field != nullptr && p != nullptr) firePulsesAround(*field, p->cell.x, p->cell.y);
}

} // namespace

// --- Battery --------------------------------------------------------------------------------

const FieldTable* BatteryBehaviour::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<BatteryBehaviour>(field::saved("steps", &BatteryBehaviour::steps),
                                         field::saved("numStepsToElectrify", &BatteryBehaviour::numStepsToElectrify));
    return &table;
}

bool BatteryBehaviour::deserialize(const JSONNode* node)
{
    if (node == nullptr || !node->isObject()) return false;
    return ParticleBehaviour::deserialize(node);
}

bool BatteryBehaviour::update()
{
    ++steps;
    // The count is raised before the test, so a period of 32 fires on the 32nd update, and a
    // period of 0 or 1 fires on each one.
    if (steps < numStepsToElectrify) return false;
    fireFrom(*this);
    steps = 0;
    return false;
}

bool BatteryBehaviour::onInteract()
{
    // The event carries this object's address, so a receiver may use it only while the battery
    // still exists.
    qz::tools::GlobalNotifier::getInstance().postEvent("open_battery",
                                                       qz::tools::Any(BatteryTarget{owner->cell, this}));
    return true;
}

// --- Electric battery -----------------------------------------------------------------------

const FieldTable* EBatteryBehaviour::fieldTable() const
{
    static const FieldTable table = FieldTable::of<EBatteryBehaviour>(
        field::saved("firstElectron", &EBatteryBehaviour::firstElectron, false),
        field::saved("secondElectron", &EBatteryBehaviour::secondElectron, false),
        field::saved("numStepsToElectrify", &EBatteryBehaviour::numStepsToElectrify, 0)
            .onlyWhen(&EBatteryBehaviour::firstElectron),
        field::saved("steps", &EBatteryBehaviour::steps, 0).onlyWhen(&EBatteryBehaviour::secondElectron));
    return &table;
}

bool EBatteryBehaviour::update()
{
    // Stage one waits for the first pulse. The period counter starts at 255 and has to be cleared
    // here before measuring begins.
    if (!firstElectron) {
        if (!isPoweredAdjacent(true)) return true;
        firstElectron = true;
        numStepsToElectrify = 0;
        return false;
    }
    if (!secondElectron) {
        // The counter is still 0 on the update right after the first pulse, so that update cannot
        // take the same pulse for the second one. The increment below also runs on the update that
        // sees the second pulse: a pulse 5 updates after the first finds 4 here and leaves a
        // period of 5.
        if (numStepsToElectrify > 0 && isPoweredAdjacent(true)) secondElectron = true;
        ++numStepsToElectrify;
        return false;
    }
    // With the period learned, incoming pulses are no longer looked at. A period of 5 fires on the
    // fifth update after the second pulse.
    ++steps;
    if (steps >= numStepsToElectrify) {
        fireFrom(*this);
        steps = 0;
    }
    return false;
}

void registerPowerBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Battery", [] { return new BatteryBehaviour(); });
    r->registerFactory("E.Battery", [] { return new EBatteryBehaviour(); });
}
