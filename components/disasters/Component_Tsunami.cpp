/*
 * Moves a band of columns across the particle grid and rewrites the cells it covers. update turns
 * the elapsed lifetime into a share p of the crossing and hands it to step, which on its first run
 * derives direction, duration and height from the owner's position. step hits entities, floods the
 * band column by column and drops foam at the front. floodColumn writes waveHeight back, so an
 * obstacle met in one step limits the next; its false result travels up to update, which removes
 * the owner.
 */
#include "components/disasters/Component_Tsunami.h"

#include <algorithm>
#include <cmath>

#include "components/disasters/DisasterComponents.h"
#include "components/reactions/Component_Eroded.h"
#include "entities/Component_Defense.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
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

namespace {

constexpr float kTsunamiFoamLife = 0.25f;

// transmuteTargets has no entry of its own in the field table, so a copy gets it here along with
// the pairs. Without it, floodColumn in the copy could take cells already transmuted for
// obstacles.
void copyTsunamiTables(const Component_Tsunami& from, Component_Tsunami& to)
{
    to.transmutes = from.transmutes;
    to.transmuteTargets = from.transmuteTargets;
}

} // namespace

const FieldTable* Component_Tsunami::fieldTable() const
{
    using C = Component_Tsunami;
    // Saving lifetime, lifetimeTotal and waveHeight lets a loaded wave resume mid-crossing: with
    // waveHeight other than -1, step does not set it up again.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("leftToRight", &C::leftToRight, true), field::saved("speed", &C::speed, 1.0f),
        field::saved("lifetime", &C::lifetime, 0.0f), field::saved("lifetimeTotal", &C::lifetimeTotal, 1.0f),
        field::saved("waveWidth", &C::waveWidth, 2), field::saved("waveHeight", &C::waveHeight, -1),
        field::saved("minHoleHeight", &C::minHoleHeight, 3), field::saved("wavePeak", &C::wavePeak, 0.5f),
        field::saved("waveBlock", &C::waveBlock, 0.4f), field::saved("minInterfaceWidth", &C::minInterfaceWidth, 1),
        field::saved("maxInterfaceWidth", &C::maxInterfaceWidth, 3), field::saved("floods", &C::floods),
        field::saved("overrides", &C::overrides),
        field::writtenNode<C>("transmutes", Component_Tsunami::transmutesNode), field::saved("damages", &C::damages, 0),
        field::saved("erodes", &C::erodes, 0.0f), field::copiedBy<C>(copyTsunamiTables));
    return &table;
}

qz::tools::JSONNode* Component_Tsunami::transmutesNode(const Component_Tsunami& tsunami)
{
    using qz::tools::JSONNode;
    JSONNode* list = JSONNode::newArray();
    // The pairs come out in the map's key order, not in the order they were read.
    for (const auto& [from, to] : tsunami.transmutes) {
        JSONNode* pair = JSONNode::newArray();
        pair->addNodeToArray(JSONNode::newString(from.text()));
        pair->addNodeToArray(JSONNode::newString(to.text()));
        list->addNodeToArray(pair);
    }
    return list;
}

bool Component_Tsunami::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    if (floods.text().empty()) floods = StringHash("Water");
    // spawnFoam takes a remainder by max - min + 1, which this keeps at 1 or more.
    if (maxInterfaceWidth < minInterfaceWidth) maxInterfaceWidth = minInterfaceWidth;
    // With 0 here, a run of no open cells would pass for an opening in floodColumn and no column
    // could block the wave.
    minHoleHeight = std::max(1, minHoleHeight);
    // step divides the board width by speed to get the duration.
    if (speed <= 0.0f) {
        qz::tools::log("[Tsunami] \"speed\" %g is not above 0; it reads as 1", double(speed));
        speed = 1.0f;
    }

    const PropertySource source = findProperty("transmutes", json, templateNode, false);
    if (source.node == nullptr || !source.node->isArray()) {
        qz::tools::log("[Tsunami] %s: \"transmutes\" is missing or no list; the tsunami is not made",
                       owner != nullptr ? owner->getType().c_str() : "?");
        return false;
    }
    transmutes.clear();
    transmuteTargets.clear();
    for (const qz::tools::JSONNode* pair : source.node->as_array()) {
        // A malformed pair is skipped and the rest still load; an empty list is accepted too.
        if (pair == nullptr || !pair->isArray() || pair->as_array().size() < 2) continue;
        const qz::tools::JSONNode* from = pair->getAt(0);
        const qz::tools::JSONNode* to = pair->getAt(1);
        if (from == nullptr || to == nullptr || !from->isString() || !to->isString()) continue;
        // For a source listed twice the last target wins, but both targets stay in
        // transmuteTargets.
        transmutes[StringHash(from->as_string())] = StringHash(to->as_string());
        transmuteTargets.insert(StringHash(to->as_string()));
    }
    return true;
}

void Component_Tsunami::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    // This only chooses the file and the looping; playback waits for BoardReady, because play
    // needs the board's host.
    startFloodSound();
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::SwapedOut);
    owner->addListener(this, entity_events::Removed);
}

void Component_Tsunami::onDetach()
{
    stopFloodSound();
    Component::onDetach();
}

void Component_Tsunami::startFloodSound()
{
    if (owner == nullptr) return;
    floodSound.setFile(owner->getSfx("on_flood"));
    floodSound.setLooping(true);
}

void Component_Tsunami::stopFloodSound()
{
    floodSound.stop();
    floodSound.release();
}

void Component_Tsunami::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        if (!floodSound.hasFile()) startFloodSound();
        GameBoard* board = getBoard();
        // The isPlaying test keeps a repeated BoardReady from starting the sound again.
        if (board != nullptr && floodSound.hasFile() && !floodSound.isPlaying()) floodSound.play(board->getHost());
    } else if (event.is(entity_events::Removed) || event.is(entity_events::SwapedOut)) {
        stopFloodSound();
    }
}

void Component_Tsunami::update(float dt)
{
    if (owner == nullptr) return;
    EntityManager* manager = getManager();
    if (manager != nullptr && manager->isPendingRemoval(owner)) return;
    // A total of 0 or less gives 2, which ends the wave in this same update instead of dividing by
    // zero.
    const float p = lifetimeTotal > 0.0f ? lifetime / lifetimeTotal : 2.0f;
    if (p > 1.0f) {
        // A long dt can jump past the end, so one last step at exactly 1 brings the front to the
        // far column. Its result no longer matters.
        step(1.0f);
        owner->remove(removal_causes::finished);
        return;
    }
    if (step(p))
        lifetime += dt;
    else
        owner->remove(removal_causes::finished);
}

bool Component_Tsunami::step(float p)
{
    GameBoard* board = getBoard();
    // Without a board the wave counts as still running, so update does not remove the owner for
    // it.
    if (board == nullptr || owner == nullptr) return true;
    const ParticleGrid* grid = board->getGrid();
    const int32_t width = static_cast<int32_t>(grid->getWidth());
    if (width <= 0) return false;
    // -1 marks a wave not yet set up. An owner in the left half or at the middle column sends it
    // right, otherwise left. On 100 columns at speed 20 the crossing lasts 5; an owner at y 10
    // with height 5 gives a wave of floor(12.5) = 12 rows.
    if (waveHeight == -1) {
        leftToRight = static_cast<int32_t>(std::floor(owner->x + 0.5f)) <= width / 2;
        lifetimeTotal = static_cast<float>(width) / speed;
        waveHeight = static_cast<int32_t>(std::floor(owner->y + owner->getHeight() * 0.5f));
    }
    const float span = static_cast<float>(width - 1);
    // On 100 columns at p = 0.25, the front is floor(24.75) = 24 going right and floor(74.25) = 74
    // going left.
    const int32_t front = static_cast<int32_t>(std::floor(leftToRight ? span * p : span * (1.0f - p)));
    // The height grows linearly until p reaches wavePeak. With waveHeight 13, wavePeak 0.5 and p =
    // 0.25 it is floor(0.5 * 12) + 1 = 7.
    const int32_t grown = static_cast<int32_t>(std::floor(p / wavePeak * static_cast<float>(waveHeight - 1))) + 1;
    // A young wave is raised to minHoleHeight rows, as floodColumn cannot find an opening in
    // fewer; waveHeight still caps it.
    const int32_t height = std::min(waveHeight, std::max(grown, minHoleHeight));
    // Both ends belong to the band: front 24 and waveWidth 2 cover columns 22 to 24. At the
    // starting edge the clamp narrows it to a single column.
    const int32_t back = std::clamp(leftToRight ? front - waveWidth : front + waveWidth, 0, width - 1);
    const int32_t from = std::min(back, front);
    const int32_t to = std::max(back, front);

    hitEntities(from, to, height);
    // height stays fixed for the whole band even if floodColumn changes waveHeight. When a column
    // ends the wave, the columns after it and the foam are left out.
    for (int32_t column = from; column <= to; ++column)
        if (!floodColumn(column, height, p)) return false;
    spawnFoam(front, height);
    return true;
}

void Component_Tsunami::hitEntities(int32_t from, int32_t to, int32_t height)
{
    ParticleGrid* grid = getBoard()->getGrid();
    const float x = static_cast<float>(from);
    const float w = static_cast<float>(to - from);
    const float h = static_cast<float>(height);
    const std::vector<Entity*> touched = grid->getEntitiesInRect(x, 0.0f, w, h);
    for (Entity* entity : touched) {
        if (entity == nullptr || entity == owner) continue;
        const float cx = entity->getCenterX();
        const float cy = entity->y + entity->getHeight() * 0.5f;
        // The rectangle can return entities that merely overlap it, so the centre decides. The
        // right edge is exclusive, and a band of one column has w = 0 and hits nobody.
        if (cx < x || cx >= x + w || cy < 0.0f || cy >= h) continue;
        // This runs on each step while the centre stays in the band. An entity with a defense is
        // hurt and not eroded, even if it has both components.
        if (auto* defense = dynamic_cast<Component_Defense*>(entity->getComponent(disaster_names::Defense))) {
            DamageInfo info;
            info.amount = static_cast<float>(damages);
            info.type = damage_types::Physical;
            info.source = owner;
            defense->hurt(info, leftToRight ? speed * 0.25f : -speed * 0.25f, 0.0f, false, false);
        } else if (Component_Eroded* eroded = Component_Eroded::getFrom(entity)) {
            eroded->erode(erodes);
        }
    }
}

// Counts open cells upwards from row 0 in run, converting cells on the way. Anything it cannot
// convert ends the run, and a run of at least minHoleHeight counts as an opening.
bool Component_Tsunami::floodColumn(int32_t column, int32_t height, float p)
{
    ParticleGrid* grid = getBoard()->getGrid();
    const int32_t rows = static_cast<int32_t>(grid->getHeight());
    const int32_t columns = static_cast<int32_t>(grid->getWidth());
    int32_t run = 0;
    bool holeFound = false;
    int32_t lastHole = -1;
    for (int32_t row = 0; row < height; ++row) {
        const bool inside = column >= 0 && column < columns && row >= 0 && row < rows;
        // Rows above the grid read as the outside particle and, not being inside, end up as
        // obstacles.
        Particle* particle = inside ? grid->getParticle(uint32_t(column), uint32_t(row)) : grid->getOutside();
        const CellCoord cell{uint32_t(std::max(column, 0)), uint32_t(std::max(row, 0))};
        if (inside && particle == nullptr) {
            grid->addParticle(cell, floods);
            ++run;
            continue;
        }
        const StringHash type = particle != nullptr ? particle->getType() : StringHash();
        // Tested before the overrides and pairs, so water is not rewritten and a transmuted cell
        // is not changed again when the band revisits it: with pairs A to B and B to C, an A cell
        // stays B.
        if (inside && (type == floods || transmuteTargets.count(type) != 0)) {
            ++run;
            continue;
        }
        if (inside && std::find(overrides.begin(), overrides.end(), type) != overrides.end()) {
            grid->removeParticle(particle);
            grid->addParticle(cell, floods);
            ++run;
            continue;
        }
        if (inside) {
            if (auto found = transmutes.find(type); found != transmutes.end()) {
                grid->removeParticle(particle);
                grid->addParticle(cell, found->second);
                ++run;
                continue;
            }
        }
        if (run >= minHoleHeight) {
            holeFound = true;
            // A higher opening overwrites a lower one, so the topmost counts. With rows 0 to 4
            // open and an obstacle at row 5, lastHole is 4.
            lastHole = row - 1;
        }
        run = 0;
    }
    bool hasCandidate = false;
    int32_t candidate = 0;
    if (run >= minHoleHeight) {
        hasCandidate = true;
        // The opening reaches the top of the wave, so the height is kept.
        candidate = waveHeight;
    } else if (holeFound) {
        hasCandidate = true;
        candidate = lastHole;
    } else if (p >= waveBlock) {
        return false;
    }
    // Before waveBlock the cells are converted but obstacles neither lower nor stop the wave; with
    // waveBlock 0.4, a fully blocked column at p = 0.3 still returns true.
    if (hasCandidate && p >= waveBlock) {
        waveHeight = candidate;
        if (waveHeight == 0) return false;
    }
    return true;
}

void Component_Tsunami::spawnFoam(int32_t front, int32_t height)
{
    GameBoard* board = getBoard();
    PointSpriteManager* sprites = board->getPointSprites();
    const ParticleDescriptorDepot* depot = ParticleDescriptorDepot::getInstance();
    const ParticleDescriptor* flood = depot != nullptr ? depot->getDescriptor(floods) : nullptr;
    // An empty palette must leave here, since its size is the divisor of the colour pick below.
    if (sprites == nullptr || flood == nullptr || flood->palette.empty()) return;
    const ParticleGrid* grid = board->getGrid();
    const int32_t rows = static_cast<int32_t>(grid->getHeight());
    const int32_t columns = static_cast<int32_t>(grid->getWidth());
    for (int32_t row = 0; row < height; ++row) {
        // With widths 1 and 3 this is 1 + (0 ... 2), so 1 to 3 cells for each row.
        const int32_t n = minInterfaceWidth + qz::tools::rand() % (maxInterfaceWidth - minInterfaceWidth + 1);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t column = leftToRight ? front + i : front - i;
            if (column < 0 || column >= columns || row >= rows) continue;
            // Foam goes into empty cells only; the front column itself has usually just been
            // flooded.
            if (grid->getParticle(uint32_t(column), uint32_t(row)) != nullptr) continue;
            const ParticleColor& colour = flood->palette[size_t(qz::tools::rand()) % flood->palette.size()];
            PointSpriteDescription foam;
            foam.x = static_cast<float>(column);
            foam.y = static_cast<float>(row);
            foam.lifetime = kTsunamiFoamLife;
            foam.startRed = foam.endRed = colour.r / 255.0f;
            foam.startGreen = foam.endGreen = colour.g / 255.0f;
            foam.startBlue = foam.endBlue = colour.b / 255.0f;
            sprites->spawnSprite(foam, "particle");
        }
    }
}
