/*
 * Runs the per-update rules of acid, oil, burning oil and psycho residue, each acting on its own
 * particle and the cells around it. Oil passes through a chain of conversions, from "Oil" to
 * "OilBurning" to "Smog". Code that converts or removes the owner returns soon after, without
 * using the particle again.
 */
#include "elements/ChemicalBehaviours.h"

#include "elements/FlameBehaviours.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/Random.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

const std::unordered_set<StringHash>& acidImmuneTypes()
{
    static const std::unordered_set<StringHash> set = [] {
        // A copy, so the two additions do not reach the vapour's own set. It is built once, at the
        // first call.
        std::unordered_set<StringHash> types = acidSteamImmuneTypes();
        types.insert("TornadoCopy");
        types.insert("FireTornadoCopy");
        return types;
    }();
    return set;
}

bool AcidBehaviour::update()
{
    if (dischargeIntoMetal(-1)) {
        removeSelf();
        return true;
    }
    if (Particle* victim = getRandomNeighbour(acidImmuneTypes())) {
        // One acid particle is used up for one neighbour.
        getGrid()->removeParticle(victim);
        removeSelf();
    }
    return true;
}

void OilBehaviour::setup()
{
    burnTemperature = tweak(Tweak::OilBurn);
    owner->setHighThreshold(burnTemperature);
}

void OilBehaviour::onTemperatureTransition(float)
{
    convertTo("OilBurning");
}

void OilBurningBehaviour::setup()
{
    burnHeat = tweak(Tweak::OilBurnHeat);
}

bool OilBurningBehaviour::update()
{
    addCellTemperature(burnHeat);
    // Draws run from 0 to 32767, so 511 of 32768 values burn the oil out, about one update in 64.
    if (qz::tools::rand() < 511) {
        convertTo("Smog");
        return false;
    }
    // Tested only when the cell above is free; then about one update in 128 lights a flame.
    if (neighbour(0, 1) == nullptr && qz::tools::rand() < 255) {
        spawnShortFlame(getGrid(), CellCoord{owner->cell.x, owner->cell.y + 1});
    }
    return false;
}

bool PsychoResidueBehaviour::update()
{
    if (touchesPowerOrSpark()) {
        removeSelf();
        return false;
    }
    if (neighbour(0, 1) == nullptr) {
        getGrid()->moveParticleBy(owner, 0.0f, 1.0f);
    }
    return false;
}

void registerChemicalBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Acid", [] { return new AcidBehaviour(); });
    r->registerFactory("Oil", [] { return new OilBehaviour(); });
    r->registerFactory("OilBurning", [] { return new OilBurningBehaviour(); });
    r->registerFactory("PsychoResidue", [] { return new PsychoResidueBehaviour(); });
}
