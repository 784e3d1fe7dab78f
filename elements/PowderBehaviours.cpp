/*
 * Moves and transforms loose grains, snow, rain and permafrost one update at a time. Where there
 * is a setup, it puts a tweakable temperature on the particle as its high threshold, and the
 * matching transition hook swaps the element, such as sand to glass. In between, update settles a
 * grain with its friction, or chills the cell, or nudges the particle's velocity. Snowflakes and
 * raindrops also look at the cell below to decide how they land.
 */
#include "elements/PowderBehaviours.h"

#include <cmath>
#include <unordered_set>

#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

bool inSet(const std::unordered_set<StringHash>& set, const Particle* p)
{
    return set.count(p->getType()) != 0;
}

const std::unordered_set<StringHash>& flakeLanding()
{
    // Water is not listed here, unlike in dropLanding, so a flake that comes down on water is
    // removed instead of turning to snow.
    static const std::unordered_set<StringHash> set = {"Wall", "Wood", "Metal", "Glass", "Ice"};
    return set;
}

const std::unordered_set<StringHash>& dropLanding()
{
    static const std::unordered_set<StringHash> set = {"Wall", "Wood", "Metal", "Glass", "Ice", "Water"};
    return set;
}

float drift()
{
    // A draw of 0 gives -0.1 and a draw of 32767 gives 0.1, so the push can go to either side.
    return static_cast<float>(qz::tools::rand()) / 32767.0f * 0.2f - 0.1f;
}

} // namespace

// The powders read their friction when they settle rather than keep it: a world holds
// hundreds of thousands of grains, each with its own behaviour object.
void SandBehaviour::setup()
{
    owner->setHighThreshold(tweak(Tweak::SandToGlass));
}

bool SandBehaviour::update()
{
    settle(tweak(Tweak::SandFriction));
    return true;
}

void SandBehaviour::onTemperatureTransition(float)
{
    convertTo("Glass");
}

void SandWetBehaviour::setup()
{
    owner->setHighThreshold(tweak(Tweak::MudToSoil));
}

bool SandWetBehaviour::update()
{
    settle(tweak(Tweak::SandWetFriction));
    return true;
}

void SandWetBehaviour::onTemperatureTransition(float)
{
    convertTo("Sand");
}

bool SoilBehaviour::update()
{
    settle(tweak(Tweak::SoilFriction));
    return true;
}

// The roll budget is drawn here and not in setup, so running setup again leaves it alone. A draw
// of 1234 gives 500 + 234 = 734 updates.
StoneBehaviour::StoneBehaviour() : rollAmount(500 + qz::tools::rand() % 500) {}

const FieldTable* StoneBehaviour::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<StoneBehaviour>(field::saved("rollAmount", &StoneBehaviour::rollAmount, 0));
    return &table;
}

void StoneBehaviour::setup()
{
    friction = tweak(Tweak::StoneFriction);
    lavaTemperature = tweak(Tweak::StoneToLava);
    owner->setHighThreshold(lavaTemperature);
}

bool StoneBehaviour::update()
{
    if (rollAmount <= 0) return true;
    // The budget shrinks by one per update whether or not the stone moves. Once it is 0, settle is
    // no longer called.
    --rollAmount;
    return !settle(friction);
}

void StoneBehaviour::onTemperatureTransition(float)
{
    convertTo("Lava");
}

void SnowBehaviour::setup()
{
    coldness = tweak(Tweak::SnowTemp);
    meltTemperature = tweak(Tweak::SnowToWater);
    owner->setHighThreshold(meltTemperature);
}

bool SnowBehaviour::update()
{
    addCellTemperature(coldness);
    // Snow resting on something gets no push but still chills its cell, since that happens before
    // this check.
    if (neighbour(0, -1) != nullptr) return true;
    owner->addVelocity(drift(), 0.02f);
    return false;
}

void SnowBehaviour::onMoved(const Vec2f&, const Vec2f& to)
{
    // Converting NaN or an infinity to an integer is undefined, so such a position is dropped
    // before the casts. A finite 3.7 becomes cell 3.
    if (!std::isfinite(to.x) || !std::isfinite(to.y)) return;
    addTemperatureAt(static_cast<int64_t>(to.x), static_cast<int64_t>(to.y), coldness);
}

void SnowBehaviour::onTemperatureTransition(float)
{
    convertTo("Water");
}

bool SnowflakeBehaviour::update()
{
    addCellTemperature(coldness);
    Particle* below = neighbour(0, -1);
    // Gas does not count as ground, so a flake keeps drifting above it. A particle without a
    // descriptor does count.
    const bool gas = below != nullptr && below->getDescriptor() != nullptr &&
                     below->getDescriptor()->hasProperty(ElementProperty::Gas);
    if (below != nullptr && !gas) {
        if (inSet(flakeLanding(), below)) {
            convertTo(below->getType() == StringHash("Ice") ? "Ice" : "Snow");
        } else {
            removeSelf();
        }
        return false;
    }
    owner->addVelocity(drift(), 0.02f);
    return false;
}

void SnowflakeBehaviour::onTemperatureTransition(float)
{
    // The threshold comes from the inherited snow setup, so a flake melts at the same temperature
    // as snow but becomes a falling drop.
    convertTo("Raindrop");
}

bool RaindropBehaviour::update()
{
    Particle* below = neighbour(0, -1);
    if (below != nullptr) {
        if (inSet(dropLanding(), below)) {
            convertTo("Water");
        } else {
            // The soil is converted before the drop removes itself. Other particles outside the
            // landing set are left as they are.
            if (below->getType() == StringHash("Soil")) getGrid()->convertParticle(below, "Mud");
            removeSelf();
        }
        return false;
    }
    // Down is negative y. A draw of 0 adds -0.05 and a draw of 32767 adds -0.1.
    owner->addVelocity(0.0f, -0.05f - static_cast<float>(qz::tools::rand()) / 32767.0f * 0.05f);
    return false;
}

void PermafrostBehaviour::setup()
{
    coldness = tweak(Tweak::IceTemp);
    steamTemperature = tweak(Tweak::IceToSteam);
    meltTemperature = tweak(Tweak::IceToWater);
    owner->setHighThreshold(meltTemperature);
}

bool PermafrostBehaviour::update()
{
    addCellTemperature(coldness);
    return false;
}

void PermafrostBehaviour::onTemperatureTransition(float t)
{
    // The threshold is the melting point, so the temperature passed in decides between the two
    // results. Exactly the steam temperature still gives water.
    convertTo(t > steamTemperature ? "Steam" : "Water");
}

void registerPowderBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Sand", [] { return new SandBehaviour(); });
    r->registerFactory("SandWet", [] { return new SandWetBehaviour(); });
    r->registerFactory("Soil", [] { return new SoilBehaviour(); });
    r->registerFactory("Stone", [] { return new StoneBehaviour(); });
    r->registerFactory("Snow", [] { return new SnowBehaviour(); });
    r->registerFactory("Snowflake", [] { return new SnowflakeBehaviour(); });
    r->registerFactory("Raindrop", [] { return new RaindropBehaviour(); });
    r->registerFactory("Permafrost", [] { return new PermafrostBehaviour(); });
}
