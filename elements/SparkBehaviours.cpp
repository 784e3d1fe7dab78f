/*
 * Drives a falling spark and the goal element that it or a powered cell can set off. The spark
 * tries its ends in a fixed order, oil, wire, obstacle, and moves only when none applies.
 */
#include "elements/SparkBehaviours.h"

#include "elements/ElectroField.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kOil("Oil");
const StringHash kOilBurning("OilBurning");
const StringHash kElectro("Electro");

} // namespace

bool ElectroBehaviour::update()
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) return false;
    const std::vector<Particle*> oils = getNeighboursOfType(kOil);
    if (!oils.empty()) {
        // One oil neighbour is picked at random, and the spark is used up by it.
        grid->convertParticle(oils[static_cast<size_t>(qz::tools::rand()) % oils.size()], kOilBurning);
        removeSelf();
        return false;
    }
    const CellCoord at = owner->cell;
    ElectroField* field = getElectroField();
    // The check for at.y >= 1 comes first because the coordinates are unsigned and at.y - 1 would
    // wrap in row 0. Only a resting conductor takes the pulse; any other state falls through to
    // the obstacle test.
    if (field != nullptr && at.y >= 1 && at.x < field->getWidth() && at.y - 1 < field->getHeight() &&
        field->getCell(at.x, at.y - 1) == ElectroCell::Conductor) {
        field->setCell(at.x, at.y - 1, ElectroCell::Head);
        removeSelf();
        return false;
    }
    if (neighbour(0, -1) != nullptr || at.y == 0 || at.x == 0 || at.x + 1 == grid->getWidth()) {
        removeSelf();
        return false;
    }
    const float dx = qz::tools::rand() < 16383 ? 1.0f : -1.0f;
    // If the diagonal is blocked it tries straight down; if that fails too, the spark stays and
    // tries again next step.
    if (!grid->moveParticleBy(owner, dx, -1.0f)) grid->moveParticleBy(owner, 0.0f, -1.0f);
    return false;
}

// Through the host: placing the element in an undo backup or another copy, and emptying that
// copy again, must not tell the live game that its victory conditions changed.
void EVictoryBehaviour::onAdded()
{
    getHost().postEvent(CONDITION_ADDED);
}

void EVictoryBehaviour::onRemoved()
{
    getHost().postEvent(CONDITION_REMOVED);
}

bool EVictoryBehaviour::update()
{
    ElectroField* field = getElectroField();
    const bool powered = field != nullptr && field->isPoweredAround(owner->cell.x, owner->cell.y, true);
    // Without a field a touching spark can still win.
    if (powered || !getNeighboursOfType(kElectro).empty()) winLevel();
    return true;
}

void EVictoryBehaviour::winLevel() const
{
    // The owning mode ends its level (GameMode::winLevel); a board nobody runs has none.
    getHost().winLevel();
}

void registerSparkBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Electro", [] { return new ElectroBehaviour(); });
    r->registerFactory("E.Victory", [] { return new EVictoryBehaviour(); });
}
