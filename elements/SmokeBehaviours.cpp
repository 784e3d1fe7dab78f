/*
 * Steps three gases: steam, smog and smoke. Steam and smog take a palette colour and drift through
 * gasDrift(), but steam under water first tries to jump to the surface, and cooling turns it into
 * water. Smoke carries its own countdown, which sets its opacity and finally removes it.
 */
#include "elements/SmokeBehaviours.h"

#include "elements/ParticleBehaviourRegistry.h"
#include "foundation/Random.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

void SteamBehaviour::setup()
{
    waterTemperature = tweak(Tweak::SteamToWater);
    owner->setLowThreshold(waterTemperature);
}

// The argument can be ignored because setup() sets only a low threshold.
void SteamBehaviour::onTemperatureTransition(float)
{
    convertTo("Water");
}

bool SteamBehaviour::update()
{
    pickPaletteColour();
    ParticleGrid* grid = getGrid();
    Particle* above = neighbour(0, 1);
    static const StringHash water("Water");
    if (above != nullptr && above != grid->getOutside() && above->getType() == water) {
        const CellCoord at = owner->cell;
        // The water above is walked in the element array (a deep lake is hundreds of records);
        // a cell of any other element has its particle read.
        const uint16_t* elements = grid->elementData();
        const uint16_t waterIndex = above->descriptor->index;
        // Starts two cells up, since the cell directly above is known to be water. With steam at y
        // 3, water from 4 to 9 and nothing at 10, it jumps to 10 in one step. Under any other
        // element, or with water up to the top, it drifts instead.
        for (uint32_t y = at.y + 2; y < grid->getHeight(); ++y) {
            const uint16_t e = elements[grid->cellIndex(at.x, y)];
            if (e == waterIndex && waterIndex >= ElementIndex::First) {
                continue;
            }
            Particle* p = grid->getParticle(at.x, y);
            if (p == nullptr) {
                grid->moveParticle(owner, CellCoord{at.x, y});
                return false;
            }
            if (p->getType() != water) break;
        }
    }
    gasDrift();
    return false;
}

bool SmogBehaviour::update()
{
    pickPaletteColour();
    gasDrift();
    return false;
}

SmokeBehaviour::SmokeBehaviour()
{
    const int start = 10 + qz::tools::rand() % 10;
    lifetime = static_cast<int8_t>(start);
    totalLifetime = static_cast<uint8_t>(start);
}

bool SmokeBehaviour::update()
{
    // Tested before the countdown, so smoke that started at 10 fades for ten steps and is removed
    // on the eleventh.
    if (lifetime <= 0) {
        removeSelf();
        return false;
    }
    --lifetime;
    const float share = totalLifetime > 0 ? static_cast<float>(lifetime) / static_cast<float>(totalLifetime) : 0.0f;
    // Opacity falls from below 200 to 0: with a total of 10, a lifetime of 5 gives 100.
    owner->color.a = static_cast<uint8_t>(static_cast<int>(share * 200.0f));
    ParticleGrid* grid = getGrid();
    if (qz::tools::rand() > 16382 && grid->moveParticleBy(owner, 0.0f, 1.0f)) return false;
    // Reached when the draw or a blocked cell rules out rising straight up.
    grid->moveParticleBy(owner, qz::tools::rand() > 16382 ? 1.0f : -1.0f, 1.0f);
    return false;
}

void registerSmokeBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Steam", [] { return new SteamBehaviour(); });
    r->registerFactory("Smog", [] { return new SmogBehaviour(); });
    r->registerFactory("Smoke", [] { return new SmokeBehaviour(); });
}
