/*
 * Takes a rocket through four states, idle, fuse, flying and burst, with update calling one step
 * function for the current state. Ignition is tested against the particle grid and the electric
 * field, launch hands a velocity to the Physics component, and flyingStep then only watches that
 * velocity. explode fills the spark list and switches the rocket's other parts off, after which
 * burstStep moves the sparks, spawns their trails and removes the owner. stateTimer is shared by
 * the fuse and the flight and is set to 0 on entering each. The spark list must stay sorted by
 * lifetime, longest first, because burstStep relies on it.
 */
#include "components/combat/Component_Fireworks.h"

#include <algorithm>
#include <cmath>

#include "elements/ElectroField.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/LifeInterfaces.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/BoardView.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"
#include "world/PointSprite.h"
#include "world/PointSpriteManager.h"

namespace {
const StringHash FIREWORKS_PHYSICS("Physics");
const StringHash FIREWORKS_SPAWNER("ParticleSpawner");
const StringHash FIREWORKS_HITBOX("HitBox");
const StringHash FIREWORKS_ANIMATION("Animation");
const StringHash FIREWORKS_RENDER("Render");
const StringHash FIREWORKS_ELECTRO("Electro");
const StringHash FIREWORKS_FIRE("Fire");
constexpr float FIREWORKS_PI = 3.14159265f;

// Scales a draw of 0 to 32767 to the range 0 to 1, with both ends possible.
float fireworksDraw()
{
    return static_cast<float>(qz::tools::rand()) / 32767.0f;
}
} // namespace

// The even entry of a pair is the end colour of a spark; the odd one is reached only as c + 1 when
// burstStep mixes trail colours. A stored colour index must therefore be even and at most 8.
const float Component_Fireworks::BURST_COLOURS[10][3] = {
    {255 / 255.0f, 16 / 255.0f, 165 / 255.0f},  {242 / 255.0f, 100 / 255.0f, 255 / 255.0f},
    {255 / 255.0f, 242 / 255.0f, 95 / 255.0f},  {253 / 255.0f, 135 / 255.0f, 63 / 255.0f},
    {100 / 255.0f, 251 / 255.0f, 225 / 255.0f}, {44 / 255.0f, 222 / 255.0f, 104 / 255.0f},
    {58 / 255.0f, 113 / 255.0f, 252 / 255.0f},  {255 / 255.0f, 0 / 255.0f, 255 / 255.0f},
    {253 / 255.0f, 126 / 255.0f, 63 / 255.0f},  {232 / 255.0f, 21 / 255.0f, 50 / 255.0f}};

const FieldTable* Component_Fireworks::fieldTable() const
{
    using C = Component_Fireworks;
    // The timers, the sparks and the colour pairs are the running rocket's: copied, not saved.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("state", &C::state, -1).afterRead([](C& rocket) { rocket.normaliseState(); }),
        field::saved("minFlyDisplacement", &C::minFlyDisplacement),
        field::saved("verticalVelMinMax", &C::verticalVelMinMax),
        field::saved("horizontalVelMinMax", &C::horizontalVelMinMax), field::copied(&C::stateTimer),
        field::copied(&C::fuseTime), field::copied(&C::sparks), field::copied(&C::colourA), field::copied(&C::colourB));
    return &table;
}

void Component_Fireworks::onAttach()
{
    Component::onAttach();
    stateTimer = 0.0f;
    fuseTime = 0.0f;
    minFlyDisplacement = 60.0f;
    verticalVelMinMax = cocos2d::Vec2(5.0f, 8.0f);
    horizontalVelMinMax.x = 1.25f;
    state = IDLE;
    sparks.clear();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

// A state such as -1 or 7 becomes IDLE. update calls this before its switch, so the default branch
// there can only mean BURST.
void Component_Fireworks::normaliseState()
{
    if (state < IDLE || state > BURST) state = IDLE;
}

void Component_Fireworks::update(float dt)
{
    normaliseState();
    switch (state) {
    case IDLE:
        idleStep();
        break;
    case FUSE:
        fuseStep(dt);
        break;
    case FLYING:
        flyingStep(dt);
        break;
    default:
        burstStep(dt);
        break;
    }
}

void Component_Fireworks::onEntityEvent(const EntityEvent& event)
{
    // stateTimer counts from the launch, so contact with the ground at take-off does not set the
    // rocket off. The state check also keeps a collision after the burst from starting a second
    // one.
    if (event.is(entity_events::Collision) && state == FLYING && stateTimer > ARMED_FLIGHT) explode();
}

bool Component_Fireworks::isIgnited() const
{
    GameBoard* board = getBoard();
    if (owner == nullptr || board == nullptr || board->getGrid() == nullptr) return false;
    const ParticleGrid& grid = *board->getGrid();
    const ElectroField* field = board->getElectroField();
    // Negative positions are raised to 0 before the conversion to an unsigned cell, and fractions
    // are cut off. A rocket at x 10 with width 4 has its side columns at 10 and 13.
    const auto cellAt = [](float v) { return static_cast<uint32_t>(static_cast<int64_t>(std::max(v, 0.0f))); };
    const uint32_t x0 = cellAt(owner->getX());
    const uint32_t x1 = cellAt(owner->getX() + owner->getWidth() - 1.0f);
    const uint32_t y0 = cellAt(owner->getY());
    const uint32_t y1 = cellAt(owner->getY() + owner->getHeight() - 1.0f);
    const auto powered = [&](uint32_t x, uint32_t y) {
        // The inside test comes before the field is asked, so cells off the grid count as
        // unpowered.
        return field != nullptr && grid.isInside(x, y) && field->isPoweredAdjacent(x, y, true);
    };
    for (uint32_t y = y0; y < y1; ++y) {
        for (const uint32_t x : {x0, x1}) {
            const Particle* particle = grid.getParticle(x, y);
            if (particle != nullptr) {
                const StringHash type = particle->getType();
                if (type == FIREWORKS_ELECTRO || type == FIREWORKS_FIRE) return true;
            }
            if (powered(x, y)) return true;
        }
    }
    // On the bottom row there is nothing below, and y0 - 1 would wrap round to a huge unsigned
    // number.
    if (y0 == 0) return false;
    for (uint32_t x = x0; x <= x1; ++x) {
        const Particle* particle = grid.getParticle(x, y0 - 1);
        // Fire counts at the sides only; in this row it takes an Electro particle or a powered
        // cell.
        if (particle != nullptr && particle->getType() == FIREWORKS_ELECTRO) return true;
        if (powered(x, y0 - 1)) return true;
    }
    return false;
}

void Component_Fireworks::idleStep()
{
    if (!isIgnited()) return;
    state = FUSE;
    stateTimer = 0.0f;
    fuseTime = FUSE_TIME;
}

void Component_Fireworks::fuseStep(float dt)
{
    stateTimer += dt;
    if (stateTimer > fuseTime) launch();
}

// Picks a random speed between the two vertical limits, scaled down when the view is lower than
// minFlyDisplacement. With a minimum of 60 and a visible height of 30 the scale is 0.5, so limits
// of 5 and 8 become 2.5 and 4. A taller view, or none, leaves the scale at 1.
float Component_Fireworks::launchSpeed() const
{
    float height = minFlyDisplacement;
    GameBoard* board = getBoard();
    if (BoardView* view = board != nullptr ? board->getCamera() : nullptr) {
        const ViewRect rect = view->getVisibleRect();
        height = rect.top - rect.bottom;
    }
    const float scale = minFlyDisplacement > height ? height / minFlyDisplacement : 1.0f;
    const float lo = verticalVelMinMax.x * scale;
    const float hi = verticalVelMinMax.y * scale;
    return lo + fireworksDraw() * (hi - lo);
}

void Component_Fireworks::launch()
{
    state = FLYING;
    float vx = horizontalVelMinMax.x + fireworksDraw() * (horizontalVelMinMax.y - horizontalVelMinMax.x);
    // Sends about half of the rockets to the left.
    if (qz::tools::rand() < 16383) vx = -vx;
    const float vy = launchSpeed();
    if (owner != nullptr) {
        if (auto* body = dynamic_cast<PhysicsControl*>(owner->getComponent(FIREWORKS_PHYSICS)))
            body->setVelocity(vx, vy);
        owner->setComponentEnabled(FIREWORKS_SPAWNER, true);
    }
    // From here the timer measures flight time, which onEntityEvent compares with ARMED_FLIGHT.
    stateTimer = 0.0f;
}

void Component_Fireworks::flyingStep(float dt)
{
    stateTimer += dt;
    const auto* body =
        owner != nullptr ? dynamic_cast<const VelocitySource*>(owner->getComponent(FIREWORKS_PHYSICS)) : nullptr;
    if (body == nullptr) {
        // A rocket without a body has no flight to follow: it bursts where it stands.
        explode();
        return;
    }
    // A negative vertical velocity means the rocket has passed the top of its flight.
    if (body->getVelocityY() < 0.0f) {
        explode();
        return;
    }
    // The quarter turn taken off makes straight up the zero angle: a velocity of (0, 5) gives half
    // pi minus half pi, while (5, 5) gives minus pi / 4, a lean to the right.
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(FIREWORKS_RENDER)))
        render->angle = std::atan2(body->getVelocityY(), body->getVelocityX()) - 1.5707964f;
}

void Component_Fireworks::explode()
{
    spawnBurst();
    if (owner != nullptr) {
        const std::string sound = owner->getSfx("on_explode");
        if (!sound.empty()) owner->playSoundIfInView(sound);
    }
    state = BURST;
    if (owner == nullptr) return;
    // Only the rocket's parts are switched off. The owner itself has to stay until burstStep has
    // played the sparks out, and is removed there.
    for (const StringHash& part :
         {FIREWORKS_PHYSICS, FIREWORKS_SPAWNER, FIREWORKS_HITBOX, FIREWORKS_ANIMATION, FIREWORKS_RENDER})
        owner->setComponentEnabled(part, false);
}

void Component_Fireworks::spawnBurst()
{
    if (owner == nullptr) return;
    const float cx = owner->getCenterX();
    const float cy = owner->getCenterY();
    const int32_t i = qz::tools::rand() % 5;
    // Drawn again until it differs from i, so the burst always has two different pairs. Picks of 1
    // and 3 give the colour indices 2 and 6.
    int32_t j = qz::tools::rand() % 5;
    while (j == i) j = qz::tools::rand() % 5;
    colourA = 2 * i;
    colourB = 2 * j;
    PointSpriteDescription descriptions[SPARKS];
    sparks.clear();
    float a = 0.0f;
    // Sixteen steps of pi / 8 make one full turn, so the sparks leave in an even ring.
    for (int k = 0; k < SPARKS; ++k) {
        Spark spark;
        spark.x = cx;
        spark.y = cy;
        spark.lifetime = 0.75f + 0.5f * fireworksDraw();
        const float s = 75.0f + 25.0f * fireworksDraw();
        spark.vx = s * std::cos(a);
        spark.vy = s * std::sin(a);
        // Slows the sideways motion to a quarter over the spark's life: with vx 80 and lifetime 1
        // the acceleration is -60, which leaves 20 at the end. The vertical pull is a constant -50
        // instead, so the ring sinks as it spreads.
        spark.ax = -0.75f * spark.vx / spark.lifetime;
        spark.ay = -50.0f;
        // Neighbouring sparks alternate between the two pairs, eight of each.
        spark.colour = k % 2 == 0 ? colourA : colourB;
        PointSpriteDescription& d = descriptions[k];
        d.x = spark.x;
        d.y = spark.y;
        d.vx = spark.vx;
        d.vy = spark.vy;
        d.ax = spark.ax;
        d.ay = spark.ay;
        d.lifetime = spark.lifetime;
        d.startRed = 1.0f;
        d.startGreen = d.startBlue = 0.0f;
        d.endRed = BURST_COLOURS[spark.colour][0];
        d.endGreen = BURST_COLOURS[spark.colour][1];
        d.endBlue = BURST_COLOURS[spark.colour][2];
        sparks.push_back(spark);
        a += FIREWORKS_PI / 8.0f;
    }
    GameBoard* board = getBoard();
    if (PointSpriteManager* sprites = board != nullptr ? board->getPointSprites() : nullptr)
        sprites->spawnSprites(descriptions, SPARKS, "pixel");
    // All sparks start at age 0 and age by the same dt, so with the longest-lived first the
    // expired ones are always at the tail.
    std::stable_sort(sparks.begin(), sparks.end(),
                     [](const Spark& l, const Spark& r) { return l.lifetime > r.lifetime; });
}

void Component_Fireworks::burstStep(float dt)
{
    trailsLastStep = 0;
    GameBoard* board = getBoard();
    PointSpriteManager* sprites = board != nullptr ? board->getPointSprites() : nullptr;
    std::vector<PointSpriteDescription> trails;
    size_t alive = 0;
    for (; alive < sparks.size(); ++alive) {
        Spark& spark = sparks[alive];
        // Thanks to the sorting, the first spark that would reach its lifetime in this step means
        // that all after it are done too. The loop stops there, and the erase below cuts the tail
        // from that index.
        if (!(spark.age + dt < spark.lifetime)) break;
        // The square root makes the white fade quickly at first: at a quarter of the lifetime r is
        // already 0.5.
        const float r = std::sqrt(spark.age / spark.lifetime);
        const int32_t c = spark.colour == colourA ? colourA : colourB;
        for (int n = 0; n < 3; ++n) {
            // One of 32 even directions; together with reach it puts the sprite 0.5 to 2 units
            // from the spark.
            const float angle = static_cast<float>(qz::tools::rand() % 32) * (2.0f * FIREWORKS_PI / 32.0f);
            const float dx = std::cos(angle);
            const float dy = std::sin(angle);
            const float reach = 0.5f + 1.5f * fireworksDraw();
            PointSpriteDescription d;
            d.x = spark.x + reach * dx;
            d.y = spark.y + reach * dy;
            // The rest of the spark's life plus a quarter of a second, so the trail outlasts its
            // spark.
            d.lifetime = (spark.lifetime - spark.age) + 0.25f;
            const float v = fireworksDraw();
            // A fresh v for each sprite picks a random shade between the two colours of the pair.
            d.endRed = (1.0f - v) * BURST_COLOURS[c][0] + v * BURST_COLOURS[c + 1][0];
            d.endGreen = (1.0f - v) * BURST_COLOURS[c][1] + v * BURST_COLOURS[c + 1][1];
            d.endBlue = (1.0f - v) * BURST_COLOURS[c][2] + v * BURST_COLOURS[c + 1][2];
            // Blends from white at r = 0 to the sprite's end colour at r = 1, so trails left late
            // in the burst start already coloured.
            d.startRed = d.endRed * r + (1.0f - r);
            d.startGreen = d.endGreen * r + (1.0f - r);
            d.startBlue = d.endBlue * r + (1.0f - r);
            trails.push_back(d);
        }
        // The spark moves on as the sprite system moves it: velocity first, then position.
        spark.vx += spark.ax * dt;
        spark.vy += spark.ay * dt;
        spark.x += spark.vx * dt;
        spark.y += spark.vy * dt;
        spark.age += dt;
    }
    sparks.erase(sparks.begin() + static_cast<std::ptrdiff_t>(alive), sparks.end());
    trailsLastStep = static_cast<int32_t>(trails.size());
    if (sprites != nullptr && !trails.empty()) sprites->spawnSprites(trails.data(), trails.size(), "pixel");
    // Comes after the last trails are handed over. A rocket that reaches this state without sparks
    // is removed on its first step.
    if (sparks.empty() && owner != nullptr) owner->remove(removal_causes::finished);
}
