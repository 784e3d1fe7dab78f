/*
 * Walks until a simulated shot would hit a target, then stops and fires, going through its angles
 * in turn. When the timer in update runs out, aim traces the stone's flight. A hit halts movement,
 * parks the timer and plays "Attack"; the end of that animation calls fire, which starts the
 * launcher and plays "Reload", whose end sets the timer to fireRate. Any other result resumes
 * walking and tries again after aimRate. The trace and the shot share currentAngleIndex, which
 * moves on only after firing, so the stone leaves at the angle that was tested.
 */
#include "components/siege/Component_Catapult.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/combat/Component_Launcher.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/FieldTable.h"
#include "fields/PropertyCodec.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kCatapultName("Catapult");
const StringHash kCatapultLauncher("Launcher");
const StringHash kCatapultDefense("Defense");
const StringHash kCatapultAnimation("Animation");

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 1.0f / kDegreesToRadians;

// Angles are held in radians but saved in degrees: 0.7853982 is written as 45.
std::vector<float> anglesInDegrees(const Component_Catapult& c)
{
    std::vector<float> degrees;
    degrees.reserve(c.angles.size());
    // Written to a ten-thousandth of a degree, so a world saved, read and saved again keeps its
    // angles (the conversion alone drifts by a float's last digits at every round).
    for (float a : c.angles) degrees.push_back(std::round(a * kRadiansToDegrees * 10000.0f) / 10000.0f);
    return degrees;
}

void anglesFromDegrees(Component_Catapult& c, const std::vector<float>& degrees)
{
    // The list read replaces the old one completely; nothing is appended.
    c.angles.clear();
    c.angles.reserve(degrees.size());
    for (float d : degrees) c.angles.push_back(d * kDegreesToRadians);
}

// A cell coordinate of a float that may lie far outside the board.
int64_t cellOf(float value)
{
    // Written as a negated comparison so that NaN also ends up here. Converting NaN or a far too
    // large float to an integer would be undefined behaviour.
    if (!(value > -1.0e9f)) return -1000000000;
    if (value > 1.0e9f) return 1000000000;
    // Truncates towards zero, so -0.5 gives cell 0 and not -1. In trace this keeps a stone less
    // than one cell from the left or bottom edge from counting as outside.
    return static_cast<int64_t>(std::trunc(value));
}

} // namespace

Component_Catapult::Component_Catapult() = default;
Component_Catapult::~Component_Catapult() = default;

const FieldTable* Component_Catapult::fieldTable() const
{
    using C = Component_Catapult;
    // The timer is copied between components but not saved. The targets are cloned because each
    // catapult owns its predicate and frees it on reset.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("fireRate", &C::fireRate, 2.0f), field::saved("aimRate", &C::aimRate, 0.5f),
        field::savedVia<C, std::vector<float>>("angles", &anglesInDegrees, &anglesFromDegrees, std::vector<float>()),
        field::saved("currentAngleIndex", &C::currentAngleIndex, -1), field::saved("speed", &C::speed, 3.0f),
        field::saved("proyectileGravity", &C::proyectileGravity, -0.25f), field::copied(&C::timer),
        field::copiedBy<C>(
            [](const C& from, C& to) { to.targets.reset(from.targets != nullptr ? from.targets->clone() : nullptr); }));
    return &table;
}

bool Component_Catapult::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const PropertySource source = findProperty("categories", json, templateNode, false);
    if (source.node != nullptr && source.node->isArray()) {
        // A "categories" array replaces any targets already held; without one, existing targets
        // stay, and only a catapult that has none gets the constant predicate.
        targets.reset(new HasCategory(Entity::categoriesFromJSON(source.node)));
    } else if (targets == nullptr) {
        targets.reset(new BoolEntityPredicate(false));
    }
    // -1 (or any index outside the list) picks one of the angles at random.
    validAngleIndex();
    return true;
}

void Component_Catapult::onAttach()
{
    Component::onAttach();
    targets.reset();
    fireRate = 2.0f;
    aimRate = 0.5f;
    timer = 2.0f;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::AnimationEnded);
}

void Component_Catapult::onDetach()
{
    targets.reset();
    Component::onDetach();
}

// Takes ownership of the predicate and destroys the previous one.
void Component_Catapult::setTargets(EntityPredicate* predicate)
{
    targets.reset(predicate);
}

// Returns a usable index, or -1 when there are no angles. An index out of range is replaced and
// stored, so later calls agree: with 3 angles, 1 is kept while -1 or 5 becomes a random pick.
int32_t Component_Catapult::validAngleIndex()
{
    if (angles.empty()) return -1;
    if (currentAngleIndex < 0 || currentAngleIndex >= static_cast<int32_t>(angles.size()))
        currentAngleIndex = qz::tools::rand() % static_cast<int32_t>(angles.size());
    return currentAngleIndex;
}

bool Component_Catapult::isFlipped() const
{
    const auto* render =
        owner != nullptr ? dynamic_cast<const Component_Render*>(owner->getComponent(body_names::Render)) : nullptr;
    return render != nullptr && render->getFlipX();
}

cocos2d::Vec2 Component_Catapult::traceStart() const
{
    const bool flipped = isFlipped();
    // The stone starts near the front edge, at 90% of the width or 10% when flipped, and above the
    // body at 1.8 times its height.
    return cocos2d::Vec2(owner->x + owner->width * (flipped ? 0.1f : 0.9f), owner->y + owner->height * 1.8f);
}

cocos2d::Vec2 Component_Catapult::traceVelocity() const
{
    if (angles.empty() || currentAngleIndex < 0 || currentAngleIndex >= static_cast<int32_t>(angles.size()))
        return cocos2d::Vec2(0.0f, 0.0f);
    float a = angles[static_cast<size_t>(currentAngleIndex)];
    float s = speed;
    if (isFlipped()) {
        // Negating both angle and speed mirrors only the horizontal part. At 60 degrees and speed
        // 3, (1.5, 2.6) becomes (-1.5, 2.6), since the two signs cancel in the sine.
        a = -a;
        s = -s;
    }
    return cocos2d::Vec2(std::cos(a) * s, std::sin(a) * s);
}

// Steps the stone through the board without creating anything. At each position it looks at cells
// first, then entities, and answers as soon as something is hit or in the way. The caller's dt is
// the step length, so a longer frame gives a coarser path.
Component_Catapult::TraceResult Component_Catapult::trace(cocos2d::Vec2 p, cocos2d::Vec2 v, float dt,
                                                          int32_t* steps) const
{
    if (steps != nullptr) *steps = 0;
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    ParticleGrid* grid = manager != nullptr ? manager->getGrid() : nullptr;
    if (grid == nullptr || targets == nullptr) return TraceResult::Blocked;
    const auto* launcher = dynamic_cast<const Component_Launcher*>(owner->getComponent(kCatapultLauncher));
    const cocos2d::Vec2 bullet = launcher != nullptr ? launcher->getBulletSize() : cocos2d::Vec2(0.0f, 0.0f);
    const int64_t width = grid->getWidth(), height = grid->getHeight();
    constexpr int64_t kNever = INT64_MAX;
    for (int32_t step = 0; step < MAX_TRACE_STEPS; ++step) {
        // Counts the positions examined, including the one that ends the trace.
        if (steps != nullptr) *steps = step + 1;
        // The cells under the stone, row by row from the bottom and left to right: the scan
        // stops at the first solid cell (the cells beyond the board's edges are solid too).
        const int64_t r0 = cellOf(p.y - 1.0f), c0 = cellOf(p.x - 1.0f);
        // Widens the range to the last cell the stone reaches: with p.y 5.5 and a bullet height of
        // 1, r0 is 4 and r1 grows to 6.
        int64_t r1 = r0, c1 = c0;
        while (static_cast<float>(r1 + 1) <= p.y + bullet.y) ++r1;
        while (static_cast<float>(c1 + 1) <= p.x + bullet.x) ++c1;
        const int64_t columns = c1 - c0 + 1;
        int64_t solidAt = kNever;
        for (int64_t row = r0; row <= r1 && solidAt == kNever; ++row) {
            for (int64_t column = c0; column <= c1; ++column) {
                bool solid = column < 0 || row < 0 || column >= width || row >= height;
                if (!solid) {
                    const Particle* cell = grid->getParticle(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
                    solid = cell != nullptr && cell->getDescriptor() != nullptr &&
                            cell->getDescriptor()->hasProperty(ElementProperty::Solid);
                }
                if (solid) {
                    // The cell's place in scan order. With 3 columns, a solid cell one row up in
                    // the third column gets 1 * 3 + 2 = 5.
                    solidAt = (row - r0) * columns + (column - c0);
                    break;
                }
            }
        }
        // The entities of the cells scanned before that one, each at the first scanned cell it
        // covers: a target there is hit, a solid entity blocks.
        bool hit = false, blocked = solidAt != kNever;
        // When the very first cell is solid, no entity can come before it and the query is
        // skipped.
        if (solidAt != 0) {
            // The query reaches one cell further on every side than the scanned cells; the clipped
            // ranges below decide what really overlaps.
            const float qx = static_cast<float>(c0) - 1.0f, qy = static_cast<float>(r0) - 1.0f;
            for (Entity* other : manager->getEntitiesInRect(qx, qy, static_cast<float>(columns) + 2.0f,
                                                            static_cast<float>(r1 - r0 + 1) + 2.0f)) {
                if (other == owner || other->getCell() == nullptr) continue;
                const EntityBox box = ParticleGrid::entityBox(other);
                // Clips the entity's box to the scanned cells. An empty range means that it was
                // only in the margin.
                const int64_t ex0 = std::max(c0, cellOf(std::floor(box.x)));
                const int64_t ex1 = std::min(c1, cellOf(std::floor(box.x + box.w)));
                const int64_t ey0 = std::max(r0, cellOf(std::floor(box.y)));
                const int64_t ey1 = std::min(r1, cellOf(std::floor(box.y + box.h)));
                if (ex0 > ex1 || ey0 > ey1) continue;
                // The lower left cell of the overlap is the first one the scan meets. With the
                // solid cell at place 5, an entity first met at 4 counts and one at 5 or later is
                // hidden behind it.
                if ((ey0 - r0) * columns + (ex0 - c0) >= solidAt) continue;
                if (targets->test(other)) {
                    hit = true;
                    break;
                }
                // No break here: a target later in the list must still be able to turn this
                // position into a hit.
                if (other->hasAnyCategory(categories::SOLID)) blocked = true;
            }
        }
        // Tested before blocked, so a target reached ahead of a solid cell, or next to a solid
        // entity, still counts as hit.
        if (hit) return TraceResult::Hit;
        if (blocked) return TraceResult::Blocked;
        // The position moves with the old velocity before gravity changes it; swapping the two
        // lines would bend the path a step earlier.
        p += v * dt;
        v.y += proyectileGravity * dt;
        // Only the left and bottom edges are tested here. Past the right or top edge, the next
        // scan finds cells outside the board, which are solid.
        if (p.x < 0.0f || p.y < 0.0f) return TraceResult::Blocked;
    }
    return TraceResult::GaveUp;
}

// Returns true only when the current angle would hit, and has then already begun the attack. On
// false nothing but a missing index has been changed, and update takes care of walking on.
bool Component_Catapult::aim(float dt)
{
    if (owner == nullptr || validAngleIndex() < 0) return false;
    if (trace(traceStart(), traceVelocity(), dt) != TraceResult::Hit) return false;
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->move(0.0f, 0.0f, dt);
    // Movement stays off through the attack and the reload, until an aim in update fails. A
    // catapult that keeps finding targets therefore fires again from the same spot.
    owner->setComponentEnabled(body_names::MovementH, false);
    // Keeps update from aiming again during the animations; the end of "Reload" puts fireRate in
    // its place.
    timer = PARKED;
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kCatapultAnimation)))
        animation->play("Attack", 0.1f, false, false);
    return true;
}

void Component_Catapult::update(float dt)
{
    if (owner == nullptr) return;
    auto* launcher = dynamic_cast<Component_Launcher*>(owner->getComponent(kCatapultLauncher));
    const auto* defense = dynamic_cast<const Component_Defense*>(owner->getComponent(kCatapultDefense));
    // Checked before the timer, so a dead catapult neither aims nor walks on, and a launch under
    // way is stopped.
    if (defense != nullptr && defense->isDead()) {
        if (launcher != nullptr) launcher->stopShooting();
        return;
    }
    timer -= dt;
    if (timer > 0.0f) return;
    // Without angles there is nothing to aim with: it only walks.
    if (angles.empty()) {
        timer = aimRate;
        return;
    }
    if (aim(dt)) return;
    // With the default values, a failed aim is repeated every 0.5 seconds, while a shot is
    // followed by 2 seconds after the reload.
    timer = aimRate;
    owner->setComponentEnabled(body_names::MovementH, true);
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kCatapultAnimation))) {
        // A walk already showing is resumed rather than played again, so that repeated failed aims
        // do not restart it from the first frame.
        if (animation->animID == "Walk") {
            animation->resume();
        } else {
            animation->play("Walk", 0.2f, true, false);
        }
    }
}

// Runs when "Attack" ends. The owner must not be null, which onEntityEvent checks beforehand.
void Component_Catapult::fire()
{
    auto* launcher = dynamic_cast<Component_Launcher*>(owner->getComponent(kCatapultLauncher));
    if (validAngleIndex() < 0) return;
    const float a = angles[static_cast<size_t>(currentAngleIndex)];
    if (launcher != nullptr) {
        launcher->facingRight = !isFlipped();
        launcher->offset = cocos2d::Vec2(0.4f, 1.8f);
        // Not mirrored, unlike traceVelocity: the side is passed separately in facingRight.
        launcher->velocity = cocos2d::Vec2(std::cos(a) * speed, std::sin(a) * speed);
        // One stone for each attack, as the next shot needs an aim of its own.
        launcher->maxLaunches = 1;
        launcher->startShooting();
    }
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kCatapultAnimation)))
        animation->play("Reload", 0.15f, false, false);
    // Wraps around: with 3 angles, index 2 is followed by 0. The list cannot be empty here,
    // because validAngleIndex would have returned -1 above.
    currentAngleIndex = (currentAngleIndex + 1) % static_cast<int32_t>(angles.size());
}

void Component_Catapult::onEntityEvent(const EntityEvent& event)
{
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr || owner == nullptr) return;
    if (ended->animID == "Attack") {
        fire();
    } else if (ended->animID == "Reload") {
        timer = fireRate;
    }
}

// ---------------------------------------------------------------- control by another entity

void Component_Catapult::ControlByOther::startControlBy(Entity* by)
{
    Component_MovementHControlByOther::startControlBy(by);
    // Switches off the catapult component of the controlled entity, so its own aiming does not
    // compete with the controller. The timer and angle index are left as they are.
    if (owner != nullptr) owner->setComponentEnabled(kCatapultName, false);
}

void Component_Catapult::ControlByOther::stopControlBy(Entity* by)
{
    Component_MovementHControlByOther::stopControlBy(by);
    if (owner != nullptr) owner->setComponentEnabled(kCatapultName, true);
}
