/*
 * Opens and closes doors made of touching block and switch particles whenever a switch finds power
 * in its update(). Opening gathers the connected group, has the switches in it remember where the
 * blocks stood relative to themselves, and then removes the blocks. Closing puts them back from
 * the acting switch's list, then searches the group again to close the other switches. While a
 * door is open these lists are the record of its shape, so they are saved with the open flag
 * through the codec defined here.
 */
#include "elements/ElectricDoorBehaviours.h"

#include <cmath>
#include <deque>
#include <unordered_set>

#include "elements/ParticleBehaviourRegistry.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LifeInterfaces.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

const StringHash& blockType()
{
    static const StringHash type("E.Block");
    return type;
}

const StringHash& switchType()
{
    static const StringHash type("E.BlockSwitch");
    return type;
}

bool isDoorPart(const Particle* p)
{
    return p != nullptr && p->descriptor != nullptr &&
           (p->descriptor->type == blockType() || p->descriptor->type == switchType());
}

// Elements a closing door never replaces.
bool isProtected(const Particle* p)
{
    static const ElementTypes kept = {"Outside", "Solid",     "Anchor",  "Void",
                                      "Wall",    "Invisible", "E.Block", "E.BlockSwitch"};
    return p != nullptr && p->descriptor != nullptr && kept.count(p->descriptor->type) != 0;
}

// Gives null for a null particle and for one whose behaviour is of another class, so callers test
// the result.
EBlockSwitchBehaviour* switchIn(const Particle* p)
{
    return p != nullptr ? dynamic_cast<EBlockSwitchBehaviour*>(p->getBehaviour()) : nullptr;
}

bool readWhole(const JSONNode* node, int32_t& out)
{
    if (node == nullptr || !node->isNumber()) return false;
    const double d = node->as_double();
    // The bound stays inside the range of int32_t, which keeps the cast below defined; NaN and
    // infinity are turned away first.
    if (!std::isfinite(d) || std::fabs(d) > 2.0e9) return false;
    out = static_cast<int32_t>(d);
    return true;
}

} // namespace

// The cells a switch's door left, relative to the switch: [[dx, dy], ...]. Entries that are
// no pair of whole numbers within two billion are skipped.
template <>
struct PropertyCodec<EBlockSwitchBehaviour::Offsets> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(EBlockSwitchBehaviour::Offsets);
};

using Offsets = EBlockSwitchBehaviour::Offsets;

Offsets PropertyCodec<Offsets>::zero()
{
    return {};
}
Offsets PropertyCodec<Offsets>::readOr(const JSONNode* node, const Offsets& fallback)
{
    // The fallback is for a node that is missing or no array. An array with bad entries still
    // yields its good ones: [[1, 2], [3]] gives just (1, 2), and an empty array gives an empty
    // list.
    if (node == nullptr || !node->isArray()) return fallback;
    Offsets offsets;
    for (const JSONNode* entry : node->as_array()) {
        int32_t dx = 0;
        int32_t dy = 0;
        if (entry != nullptr && entry->isArray() && entry->as_array().size() == 2 &&
            readWhole(entry->as_array()[0], dx) && readWhole(entry->as_array()[1], dy)) {
            offsets.emplace_back(dx, dy);
        }
    }
    return offsets;
}
JSONNode* PropertyCodec<Offsets>::write(const Offsets& value)
{
    JSONNode* list = JSONNode::newArray();
    for (const auto& [dx, dy] : value) {
        JSONNode* pair = JSONNode::newArray();
        pair->addNodeToArray(JSONNode::newNumber(dx));
        pair->addNodeToArray(JSONNode::newNumber(dy));
        list->addNodeToArray(pair);
    }
    return list;
}
Offsets PropertyCodec<Offsets>::another(const Offsets& value)
{
    // The extra pair makes the result differ from any value passed in, the empty list included.
    Offsets offsets = value;
    offsets.emplace_back(1, -2);
    return offsets;
}

void EBlockSwitchBehaviour::setup()
{
    open = false;
    relativeCoords.clear();
    if (owner != nullptr && owner->descriptor != nullptr) {
        activateSound.setFile(owner->descriptor->getRandomSfx("on_activate"));
        deactivateSound.setFile(owner->descriptor->getRandomSfx("on_deactivate"));
    }
}

// Breadth-first search from the switch's own cell over the eight neighbours, so parts that touch
// at a corner belong to the same door. The result holds blocks and switches alike.
std::vector<Particle*> EBlockSwitchBehaviour::findGroup() const
{
    std::vector<Particle*> group;
    const ParticleGrid* grid = getGrid();
    if (grid == nullptr) return group;
    std::deque<std::pair<int64_t, int64_t>> queue;
    std::unordered_set<uint64_t> visited;
    // Coordinates are signed 64-bit here so that a step left of column 0 becomes -1 and is dropped
    // by the range test instead of wrapping round.
    queue.emplace_back(owner->cell.x, owner->cell.y);
    static const int32_t order[8][2] = {{-1, 0}, {-1, -1}, {-1, 1}, {1, 0}, {1, -1}, {1, 1}, {0, -1}, {0, 1}};
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        if (x < 0 || y < 0 || x >= grid->getWidth() || y >= grid->getHeight()) continue;
        // The row fills the high 32 bits and the column the low ones, so no two cells share a key.
        const uint64_t key = static_cast<uint64_t>(y) << 32 | static_cast<uint64_t>(x);
        if (visited.count(key) != 0) continue;
        Particle* p = grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        // Cells without a door part are not marked and may be tested again from another neighbour.
        // The search still ends, because a cell queues its neighbours once, after it has been
        // marked.
        if (!isDoorPart(p)) continue;
        visited.insert(key);
        group.push_back(p);
        for (const auto& o : order) queue.emplace_back(x + o[0], y + o[1]);
    }
    return group;
}

void EBlockSwitchBehaviour::restore()
{
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) return;
    std::vector<CellCoord> cells;
    cells.reserve(relativeCoords.size());
    for (const auto& [dx, dy] : relativeCoords) {
        // A negative offset works through unsigned wraparound: dx -1 becomes 4294967295, and added
        // to column 10 it gives 9.
        const CellCoord c{owner->cell.x + static_cast<uint32_t>(dx), owner->cell.y + static_cast<uint32_t>(dy)};
        // Recorded before the protection test, so the listeners are also given cells where no new
        // block was placed.
        cells.push_back(c);
        Particle* there = grid->getParticle(c.x, c.y);
        if (isProtected(there)) continue;
        if (there != nullptr) grid->removeParticle(there);
        grid->addParticle(c, blockType());
    }
    if (GameBoard* board = getBoard()) {
        if (EntityManager* manager = board->getEntityManager()) {
            static const StringHash brainiac("Brainiac");
            for (Entity* entity : manager->getControllables()) {
                if (auto* listener = findPart<BlocksRestoredListener>(entity, brainiac)) {
                    listener->attachGrownCells(owner, cells);
                }
            }
        }
    }
    // An emptied list makes a second restore place nothing.
    relativeCoords.clear();
}

void EBlockSwitchBehaviour::openDoor()
{
    // The group has to be gathered while the blocks still stand, since they may be what joins the
    // switches together.
    const std::vector<Particle*> group = findGroup();
    std::vector<EBlockSwitchBehaviour*> switches;
    std::vector<Particle*> blocks;
    for (Particle* p : group) {
        if (p->descriptor->type == switchType()) {
            if (EBlockSwitchBehaviour* s = switchIn(p)) switches.push_back(s);
        } else {
            blocks.push_back(p);
        }
    }
    auto offsetsFrom = [&blocks](const Particle* from) {
        std::vector<Offset> offsets;
        offsets.reserve(blocks.size());
        for (const Particle* b : blocks) {
            offsets.emplace_back(static_cast<int32_t>(b->cell.x) - static_cast<int32_t>(from->cell.x),
                                 static_cast<int32_t>(b->cell.y) - static_cast<int32_t>(from->cell.y));
        }
        return offsets;
    };
    for (EBlockSwitchBehaviour* other : switches) {
        if (other == this) continue;
        // A switch that is already open remembers another set of blocks; they go back before its
        // list is overwritten, or their places would be lost. Restoring does not replace door
        // parts, so it leaves the particles gathered above in place.
        if (other->open) other->restore();
        // Every switch stores the same blocks as seen from its own cell, so any of them can close
        // the door. For a block at (5, 3), a switch at (4, 3) keeps (1, 0) and one at (7, 3) keeps
        // (-2, 0).
        other->relativeCoords = offsetsFrom(other->owner);
        other->open = true;
    }
    relativeCoords = offsetsFrom(owner);
    ParticleGrid* grid = getGrid();
    // Removal waits until the offsets are taken, because they are read from the blocks' own cells.
    for (Particle* b : blocks) grid->removeParticle(b);
    if (owner->isInView()) {
        deactivateSound.stop();
        activateSound.play(getHost());
    }
}

void EBlockSwitchBehaviour::closeDoor()
{
    // Blocks go back first, so that the search below can reach switches the open gap had cut off.
    restore();
    for (Particle* p : findGroup()) {
        if (EBlockSwitchBehaviour* s = switchIn(p)) {
            // The door already stands again, so the other switches drop their lists; otherwise
            // they would keep offsets for blocks that are back in place.
            if (s->open) s->relativeCoords.clear();
            s->open = false;
        }
    }
    if (owner->isInView()) {
        activateSound.stop();
        deactivateSound.play(getHost());
    }
}

bool EBlockSwitchBehaviour::update()
{
    if (isPoweredAdjacent(true)) {
        // The flag changes before the door moves: openDoor() sets it for the other switches and
        // leaves this one out.
        open = !open;
        if (open) {
            openDoor();
        } else {
            closeDoor();
        }
    }
    setTexture(open ? 1 : 0);
    return true;
}

void EBlockSwitchBehaviour::onRemoved()
{
    activateSound.release();
    deactivateSound.release();
}

const FieldTable* EBlockSwitchBehaviour::fieldTable() const
{
    using E = EBlockSwitchBehaviour;
    static const FieldTable table = FieldTable::of<E>(field::saved("open", &E::open, false),
                                                      field::saved("relativeCoords", &E::relativeCoords, Offsets()));
    return &table;
}

void registerElectricDoorBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("E.Block", [] { return new EBlockBehaviour(); });
    r->registerFactory("E.BlockSwitch", [] { return new EBlockSwitchBehaviour(); });
}
