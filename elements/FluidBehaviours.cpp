#include "elements/FluidBehaviours.h"

#include <algorithm>
#include <cmath>

#include "elements/FlameBehaviours.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"
#include "world/WeatherField.h"

namespace {

const int32_t kCleanWater[4] = {23, 78, 119, 180};

float roomTemperature(const ParticleBehaviour& behaviour)
{
    GameBoard* board = behaviour.getBoard();
    return board != nullptr && board->getTemperature() != nullptr ? board->getTemperature()->roomTemp : 0.0f;
}

} // namespace

// A liquid pressed from above with its own kind below steps sideways: it sinks through a
// lighter fluid beside it, and water also slips out from under a floating element.
static void pressedSideStep(Particle* owner, bool water, const std::vector<const ParticleDescriptor*>& numbered)
{
    ParticleGrid* grid = owner->getGrid();
    const int32_t d = qz::tools::rand() > 16383 ? 1 : -1;
    const CellCoord at = owner->cell;
    const uint32_t sideX = at.x + static_cast<uint32_t>(d);
    // The elements beside and above are read from the grid's element array; a record is only
    // touched when it moves. Beyond the edge stands the outside particle.
    const bool sideInside = grid->isInside(sideX, at.y);
    const ParticleDescriptor* side = sideInside ? ParticleNeighbourhood::elementAt(*grid, sideX, at.y, numbered)
                                                : grid->getOutside()->getDescriptor();
    const ParticleDescriptor* mine = owner->getDescriptor();
    // Beside its own element (most of a lake) the liquid neither sinks nor slips out.
    if (side != nullptr && side == mine) {
        return;
    }
    if (side != nullptr && mine != nullptr && side->hasProperty(ElementProperty::Fluid) &&
        mine->density > side->density) {
        grid->swapParticles(owner, grid->getParticle(sideX, at.y));
        return;
    }
    if (!water) return;
    // In a lake the side cell is mostly taken: then nothing slips out.
    const bool sideEmpty = sideInside && !ParticleNeighbourhood::isTaken(*grid, sideX, at.y);
    if (!sideEmpty) return;
    const ParticleDescriptor* above = grid->isInside(at.x, at.y + 1)
                                          ? ParticleNeighbourhood::elementAt(*grid, at.x, at.y + 1, numbered)
                                          : grid->getOutside()->getDescriptor();
    if (above != nullptr && above->floating) {
        grid->moveParticle(owner, CellCoord{sideX, at.y});
    }
}

static void pressedSideStep(Particle* owner, bool water)
{
    pressedSideStep(owner, water, ParticleDescriptorDepot::getInstance()->byIndex());
}

void WaterBehaviour::setup()
{
    owner->setThresholds(tweak(Tweak::WaterToIce), tweak(Tweak::WaterToSteam));
}

void WaterBehaviour::onTemperatureTransition(float t)
{
    if (t > owner->getHighThreshold()) {
        const float steamCell = tweak(Tweak::WaterToSteamExo);
        quenchLava(steamCell);
        setTemperatureAt(owner->cell.x, owner->cell.y, steamCell);
        convertTo("Steam");
    } else {
        convertTo("Ice");
    }
}

// Lava heats its own cell by far more every step than the field's exchange can draw out of it
// through a neighbour, so boiling water cools it here: the water takes the heat of the lava
// beside and under it, which sets into stone as cool as the new steam. Lava already below its
// setting point is left to set by itself (its crossing is on its way).
void WaterBehaviour::quenchLava(float steamCell)
{
    static const StringHash lava("Lava");
    for (Particle* p : getNeighbours4OfType(lava)) {
        const CellCoord at = p->cell;
        if (temperatureAt(at.x, at.y) >= p->getLowThreshold() && getGrid()->convertParticle(p, "Stone")) {
            setTemperatureAt(at.x, at.y, steamCell);
        }
    }
}

namespace {

const StringHash kWaterReactions[3][2] = {{"Stone", "Sand"}, {"Soil", "Mud"}, {"Sand", "SandWet"}};

bool weatherRuns(const GameBoard* board)
{
    const WeatherField* weather = board != nullptr ? board->getWeather() : nullptr;
    return weather != nullptr && weather->enabled;
}

// Both densities count (the density swap ignores elements without one) and the upper one is
// the heavier: the pair would trade places.
bool sinksThrough(const ParticleDescriptor* u, const ParticleDescriptor* l)
{
    return u != nullptr && l != nullptr && u->density != 0.0f && l->density != 0.0f && u->density > l->density;
}

} // namespace

bool WaterBehaviour::update()
{
    for (const auto& reaction : kWaterReactions) {
        if (qz::tools::rand() < 1023 && replaceRandomNeighbour(reaction[0], reaction[1]) != nullptr) {
            removeSelf();
            return false;
        }
    }
    if (getGrid() == nullptr) {
        return false;
    }
    const std::vector<const ParticleDescriptor*>& numbered = ParticleDescriptorDepot::getInstance()->byIndex();
    // Empty cells are told by the grid's element array, without the cells' records.
    if (neighbourElement(0, 1) == ElementIndex::Empty) {
        // Standing water evaporates in the open, and only while the world's weather runs.
        if (weatherRuns(getBoard()) && qz::tools::rand() < 3 && neighbourElement(0, -1) != ElementIndex::Empty) {
            convertTo("Steam");
            return false;
        }
        return !cellKeptAwake() && restsAmong(numbered);
    }
    const CellCoord at = owner->cell;
    if (neighbourIsOwnElement(0, -1)) pressedSideStep(owner, true, numbered);
    // The side step may have moved the particle.
    return owner->cell.x == at.x && owner->cell.y == at.y && !cellKeptAwake() && restsAmong(numbered);
}

bool WaterBehaviour::isAtRest() const
{
    return restsAmong(ParticleDescriptorDepot::getInstance()->byIndex());
}

bool WaterBehaviour::restsAmong(const std::vector<const ParticleDescriptor*>& numbered) const
{
    const ParticleGrid* grid = getGrid();
    if (grid == nullptr) {
        return false;
    }
    // The neighbours are read from the grid's element array: a lake's cells are asked this
    // every step, and their records need not be touched for it.
    const ParticleDescriptor* mine = owner->getDescriptor();
    const uint16_t* elements = grid->elementData();
    // Water beside water (most of a lake's neighbours) neither reacts, nor is lighter, nor sinks:
    // told by the element number alone.
    uint16_t own = mine->index >= ElementIndex::First ? mine->index : UINT16_MAX;
    for (const auto& reaction : kWaterReactions) {
        if (mine->type == reaction[0]) own = UINT16_MAX;
    }
    const CellCoord at = owner->cell;
    // Inside a body of its own element (the common case in a lake), away from the grid's
    // edges: the eight entries are read side by side and nothing else is asked.
    if (own != UINT16_MAX && at.x >= 1 && at.y >= 1 && at.x + 1 < grid->getWidth() && at.y + 1 < grid->getHeight()) {
        const size_t pitch = size_t{1} << grid->getRowShift();
        const uint16_t* mid = elements + grid->cellIndex(at.x, at.y);
        const uint16_t* low = mid - pitch;
        const uint16_t* high = mid + pitch;
        const unsigned differ = static_cast<unsigned>(low[-1] ^ own) | static_cast<unsigned>(low[0] ^ own) |
                                static_cast<unsigned>(low[1] ^ own) | static_cast<unsigned>(mid[-1] ^ own) |
                                static_cast<unsigned>(mid[1] ^ own) | static_cast<unsigned>(high[-1] ^ own) |
                                static_cast<unsigned>(high[0] ^ own) | static_cast<unsigned>(high[1] ^ own);
        if (differ == 0) {
            return true;
        }
    }
    for (const auto& offset : kNeighbour8) {
        const uint32_t x = at.x + static_cast<uint32_t>(offset[0]);
        const uint32_t y = at.y + static_cast<uint32_t>(offset[1]);
        // Beyond the grid stands the outside particle, which never acts.
        if (!grid->isInside(x, y)) {
            continue;
        }
        const uint16_t element = elements[grid->cellIndex(x, y)];
        if (element == own) {
            continue;
        }
        if (element == ElementIndex::Empty) {
            // An empty cell beside or below: the levelling would move the water into it.
            // Open sky right above: the water may evaporate while the weather runs.
            if (offset[1] <= 0 || (offset[0] == 0 && weatherRuns(getBoard()))) return false;
            continue;
        }
        const ParticleDescriptor* other = elementAt(*grid, x, y, numbered);
        if (other == nullptr) {
            continue;
        }
        for (const auto& reaction : kWaterReactions) {
            if (other->type == reaction[0]) return false;
        }
        if (offset[1] == 0 && other->hasProperty(ElementProperty::Fluid) && mine->density > other->density) {
            return false;
        }
        if (offset[0] == 0 && (offset[1] == 1 ? sinksThrough(other, mine) : sinksThrough(mine, other))) {
            return false;
        }
    }
    return true;
}

DirtyWaterBehaviour::DirtyWaterBehaviour()
{
    lifetime = 50 + qz::tools::rand() % 10;
    totalLifetime = lifetime;
}

const FieldTable* DirtyWaterBehaviour::fieldTable() const
{
    static const FieldTable table = FieldTable::of<DirtyWaterBehaviour>(
        field::saved("totalLifetime", &DirtyWaterBehaviour::totalLifetime, 0),
        field::saved("lifetime", &DirtyWaterBehaviour::lifetime, 0), field::copied(&DirtyWaterBehaviour::dirtyColor),
        field::copied(&DirtyWaterBehaviour::spreading));
    return &table;
}

bool DirtyWaterBehaviour::update()
{
    if (lifetime <= 0) {
        convertTo("Water");
        return false;
    }
    --lifetime;
    // A saved total below 1 would divide by zero; a saved lifetime above the total would
    // push the colour far outside the byte range.
    const float f =
        std::min(1.0f, static_cast<float>(lifetime) / static_cast<float>(totalLifetime < 1 ? 1 : totalLifetime));
    float k;
    if (f > 0.75f) {
        k = 1.0f - (f - 0.75f) * 4.0f;
    } else if (f > 0.25f) {
        k = 1.0f;
    } else {
        spreading = false;
        k = f * 4.0f;
    }
    uint8_t channel[4];
    for (int i = 0; i < 4; ++i) {
        const int value = static_cast<int>(static_cast<float>(dirtyColor[i] - kCleanWater[i]) * k + kCleanWater[i]);
        channel[i] = static_cast<uint8_t>(value);
    }
    owner->setColor(ParticleColor{channel[0], channel[1], channel[2], channel[3]});

    if (spreading && qz::tools::rand() < 4095) {
        static const int32_t order[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
        for (const auto& d : order) {
            Particle* p = neighbour(d[0], d[1]);
            if (p == nullptr) continue;
            if (p->getType() == StringHash("Water")) {
                if (getGrid()->convertParticle(p, "DirtyWater")) {
                    if (auto* dirty = dynamic_cast<DirtyWaterBehaviour*>(p->getBehaviour())) {
                        dirty->lifetime = lifetime;
                        dirty->totalLifetime = lifetime;
                        for (int i = 0; i < 4; ++i) dirty->dirtyColor[i] = dirtyColor[i];
                    }
                }
                spreading = false;
            } else if (p->getType() == StringHash("DirtyWater")) {
                spreading = false;
            }
        }
    }
    return false;
}

void LavaBehaviour::setup()
{
    heat = tweak(Tweak::LavaTemp);
    stoneTemperature = tweak(Tweak::LavaToStone);
    owner->setLowThreshold(stoneTemperature);
}

void LavaBehaviour::heatCell()
{
    const float room = roomTemperature(*this);
    float gain;
    if (room > 150.0f) {
        gain = 2.0f * heat;
    } else if (room > -1.0f) {
        gain = heat;
    } else if (room >= -100.0f) {
        gain = (room - heat) * 0.01f;
    } else {
        gain = (room - heat) * 0.1f;
    }
    addCellTemperature(gain);
}

bool LavaBehaviour::update()
{
    heatCell();
    if (neighbour(0, 1) != nullptr && neighbourIsOwnElement(0, -1)) pressedSideStep(owner, false);
    if (roomTemperature(*this) >= 0.0f && neighbour(0, 1) == nullptr && qz::tools::rand() < 511) {
        spawnShortFlame(getGrid(), CellCoord{owner->cell.x, owner->cell.y + 1});
    }
    return false;
}

void LavaBehaviour::onMoved(const Vec2f&, const Vec2f&)
{
    heatCell();
}

void LavaBehaviour::onTemperatureTransition(float t)
{
    if (t < stoneTemperature && qz::tools::rand() < 4095) convertTo("Stone");
}

bool LiquidNitrogenBehaviour::update()
{
    addCellTemperature(tweak(Tweak::LiquidNitrogenTemp));
    if (qz::tools::rand() < 127) {
        removeSelf();
        return false;
    }
    if (neighbour(0, 1) != nullptr && neighbourIsOwnElement(0, -1)) pressedSideStep(owner, false);
    return false;
}

void registerFluidBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("Water", [] { return new WaterBehaviour(); });
    r->registerFactory("DirtyWater", [] { return new DirtyWaterBehaviour(); });
    r->registerFactory("Lava", [] { return new LavaBehaviour(); });
    r->registerFactory("LiquidNitrogen", [] { return new LiquidNitrogenBehaviour(); });
    r->registerFactory("EctoplasmSlime", [] { return new EctoplasmSlimeBehaviour(); });
}
