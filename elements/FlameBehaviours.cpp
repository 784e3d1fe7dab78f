/*
 * Runs three short-lived elements as per-step rules on their own particle. Fire heats its cell,
 * fades and climbs until its countdown ends; gas wanders until a temperature crossing marks it to
 * burn; acid vapour spends itself on a neighbour or drifts on. Gas splits its ignition in two: the
 * crossing sets a flag and the following update does the burning. Factories registered at the end
 * tie each class to its element name.
 */
#include "elements/FlameBehaviours.h"

#include <unordered_set>

#include "elements/ElectroField.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

const std::unordered_set<StringHash>& acidSteamImmuneTypes()
{
    static const std::unordered_set<StringHash> set = {
        "Multi",    "E.Multi",   "Void",    "Glass",        "Acid",      "AcidSteam",     "Metal", "Electro",
        "E.Heater", "Battery",   "Cooler",  "Heater",       "Color",     "Insulator",     "Wall",  "BinderWall",
        "TechWall", "Ruins",     "Outside", "BrainiacWall", "E.Block",   "E.BlockSwitch", "Pipe",  "PipeIn",
        "PipeOut",  "PipeValve", "Switch",  "Pulser",       "Repellite", "E.Drain"};
    return set;
}

FireBehaviour::FireBehaviour()
{
    // Both counters start equal, at 10 to 19, so the fade begins at full strength; either value
    // fits the signed byte.
    const int start = 10 + qz::tools::rand() % 10;
    lifetime = static_cast<int8_t>(start);
    totalLifetime = static_cast<uint8_t>(start);
}

const FieldTable* FireBehaviour::fieldTable() const
{
    // The colour depends on the ratio of the two numbers, so both are saved for the fade to carry
    // on after loading.
    static const FieldTable table =
        FieldTable::of<FireBehaviour>(field::saved("totalLifetime", &FireBehaviour::totalLifetime, 0),
                                      field::saved("lifetime", &FireBehaviour::lifetime, 0));
    return &table;
}

bool FireBehaviour::update()
{
    // Heat is added before the lifetime check, so a flame starting at 10 heats its cell on eleven
    // updates, the last being the one that removes it.
    addCellTemperature(tweak(Tweak::FireTemp));
    if (lifetime <= 0) {
        removeSelf();
        return false;
    }
    --lifetime;
    // A total of 0 (from a crafted file) would divide by zero: such a flame looks spent.
    const float x = totalLifetime > 0 ? static_cast<float>(lifetime) / static_cast<float>(totalLifetime) : 0.0f;
    // Green falls with the square of x and opacity linearly: x = 1 gives 175 and 253, x = 0.5
    // gives 43 and 189, x = 0 gives 0 and 125.
    owner->setColor(ParticleColor{255, static_cast<uint8_t>(static_cast<int>(175.0f * x * x)), 0,
                                  static_cast<uint8_t>(static_cast<int>(128.0f * x + 125.0f))});
    getGrid()->moveParticleBy(owner, qz::tools::rand() > 16382 ? 1.0f : -1.0f, 1.0f);
    return false;
}

Particle* spawnShortFlame(ParticleGrid* grid, const CellCoord& cell)
{
    if (grid == nullptr || !grid->isInside(cell.x, cell.y) || grid->getParticle(cell.x, cell.y) != nullptr)
        return nullptr;
    Particle* fire = grid->addParticle(cell, "Fire");
    if (fire == nullptr) return nullptr;
    if (auto* flame = dynamic_cast<FireBehaviour*>(fire->getBehaviour())) {
        // This replaces the constructor's 10 to 19. Lowering only lifetime would make a flame of 3
        // out of 15 look almost burnt out from the start.
        const int life = 1 + qz::tools::rand() % 5;
        flame->lifetime = static_cast<int8_t>(life);
        flame->totalLifetime = static_cast<uint8_t>(life);
    }
    return fire;
}

void GasBehaviour::setup()
{
    burnTemperature = tweak(Tweak::GasBurn);
    owner->setHighThreshold(burnTemperature);
    ignited = false;
}

bool GasBehaviour::update()
{
    if (ignited) {
        postGameEvent("exploded_Gas");
        addCellTemperature(tweak(Tweak::GasBurnHeat));
        removeSelf();
        return false;
    }
    // About a quarter of the steps pass this draw; one in nine of those draws a zero move and
    // changes only the colour.
    if (qz::tools::rand() <= 8191) {
        const int dx = qz::tools::rand() % 3 - 1;
        const int dy = qz::tools::rand() % 3 - 1;
        getGrid()->moveParticleBy(owner, static_cast<float>(dx), static_cast<float>(dy));
        pickPaletteColour();
    }
    return false;
}

void GasBehaviour::onTemperatureTransition(float)
{
    // The temperature passed in is not looked at; the heat and the removal wait for update.
    ignited = true;
}

bool AcidSteamBehaviour::update()
{
    pickPaletteColour();
    // Metal is in the immune set, so the neighbour search below never picks it; it is dealt with
    // only here, first.
    if (dischargeIntoMetal(1)) {
        removeSelf();
        return true;
    }
    Particle* victim = getRandomNeighbour(acidSteamImmuneTypes());
    // One vapour particle takes one neighbour with it and is used up.
    if (victim != nullptr) {
        getGrid()->removeParticle(victim);
        removeSelf();
        return true;
    }
    gasDrift();
    return false;
}

void registerFlameBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Fire", [] { return new FireBehaviour(); });
    r->registerFactory("Gas", [] { return new GasBehaviour(); });
    r->registerFactory("AcidSteam", [] { return new AcidSteamBehaviour(); });
}
