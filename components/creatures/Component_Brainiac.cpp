/*
 * Grows a body of grid cells around an entity's core, keeps it in step with the entity and takes
 * it apart again. Body, module and cargo cells are stored relative to a cell position, and adding
 * lastGridPosition finds their particles, so that field has to match where the particles lie. An
 * attach floods outward from the shape's edges, and update rebuilds the body once a cell is lost.
 * A move has two halves: PreMove adds cargo to the body, then PostMove shifts particles and riders
 * by the distance from lastGridPosition, stores the new position and lets the cargo go.
 */
#include "components/creatures/Component_Brainiac.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "components/body/Component_Gravity.h"
#include "components/body/Component_Physics.h"
#include "components/body/Component_Shape.h"
#include "components/body/Component_Solid.h"
#include "elements/PuzzleBehaviours.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "fields/PropertyCodec.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/audio/Sound.h"
#include "foundation/audio/SoundEngine.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {
// The first five name components looked up on the carrier or a rider. "Activate" is compared with
// a sensor id, and "Pulser", "Switch" and "Void" with element types.
const StringHash CARRIER_RENDER("Render");
const StringHash CARRIER_DEFENSE("Defense");
const StringHash CARRIER_SOLID("Solid");
const StringHash CARRIER_PHYSICS("Physics");
const StringHash CARRIER_GRAVITY("Gravity");
const StringHash CARRIER_ACTIVATE("Activate");
const StringHash CARRIER_PULSER("Pulser");
const StringHash CARRIER_SWITCH("Switch");
const StringHash CARRIER_VOID("Void");
const char* const CARRIER_STARTED_CONTROL = "started_control";
const char* const CARRIER_STOPPED_CONTROL = "stopped_control";

// Edge lists of the shape: +x, +y, -x, -y.
constexpr std::size_t CARRIER_EDGE_RIGHT = 0;
constexpr std::size_t CARRIER_EDGE_TOP = 1;
constexpr std::size_t CARRIER_EDGE_LEFT = 2;
constexpr std::size_t CARRIER_EDGE_BOTTOM = 3;

using Cell = Component_Brainiac::Cell;

// Orders cells by row first, then by column within a row. With upward and leftFirst both false,
// (0,0), (1,0), (0,1) come out as (0,1), (1,0), (0,0): top row first, right to left.
std::vector<Cell> carrierSorted(const Component_Brainiac::Body& body, bool upward, bool leftFirst)
{
    std::vector<Cell> cells(body.begin(), body.end());
    std::stable_sort(cells.begin(), cells.end(), [upward, leftFirst](const Cell& a, const Cell& b) {
        if (a.y != b.y) return upward ? a.y < b.y : a.y > b.y;
        return leftFirst ? a.x < b.x : a.x > b.x;
    });
    return cells;
}

std::vector<StringHash> carrierNames(const std::set<StringHash>& names)
{
    return std::vector<StringHash>(names.begin(), names.end());
}

// Both ranges are half open: with a side of 4, (3,3) belongs to the core and (4,3) does not.
bool carrierIsCore(const Cell& cell)
{
    return cell.x >= 0 && cell.x < Component_Brainiac::CORE_SIDE && cell.y >= 0 &&
           cell.y < Component_Brainiac::CORE_SIDE;
}

CellCoord carrierGridCell(int32_t x, int32_t y)
{
    // Cells left of or below the grid wrap to huge numbers and read as its outside.
    return CellCoord{static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
}
} // namespace

// The core covers 0 to 3 on both axes, so this is the outline of the 6 × 6 square around it,
// corners included: 6 cells above, 6 below and 2 in each of the 4 rows between, 20 in all.
const std::array<Cell, 20> Component_Brainiac::CORE_RING = {
    Cell{-1, 4},  Cell{0, 4},  Cell{1, 4},  Cell{2, 4},  Cell{3, 4},  Cell{4, 4},  Cell{-1, 3},
    Cell{4, 3},   Cell{-1, 2}, Cell{4, 2},  Cell{-1, 1}, Cell{4, 1},  Cell{-1, 0}, Cell{4, 0},
    Cell{-1, -1}, Cell{0, -1}, Cell{1, -1}, Cell{2, -1}, Cell{3, -1}, Cell{4, -1}};

Component_Brainiac::Component_Brainiac() = default;
Component_Brainiac::~Component_Brainiac()
{
    // Covers a carrier destroyed while it still holds sounds. After onDetach both pointers are
    // null and this does nothing.
    destroySounds();
}

const FieldTable* Component_Brainiac::fieldTable() const
{
    using C = Component_Brainiac;
    // The sorted lists and the modules are worked out again after every read and copy.
    static const FieldTable table = FieldTable::of<C>(
        field::savedVia<C, std::vector<StringHash>>(
            "attachExceptions", [](const C& c) { return carrierNames(c.attachExceptions); },
            [](C& c, const std::vector<StringHash>& names) {
                // Going through a set drops duplicate names, so a list read with repeats is saved
                // without them.
                c.attachExceptions = std::set<StringHash>(names.begin(), names.end());
            },
            std::vector<StringHash>{}),
        field::savedVia<C, std::vector<StringHash>>(
            "destroyOnMove", [](const C& c) { return carrierNames(c.destroyOnMove); },
            [](C& c, const std::vector<StringHash>& names) {
                c.destroyOnMove = std::set<StringHash>(names.begin(), names.end());
            },
            std::vector<StringHash>{}),
        field::savedVia<C, std::vector<Cell>>(
            "attached", [](const C& c) { return std::vector<Cell>(c.attached.begin(), c.attached.end()); },
            [](C& c, const std::vector<Cell>& cells) { c.attached = Body(cells.begin(), cells.end()); },
            std::vector<Cell>{}),
        field::saved("lastGridPosition", &C::lastGridPosition, Cell{-1, -1}),
        field::saved("shapeID", &C::shapeID, StringHash("")), field::copiedBy<C>([](const C& from, C& to) {
            // The predicate is held by unique_ptr, so a copy of the component needs its own clone;
            // a source without one clears the target's.
            to.cargoExceptions.reset(from.cargoExceptions != nullptr ? from.cargoExceptions->clone() : nullptr);
        }),
        field::refresh(&C::sortBody));
    return &table;
}

bool Component_Brainiac::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // The predicate is not part of the field table, so it is looked up by hand, with templateNode
    // passed along. Anything but a JSON object leaves it null, and then carryRiders exempts
    // nobody.
    const PropertySource source = findProperty("cargoExceptions", json, templateNode, false);
    cargoExceptions.reset(source.node != nullptr && source.node->isObject() ? EntityPredicate::create(source.node)
                                                                            : nullptr);
    return true;
}

void Component_Brainiac::onAttach()
{
    Component::onAttach();
    // These resets run even without an owner; values set on these four members before this call do
    // not survive it.
    attachExceptions.clear();
    attached.clear();
    lastGridPosition = Cell{-1, -1};
    cargoExceptions.reset();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::PreMove);
    owner->addListener(this, entity_events::PostMove);
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::Sensed);
    owner->addListener(this, entity_events::BoardReady);
    makeSounds();
    qz::tools::GlobalNotifier::getInstance().addListener(this, CARRIER_STARTED_CONTROL);
    qz::tools::GlobalNotifier::getInstance().addListener(this, CARRIER_STOPPED_CONTROL);
}

void Component_Brainiac::onDetach()
{
    Component::onDetach();
    // The global notifier keeps a pointer to this listener from onAttach, so it has to be dropped
    // here before the component can go away.
    qz::tools::GlobalNotifier::getInstance().removeListenerFromAllEvents(this);
    destroySounds();
    cargoExceptions.reset();
}

// ---------------------------------------------------------------- lookups

ParticleGrid* Component_Brainiac::grid() const
{
    EntityManager* manager = getManager();
    return manager != nullptr ? manager->getGrid() : nullptr;
}

// Finds the owner's shape by shapeID, or null. Callers that build or carry then give up, while
// detachAll and releaseCargo still empty their own lists. The log flag is static, so the message
// appears once for all carriers together.
Component_Shape* Component_Brainiac::shape() const
{
    if (owner == nullptr) return nullptr;
    Component_Shape* found = Component_Shape::getShape(*owner, shapeID);
    if (found == nullptr) {
        static bool logged = false;
        if (!logged)
            qz::tools::log("[Brainiac] %s has no shape \"%s\"; its body stays as it is", owner->getType().c_str(),
                           shapeID.c_str());
        logged = true;
    }
    return found;
}

Cell Component_Brainiac::cellPosition() const
{
    Cell cell{0, 0};
    if (owner != nullptr) owner->getCellPosition(cell.x, cell.y);
    return cell;
}

// Relative (2,-1) from origin (10,5) reads grid cell (12,4). The result is null without a grid,
// and a position off the grid may give the grid's outside particle, which moveBody skips.
Particle* Component_Brainiac::particleAt(const Cell& relative, const Cell& origin) const
{
    ParticleGrid* cells = grid();
    if (cells == nullptr) return nullptr;
    const CellCoord at = carrierGridCell(relative.x + origin.x, relative.y + origin.y);
    return cells->getParticle(at.x, at.y);
}

void Component_Brainiac::makeSounds()
{
    // A carrier created away from a board gets its sounds when it is told the board is ready.
    GameBoard* board = owner != nullptr ? owner->getBoard() : nullptr;
    // Safe to call repeatedly: one existing sound is enough to stop here, so nothing is created
    // twice and no pointer is overwritten.
    if (board == nullptr || attachSound != nullptr || detachSound != nullptr) return;
    const std::pair<qz::tools::Sound**, const char*> sounds[] = {{&attachSound, "on_attach"},
                                                                 {&detachSound, "on_dettach"}};
    for (const auto& [sound, hook] : sounds) {
        *sound = board->getHost().createSound();
        if (*sound == nullptr) return; // the board plays no sound
        // A sound without a path stays created but unloaded, so later calls still stop at the
        // check above.
        const std::string path = owner->getSfx(hook);
        if (!path.empty()) (*sound)->load(path);
    }
}

void Component_Brainiac::destroySounds()
{
    // Each sound goes back to its own engine, whatever host the board has by now.
    for (qz::tools::Sound** sound : {&attachSound, &detachSound}) {
        // The list holds the addresses of the members, so the null written below reaches them and
        // a second call finds nothing to destroy.
        if (*sound != nullptr) (*sound)->getEngine()->destroySound(*sound);
        *sound = nullptr;
    }
}

void Component_Brainiac::stopSounds()
{
    for (qz::tools::Sound* sound : {attachSound, detachSound})
        if (sound != nullptr) sound->stop();
}

// ---------------------------------------------------------------- body

void Component_Brainiac::sortBody()
{
    // One list per diagonal direction of travel, from which moveBody picks. They are snapshots of
    // attached and go stale as soon as it changes; an empty body empties all four.
    bodyBottomLeft = carrierSorted(attached, true, true);
    bodyTopLeft = carrierSorted(attached, false, true);
    bodyBottomRight = carrierSorted(attached, true, false);
    bodyTopRight = carrierSorted(attached, false, false);
}

void Component_Brainiac::collectModules()
{
    // Modules come out in the order of attached: top row first, left to right. refreshButtons
    // hands out keys by that position, so a new module higher up shifts the keys of those after
    // it.
    modules.clear();
    for (const Cell& cell : attached) {
        const Particle* particle = particleAt(cell, lastGridPosition);
        if (particle == nullptr || particle->getDescriptor() == nullptr) continue;
        const StringHash& type = particle->getDescriptor()->type;
        if (type == CARRIER_PULSER || type == CARRIER_SWITCH) modules.push_back(cell);
    }
}

void Component_Brainiac::restoreModules()
{
    for (const Cell& cell : modules) {
        Particle* particle = particleAt(cell, lastGridPosition);
        if (particle == nullptr) continue;
        // Hands the cell's look back to its behaviour, undoing the button colour from paintCell. A
        // cell without a matching behaviour gives a null cast and is skipped.
        if (auto* module = dynamic_cast<BrainiacModule*>(particle->getBehaviour())) module->resetLook();
    }
}

bool Component_Brainiac::isBodyIntact() const
{
    // The body counts as broken when a cell has no particle or now holds an excepted element. A
    // change to some other element goes unnoticed here, and an empty body is intact.
    for (const Cell& cell : attached) {
        const Particle* particle = particleAt(cell, lastGridPosition);
        if (particle == nullptr) return false;
        if (particle->getDescriptor() != nullptr && attachExceptions.count(particle->getDescriptor()->type) != 0)
            return false;
    }
    return true;
}

bool Component_Brainiac::acceptsCell(const Cell& relative, const Cell& origin) const
{
    const Particle* particle = particleAt(relative, origin);
    if (particle == nullptr || particle->getDescriptor() == nullptr) return false;
    const ParticleDescriptor& element = *particle->getDescriptor();
    // Both are required: solid material that is not floating is refused here, and can only travel
    // as cargo.
    if (!element.hasProperty(ElementProperty::Solid) || !element.floating) return false;
    if (attachExceptions.count(element.type) != 0 || attached.count(relative) != 0) return false;
    // previousBody is filled only while update rebuilds a broken body. It then limits the flood to
    // cells that were attached before, so a repair can shrink the body but not spread it into new
    // neighbours.
    return previousBody.empty() || previousBody.count(relative) != 0;
}

void Component_Brainiac::floodAttach(int32_t x, int32_t y)
{
    Component_Shape* body = shape();
    if (body == nullptr) return;
    const Cell origin = cellPosition();
    // Breadth-first search over relative cells. The start cell gets no special treatment: if it is
    // refused, the flood ends at once with nothing added.
    std::deque<Cell> queue{Cell{x, y}};
    while (!queue.empty()) {
        const Cell cell = queue.front();
        queue.pop_front();
        // A cell may be queued by several neighbours. It is tested when taken out, and since
        // attached already holds it by then, later copies are refused; this is what ends the loop.
        if (!acceptsCell(cell, origin)) continue;
        if (Particle* particle = particleAt(cell, origin)) particle->makeTransX();
        attached.insert(cell);
        // Only noted here. attachAround applies the additions once, after its last flood.
        body->cellsToAdd.push_back(cell);
        const int32_t rx = cell.x;
        const int32_t ry = cell.y;
        // Diagonals count as touching, so two blocks that meet only at a corner join the same
        // body.
        for (const Cell& next :
             {Cell{rx - 1, ry}, Cell{rx + 1, ry}, Cell{rx, ry - 1}, Cell{rx, ry + 1}, Cell{rx - 1, ry - 1},
              Cell{rx + 1, ry - 1}, Cell{rx - 1, ry + 1}, Cell{rx + 1, ry + 1}})
            queue.push_back(next);
    }
}

void Component_Brainiac::attachAround()
{
    Component_Shape* body = shape();
    if (body == nullptr) return;
    // The edge lists seed the flood, so they have to be computed before they are copied.
    if (!body->hasBounds) body->computeEdges();
    // Copies: the flood edits the shape's lists only when the edits are applied.
    const auto edges = body->edges;
    // Each edge cell seeds the neighbour just outside it: a left edge cell (0,2) starts a flood at
    // (-1,2). Floods that reach already attached cells end immediately.
    for (const Cell& c : edges[CARRIER_EDGE_LEFT]) floodAttach(c.x - 1, c.y);
    for (const Cell& c : edges[CARRIER_EDGE_RIGHT]) floodAttach(c.x + 1, c.y);
    for (const Cell& c : edges[CARRIER_EDGE_BOTTOM]) floodAttach(c.x, c.y - 1);
    for (const Cell& c : edges[CARRIER_EDGE_TOP]) floodAttach(c.x, c.y + 1);
    body->applyEdits();
    // The body moves with the grid position the flood was measured from.
    lastGridPosition = cellPosition();
    sortBody();
    // Has to follow the new lastGridPosition, because it finds the particles through that field.
    collectModules();
}

void Component_Brainiac::detachAll()
{
    // Cargo leaves first, so the loop below clears TransX only on cells that were really attached;
    // cargo never had it set.
    releaseCargo();
    // Needs the module list and the old lastGridPosition, so it comes before the lists are
    // emptied.
    restoreModules();
    Component_Shape* body = shape();
    for (const Cell& cell : attached) {
        if (Particle* particle = particleAt(cell, lastGridPosition)) particle->clearTransX();
        if (body != nullptr) body->cellsToClear.push_back(cell);
    }
    if (body != nullptr) body->applyEdits();
    attached.clear();
    modules.clear();
    // With attached empty, this clears the four order lists as well.
    sortBody();
}

void Component_Brainiac::attachGrownCells(Particle* source, const std::vector<CellCoord>& cells)
{
    // An empty body never grows this way; the source has to be one of its cells already.
    if (source == nullptr || attached.empty()) return;
    Component_Shape* body = shape();
    if (body == nullptr) return;
    const Cell origin = cellPosition();
    const Cell sourceCell{static_cast<int32_t>(source->cell.x) - origin.x,
                          static_cast<int32_t>(source->cell.y) - origin.y};
    // Grid cells are turned into relative ones first: a source at (15,9) with the carrier at
    // (10,5) is looked up as (5,4).
    if (attached.count(sourceCell) == 0) return;
    for (const CellCoord& at : cells) {
        const Cell relative{static_cast<int32_t>(at.x) - origin.x, static_cast<int32_t>(at.y) - origin.y};
        // The same test as in the flood, but without spreading: only the listed cells can join,
        // and refused ones are skipped without stopping the rest.
        if (!acceptsCell(relative, origin)) continue;
        if (Particle* particle = particleAt(relative, origin)) particle->makeTransX();
        attached.insert(relative);
        body->cellsToAdd.push_back(relative);
    }
    body->applyEdits();
    sortBody();
}

// ---------------------------------------------------------------- moving

void Component_Brainiac::grabCargo()
{
    Component_Shape* body = shape();
    if (body == nullptr || attached.empty()) return;
    if (!body->hasBounds) body->computeEdges();
    const int32_t bottom = body->bitmapBottom;
    // One past the highest row: a bottom of -2 and a height of 8 give rows -2 to 5, so the scan
    // above an edge stops below 6. Material piled higher than the shape's top is not taken.
    const int32_t top = body->bitmapBottom + body->bitmapHeight;
    const auto edges = body->edges;
    // Cargo is put into attached so that moveBody shifts it with the body, and listed in cargo so
    // that releaseCargo can take out exactly these cells.
    auto grab = [&](const Cell& cell) {
        cargo.push_back(cell);
        attached.insert(cell);
        body->cellsToAdd.push_back(cell);
    };
    // Loose material resting in the cups above upward-facing edges.
    for (const Cell& c : edges[CARRIER_EDGE_TOP]) {
        for (int32_t i = c.y + 1; i < top; ++i) {
            const Cell at{c.x, i};
            const Particle* particle = particleAt(at, lastGridPosition);
            // The column ends at the first cell that is floating, already attached or without an
            // element, so nothing above a gap is taken.
            if (particle == nullptr || particle->getDescriptor() == nullptr || particle->getDescriptor()->floating ||
                attached.count(at) != 0)
                break;
            grab(at);
        }
    }
    // Gas trapped under downward-facing edges.
    for (const Cell& c : edges[CARRIER_EDGE_BOTTOM]) {
        // Runs downward and includes the bottom row, stopping at the first cell that is not gas.
        for (int32_t e = c.y - 1; e >= bottom; --e) {
            const Cell at{c.x, e};
            const Particle* particle = particleAt(at, lastGridPosition);
            if (particle == nullptr || particle->getDescriptor() == nullptr ||
                !particle->getDescriptor()->hasProperty(ElementProperty::Gas) || attached.count(at) != 0)
                break;
            grab(at);
        }
    }
    body->applyEdits();
}

void Component_Brainiac::releaseCargo()
{
    if (cargo.empty()) return;
    Component_Shape* body = shape();
    for (const Cell& cell : cargo) {
        // The particles stay where the move left them; only their membership in the body and the
        // shape ends.
        attached.erase(cell);
        if (body != nullptr) body->cellsToClear.push_back(cell);
    }
    if (body != nullptr) body->applyEdits();
    cargo.clear();
}

void Component_Brainiac::moveBody(int32_t dx, int32_t dy)
{
    ParticleGrid* cells = grid();
    // Leaves before the Solid's particles are removed. Past this point nothing returns early, so
    // removeParticles is always matched by placeParticles below.
    if (cells == nullptr || attached.empty() || (dx == 0 && dy == 0)) return;
    auto* solid = owner != nullptr ? dynamic_cast<Component_Solid*>(owner->getComponent(CARRIER_SOLID)) : nullptr;
    if (solid != nullptr) solid->removeParticles();
    // Cargo moves with the body: the order lists are built from attached as it is now.
    sortBody();
    // The leading cells move first, so no particle is moved onto a body cell that has yet to move.
    // For a step of (1,0) the right-first list is used: x = 5 goes to 6, then 4 goes to 5.
    const std::vector<Cell>& order =
        dx <= 0 ? (dy <= 0 ? bodyBottomLeft : bodyTopLeft) : (dy <= 0 ? bodyBottomRight : bodyTopRight);
    const Cell origin = lastGridPosition;
    for (const Cell& cell : order) {
        Particle* source = particleAt(cell, origin);
        if (source == nullptr || source == cells->getOutside()) continue;
        const CellCoord target = carrierGridCell(cell.x + dx + origin.x, cell.y + dy + origin.y);
        // Clears listed elements out of the target cell before the move. The order above means a
        // body particle that was there has already left.
        if (!destroyOnMove.empty()) {
            Particle* there = cells->getParticle(target.x, target.y);
            if (there != nullptr && there != cells->getOutside() && there->getDescriptor() != nullptr &&
                destroyOnMove.count(there->getDescriptor()->type) != 0)
                cells->removeParticle(there);
        }
        cells->moveParticle(source, target);
    }
    if (solid != nullptr) solid->placeParticles();
}

void Component_Brainiac::carryRiders(int32_t dx, int32_t dy)
{
    ParticleGrid* cells = grid();
    Component_Shape* body = shape();
    if (cells == nullptr || body == nullptr || (dx == 0 && dy == 0)) return;
    // Starts with the owner, so the carrier does not carry itself. A rider above several edge
    // cells is moved for the first one that accepts it and skipped afterwards.
    std::set<Entity*> handled{owner};
    const auto topEdge = body->edges[CARRIER_EDGE_TOP];
    for (const Cell& c : topEdge) {
        if (carrierIsCore(c)) continue;
        const int32_t cx = c.x + lastGridPosition.x;
        const int32_t cy = c.y + lastGridPosition.y;
        // Negative positions would wrap when cast to unsigned below.
        if (cx < 0 || cy + 1 < 0) continue;
        // A copy: moving riders refiles them.
        const std::vector<Entity*> riders =
            cells->getEntitiesAt(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy + 1));
        for (Entity* rider : riders) {
            if (handled.count(rider) != 0) continue;
            if (cargoExceptions != nullptr && cargoExceptions->test(rider)) continue;
            // Distance from the rider's centre to the middle of this edge cell, at most 2.5 cells
            // (6.25 squared). A rider at x = 10 with width 4 has its centre at 12: column 9 gives
            // 2.5 and passes, column 8 gives 3.5 and does not.
            const float off = rider->getWidth() * 0.5f + rider->getX() - (static_cast<float>(cx) + 0.5f);
            if (off * off > 6.25f) continue;
            if (auto* render = dynamic_cast<Component_Render*>(rider->getComponent(CARRIER_RENDER))) {
                // Skips entities whose feet are too far below the edge. With overlap and offset 0
                // and cy = 10, a rider at y = 10.3 gives 0 and passes, one at 9.8 gives 1 and is
                // skipped.
                if (static_cast<float>(cy) - std::floor(rider->getY()) >
                    static_cast<float>(render->bottomOverlap) - render->offsetY)
                    continue;
                // Lifts a rider that has sunk into the edge onto the row above it; one already
                // higher keeps its height.
                rider->setPosition(rider->getX(), std::max(rider->getY(), static_cast<float>(cy + 1)));
            }
            bool falls = false;
            if (auto* physics = dynamic_cast<Component_Physics*>(rider->getComponent(CARRIER_PHYSICS))) {
                // Only entities pulled downward ride along. Physics is asked first, and Gravity
                // counts only when there is no Physics component.
                falls = physics->gravityEnabled && physics->gravity < 0.0f;
            } else if (auto* gravity = dynamic_cast<Component_Gravity*>(rider->getComponent(CARRIER_GRAVITY))) {
                falls = gravity->gravity < 0.0f;
            }
            if (!falls) continue;
            handled.insert(rider);
            rider->setPosition(rider->getX() + static_cast<float>(dx), rider->getY() + static_cast<float>(dy));
        }
    }
}

// ---------------------------------------------------------------- steps and events

void Component_Brainiac::update(float)
{
    if (owner == nullptr) return;
    // Set every frame, so snapping ends by itself once the body is gone.
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(CARRIER_RENDER)))
        render->snapToParticleGrid = !attached.empty();
    // Retries each frame until refreshButtons finds the arcade screen showing and sets
    // buttonsShown.
    if (buttonsWanted && !buttonsShown) refreshButtons();
    if (isBodyIntact()) return;
    // Copied before detachAll empties attached; attachAround then takes back only cells from this
    // copy that are still connected.
    previousBody = attached;
    detachAll();
    attachAround();
    // Has to be emptied again, or the next attach by the player would be held to the old body.
    previousBody.clear();
    refreshButtons();
}

void Component_Brainiac::coreDamage(const EventCollision& collision)
{
    const Particle* particle = collision.particle;
    if (particle == nullptr || particle->getDescriptor() == nullptr || owner == nullptr) return;
    const ParticleDescriptor& element = *particle->getDescriptor();
    const Cell c = cellPosition();
    bool onRing = false;
    for (const Cell& ring : CORE_RING) {
        if (static_cast<int32_t>(particle->cell.x) == c.x + ring.x &&
            static_cast<int32_t>(particle->cell.y) == c.y + ring.y) {
            onRing = true;
            break;
        }
    }
    // Contacts with attached cells further out do no harm; only the ring around the core counts.
    if (!onRing) return;
    // A fluid costs 1 point of damage through the Defense component, or kills at once when there
    // is none.
    if (element.hasProperty(ElementProperty::Fluid)) {
        if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(CARRIER_DEFENSE))) {
            DamageInfo damage;
            damage.amount = 1.0f;
            damage.type = element.type;
            defense->applyDamage(damage, false, false);
        } else {
            owner->kill();
        }
    } else if (element.type == CARRIER_VOID) {
        owner->kill();
    }
}

void Component_Brainiac::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::BoardReady)) {
        makeSounds();
    } else if (event.is(entity_events::PreMove)) {
        grabCargo();
    } else if (event.is(entity_events::PostMove)) {
        const Cell p = cellPosition();
        if (!(p == lastGridPosition)) {
            // The step is measured from the last stored position, so a move within the same cell
            // shifts nothing.
            const int32_t dx = p.x - lastGridPosition.x;
            const int32_t dy = p.y - lastGridPosition.y;
            sortBody();
            moveBody(dx, dy);
            carryRiders(dx, dy);
            // Stored last, because moveBody and carryRiders both work from the old position.
            lastGridPosition = p;
        }
        // Also runs when the cell did not change, since PreMove grabbed cargo without knowing
        // whether the move would cross into a new one.
        releaseCargo();
    } else if (const auto* collision = dynamic_cast<const EventCollision*>(&event)) {
        coreDamage(*collision);
    } else if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) {
        if (sensed->id != CARRIER_ACTIVATE || sensed->entity == nullptr || !sensed->entity->isEnabled() ||
            sensed->entity->getManager() == nullptr)
            return;
        static EventActivated activated;
        // The event object is shared by all carriers, so the activator is set again before each
        // dispatch.
        activated.activator = owner;
        sensed->entity->dispatch(activated);
    }
}

void Component_Brainiac::onEvent(const std::string& name, const qz::tools::Any& data)
{
    const auto* controlled = data.getIf<Entity*>();
    // The notifier is global and reaches each carrier, so only events that carry this carrier's
    // own entity count.
    if (controlled == nullptr || *controlled != owner) return;
    if (name == CARRIER_STARTED_CONTROL) {
        // Kept even if the buttons cannot be shown yet, which lets update try again.
        buttonsWanted = true;
        refreshButtons();
    } else if (name == CARRIER_STOPPED_CONTROL) {
        buttonsWanted = false;
        buttonsShown = false;
        restoreModules();
    }
}
