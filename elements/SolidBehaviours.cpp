/*
 * Runs ice and metal. Ice changes its cell's temperature on each step and each move, and turns to
 * steam, water or permafrost by chance; metal passes its registered flag to the conductor helpers
 * when it moves or is removed.
 */
#include "elements/SolidBehaviours.h"

#include <cmath>

#include "elements/ElectroField.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

void IceBehaviour::setup()
{
    iceTemperature = tweak(Tweak::IceTemp);
    steamTemperature = tweak(Tweak::IceToSteam);
    meltTemperature = tweak(Tweak::IceToWater);
    friction = tweak(Tweak::IceFriction);
    owner->setHighThreshold(meltTemperature);
}

void IceBehaviour::exchangeHeat()
{
    GameBoard* board = getBoard();
    if (board == nullptr || board->getTemperature() == nullptr) return;
    const float room = board->getTemperature()->roomTemp;
    // With an iceTemperature of -10, a room at 5 adds -10 flat, a room at 20 adds 30 * 0.05 = 1.5,
    // and a room at 200 adds 210 * 0.1 = 21.
    if (room < 10.0f) {
        addCellTemperature(iceTemperature);
    } else if (room <= 100.0f) {
        addCellTemperature((room - iceTemperature) * 0.05f);
    } else {
        addCellTemperature((room - iceTemperature) * 0.1f);
    }
}

bool IceBehaviour::update()
{
    exchangeHeat();
    if (settle(friction) || qz::tools::rand() > 4094) return false;
    Particle* above = neighbour(0, 1);
    // Permafrost counts as well as stone, so the change can work its way down a column of ice.
    if (above != nullptr && (above->getType() == StringHash("Stone") || above->getType() == StringHash("Permafrost"))) {
        convertTo("Permafrost");
    }
    return false;
}

void IceBehaviour::onMoved(const Vec2f&, const Vec2f&)
{
    exchangeHeat();
}

void IceBehaviour::onTemperatureTransition(float t)
{
    // Two separate draws: ice hotter than steamTemperature that fails the first can still become
    // water on the second, and failing both leaves it ice.
    if (t > steamTemperature && qz::tools::rand() < 4095) {
        convertTo("Steam");
    } else if (qz::tools::rand() <= 4095) {
        convertTo("Water");
    }
}

void MetalBehaviour::setup()
{
    // Scales the strength to a fraction: 255 gives 1.0 and 51 gives 0.2.
    glow = static_cast<float>(owner->glowStrength) / 255.0f;
    registered = false;
}

void MetalBehaviour::onMoved(const Vec2f& from, const Vec2f& to)
{
    carryConductorCell(registered, from, to);
}

void MetalBehaviour::onRemoved()
{
    releaseConductorCell(registered);
}

const FieldTable* MetalBehaviour::fieldTable() const
{
    // Both fields go with copies and are not saved.
    static const FieldTable table = FieldTable::of<MetalBehaviour>(field::copied(&MetalBehaviour::registered),
                                                                   field::copied(&MetalBehaviour::glow));
    return &table;
}

void registerSolidBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Ice", [] { return new IceBehaviour(); });
    r->registerFactory("Metal", [] { return new MetalBehaviour(); });
}
