/*
 * Turns electric power found on or beside a cell into an effect, decided afresh in each update().
 * The heater works while powered, the cooler runs on from a stored count, the drain flips a saved
 * state, and the multiplier goes from learning a neighbour to copying it. Drains and multipliers
 * also post game events named after the elements they handled.
 */
#include "elements/EffectorBehaviours.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "world/Particle.h"

namespace {

constexpr float kActiveGlow = 0.75f;

} // namespace

bool EHeaterBehaviour::update()
{
    if (!isPoweredAdjacent(true)) {
        owner->setGlowStrength(0.0f);
        return true;
    }
    addCellTemperature(tweak(Tweak::HeaterTemp));
    owner->setGlowStrength(kActiveGlow);
    return false;
}

void ECoolerBehaviour::setup()
{
    // Whole steps: a period below one step never cools.
    const float steps = tweak(Tweak::ECoolerPeriod);
    // The clamp comes before the cast because a float outside the range of uint8_t has no defined
    // conversion. A tweak of 12.9 gives 12, 300 gives 255, and NaN or infinity gives 0.
    period = std::isfinite(steps) ? static_cast<uint8_t>(std::clamp(steps, 0.0f, 255.0f)) : 0;
}

bool ECoolerBehaviour::update()
{
    // Power refills the count and does not add to it. With a period of 3, the powered step cools
    // and leaves 2, two more steps cool, and the next finds 0 and puts the glow out.
    if (isPoweredAdjacent(true)) remaining = period;
    if (remaining == 0) {
        owner->setGlowStrength(0.0f);
        return true;
    }
    addCellTemperature(tweak(Tweak::CoolerTemp));
    owner->setGlowStrength(kActiveGlow);
    --remaining;
    return false;
}

const FieldTable* ECoolerBehaviour::fieldTable() const
{
    static const FieldTable table = FieldTable::of<ECoolerBehaviour>(field::copied(&ECoolerBehaviour::remaining));
    return &table;
}

const FieldTable* EDrainBehaviour::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<EDrainBehaviour>(field::saved("state", &EDrainBehaviour::state, false));
    return &table;
}

bool EDrainBehaviour::update()
{
    static const ElementTypes drained = {"Water",          "Oil",   "OilBurning",     "Lava", "Acid",
                                         "LiquidNitrogen", "Steam", "EctoplasmSlime", "Gas"};
    // The state flips on every update that finds power, so power seen in two updates running opens
    // the drain and closes it again.
    if (isPoweredAdjacent(true)) state = !state;
    setTexture(state ? 1 : 0);
    if (state) {
        for (const StringHash& name : absorbNeighbours(drained)) postGameEvent(std::string("drained_") + name.c_str());
    }
    return true;
}

const ElementTypes& EMultiBehaviour::exclusions() const
{
    static const ElementTypes types = {"Multi", "E.Multi",    "Metal",    "Battery", "Void",
                                       "Wall",  "BinderWall", "TechWall", "Ruins",   "Outside"};
    return types;
}

bool EMultiBehaviour::update()
{
    if (cloning) {
        // A multiplier that is cloning no longer looks for an element to learn here, powered or
        // not.
        if (!isPoweredAdjacent(true)) return true;
        // One event is posted per step however many neighbours were filled, and none when no copy
        // was made.
        if (copyIntoNeighbours(original) > 0)
            postGameEvent(std::string("EMulti_cloned_") + original->getType().c_str());
        return false;
    }
    if (Particle* touching = getRandomNeighbour(exclusions())) learn(touching);
    return true;
}

void registerEffectorBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("E.Heater", [] { return new EHeaterBehaviour(); });
    r->registerFactory("E.Cooler", [] { return new ECoolerBehaviour(); });
    r->registerFactory("E.Drain", [] { return new EDrainBehaviour(); });
    r->registerFactory("E.Multi", [] { return new EMultiBehaviour(); });
}
