/*
 * Runs a cycle of three states: Waiting looks for fluid, Absorbing swallows it particle by
 * particle and counts it as gas, and Bursting throws that gas out again. Waiting also bursts by
 * itself, with steam, when no fluid turns up in time. During a burst, sprites are drawn and some
 * are followed so that they can become real particles, while the jet's table of half widths
 * decides which cells are heated and which entities are pushed. deserialize prepares the
 * directions, that table and the absorb interval, and nothing moves until the BoardReady event has
 * supplied the board.
 */
#include "components/disasters/Component_Geyser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/disasters/DisasterComponents.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/EntityPredicates.h"
#include "entities/LifeInterfaces.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/PointSprite.h"
#include "world/PointSpriteManager.h"
#include "world/TemperatureBehaviour.h"

namespace {

float geyserUniform(const cocos2d::Vec2& range)
{
    return range.x + disasterRandomUnit() * (range.y - range.x);
}

const char* const kGeyserAbsorb = "Absorb";
const char* const kGeyserBurst = "Burst";

// Handles the members that the table writes as nodes or does not save. The predicate is owned by
// its geyser, so a copy gets a clone instead of sharing the pointer.
void copyGeyserState(const Component_Geyser& from, Component_Geyser& to)
{
    to.burstParticleCount = from.burstParticleCount;
    to.specialEmitColors = from.specialEmitColors;
    to.fluidToGasTransformations = from.fluidToGasTransformations;
    to.alreadyHarmedEntities = from.alreadyHarmedEntities;
    to.canLift.reset(from.canLift != nullptr ? from.canLift->clone() : nullptr);
}

} // namespace

Component_Geyser::Component_Geyser() = default;
Component_Geyser::~Component_Geyser() = default;

const FieldTable* Component_Geyser::fieldTable() const
{
    using C = Component_Geyser;
    // There is no entry for the state, its timer or the tracked sprites, so a load brings back the
    // counts but not the phase of the cycle. The interval, directions and jet shape are copied but
    // not saved, because deserialize derives them again.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("searchWidth", &C::searchWidth, 20), field::saved("searchHeight", &C::searchHeight, 20),
        field::saved("minMaxAbsorbParticleTime", &C::minMaxAbsorbParticleTime, cocos2d::Vec2(0.0f, 1.0f)),
        field::writtenNode<C>("burstParticleCount", C::countsNode),
        field::saved("burstParticleSum", &C::burstParticleSum, 0),
        field::saved("startBurstParticleCount", &C::startBurstParticleCount, 10),
        field::saved("burstTime", &C::burstTime, 3.0f), field::saved("heatTemp", &C::heatTemp, kHeatFromTweak),
        field::saved("emitOffset", &C::emitOffset, cocos2d::Vec2(1.0f, 6.0f)),
        field::saved("spawnParticleChance", &C::spawnParticleChance, 0.1f),
        field::saved("spawnPointTime", &C::spawnPointTime, 0.1f),
        field::saved("minMaxSpawnPointCount", &C::minMaxSpawnPointCount, qz::tools::Vector2<int32_t>{10, 20}),
        field::saved("pointMaxAngleOffset", &C::pointMaxAngleOffset, 0.19634955f),
        field::saved("minMaxPointSpeed", &C::minMaxPointSpeed, cocos2d::Vec2(10.0f, 20.0f)),
        field::saved("minMaxPointLifetime", &C::minMaxPointLifetime, cocos2d::Vec2(1.0f, 5.0f)),
        field::saved("pointGravity", &C::pointGravity, 1.0f), field::writtenNode<C>("specialEmitColors", C::colorsNode),
        field::saved("heatDamage", &C::heatDamage, 1.0f),
        field::saved("minMaxPushForce", &C::minMaxPushForce, cocos2d::Vec2(2.0f, 4.0f)),
        field::saved("alreadyHarmedEntities", &C::alreadyHarmedEntities),
        field::writtenNode<C>("fluidToGasTransformations", C::transformationsNode), field::copied(&C::absorbInterval),
        field::copied(&C::waitingLimit), field::copied(&C::directions), field::copied(&C::jetShape),
        field::copiedBy<C>(copyGeyserState));
    return &table;
}

// Writes the pairs as one object from gas name to count, the form deserialize reads back; the next
// two writers do the same with a colour array and a gas name as the value.
qz::tools::JSONNode* Component_Geyser::countsNode(const Component_Geyser& geyser)
{
    qz::tools::JSONNode* node = qz::tools::JSONNode::newObject();
    for (const auto& [gas, count] : geyser.burstParticleCount)
        node->addNodeToObject(gas.text(), qz::tools::JSONNode::newNumber(count));
    return node;
}

qz::tools::JSONNode* Component_Geyser::colorsNode(const Component_Geyser& geyser)
{
    qz::tools::JSONNode* node = qz::tools::JSONNode::newObject();
    for (const auto& [gas, colour] : geyser.specialEmitColors) {
        qz::tools::JSONNode* list = qz::tools::JSONNode::newArray();
        for (int32_t c : colour) list->addNodeToArray(qz::tools::JSONNode::newNumber(c));
        node->addNodeToObject(gas.text(), list);
    }
    return node;
}

qz::tools::JSONNode* Component_Geyser::transformationsNode(const Component_Geyser& geyser)
{
    qz::tools::JSONNode* node = qz::tools::JSONNode::newObject();
    for (const auto& [fluid, gas] : geyser.fluidToGasTransformations)
        node->addNodeToObject(fluid.text(), qz::tools::JSONNode::newString(gas.text()));
    return node;
}

// Reads the plain fields first, then the containers, then derives the rest. The order matters at
// the end: computeJetShape uses directions[0], and both depend on the fields just read.
bool Component_Geyser::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    searchWidth = std::max(0, searchWidth);
    searchHeight = std::max(0, searchHeight);
    const ParticleDescriptorDepot* depot = ParticleDescriptorDepot::getInstance();
    auto known = [depot](const std::string& name) {
        // Without a depot there is nothing to check against, so every name is accepted.
        return depot == nullptr || depot->getDescriptor(StringHash(name)) != nullptr;
    };
    const char* who = owner != nullptr ? owner->getType().c_str() : "a geyser";

    burstParticleCount.clear();
    if (const PropertySource source = findProperty("burstParticleCount", json, templateNode, false);
        source.node != nullptr && source.node->isObject()) {
        for (const auto& [name, value] : source.node->as_object()) {
            if (value == nullptr || !value->isNumber()) continue;
            if (!known(name)) {
                qz::tools::log("[Geyser] %s: no element \"%s\" in \"burstParticleCount\"; skipped", who, name.c_str());
                continue;
            }
            burstParticleCount.emplace_back(StringHash(name), value->as_int());
        }
    }
    specialEmitColors.clear();
    if (const PropertySource source = findProperty("specialEmitColors", json, templateNode, false);
        source.node != nullptr && source.node->isObject()) {
        for (const auto& [name, value] : source.node->as_object()) {
            // Fewer than three entries are refused because spawnJetSprites reads indices 0, 1 and
            // 2 without checking the size.
            if (value == nullptr || !value->isArray() || value->as_array().size() < 3) continue;
            std::vector<int32_t> colour;
            for (const qz::tools::JSONNode* c : value->as_array())
                colour.push_back(c != nullptr && c->isNumber() ? std::clamp(c->as_int(), 0, 255) : 0);
            specialEmitColors[StringHash(name)] = colour;
        }
    }
    fluidToGasTransformations.clear();
    const PropertySource transformations = findProperty("fluidToGasTransformations", json, templateNode, false);
    // The default pairs apply only when the node is absent or not an object. An object whose
    // entries are all skipped leaves the list empty, and the geyser then absorbs nothing and
    // bursts on the waiting timer.
    if (transformations.node != nullptr && transformations.node->isObject()) {
        for (const auto& [fluid, gas] : transformations.node->as_object()) {
            if (gas == nullptr || !gas->isString()) continue;
            if (!known(fluid) || !known(gas->as_string())) {
                qz::tools::log("[Geyser] %s: \"%s\" -> \"%s\" names an unknown element; skipped", who, fluid.c_str(),
                               gas->as_string().c_str());
                continue;
            }
            fluidToGasTransformations.emplace_back(StringHash(fluid), StringHash(gas->as_string()));
        }
    } else {
        fluidToGasTransformations = {{StringHash("Water"), StringHash("Steam")},
                                     {StringHash("Acid"), StringHash("AcidSteam")},
                                     {StringHash("Oil"), StringHash("Smoke")}};
    }
    // An absent entry gives the default categories, but one that cannot be turned into a predicate
    // leaves canLift null, which switches lifting off.
    canLift.reset();
    if (const PropertySource source = findProperty("canLift", json, templateNode, false); source.node != nullptr) {
        canLift.reset(EntityPredicate::create(source.node));
        if (canLift == nullptr)
            qz::tools::log("[Geyser] %s: \"canLift\" names no entity predicate; the jet lifts nothing", who);
    } else {
        canLift = std::make_unique<HasCategory>(categories::HUMAN | categories::ZOMBIE | categories::CONTROLLED |
                                                categories::VEHICLE | categories::ANIMAL);
    }

    const float m = pointMaxAngleOffset;
    // Spreads 16 directions around straight up in steps of m / 8. With the default m, about 11.25
    // degrees, k = 0 gives 78.75 degrees, k = 8 gives 90 and k = 15 about 99.8, so the fan stops
    // one step short of +m.
    for (int k = 0; k < 16; ++k) {
        const float theta = std::numbers::pi_v<float> / 2.0f - m + static_cast<float>(k) * m / 8.0f;
        directions[k] = cocos2d::Vec2(std::cos(theta), std::sin(theta));
    }
    computeJetShape();
    drawAbsorbInterval();
    return true;
}

void Component_Geyser::drawAbsorbInterval()
{
    // A reversed range is not drawn from; its x is used as a fixed interval.
    absorbInterval = minMaxAbsorbParticleTime.y < minMaxAbsorbParticleTime.x ? minMaxAbsorbParticleTime.x
                                                                             : geyserUniform(minMaxAbsorbParticleTime);
    // The wait before a burst without fluid equals the time a full load would take at this pace:
    // 10 particles at 0.5 seconds give 5 seconds. Since resetCycle draws again, the wait can
    // differ from cycle to cycle.
    waitingLimit = static_cast<float>(startBurstParticleCount) * absorbInterval;
}

// Turns the average lifetime and speed into a table with one half width per row, growing from the
// bottom up. The default settings give 48 rows whose half widths run from 1 to 10. heatJet and
// liftEntities both use the table and do nothing when it is empty.
void Component_Geyser::computeJetShape()
{
    jetShape.clear();
    const float t = (minMaxPointLifetime.x + minMaxPointLifetime.y) / 2.0f;
    const float v = (minMaxPointSpeed.x + minMaxPointSpeed.y) / 2.0f;
    const float vx = std::fabs(directions[0].x * v);
    const float vy = std::fabs(directions[0].y * v);
    const float height = t * t * pointGravity / 2.0f + t * vy;
    const float width = t * vx + 1.0f;
    // Written as a negated test so that NaN is refused too; infinity is refused separately, and
    // the cap of 4096 below bounds the size of the table.
    if (!(height >= 1.0f) || !std::isfinite(height)) return;
    const int32_t rows = static_cast<int32_t>(std::min(height, 4096.0f));
    for (int32_t i = 0; i < rows; ++i)
        jetShape.push_back(static_cast<int32_t>(std::ceil((static_cast<float>(i) + 0.5f) * width / height)));
}

// Puts the cycle back to its start, including burstParticleSum and canLift. Values for those two
// must therefore arrive after attaching, by deserialize or by a copy, or they are lost.
void Component_Geyser::onAttach()
{
    Component::onAttach();
    board = nullptr;
    state = State::Waiting;
    stateTimer = 0.0f;
    scanRow = scanColumn = 0;
    burstParticleSum = 0;
    canLift.reset();
    if (owner == nullptr) return;
    burstSound.setFile(owner->getSfx("on_burst"));
    owner->addListener(this, entity_events::BoardReady);
}

void Component_Geyser::onDetach()
{
    burstSound.release();
    canLift.reset();
    tracked.clear();
    board = nullptr;
    Component::onDetach();
}

void Component_Geyser::onEntityEvent(const EntityEvent& event)
{
    const auto* ready = dynamic_cast<const EventBoardReady*>(&event);
    if (ready == nullptr || ready->board == nullptr || owner == nullptr) return;
    board = ready->board;
    // A heatTemp below kHeatBelowAnyTemperature counts as not set and is replaced by the board's
    // tweak; another value stays as configured.
    if (heatTemp < kHeatBelowAnyTemperature) heatTemp = board->getTweaks().getValue(Tweak::HotTemp);
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(disaster_names::Animation)))
        absorbFrames = animation->countFrames(kGeyserAbsorb);
    liftHalfWidth = std::trunc(owner->getWidth() * 0.5f);
}

void Component_Geyser::showAbsorbFrame(int32_t index)
{
    if (absorbFrames <= 0) return;
    // The clamp matters at the end of a phase: when the timer reaches the limit, the computed
    // index equals absorbFrames, one past the last frame.
    Component_Animation::showFrameOn(owner, kGeyserAbsorb, std::clamp(index, 0, absorbFrames - 1));
}

// ---------------------------------------------------------------- absorbing

const StringHash* Component_Geyser::gasOf(const StringHash& fluid) const
{
    // The first matching pair wins. The result points into the list, so it is valid only while the
    // list is unchanged; null means this fluid is not absorbed.
    for (const auto& [from, gas] : fluidToGasTransformations)
        if (from == fluid) return &gas;
    return nullptr;
}

// Adds a zero entry for a gas not seen before. The reference points into the vector, so use it at
// once: a later call that appends may move the entries.
int32_t& Component_Geyser::countOf(const StringHash& gas)
{
    for (auto& [name, count] : burstParticleCount)
        if (name == gas) return count;
    burstParticleCount.emplace_back(gas, 0);
    return burstParticleCount.back().second;
}

// Spreads the search over many steps: one call looks at no more than searchWidth cells and goes on
// from scanRow and scanColumn next time, so a 20 x 20 area without a match takes 20 calls. False
// can mean either that the budget ran out or that the sweep ended.
bool Component_Geyser::findAbsorbableParticle(int32_t& column, int32_t& row)
{
    if (board == nullptr || owner == nullptr) return false;
    const ParticleGrid* grid = board->getGrid();
    const int32_t height = static_cast<int32_t>(grid->getHeight());
    const int32_t width = static_cast<int32_t>(grid->getWidth());
    const int32_t start =
        std::clamp(static_cast<int32_t>(std::trunc(owner->y + owner->getHeight() * 0.5f)) + 1, 0, height - 1);
    // Rows are scanned downward from start, and this limit keeps r at 1 or more: with start 5 and
    // searchHeight 20, rows 5 to 1 are visited and row 0 is not.
    const int32_t rows = std::min(searchHeight, start);
    const float cx = owner->x + owner->getWidth() * 0.5f;
    const int32_t left = static_cast<int32_t>(std::trunc(cx)) + static_cast<int32_t>(std::trunc(-searchWidth * 0.5f));
    // The number of rows depends on where the owner is now, so a position kept from an earlier
    // call may lie beyond it; the sweep then begins again.
    if (scanRow >= rows) {
        scanRow = 0;
        return false;
    }
    int32_t budget = searchWidth;
    while (budget > 0) {
        const int32_t r = start - scanRow;
        const int32_t c = left + scanColumn;
        const bool inside = c >= 0 && c < width && r >= 0 && r < height;
        const Particle* p = inside ? grid->getParticle(uint32_t(c), uint32_t(r)) : nullptr;
        const ParticleDescriptor* d = p != nullptr ? p->getDescriptor() : nullptr;
        // Cells outside the grid use up budget as well, which keeps the cost of a call bounded at
        // the edges of the world.
        --budget;
        if (d != nullptr && d->hasProperty(ElementProperty::Fluid) && !d->hasProperty(ElementProperty::Immovable) &&
            gasOf(p->getType()) != nullptr) {
            // The scan position is not moved on after a match, so the next call tests this cell
            // again and catches fluid that has flowed back into it.
            column = c;
            row = r;
            return true;
        }
        if (++scanColumn >= searchWidth) {
            scanColumn = 0;
            if (++scanRow >= rows) {
                scanRow = 0;
                return false;
            }
        }
    }
    return false;
}

void Component_Geyser::absorbParticle(int32_t column, int32_t row)
{
    ParticleGrid* grid = board->getGrid();
    Particle* p = grid->getParticle(uint32_t(column), uint32_t(row));
    if (p == nullptr) return;
    // The type has to be read before the particle is removed from the grid.
    if (const StringHash* gas = gasOf(p->getType())) ++countOf(*gas);
    ++burstParticleSum;
    grid->removeParticle(p);
}

void Component_Geyser::updateWaiting(float dt)
{
    int32_t column = 0;
    int32_t row = 0;
    // Finding one particle is enough to leave Waiting, and that particle already counts toward the
    // burst.
    if (findAbsorbableParticle(column, row)) {
        absorbParticle(column, row);
        stateTimer = 0.0f;
        state = State::Absorbing;
        return;
    }
    stateTimer += dt;
    // The limit can be 0 when the drawn interval is 0; the division is skipped then, and the test
    // below starts the burst as soon as time has passed.
    if (waitingLimit > 0.0f)
        showAbsorbFrame(static_cast<int32_t>(stateTimer / waitingLimit * static_cast<float>(absorbFrames)));
    if (stateTimer > waitingLimit) {
        // Sets a supply of steam without raising burstParticleSum. With that sum at 0,
        // pickBurstElement's threshold is 0 and it takes the first gas with a positive count,
        // which is steam while the others are zero.
        countOf(StringHash("Steam")) = 30;
        startBurst();
    }
}

void Component_Geyser::updateAbsorbing(float dt)
{
    stateTimer += dt;
    if (stateTimer <= absorbInterval) return;
    int32_t column = 0;
    int32_t row = 0;
    // The timer is left running after a failed search, so the next step searches again at once
    // instead of waiting another interval.
    if (!findAbsorbableParticle(column, row)) return;
    absorbParticle(column, row);
    stateTimer = 0.0f;
    // The comparison is strict: with a start count of 10, the 11th particle sets off the burst.
    // Before that the frame follows the load, so 5 of 10 with 8 frames shows frame 4.
    if (burstParticleSum > startBurstParticleCount)
        startBurst();
    else if (startBurstParticleCount > 0)
        showAbsorbFrame(
            static_cast<int32_t>(static_cast<float>(burstParticleSum) / static_cast<float>(startBurstParticleCount) *
                                 static_cast<float>(absorbFrames)));
}

// ---------------------------------------------------------------- the eruption

void Component_Geyser::startBurst()
{
    state = State::Bursting;
    float duration = 0.0f;
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(disaster_names::Animation))) {
        if (animation->hasAnimation(kGeyserBurst)) {
            animation->play(kGeyserBurst, animation->frameRate, false, false);
            duration = animation->getAnimationDuration(kGeyserBurst, animation->frameRate);
        }
    }
    // Both timers start below zero by the length of the burst animation. With an animation of 0.5
    // seconds and a burstTime of 3, the state lasts 3.5 seconds and no sprites appear in the first
    // 0.5, though heating and lifting begin right away.
    stateTimer = -duration;
    spawnTimer = -duration;
    if (board != nullptr && burstSound.hasFile()) burstSound.play(board->getHost());
    alreadyHarmedEntities.clear();
}

void Component_Geyser::resetCycle()
{
    stateTimer = 0.0f;
    scanRow = scanColumn = 0;
    // Entries are zeroed, not removed, so gases keep their place in the order pickBurstElement
    // walks through.
    for (auto& entry : burstParticleCount) entry.second = 0;
    burstParticleSum = 0;
    drawAbsorbInterval();
    showAbsorbFrame(0);
}

void Component_Geyser::updateBurst(float dt)
{
    stateTimer += dt;
    if (stateTimer > burstTime) {
        // Tracked sprites still in flight are dropped here and do not become particles.
        tracked.clear();
        alreadyHarmedEntities.clear();
        resetCycle();
        state = State::Waiting;
        return;
    }
    // New sprites are tracked before releaseJetParticles runs, so they already move by dt in the
    // step that creates them.
    spawnJetSprites(dt);
    releaseJetParticles(dt);
    heatJet();
    liftEntities();
}

StringHash Component_Geyser::pickBurstElement() const
{
    const int32_t threshold = static_cast<int32_t>(static_cast<float>(burstParticleSum) * disasterRandomUnit());
    int32_t total = 0;
    for (const auto& [gas, count] : burstParticleCount) {
        total += count;
        if (total > threshold) return gas;
    }
    // Reached when the counts do not add up to more than the threshold, for instance when they are
    // all zero. The largest entry is used then, or steam if the list is empty.
    const std::pair<StringHash, int32_t>* best = nullptr;
    for (const auto& entry : burstParticleCount)
        if (best == nullptr || entry.second > best->second) best = &entry;
    return best != nullptr ? best->first : StringHash("Steam");
}

void Component_Geyser::spawnJetSprites(float dt)
{
    PointSpriteManager* sprites = board->getPointSprites();
    const ParticleDescriptorDepot* depot = ParticleDescriptorDepot::getInstance();
    spawnTimer += dt;
    // An interval of zero or less would keep the loop below from ending.
    if (spawnPointTime <= 0.0f) return;
    const float ex = owner->x + owner->getWidth() * 0.5f + emitOffset.x;
    const float ey = owner->y + emitOffset.y;
    // Catches up after a long step: 0.25 on the timer with an interval of 0.1 gives two batches
    // and leaves 0.05.
    while (spawnTimer > spawnPointTime) {
        spawnTimer -= spawnPointTime;
        const int32_t n = disasterRandomBetween(minMaxSpawnPointCount.x, minMaxSpawnPointCount.y);
        for (int32_t i = 0; i < n; ++i) {
            // The mask keeps the index within the 16 prepared directions and has to change
            // together with their number.
            const cocos2d::Vec2& d = directions[qz::tools::rand() & 15];
            const float speed = geyserUniform(minMaxPointSpeed);
            const StringHash gas = pickBurstElement();
            PointSpriteDescription jet;
            jet.x = ex;
            jet.y = ey;
            jet.vx = d.x * speed;
            jet.vy = d.y * speed;
            jet.ay = -pointGravity;
            // A configured colour comes before the element's palette, from which one entry is
            // picked at random; with neither, the description keeps its own colours. Start and end
            // are set alike, so the colour does not shift during flight.
            if (auto special = specialEmitColors.find(gas); special != specialEmitColors.end()) {
                jet.startRed = jet.endRed = static_cast<float>(special->second[0]) / 255.0f;
                jet.startGreen = jet.endGreen = static_cast<float>(special->second[1]) / 255.0f;
                jet.startBlue = jet.endBlue = static_cast<float>(special->second[2]) / 255.0f;
            } else if (const ParticleDescriptor* descriptor = depot != nullptr ? depot->getDescriptor(gas) : nullptr;
                       descriptor != nullptr && !descriptor->palette.empty()) {
                const ParticleColor& c = descriptor->palette[size_t(qz::tools::rand()) % descriptor->palette.size()];
                jet.startRed = jet.endRed = c.r / 255.0f;
                jet.startGreen = jet.endGreen = c.g / 255.0f;
                jet.startBlue = jet.endBlue = c.b / 255.0f;
            }
            jet.lifetime = geyserUniform(minMaxPointLifetime);
            if (sprites != nullptr) sprites->spawnSprite(jet, "particle");
            // A share of the sprites gets a separate record that repeats the flight with the same
            // start, speed and lifetime. It does not refer to the drawn sprite, so it works
            // without a sprite manager too.
            if (spawnParticleChance > disasterRandomUnit())
                tracked.push_back({gas, jet.x, jet.y, jet.vx, jet.vy, jet.ay, 0.0f, jet.lifetime});
        }
    }
}

void Component_Geyser::releaseJetParticles(float dt)
{
    ParticleGrid* grid = board->getGrid();
    const float maxX = static_cast<float>(grid->getWidth()) - 1.0f;
    const float maxY = static_cast<float>(grid->getHeight()) - 1.0f;
    std::vector<TrackedSprite> flying;
    for (TrackedSprite& s : tracked) {
        // When its lifetime runs out, the sprite's last position is clamped to the grid and
        // becomes a particle if that cell is free; otherwise it disappears without a trace.
        if (s.age + dt > s.lifetime) {
            const uint32_t x = static_cast<uint32_t>(std::clamp(s.x, 0.0f, std::max(0.0f, maxX)));
            const uint32_t y = static_cast<uint32_t>(std::clamp(s.y, 0.0f, std::max(0.0f, maxY)));
            if (grid->getParticle(x, y) == nullptr) grid->addParticle(x, y, s.element);
            continue;
        }
        s.age += dt;
        // Speed is updated before position: with vy 10, ay -1 and dt 0.1, vy becomes 9.9 and y
        // rises by 0.99.
        s.vy += s.ay * dt;
        s.x += s.vx * dt;
        s.y += s.vy * dt;
        flying.push_back(s);
    }
    tracked.swap(flying);
}

void Component_Geyser::heatJet()
{
    TemperatureBehaviour* temperature = board->getTemperature();
    if (temperature == nullptr || jetShape.empty()) return;
    const ParticleGrid* grid = board->getGrid();
    const int32_t width = static_cast<int32_t>(grid->getWidth());
    const int32_t height = static_cast<int32_t>(grid->getHeight());
    const int32_t base = static_cast<int32_t>(std::trunc(owner->y + owner->getHeight()));
    const int32_t shapeRows = static_cast<int32_t>(jetShape.size());
    // Cuts the jet off at the top of the grid; the falloff below still uses the full table height,
    // so a cut jet is not cooler at the same distance.
    const int32_t rows = std::min(height - base, shapeRows);
    if (rows <= 0 || base < 0) return;
    const float r2 = static_cast<float>(shapeRows) * static_cast<float>(shapeRows);
    const float cx = owner->x + owner->getWidth() * 0.5f;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t hw = jetShape[size_t(i)];
        const int32_t first = std::max(0, static_cast<int32_t>(std::trunc(cx - static_cast<float>(hw))));
        const int32_t end = std::min(width, first + 2 * hw);
        for (int32_t j = first; j < end; ++j) {
            const float dx = static_cast<float>(j) - cx;
            const float dy = static_cast<float>(i) + 0.5f;
            const float q = (dx * dx + dy * dy) / r2;
            // Heat falls with the square of the distance from the foot: with 48 rows, row 23 on
            // the axis gives q of about 0.24 and so 76 percent of heatTemp. Capping q at 1 keeps
            // the factor from going negative.
            temperature->set(uint32_t(j), uint32_t(base + i), (1.0f - std::min(1.0f, q)) * heatTemp);
        }
    }
}

void Component_Geyser::liftEntities()
{
    if (jetShape.empty() || canLift == nullptr) return;
    ParticleGrid* grid = board->getGrid();
    const float ex = owner->x + owner->getWidth() * 0.5f + emitOffset.x;
    const int32_t rows = static_cast<int32_t>(jetShape.size());
    // Half widths grow with the row, so the last one is the widest and the rectangle covers the
    // whole jet; the loop then tests entities against their own row.
    const float last = static_cast<float>(jetShape.back());
    const std::vector<Entity*> touched =
        grid->getEntitiesInRect(std::max(0.0f, ex - last - 0.5f), owner->y, 2.0f * last + 1.0f, float(rows));
    EntityIsAlive alive;
    for (Entity* entity : touched) {
        if (entity == nullptr || entity == owner || !alive.test(entity) || !canLift->test(entity)) continue;
        const float dx = entity->getCenterX() - ex;
        const float dy = entity->y + entity->getHeight() * 0.5f - owner->y;
        // Below the bottom counts as the last row.
        const int32_t row = static_cast<int32_t>(std::trunc(dy));
        const int32_t shapeRow = row < 0 ? rows - 1 : std::min(row, rows - 1);
        // The jet's width counts only up to half the owner's width, so the wide upper rows do not
        // catch entities far to the side.
        const float limit = std::min(static_cast<float>(jetShape[size_t(shapeRow)]), liftHalfWidth);
        if (std::trunc(std::fabs(dx)) > limit) continue;
        const float dist = std::sqrt(dx * dx + dy * dy);
        // An entity exactly at the foot has no direction to be pushed in, and dividing by dist
        // would fail.
        if (dist > 0.0f) {
            if (auto* physics = dynamic_cast<PhysicsControl*>(entity->getComponent(disaster_names::Physics))) {
                const float t = std::min(dist / static_cast<float>(rows), 1.0f);
                // The push grows with distance: 12 cells out in a jet of 48 rows gives t = 0.25,
                // and a range of 2 to 4 then yields 2.5.
                const float f = (1.0f - t) * minMaxPushForce.x + t * minMaxPushForce.y;
                physics->setPendingVelocity(dx / dist * f, dy / dist * f);
            }
        }
        const uint32_t uid = entity->getUID();
        // Pushing is repeated on each step, but heat damage comes at most once per burst. Entities
        // are remembered by UID, which can be saved and does not dangle when an entity goes away.
        if (std::find(alreadyHarmedEntities.begin(), alreadyHarmedEntities.end(), uid) != alreadyHarmedEntities.end())
            continue;
        auto* defense = dynamic_cast<Component_Defense*>(entity->getComponent(disaster_names::Defense));
        if (defense != nullptr && entity->getComponent(disaster_names::Burn) != nullptr) {
            DamageInfo info;
            info.amount = heatDamage;
            info.type = damage_types::Heat;
            info.source = owner;
            defense->applyDamage(info, false, false);
        }
        // Recorded even when no damage was dealt, so an entity without Defense or Burn is not
        // looked up again during this burst.
        alreadyHarmedEntities.push_back(uid);
    }
}

void Component_Geyser::update(float dt)
{
    // The state methods use board and owner mostly without checks of their own and rely on this
    // test.
    if (board == nullptr || owner == nullptr) return;
    switch (state) {
    case State::Waiting:
        updateWaiting(dt);
        break;
    case State::Absorbing:
        updateAbsorbing(dt);
        break;
    case State::Bursting:
        updateBurst(dt);
        break;
    }
}
