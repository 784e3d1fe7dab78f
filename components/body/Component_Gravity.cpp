/*
 * Moves the owner by its own velocity and lands it on the highest solid cell in its way. Each
 * update adds gravity, scans the grid below the body if it is falling, sets the position once, and
 * then reports the landing as Bottom collisions. Only downward movement is checked against cells;
 * sideways and upward movement goes through unhindered.
 */
#include "components/body/Component_Gravity.h"

#include <cmath>

#include "entities/EntityManager.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kSmoke("Smoke");
const StringHash kFire("Fire");
const StringHash kSteam("Steam");

// Bodies fall through liquids and these gases.
bool landsOn(const Particle* particle)
{
    if (particle == nullptr) return false;
    const ParticleDescriptor* element = particle->getDescriptor();
    if (element == nullptr) return false;
    if (element->hasProperty(ElementProperty::Fluid)) return false;
    return element->type != kSmoke && element->type != kFire && element->type != kSteam;
}

// A whole cell coordinate from a float, kept within a range no board reaches.
int32_t truncCell(double value)
{
    // The negated test also catches NaN. Converting a value outside the range of int32_t would be
    // undefined, so the limits come before the cast.
    if (!(value > -1.0e9)) return -1000000000;
    if (value > 1.0e9) return 1000000000;
    return static_cast<int32_t>(std::trunc(value));
}

} // namespace

const FieldTable* Component_Gravity::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_Gravity>(
        field::saved("gravity", &Component_Gravity::gravity, 0.0f),
        field::saved("velocity", &Component_Gravity::velocity, cocos2d::Vec2(0.0f, 0.0f)));
    return &table;
}

void Component_Gravity::update(float)
{
    if (owner == nullptr) return;
    // Added per update, whatever the step time. Falling means a negative y velocity, so a negative
    // gravity pulls down.
    velocity.y += gravity;
    const int32_t x0 = truncCell(owner->x);
    const int32_t y0 = truncCell(owner->y);
    float newX = owner->x + velocity.x;
    float newY = owner->y + velocity.y;

    EntityManager* manager = owner->getManager();
    ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    Particle* ground = nullptr;
    int32_t groundRow = 0;
    if (velocity.y < 0.0f && grid != nullptr) {
        // Columns covered by the body: x 10 and width 3 give 10 to 12.
        const int32_t lastColumn = truncCell(double(x0) + owner->width - 1.0);
        // From row 20 a velocity of -3.5 reaches 16.5, cut to row 16, so rows 19 down to 16 are
        // scanned. The minimum of one cell makes a slow body at -0.25 still look at row 19 and
        // rest there.
        const int32_t lowestRow = truncCell(std::min(double(velocity.y), -1.0) + y0);
        for (int32_t c = x0; c <= lastColumn; ++c) {
            for (int32_t r = y0 - 1; r >= lowestRow; --r) {
                Particle* particle = grid->getParticle(static_cast<uint32_t>(c), static_cast<uint32_t>(r));
                if (!landsOn(particle)) continue;
                // The highest cell over all columns wins, so on uneven ground the body rests on
                // the tallest bump and does not sink into it.
                if (ground == nullptr || r > groundRow) {
                    ground = particle;
                    groundRow = r;
                }
                break;
            }
        }
    }
    if (ground != nullptr) {
        velocity.y = 0.0f;
        // The body rests on top of the cell: ground in row 16 gives y 17.
        newY = static_cast<float>(groundRow + 1);
    }
    // Set before the events go out, so that listeners find the body where it landed.
    owner->setPosition(newX, newY);
    if (ground == nullptr) return;

    // One record serves every landing event.
    static EventCollision landing;
    landing.particle = ground;
    landing.other = nullptr;
    landing.edge = -1.0f;
    landing.side = EventCollision::Bottom;
    landing.otherCategories = CategoryMask();
    owner->dispatch(landing);
    for (int32_t j = 0; double(j) <= owner->width; ++j) {
        Particle* particle = grid->getParticle(static_cast<uint32_t>(x0 + j), static_cast<uint32_t>(groundRow));
        // The ground cell was already reported above and is not sent twice.
        if (particle == nullptr || particle == ground) continue;
        landing.particle = particle;
        owner->dispatch(landing);
    }
}
