/*
 * Runs an earthquake that lifts columns of terrain in waves, opens cracks and throws entities
 * about. A seed that hits a particle creates the quake entity, gives it the board and calls start,
 * which plans the whole event at once: a push at the centre, the cracks, and delayed pushes for
 * the columns of each wave. Each update then grows the active pushes, turns due delayed pushes
 * into active ones and extends the cracks. The active pushes are keyed by column, so waves that
 * overlap merge there. Once no push, delayed push or crack is left, the quake removes its own
 * entity.
 */
#include "components/disasters/Component_Earthquake.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/body/Component_ControlByOtherEntity.h"
#include "components/disasters/DisasterComponents.h"
#include "components/reactions/Component_Eroded.h"
#include "entities/CategoryMask.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "entities/LifeInterfaces.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/audio/Sound.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

// The wave table: amplitude A, time factor B, cosine frequency C and stone chance Dw.
struct QuakeWave {
    float a, b, c, dw;
};
constexpr QuakeWave kQuakeWaves[] = {{1.0f, 0.66f, 1.5f, 1.0f}, {0.66f, 0.875f, 2.5f, 0.75f},
                                     {0.4f, 1.05f, 3.5f, 0.5f}, {0.33f, 1.2f, 2.5f, 0.25f},
                                     {0.25f, 1.5f, 1.5f, 0.1f}, {0.125f, 2.0f, 0.5f, 0.0f}};
// Has to equal the number of rows in the table above, because start uses it as the limit for its
// index.
constexpr int32_t kQuakeWaveRows = 6;

// Empty cells after which the immovable scan of a column stops, and the gap a column walk
// closes at most.
constexpr int32_t kQuakeScanEmpties = 6;
constexpr int32_t kQuakeWalkGap = 3;

// Never accepts an entity: what a quake without "pushExceptions" uses.
class NoEntityPredicate : public EntityPredicate {
public:
    StringHash typeName() const override { return StringHash("False"); }
    bool test(Entity*) const override { return false; }
    EntityPredicate* clone() const override { return new NoEntityPredicate(); }

protected:
    bool check(Entity&) const override { return false; }
};

const char* const kPushKeys[] = {"col",        "lastSurfaceY", "lastFloorY",  "targetHeight", "currentHeight", "timer",
                                 "timeTarget", "depth",        "accumChance", "chance",       "spawnedCount"};
// Lists each key that deserialize reads from a crack. It dereferences those nodes without a null
// test, so a key read there must also stand here.
const char* const kCrackKeys[] = {"timer", "targetTimer", "posX", "posY", "dirX", "dirY", "currentY", "height"};

// All or nothing: one missing or non-numeric key rejects the node.
bool quakeHasNumbers(const qz::tools::JSONNode* node, const char* const* keys, size_t count)
{
    if (node == nullptr || !node->isObject()) return false;
    for (size_t i = 0; i < count; ++i) {
        const qz::tools::JSONNode* value = node->get(keys[i]);
        if (value == nullptr || !value->isNumber()) return false;
    }
    return true;
}

// The map key is not written separately; each push carries its own "col", from which deserialize
// rebuilds the key.
qz::tools::JSONNode* quakePushesNode(const Component_Earthquake& quake)
{
    qz::tools::JSONNode* list = qz::tools::JSONNode::newArray();
    for (const auto& entry : quake.pushes) list->addNodeToArray(Component_Earthquake::pushToJSON(entry.second));
    return list;
}

qz::tools::JSONNode* quakeDelayedNode(const Component_Earthquake& quake)
{
    qz::tools::JSONNode* list = qz::tools::JSONNode::newArray();
    for (const Component_Earthquake::DelayedPush& delayed : quake.delayedPushes) {
        qz::tools::JSONNode* entry = qz::tools::JSONNode::newObject();
        entry->addNodeToObject("delay", qz::tools::JSONNode::newNumber(delayed.delay));
        entry->addNodeToObject("push", Component_Earthquake::pushToJSON(delayed.push));
        list->addNodeToArray(entry);
    }
    return list;
}

qz::tools::JSONNode* quakeCracksNode(const Component_Earthquake& quake)
{
    using qz::tools::JSONNode;
    JSONNode* list = JSONNode::newArray();
    for (const Component_Earthquake::Crack& crack : quake.cracks) {
        JSONNode* entry = JSONNode::newObject();
        entry->addNodeToObject("timer", JSONNode::newNumber(crack.timer));
        entry->addNodeToObject("targetTimer", JSONNode::newNumber(crack.targetTimer));
        entry->addNodeToObject("posX", JSONNode::newNumber(crack.posX));
        entry->addNodeToObject("posY", JSONNode::newNumber(crack.posY));
        entry->addNodeToObject("dirX", JSONNode::newNumber(crack.dirX));
        entry->addNodeToObject("dirY", JSONNode::newNumber(crack.dirY));
        entry->addNodeToObject("currentY", JSONNode::newNumber(crack.currentY));
        entry->addNodeToObject("height", JSONNode::newNumber(static_cast<float>(crack.height)));
        list->addNodeToArray(entry);
    }
    return list;
}

// The predicate has a single owner, so a copied quake gets a clone. A source without one gives the
// copy the predicate that accepts nobody.
void copyQuakeExceptions(const Component_Earthquake& from, Component_Earthquake& to)
{
    to.pushExceptions.reset(from.pushExceptions != nullptr ? from.pushExceptions->clone() : new NoEntityPredicate());
}

} // namespace

// ---------------------------------------------------------------- seed

void Component_EarthquakeSeed::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::Collision);
}

void Component_EarthquakeSeed::onEntityEvent(const EntityEvent& event)
{
    const auto* hit = dynamic_cast<const EventCollision*>(&event);
    // Collisions with entities carry no particle and do not set off the quake.
    if (owner == nullptr || hit == nullptr || hit->particle == nullptr) return;
    EntityManager* manager = getManager();
    GameBoard* board = getBoard();
    // The seed may collide again before its removal takes effect; the pending test keeps that from
    // making a second quake.
    if (manager == nullptr || board == nullptr || !manager->isLive(owner) || manager->isPendingRemoval(owner)) return;
    const ParticleGrid* grid = board->getGrid();
    // Keeps the new entity inside the board: on a grid 200 cells wide, x ends up between 0 and
    // 199.5.
    const float x = std::clamp(owner->x, 0.0f, static_cast<float>(grid->getWidth()) - 0.5f);
    const float y = std::clamp(owner->y, 0.0f, static_cast<float>(grid->getHeight()) - 0.5f);
    if (Entity* quake = manager->createEntity(x, y, "Earthquake")) {
        // The quake must know its board before start is called, so the event is sent to it here
        // directly.
        quake->dispatch(EventBoardReady(board, &board_ready_reasons::Created));
        if (auto* started = dynamic_cast<Component_Earthquake*>(quake->getComponent(disaster_names::Earthquake)))
            started->start(static_cast<int>(std::floor(owner->x + owner->getWidth() / 2.0f)));
        else
            qz::tools::log("[EarthquakeSeed] the \"Earthquake\" template has no \"Earthquake\" component");
    }
    // The seed is used up even when no quake could be created.
    owner->remove(removal_causes::notPlaced);
}

// ---------------------------------------------------------------- the quake's saved form

Component_Earthquake::Component_Earthquake() = default;
Component_Earthquake::~Component_Earthquake() = default;

// The table is built once and shared by all quakes. Pushes, delayed pushes and cracks are written
// through node functions and read back by hand in deserialize, so a change to their form has to be
// made in both places. The copied entries carry the same lists to a cloned component.
const FieldTable* Component_Earthquake::fieldTable() const
{
    using C = Component_Earthquake;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("timer", &C::timer, 0.0f), field::saved("waveDelays", &C::waveDelays),
        field::saved("waveCount", &C::waveCount, 3), field::saved("seedMinStrength", &C::seedMinStrength, 4.0f),
        field::saved("seedMaxStrength", &C::seedMaxStrength, 8.0f), field::saved("minRadius", &C::minRadius, 8),
        field::saved("maxRadius", &C::maxRadius, 16), field::saved("minCrackCount", &C::minCrackCount, 3),
        field::saved("maxCrackCount", &C::maxCrackCount, 6), field::writtenNode<C>("pushes", quakePushesNode),
        field::writtenNode<C>("delayedPushes", quakeDelayedNode), field::writtenNode<C>("cracks", quakeCracksNode),
        field::copied(&C::pushes), field::copied(&C::delayedPushes), field::copied(&C::cracks),
        field::copiedBy<C>(copyQuakeExceptions));
    return &table;
}

qz::tools::JSONNode* Component_Earthquake::pushToJSON(const ColPush& push)
{
    using qz::tools::JSONNode;
    JSONNode* node = JSONNode::newObject();
    node->addNodeToObject("col", JSONNode::newNumber(push.col));
    node->addNodeToObject("lastSurfaceY", JSONNode::newNumber(push.lastSurfaceY));
    node->addNodeToObject("lastFloorY", JSONNode::newNumber(push.lastFloorY));
    node->addNodeToObject("targetHeight", JSONNode::newNumber(push.targetHeight));
    node->addNodeToObject("currentHeight", JSONNode::newNumber(push.currentHeight));
    node->addNodeToObject("timer", JSONNode::newNumber(push.timer));
    node->addNodeToObject("timeTarget", JSONNode::newNumber(push.timeTarget));
    node->addNodeToObject("depth", JSONNode::newNumber(push.depth));
    node->addNodeToObject("accumChance", JSONNode::newNumber(push.accumChance));
    node->addNodeToObject("chance", JSONNode::newNumber(push.chance));
    node->addNodeToObject("spawnedCount", JSONNode::newNumber(push.spawnedCount));
    return node;
}

// Returns false when a key is missing, not a number or not finite. The push may be partly filled
// by then, so callers must discard it.
bool Component_Earthquake::pushFromJSON(const qz::tools::JSONNode* node, ColPush& push)
{
    if (node == nullptr || !node->isObject()) return false;
    auto number = [node](const char* key, auto& out) {
        const qz::tools::JSONNode* value = node->get(key);
        if (value == nullptr || !value->isNumber() || !std::isfinite(value->as_double())) return false;
        using T = std::decay_t<decltype(out)>;
        // Whole-number fields are clamped before the cast, since converting a double outside the
        // type's range is undefined. A 32-bit field given 3e9 takes 2147483647.
        if constexpr (std::is_floating_point_v<T>)
            out = value->as_float();
        else
            out = static_cast<T>(std::clamp<double>(value->as_double(), std::numeric_limits<T>::lowest(),
                                                    std::numeric_limits<T>::max()));
        return true;
    };
    bool complete = true;
    complete &= number("col", push.col);
    complete &= number("lastSurfaceY", push.lastSurfaceY);
    complete &= number("lastFloorY", push.lastFloorY);
    complete &= number("targetHeight", push.targetHeight);
    complete &= number("currentHeight", push.currentHeight);
    complete &= number("timer", push.timer);
    complete &= number("timeTarget", push.timeTarget);
    complete &= number("depth", push.depth);
    complete &= number("accumChance", push.accumChance);
    complete &= number("chance", push.chance);
    complete &= number("spawnedCount", push.spawnedCount);
    return complete;
}

bool Component_Earthquake::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // A larger count would run past the wave table, so it is cut with a log line; a negative one
    // becomes 0 below.
    if (waveCount > kQuakeWaveRows) {
        qz::tools::log("[Earthquake] \"waveCount\" %d is more than the %d waves a quake has; it makes %d", waveCount,
                       kQuakeWaveRows, kQuakeWaveRows);
        waveCount = kQuakeWaveRows;
    }
    waveCount = std::max(0, waveCount);
    pushExceptions.reset();
    // The predicate may come from the saved data or from the template. If neither yields one, the
    // fallback accepts nobody, and the quake pushes every kind of entity.
    if (const PropertySource source = findProperty("pushExceptions", json, templateNode, false); source.node != nullptr)
        pushExceptions.reset(EntityPredicate::create(source.node));
    if (pushExceptions == nullptr) pushExceptions = std::make_unique<NoEntityPredicate>();

    if (json == nullptr) return true;
    // A list that is present replaces the current pushes, even when it is empty; an absent list
    // leaves them alone. The other two lists follow the same rule.
    if (const qz::tools::JSONNode* list = json->get("pushes"); list != nullptr && list->isArray()) {
        pushes.clear();
        for (const qz::tools::JSONNode* entry : list->as_array()) {
            const qz::tools::JSONNode* col = entry != nullptr && entry->isObject() ? entry->get("col") : nullptr;
            if (col == nullptr || !col->isNumber()) continue;
            // The entry is created first and filled in place, so an incomplete one has to be
            // erased again. When a column occurs twice, the later entry overwrites the earlier.
            ColPush& push = pushes[col->as_int()];
            if (!pushFromJSON(entry, push)) pushes.erase(col->as_int());
        }
    }
    if (const qz::tools::JSONNode* list = json->get("delayedPushes"); list != nullptr && list->isArray()) {
        delayedPushes.clear();
        for (const qz::tools::JSONNode* entry : list->as_array()) {
            if (entry == nullptr || !entry->isObject()) continue;
            const qz::tools::JSONNode* delay = entry->get("delay");
            DelayedPush delayed;
            if (delay == nullptr || !delay->isNumber() || !pushFromJSON(entry->get("push"), delayed.push)) continue;
            delayed.delay = delay->as_float();
            delayedPushes.push_back(delayed);
        }
    }
    if (const qz::tools::JSONNode* list = json->get("cracks"); list != nullptr && list->isArray()) {
        cracks.clear();
        for (const qz::tools::JSONNode* entry : list->as_array()) {
            // Checking all keys first is what allows the unchecked reads below.
            if (!quakeHasNumbers(entry, kCrackKeys, std::size(kCrackKeys))) continue;
            Crack crack;
            crack.timer = entry->get("timer")->as_float();
            crack.targetTimer = entry->get("targetTimer")->as_float();
            crack.posX = entry->get("posX")->as_float();
            crack.posY = entry->get("posY")->as_float();
            crack.dirX = entry->get("dirX")->as_float();
            crack.dirY = entry->get("dirY")->as_float();
            crack.currentY = entry->get("currentY")->as_int();
            crack.height = entry->get("height")->as_int();
            cracks.push_back(crack);
        }
    }
    return true;
}

// ---------------------------------------------------------------- life

void Component_Earthquake::onAttach()
{
    Component::onAttach();
    // Set here so that a quake that is never deserialized also has a predicate.
    pushExceptions = std::make_unique<NoEntityPredicate>();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    shake.setFile(owner->getSfx("on_shake"));
}

void Component_Earthquake::onDetach()
{
    shake.release();
    pushExceptions.reset();
    // The grid belongs to the board, so the pointer is dropped and not freed.
    grid = nullptr;
    Component::onDetach();
}

void Component_Earthquake::onEntityEvent(const EntityEvent& event)
{
    if (const auto* ready = dynamic_cast<const EventBoardReady*>(&event); ready != nullptr && ready->board != nullptr) {
        grid = ready->board->getGrid();
        gridWidth = static_cast<int32_t>(grid->getWidth());
        gridHeight = static_cast<int32_t>(grid->getHeight());
    }
}

// Fetches the grid on demand for a quake that has not received its board event. False means there
// is no board yet; update then does nothing and tries again next time.
bool Component_Earthquake::takeGrid()
{
    if (grid != nullptr) return true;
    GameBoard* board = getBoard();
    if (board == nullptr) return false;
    grid = board->getGrid();
    gridWidth = static_cast<int32_t>(grid->getWidth());
    gridHeight = static_cast<int32_t>(grid->getHeight());
    return true;
}

void Component_Earthquake::playShake()
{
    GameBoard* board = getBoard();
    if (board == nullptr || !shake.hasFile()) return;
    shake.play(board->getHost());
    // The sound is told to stop as soon as it has started, so the fade-out length must be set
    // before that call.
    if (qz::tools::Sound* sound = shake.get()) {
        sound->setFadeOutDuration(3.0f);
        sound->stop();
    }
}

// ---------------------------------------------------------------- planning

void Component_Earthquake::start(int column)
{
    if (!takeGrid() || owner == nullptr) {
        qz::tools::log("[Earthquake] a quake started before its board was ready; it does nothing");
        return;
    }
    const int32_t c = column;
    // Swapped bounds fall back to the minimum instead of giving a range that runs backwards. With
    // 4 and 8, a draw of 0.5 gives strength 6.
    const float strength = seedMaxStrength < seedMinStrength
                               ? seedMinStrength
                               : seedMinStrength + disasterRandomUnit() * (seedMaxStrength - seedMinStrength);
    const int32_t depth = qz::tools::rand() % 25 + 8;
    const int32_t r0 = disasterRandomBetween(minRadius, maxRadius);
    // An even radius is raised to the next odd number, so the result can exceed maxRadius by one:
    // a draw of 16 gives 17.
    const int32_t radius = (r0 % 2 != 0) ? r0 : r0 + 1;
    const int32_t y0 = static_cast<int32_t>(owner->y);
    const float width = static_cast<float>(gridWidth);

    ColPush epicentre;
    epicentre.col = c;
    epicentre.lastSurfaceY = y0;
    epicentre.lastFloorY = y0;
    epicentre.timeTarget = 2.0f;
    epicentre.depth = depth;
    epicentre.accumChance = 0.9f;
    epicentre.chance = 0.9f;
    // An epicentre outside the grid or in a column held by immovable matter gets no push, but the
    // cracks and waves are still planned.
    if (canPushColumn(epicentre)) pushes[c] = epicentre;

    // Both ends are clamped before they become unsigned, because a negative float cannot be
    // converted. Column 5 with radius 9 gives the range 0 to 14.
    const float a = std::max(0.0f, static_cast<float>(c - radius));
    const float b = std::min(width - 0.5f, static_cast<float>(c + radius) + 0.5f);
    // The cracks have to exist before the wave loop, which leaves their columns out.
    spawnCracks(c, strength, static_cast<uint32_t>(a), static_cast<uint32_t>(std::max(0.0f, b)));

    float waveStart = 0.0f;
    // Clamped again because the field can also be set without going through deserialize.
    const int32_t waves = std::clamp(waveCount, 0, kQuakeWaveRows);
    for (int32_t i = 0; i < waves; ++i) {
        const QuakeWave& wave = kQuakeWaves[i];
        // Seconds of delay per cell of distance. The first wave at strength 6 has 0.66 / 6 * 1 =
        // 0.11, so a stronger quake spreads faster.
        const float step = wave.b / strength * wave.a;
        // Half the wave's width in cells. The first wave with radius 9 has 2 * 1.5 * 9 / 7, about
        // 3.86, so an epicentre at column 50 reaches columns 46 to 54.
        const float halfW = 2.0f * wave.c * static_cast<float>(radius) / 7.0f;
        const float span = halfW + 0.5f;
        // Start times are added in rising order, and update relies on that when it looks at the
        // front entry alone.
        waveDelays.push_back(waveStart);
        const float end = std::min(width - 0.5f, static_cast<float>(c) + halfW + 0.5f);
        for (float x = std::max(0.0f, static_cast<float>(c) - halfW); x < end; x += 1.0f) {
            const int32_t col = static_cast<int32_t>(std::floor(x));
            // The centre already has its own push.
            if (col == c) continue;
            // A crack clears two neighbouring columns, posX and the one to its right, so both are
            // left out of the waves.
            const bool onCrack = std::any_of(cracks.begin(), cracks.end(), [col](const Crack& crack) {
                return crack.posX == static_cast<float>(col) || crack.posX == static_cast<float>(col - 1);
            });
            if (onCrack) continue;
            const float d = std::fabs(x + 0.5f - (static_cast<float>(c) + 0.5f));
            const float t = d / span;
            // The cosine makes ripples and the factor 1 - t flattens them outwards. In the example
            // above, column 47 has d 2.86 and t 0.66, hence k near 1 and a height of round(0.999 *
            // 6 * 0.344) = 2.
            const float k = std::fabs(std::cos(t * std::numbers::pi_v<float> * wave.c));
            const float target = std::roundf(k * strength * (1.0f - t) * wave.a);
            // Columns near a zero of the cosine or at the rim would rise less than one cell, so
            // they get no push.
            if (target < 1.0f) continue;
            const float chance = std::min(0.9f, std::max(0.1f, 1.0f - t)) * wave.dw;
            // The fourth power hardly matters near the centre and slows the wave towards its rim.
            // Column 47 waits (0.185 + 0.5) * 2.86 * 0.11, about 0.22 s after the wave starts.
            const float delay = (t * t * t * t + 0.5f) * d * step + waveStart;
            DelayedPush delayed;
            delayed.delay = delay;
            delayed.push.col = col;
            delayed.push.lastSurfaceY = y0;
            delayed.push.targetHeight = target;
            // Later columns get less time to rise: a wait of 0.22 s leaves about 0.89 s.
            delayed.push.timeTarget = 1.0f - (delay - waveStart) * 0.5f;
            delayed.push.depth = static_cast<int32_t>(static_cast<float>(depth) * k);
            delayed.push.chance = chance;
            delayedPushes.push_back(delayed);
        }
        // The next wave begins one second after this one's nominal travel time: 0.11 * 4.36 + 1 is
        // about 1.48 s.
        waveStart += step * span + 1.0f;
    }
}

// Makes between minCrackCount and maxCrackCount cracks at random columns of the range. Each gets
// up to six draws to find a column whose surface lies inside the grid; after six misses that crack
// is dropped.
void Component_Earthquake::spawnCracks(int32_t, float strength, uint32_t from, uint32_t to)
{
    if (owner == nullptr) return;
    const int32_t count = disasterRandomBetween(minCrackCount, maxCrackCount);
    const float a = static_cast<float>(from);
    const float b = static_cast<float>(to);
    for (int32_t n = 0; n < count; ++n) {
        for (int32_t draw = 0; draw < 6; ++draw) {
            const float posX = std::floor(a + disasterRandomUnit() * (b - a));
            const int32_t posY = findSurface(static_cast<int32_t>(posX), static_cast<int32_t>(owner->y));
            // Rejects a column filled to the top, for which findSurface returns gridHeight.
            if (posY < 0 || posY > gridHeight - 1) continue;
            const bool minus = (qz::tools::rand() & 1) != 0;
            const float tilt = 0.2f + 0.3f * disasterRandomUnit();
            // One and a half pi points straight down, as rows count upwards. The tilt of 0.2 to
            // 0.5 radians to either side keeps dirY well away from zero, which updateCracks
            // divides by.
            const float angle = 1.5f * std::numbers::pi_v<float> + (minus ? -tilt : tilt);
            Crack crack;
            crack.posX = posX;
            crack.posY = static_cast<float>(posY);
            crack.dirX = std::cos(angle);
            crack.dirY = std::sin(angle);
            // At strength 6 a draw of 0.5 gives round(0.875 * 6) = 5 cells, and the same draw
            // below gives a growth time of 0.0665 * 5, about 0.33 s.
            crack.height = static_cast<int32_t>(std::roundf((0.75f + 0.25f * disasterRandomUnit()) * strength));
            crack.targetTimer = (0.033f + 0.067f * disasterRandomUnit()) * static_cast<float>(crack.height);
            cracks.push_back(crack);
            break;
        }
    }
}

// ---------------------------------------------------------------- columns

bool Component_Earthquake::isImmovableAt(int32_t col, int32_t row) const
{
    // The casts to unsigned need a column and row inside the grid; callers check that first.
    const Particle* p = grid->getParticle(static_cast<uint32_t>(col), static_cast<uint32_t>(row));
    return p != nullptr && p->getDescriptor() != nullptr && p->getDescriptor()->hasProperty(ElementProperty::Immovable);
}

// Looks up and then down from the last known surface and refuses the column if immovable matter
// turns up. Each scan ends after six empty cells in total, not in a row, so matter beyond that
// many gaps does not block the push.
bool Component_Earthquake::canPushColumn(const ColPush& push) const
{
    if (grid == nullptr || push.col < 0 || push.col >= gridWidth || gridHeight <= 0) return false;
    const int32_t start = std::max(0, push.lastSurfaceY);
    int32_t empties = 0;
    for (int32_t row = start; row < gridHeight; ++row) {
        if (grid->getParticle(uint32_t(push.col), uint32_t(row)) == nullptr) {
            if (++empties >= kQuakeScanEmpties) break;
        } else if (isImmovableAt(push.col, row)) {
            return false;
        }
    }
    empties = 0;
    // The start is capped so that a surface above the top still begins at a row inside the grid.
    for (int32_t row = std::min(start, gridHeight - 1) - 1; row >= 0; --row) {
        if (grid->getParticle(uint32_t(push.col), uint32_t(row)) == nullptr) {
            if (++empties >= kQuakeScanEmpties) break;
        } else if (isImmovableAt(push.col, row)) {
            return false;
        }
    }
    return true;
}

// Returns the lowest empty row found directly above matter, searching up from an occupied cell and
// down from an empty one. With rows 0 to 9 filled, both y 4 and y 15 give 10. An empty column
// gives 0, a full one gridHeight, and a missing grid -1.
int32_t Component_Earthquake::findSurface(int32_t col, int32_t y) const
{
    if (grid == nullptr) return -1;
    auto occupied = [this, col](int32_t row) {
        // Cells outside the grid count as filled, so the grid is never read out of range.
        if (col < 0 || col >= gridWidth || row < 0 || row >= gridHeight) return true;
        return grid->getParticle(uint32_t(col), uint32_t(row)) != nullptr;
    };
    if (occupied(y)) {
        if (col < 0 || col >= gridWidth) return gridHeight;
        for (int32_t row = std::max(y, 0); row < gridHeight; ++row)
            if (!occupied(row)) return row;
        return gridHeight;
    }
    for (int32_t row = y - 1; row >= 0; --row)
        if (occupied(row)) return row + 1;
    return 0;
}

// Lifts the column by one cell. It walks down from the surface and moves each particle into the
// hole above it, which must happen from the top because each move needs an empty destination. With
// rows 1 to 9 filled, 9 goes to 10, 8 to 9 and so on, which leaves row 1 empty as lastFloorY. Row
// 0 stays where it is.
void Component_Earthquake::raiseColumnStep(ColPush& push)
{
    const int32_t surface = findSurface(push.col, push.lastSurfaceY);
    push.lastSurfaceY = surface;
    if (surface < 0 || surface >= gridHeight || push.col < 0 || push.col >= gridWidth) return;
    int32_t destination = surface;
    int32_t empties = 0;
    for (int32_t row = surface - 1; row >= 1; --row) {
        Particle* p = grid->getParticle(uint32_t(push.col), uint32_t(row));
        if (p == nullptr) {
            // Up to three empty cells are bridged, and the matter below moves up to close the gap;
            // a fourth ends the walk.
            if (++empties > kQuakeWalkGap) break;
            continue;
        }
        // After a refused move the hole stays the destination, and the next particle down is tried
        // for it.
        if (grid->moveParticle(p, CellCoord{uint32_t(push.col), uint32_t(destination)})) {
            empties = 0;
            destination = row;
        }
    }
    // This is the hole at the foot of the lifted part, where updatePushes may place a stone.
    push.lastFloorY = destination;
}

void Component_Earthquake::pushEntities(int32_t col, int32_t row, int32_t cells)
{
    if (grid == nullptr || owner == nullptr) return;
    const std::vector<Entity*> touched =
        grid->getEntitiesInRect(static_cast<float>(col), static_cast<float>(row), 1.0f, static_cast<float>(cells));
    GameBoard* board = getBoard();
    const float stepTime = board != nullptr ? board->getStepTime() : 1.0f / 60.0f;
    for (Entity* entity : touched) {
        if (entity == nullptr || entity == owner) continue;
        if (pushExceptions != nullptr && pushExceptions->test(entity)) continue;
        // An entity wide enough to stand on several rising columns is thrown once per update. The
        // list is cleared at the start of updatePushes.
        if (std::find(pushedThisStep.begin(), pushedThisStep.end(), entity->getUID()) != pushedThisStep.end()) continue;
        pushedThisStep.push_back(entity->getUID());
        // The upward speed equals the cells risen, capped at 2.5, so 1 cell gives 1 and 4 cells
        // give 2.5.
        const float v = std::min(2.5f, static_cast<float>(cells));
        const float vx = 2.0f * disasterRandomUnit() - 1.0f;
        auto* control = dynamic_cast<Component_ControlByOtherEntity*>(
            entity->findComponent(Component_ControlByOtherEntity::TYPE_NAME));
        if (control != nullptr && control->canAccept(owner)) {
            // Physics is looked up before control is taken, so an entity without it is not put
            // under control for nothing.
            if (auto* physics = dynamic_cast<PhysicsControl*>(entity->getComponent(disaster_names::Physics))) {
                control->beginControl(owner, 0.25f * static_cast<float>(cells));
                physics->setVelocity(vx, v);
            }
        } else if (auto* motion = dynamic_cast<MotionControl*>(entity->getComponent(disaster_names::Motion))) {
            motion->stun(0.25f * static_cast<float>(cells), vx, v);
        }
        if (entity->hasAnyCategory(categories::BUILDING)) {
            // The floor of 0.1 decides most cases: at 60 steps a second, a rise of 3 cells would
            // give just 0.05.
            if (auto* eroded = dynamic_cast<Component_Eroded*>(entity->getComponent(disaster_names::Eroded)))
                eroded->erode(std::max(0.1f, static_cast<float>(cells) * stepTime));
        }
    }
}

// ---------------------------------------------------------------- the step

void Component_Earthquake::update(float dt)
{
    if (owner == nullptr) return;
    if (!takeGrid()) return;
    timer += dt;
    // At most one wave sound starts per update, so after a long frame the next one waits for the
    // following update.
    if (!waveDelays.empty() && timer > waveDelays.front()) {
        waveDelays.erase(waveDelays.begin());
        playShake();
    }
    updatePushes(dt);
    finishWhenIdle();
    // Runs after updatePushes, so a push that falls due now starts to rise in the next update.
    updateDelayedPushes(dt);
    finishWhenIdle();
    updateCracks(dt);
    finishWhenIdle();
}

// Advances each active push, lifts its column by the whole cells gained since the last update and
// now and then fills the hole at the bottom with stone. The stone threshold is shared by all
// columns and redrawn at each update and after each stone.
void Component_Earthquake::updatePushes(float dt)
{
    stoneThreshold = disasterRandomUnit();
    pushedThisStep.clear();
    // Finished columns are erased after the loop, since erasing inside it would invalidate the
    // iterator.
    std::vector<int32_t> finished;
    for (auto& [col, p] : pushes) {
        const int32_t previous = static_cast<int32_t>(p.currentHeight);
        p.timer += dt;
        // The rise is fast at first and then levels off. With a target of 4 over 1 s, the height
        // is 2 after 0.1 s and 3 after 0.2 s; from 1 s on it is exactly 4.
        const float h = p.timer < p.timeTarget
                            ? (1.0f - std::pow(2.0f, -10.0f * p.timer / p.timeTarget)) * p.targetHeight
                            : p.targetHeight;
        p.currentHeight = h;
        // The grid moves in whole cells, so fractions wait in currentHeight: going from 1.8 to 2.1
        // lifts one cell, from 2.1 to 2.9 none.
        const int32_t rise = static_cast<int32_t>(h) - previous;
        if (rise > 0) {
            // Entities are pushed before the terrain moves, while they still stand at the old
            // surface.
            pushEntities(p.col, p.lastSurfaceY, rise);
            for (int32_t i = 0; i < rise; ++i) {
                raiseColumnStep(p);
                // The chance builds up until it beats the threshold. With chance 0.3 and threshold
                // 0.5, the first cell fails and raises it to 0.6; the second places a stone and
                // leaves 0.1. Stones never outnumber the target height.
                if (p.targetHeight > static_cast<float>(p.spawnedCount) && p.accumChance > stoneThreshold) {
                    const bool inside =
                        p.col >= 0 && p.col < gridWidth && p.lastFloorY >= 0 && p.lastFloorY < gridHeight;
                    if (inside && grid->addParticle(uint32_t(p.col), uint32_t(p.lastFloorY), disaster_names::Stone)) {
                        ++p.spawnedCount;
                        p.accumChance -= stoneThreshold;
                        stoneThreshold = disasterRandomUnit();
                    }
                } else {
                    p.accumChance = std::min(0.9f, p.accumChance + p.chance);
                }
            }
        }
        // The last part of the rise has been applied above by the time a push is dropped.
        if (p.timer > p.timeTarget) finished.push_back(col);
    }
    for (int32_t col : finished) pushes.erase(col);
}

void Component_Earthquake::updateDelayedPushes(float dt)
{
    for (size_t i = 0; i < delayedPushes.size();) {
        DelayedPush& entry = delayedPushes[i];
        entry.delay -= dt;
        if (entry.delay >= 0.0f) {
            ++i;
            continue;
        }
        // Copied because the erase below invalidates the reference. The index stays put, as the
        // next entry moves into this place.
        const ColPush q = entry.push;
        delayedPushes.erase(delayedPushes.begin() + static_cast<std::ptrdiff_t>(i));
        // Tested now and not during planning, as the terrain may have changed in the meantime.
        if (!canPushColumn(q)) continue;
        ColPush& m = pushes[q.col];
        // A column that is still rising takes on what it has left, rounded down, plus the new
        // height. Target 4 at height 2.5 with a new push of 2 gives floor(1.5) + 2 = 3.
        m.targetHeight = std::floor(m.targetHeight - m.currentHeight) + q.targetHeight;
        m.timeTarget += q.timeTarget;
        // Sets the timer to the share of the new target already reached: 2.5 of 3 with 2 s in
        // total gives about 1.67 s. A target of zero would divide by zero, so it restarts at 0.
        m.timer = m.targetHeight != 0.0f ? m.currentHeight / m.targetHeight * m.timeTarget : 0.0f;
        m.col = q.col;
        m.depth = q.depth;
        // Zero is treated as not yet set; a surface already tracked by a running push is kept.
        if (m.lastSurfaceY == 0) m.lastSurfaceY = q.lastSurfaceY;
        m.chance = m.accumChance = std::max(m.chance, q.chance);
    }
}

void Component_Earthquake::updateCracks(float dt)
{
    // A crack needs two columns. On a narrower grid the list is emptied so that the quake can
    // still finish.
    if (gridWidth < 2) {
        cracks.clear();
        return;
    }
    for (size_t i = 0; i < cracks.size();) {
        Crack& crack = cracks[i];
        crack.timer += dt;
        // A growth time of zero or less opens the crack to its full depth at once. Otherwise, a
        // crack of 5 cells with 0.33 s to grow is 3 deep after 0.2 s.
        const float grown = crack.targetTimer > 0.0f ? std::min(1.0f, crack.timer / crack.targetTimer) : 1.0f;
        const int32_t cur = static_cast<int32_t>(grown * static_cast<float>(crack.height));
        crack.currentY = cur;
        // Stops at the bottom of the grid: a crack that starts at row 3 can clear rows 2, 1 and 0.
        const int32_t length = std::min(cur, static_cast<int32_t>(crack.posY));
        // Starts from the top at each update, so matter that has slid into the open part is
        // cleared again while the crack grows.
        for (int32_t j = 1; j <= length; ++j) {
            // Follows the tilt: with dirX 0.3 and dirY -0.95 the crack moves right by about 0.32
            // cells per row.
            const float x =
                crack.dirY != 0.0f ? crack.posX - static_cast<float>(j) * crack.dirX / crack.dirY : crack.posX;
            const int32_t row = static_cast<int32_t>(crack.posY - static_cast<float>(j));
            if (row < 0 || row >= gridHeight || !std::isfinite(x)) continue;
            // The upper limit is gridWidth - 2, so that the second column of the pair is still
            // inside the grid.
            const int32_t col = std::min(gridWidth - 2, std::max(0, static_cast<int32_t>(std::max(x, -1.0f))));
            for (int32_t cx = col; cx <= col + 1; ++cx) {
                Particle* p = grid->getParticle(uint32_t(cx), uint32_t(row));
                if (p == nullptr) continue;
                const ParticleDescriptor* descriptor = p->getDescriptor();
                // Indestructible matter stays, and the crack goes on below it.
                if (descriptor != nullptr && descriptor->hasProperty(ElementProperty::Indestructible)) continue;
                grid->removeParticle(p);
            }
        }
        if (crack.timer > crack.targetTimer)
            cracks.erase(cracks.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// Removes the entity once all three lists are empty. Sounds still waiting in waveDelays do not
// hold it back, and a quake that was never started ends at its first update. It is called after
// each step of update, so the pending test keeps the removal from being asked for twice.
void Component_Earthquake::finishWhenIdle()
{
    if (!pushes.empty() || !delayedPushes.empty() || !cracks.empty() || owner == nullptr) return;
    EntityManager* manager = getManager();
    if (manager == nullptr || !manager->isLive(owner) || manager->isPendingRemoval(owner)) return;
    owner->remove(removal_causes::finished);
}
