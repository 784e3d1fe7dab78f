/*
 * Supplies the two kinds of ground with one growth config per kind, and passes steps, removal and
 * moves on to the growth embedded in each particle. A config is built at the first call of
 * growConfig() and then shared by its kind, while the growth's delay is drawn anew in setup(). The
 * config also carries a condition that measures the light above the particle and can call the
 * attempt off. Heat takes a separate path: setup() arms the owner's high threshold, and the
 * transition callback converts the particle into another element.
 */
#include "elements/DecorationBehaviours.h"

#include <cfloat>

#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// The light over the particle: the three columns around it, the two rows above it. The kind's
// measure is made at its first use.
uint8_t lightAbove(GrowEntityConfig& config, const Particle& particle)
{
    const ParticleGrid* grid = particle.getGrid();
    const GameBoard* board = grid != nullptr ? grid->getBoard() : nullptr;
    // Without a board the light reads 0, which the mud's condition takes as too dark and the dark
    // stone's as dark enough.
    if (board == nullptr) return 0;
    // The probe is stored in the shared config, so one probe serves the whole kind; this is why
    // the config is passed as non-const.
    if (!config.light) config.light = LightProbe::make(3, 2);
    return config.light != nullptr
               ? config.light->getLight(*board, Vec2f{particle.position.x, particle.position.y + 1.0f})
               : 0;
}

// The temperature at which mud dries, read once per run.
float mudDryingTemperature(float fromBoard)
{
    // A static local is initialised once, so the first caller's value holds for all mud from then
    // on and later arguments are ignored.
    static const float temperature = fromBoard;
    return temperature;
}

} // namespace

GrowEntityConfig& MudBehaviour::growConfig()
{
    static GrowEntityConfig config = [] {
        GrowEntityConfig c;
        c.growChance = 0.5f;
        c.addVariant("DecoFlowerBlue", 0, 0, false);
        c.addVariant("DecoFlowerCyan", 0, 0, false);
        c.addVariant("DecoFlowerPinkNarrow", 0, 0, false);
        c.addVariant("DecoFlowerRed", 1, 1, false);
        c.addVariant("DecoFlowers", 2, 2, true);
        c.addVariant("DecoFlowerPink", 1, 1, true);
        c.addVariant("DecoFlowerYellow", 1, 1, true);
        c.addVariant("DecoGrass", 1, 1, true);
        c.hourRanges = {{6, 18}};
        c.countRect[0] = -1.0f;
        c.countRect[1] = 0.0f;
        c.countRect[2] = 3.0f;
        c.countRect[3] = 2.0f;
        c.maxCount = 1;
        // The lambda asks growConfig() for the config instead of capturing c, which is a local of
        // the initialiser. It must not be called while the config is still being built, since that
        // would re-enter the static's own initialisation.
        c.condition = [](const Particle& particle, bool& giveUp) {
            // A light of 64 lets the growth go on; 63 refuses it and sets giveUp as well.
            const bool bright = lightAbove(growConfig(), particle) > 63;
            giveUp = !bright;
            return bright;
        };
        return c;
    }();
    return config;
}

GrowEntityConfig& DarkStoneBehaviour::growConfig()
{
    static GrowEntityConfig config = [] {
        GrowEntityConfig c;
        c.growChance = 0.4f;
        c.addVariant("DecoMushroomBrown", 1, 1, true);
        c.addVariant("DecoMushroomWhite", 1, 1, true);
        c.addVariant("DecoMushroomBlue", 1, 1, true);
        c.addVariant("DecoMushroomRed", 1, 0, true);
        // The night crosses midnight, so it takes two ranges.
        c.hourRanges = {{0, 6}, {18, 24}};
        c.countRect[0] = -3.0f;
        c.countRect[1] = 0.0f;
        c.countRect[2] = 7.0f;
        c.countRect[3] = 2.0f;
        c.maxCount = 1;
        c.condition = [](const Particle& particle, bool& giveUp) {
            // A light of 84 still counts as dark; 85 refuses the growth and sets giveUp.
            const bool dark = lightAbove(growConfig(), particle) < 85;
            giveUp = !dark;
            return dark;
        };
        return c;
    }();
    return config;
}

// --- growing ground ------------------------------------------------------------------------

void GrowingGroundBehaviour::setUpGrowth(uint32_t delay)
{
    growth.setOwner(owner);
    growth.setDelay(delay);
    growth.setup();
}

bool GrowingGroundBehaviour::update()
{
    return growth.update();
}

void GrowingGroundBehaviour::onRemoved()
{
    growth.onRemoved();
}

void GrowingGroundBehaviour::onMoved(const Vec2f& from, const Vec2f& to)
{
    growth.onMoved(from, to);
}

const FieldTable* GrowingGroundBehaviour::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<GrowingGroundBehaviour>(field::nested("grow", &GrowingGroundBehaviour::growth));
    return &table;
}

// Each kind has a table of its own, so that copies reach ground of the same element only.
const FieldTable* MudBehaviour::fieldTable() const
{
    static const FieldTable table = FieldTable::extending<MudBehaviour>(GrowingGroundBehaviour::fieldTable());
    return &table;
}

const FieldTable* DarkStoneBehaviour::fieldTable() const
{
    static const FieldTable table = FieldTable::extending<DarkStoneBehaviour>(GrowingGroundBehaviour::fieldTable());
    return &table;
}

// --- mud -----------------------------------------------------------------------------------

MudBehaviour::MudBehaviour() : GrowingGroundBehaviour(growConfig()) {}

void MudBehaviour::configure(const StringHash&)
{
    // The variant name plays no part; configuring sets the threshold again and draws a new delay.
    setup();
}

void MudBehaviour::setup()
{
    owner->setHighThreshold(mudDryingTemperature(tweak(Tweak::MudToSoil)));
    // For a non-negative draw the delay lies between 30 and 299: a draw of 271 leaves a remainder
    // of 1 and gives 31. The spread keeps patches of mud from growing in step.
    setUpGrowth(static_cast<uint32_t>(30 + qz::tools::rand() % 270));
}

void MudBehaviour::onTemperatureTransition(float)
{
    // No finite temperature lies above this threshold, so heat cannot ask for the drying again
    // while the conversion runs.
    owner->setHighThreshold(FLT_MAX);
    convertTo("Soil");
}

// --- dark stone ----------------------------------------------------------------------------

DarkStoneBehaviour::DarkStoneBehaviour() : GrowingGroundBehaviour(growConfig()) {}

void DarkStoneBehaviour::setup()
{
    // Read anew at each setup, unlike the mud's temperature, which is fixed by the first read.
    meltTemperature = tweak(Tweak::DarkStoneToLava);
    owner->setHighThreshold(meltTemperature);
    // For a non-negative draw the delay lies between 120 and 499: a draw of 380 gives 120.
    setUpGrowth(static_cast<uint32_t>(120 + qz::tools::rand() % 380));
}

void DarkStoneBehaviour::onTemperatureTransition(float)
{
    convertTo("Lava");
}

void registerDecorationBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Mud", [] { return new MudBehaviour(); });
    r->registerFactory("DarkStone", [] { return new DarkStoneBehaviour(); });
}
