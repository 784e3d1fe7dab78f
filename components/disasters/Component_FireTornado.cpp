/*
 * Adds a hot cone and bursts of fire and smoke to the base tornado's step. rebuildHeat works the
 * cone out into a table from size and the maximum temperature, and heatStep stamps that table on
 * both sides of the entity's centre column after the base update. The table follows a change of
 * either value only when deserialize or onAttach runs again. spawnStep keeps its own timer and
 * puts new elements straight into free grid cells.
 */
#include "components/disasters/Component_FireTornado.h"

#include <algorithm>
#include <cmath>

#include "components/disasters/DisasterComponents.h"
#include "entities/Component_Animation.h"
#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/TemperatureBehaviour.h"

namespace {

const StringHash kFireTornadoSand("Sand");
const StringHash kFireTornadoWater("Water");
const StringHash kFireTornadoFire("Fire");
const StringHash kFireTornadoSmoke("Smoke");

} // namespace

// What a copy of a fire tornado takes besides the tornado's own settings.
struct FireTornadoFields {
    static void copy(const Component_FireTornado& from, Component_FireTornado& to)
    {
        to.heat = from.heat;
        to.heatRowWidth = from.heatRowWidth;
        to.spawnTimer = from.spawnTimer;
        to.frameRate = from.frameRate;
    }
};

const FieldTable* Component_FireTornado::fieldTable() const
{
    using F = Component_FireTornado;
    // The heat table, the burst timer and the frame rate have no saved entry here; a copy gets
    // them through FireTornadoFields, while a load works the table out again.
    static const FieldTable table = FieldTable::extending<F>(
        Component_Tornado::fieldTable(), field::saved("attractFrameRate", &F::attractFrameRate, 0.033f),
        field::saved("minMaxTemperature", &F::minMaxTemperature, cocos2d::Vec2(250.0f, 1500.0f)),
        field::saved("spawnTime", &F::spawnTime, 0.33f),
        field::saved("minMaxSpawnCount", &F::minMaxSpawnCount, qz::tools::Vector2<int32_t>(2, 4)),
        field::copiedBy<F>(FireTornadoFields::copy));
    return &table;
}

bool Component_FireTornado::deserialize(const qz::tools::JSONNode* json)
{
    if (const qz::tools::JSONNode* rate = getTemplateProperty(disaster_names::Animation, "frameRate");
        rate != nullptr && rate->isNumber() && rate->as_float() > 0.0f)
        frameRate = rate->as_float();
    // The base has to read its fields first, because rebuildHeat uses size; when it fails, the
    // heat table is left as it was.
    if (!Component_Tornado::deserialize(json)) return false;
    // A burst time of 0 or less would throw a burst every step for ever.
    if (!(spawnTime > 0.0f)) spawnTime = 0.33f;
    rebuildHeat();
    return true;
}

void Component_FireTornado::onAttach()
{
    spawnTimer = 0.0f;
    Component_Tornado::onAttach();
    rebuildHeat();
}

// Row j lies at v = j / size.y, and its hot part shrinks as v grows. With size 8 x 4 and a maximum
// of 1500, a row has 4 entries; in row 2, v is 0.5, edge is 750.25 and count is 2, so the row
// holds 1500, 1125.125, 0, 0. A size of zero or less leaves the table empty.
void Component_FireTornado::rebuildHeat()
{
    const float sx = std::max(0.0f, size.x);
    const float sy = std::max(0.0f, size.y);
    const float maxT = minMaxTemperature.y;
    heatRowWidth = static_cast<int32_t>(0.5f * sx);
    heat.clear();
    for (int32_t j = 0; static_cast<float>(j) < sy; ++j) {
        const float v = static_cast<float>(j) / sy;
        const float edge = maxT * (1.0f - v) + v * v;
        const int32_t count = static_cast<int32_t>((1.0f - v) * static_cast<float>(heatRowWidth));
        for (int32_t i = 0; i < heatRowWidth; ++i) {
            if (i < count) {
                const float share = static_cast<float>(i) / static_cast<float>(count);
                heat.push_back((1.0f - share) * maxT + share * edge);
            } else {
                // Zeros pad the row to a fixed width so that r * h + k - 1 finds an entry;
                // heatStep skips them, so cells outside the cone keep their temperature.
                heat.push_back(0.0f);
            }
        }
    }
}

void Component_FireTornado::setFrameRate(float seconds)
{
    auto* animation =
        owner != nullptr ? dynamic_cast<Component_Animation*>(owner->getComponent(disaster_names::Animation)) : nullptr;
    if (animation != nullptr && seconds > 0.0f) animation->setFrameRate(seconds);
}

void Component_FireTornado::playAttractAnimation()
{
    setFrameRate(attractFrameRate);
}

void Component_FireTornado::playIdleAnimation()
{
    // This is the rate deserialize took from the template, or the member's default when the
    // template had no positive number.
    setFrameRate(frameRate);
}

bool Component_FireTornado::canCaptureParticle(const Particle* particle) const
{
    if (particle == nullptr || particle->descriptor == nullptr) return false;
    const ParticleDescriptor* element = particle->descriptor;
    // An element marked Fake passes this refusal even if it is water or sand, and is then judged
    // by the base rule alone.
    if (!element->hasProperty(ElementProperty::Fake)) {
        if (element->type == kFireTornadoWater || element->type == kFireTornadoSand) return false;
    }
    return Component_Tornado::canCaptureParticle(particle);
}

void Component_FireTornado::update(float dt)
{
    Component_Tornado::update(dt);
    // Checked after the base step, so that a base step which ends without owner, grid or board
    // also stops the heating and spawning.
    if (owner == nullptr || grid == nullptr || getBoard() == nullptr) return;
    heatStep();
    spawnStep(dt);
}

void Component_FireTornado::heatStep()
{
    GameBoard* board = getBoard();
    TemperatureBehaviour* temperature = board != nullptr ? board->getTemperature() : nullptr;
    if (temperature == nullptr || owner == nullptr) return;
    const int32_t width = static_cast<int32_t>(std::min(temperature->getWidth(), uint32_t(gridWidth)));
    const int32_t height = static_cast<int32_t>(std::min(temperature->getHeight(), uint32_t(gridHeight)));
    const int32_t y0 = static_cast<int32_t>(owner->y);
    // Near the top the cone is cut off: with height 100, y0 95 and size.y 20, four rows remain, 95
    // to 98. A negative result simply skips the loops.
    const int32_t rows = static_cast<int32_t>(std::min(size.y, static_cast<float>(height - y0 - 1)));
    const int32_t cx = static_cast<int32_t>(owner->x + owner->getWidth() / 2.0f);
    const int32_t h = heatRowWidth;
    const int32_t tableRows = h > 0 ? static_cast<int32_t>(heat.size()) / h : 0;
    const float maxT = minMaxTemperature.y;
    // Only cells inside the grid are written, on both sides and on the centre column.
    auto write = [&](int32_t x, int32_t y, float t) {
        if (x >= 0 && x < width && y >= 0 && y < height) temperature->set(uint32_t(x), uint32_t(y), t);
    };
    for (int32_t side : {-1, 1}) {
        // Limits the run to the cells between the centre column and the grid's edge on that side.
        const int32_t cols = side < 0 ? std::min(h, cx) : std::min(h, width - 1 - cx);
        for (int32_t r = 0; r < std::min(rows, tableRows); ++r)
            for (int32_t k = 1; k <= cols; ++k) {
                // The table starts beside the centre, so distance k is stored at k - 1; the centre
                // column itself is written separately below.
                const float t = heat[static_cast<size_t>(r * h + (k - 1))];
                if (t > 0.0f) write(cx + side * k, y0 + r, t);
            }
    }
    for (int32_t r = 0; r < rows; ++r) write(cx, y0 + r, maxT);
}

void Component_FireTornado::spawnStep(float dt)
{
    spawnTimer += dt;
    if (!(spawnTimer > spawnTime)) return;
    // Takes off one interval and keeps the rest: 0.40 against 0.33 leaves 0.07. A long step still
    // gives a single burst, and the surplus is worked off in later steps.
    spawnTimer -= spawnTime;
    const int32_t count = disasterRandomBetween(minMaxSpawnCount.x, minMaxSpawnCount.y);
    const float width = static_cast<float>(gridWidth);
    const float height = static_cast<float>(gridHeight);
    for (int32_t n = 0; n < count; ++n) {
        const StringHash& element = disasterRandomUnit() < 0.7f ? kFireTornadoFire : kFireTornadoSmoke;
        // An occupied cell costs one of three tries, after which this element is dropped. The
        // element is chosen before the tries, so crowding does not change what is being placed.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const float r1 = disasterRandomUnit();
            const float r2 = disasterRandomUnit();
            const float x = owner->x + owner->getWidth() / 2.0f - 0.5f * size.x + r1 * size.x;
            const float y = owner->y + r2 * 0.25f * size.y;
            // Clamped while still a float, because converting a negative float to an unsigned
            // integer is undefined.
            const uint32_t column = static_cast<uint32_t>(std::clamp(x, 0.0f, width - 1.0f));
            const uint32_t row = static_cast<uint32_t>(std::clamp(y, 0.0f, height - 1.0f));
            if (grid->getParticle(column, row) == nullptr && grid->addParticle(column, row, element) != nullptr) break;
        }
    }
}
