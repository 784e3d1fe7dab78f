/*
 * Moves fluid through pipe networks one unit at a time. A powered pump offers a neighbouring fluid
 * particle, or air if it has none, to push(), which searches the linked pipes and valves for an
 * empty outlet and shifts the contents along the path it found. The outlet holds its unit until
 * its own update() can place it in the cell beyond. Pipes and valves share push() and differ in
 * the neighbours they collect. "Air" as a fluid stands for empty contents throughout.
 */
#include "elements/PipeBehaviours.h"

#include <initializer_list>
#include <utility>

#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kAir("Air");
const StringHash kPipe("Pipe");
const StringHash kPipeIn("PipeIn");
const StringHash kPipeOut("PipeOut");
const StringHash kPipeValve("PipeValve");

// Fisher-Yates with the simulation's random numbers.
void shuffle(std::vector<Particle*>& list)
{
    for (size_t i = list.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(qz::tools::rand()) % i;
        std::swap(list[i - 1], list[j]);
    }
}

bool isAnyOf(const Particle* p, std::initializer_list<StringHash> types)
{
    if (p == nullptr) return false;
    const StringHash type = p->getType();
    for (const StringHash& t : types) {
        if (type == t) return true;
    }
    return false;
}

template <class T>
T* behaviourOf(const Particle* p)
{
    return p != nullptr ? dynamic_cast<T*>(p->getBehaviour()) : nullptr;
}

// One of the element's sounds for the event, picked once (empty without a sound list).
std::string pickElementSound(const Particle* owner, const char* event)
{
    const ParticleDescriptor* descriptor = owner != nullptr ? owner->getDescriptor() : nullptr;
    return descriptor != nullptr ? descriptor->getRandomSfx(event) : std::string();
}

void setLook(Particle* owner, const StringHash& fluid, uint8_t shape)
{
    owner->setTextureIndexes({static_cast<float>(pipeFluidCode(fluid)), static_cast<float>(shape)});
}

} // namespace

uint8_t pipeFluidCode(const StringHash& fluid)
{
    static const StringHash water("Water");
    static const StringHash lava("Lava");
    static const StringHash oil("Oil");
    static const StringHash nitrogen("LiquidNitrogen");
    if (fluid == kAir) return 127;
    if (fluid == water) return 126;
    if (fluid == lava) return 125;
    if (fluid == oil) return 124;
    if (fluid == nitrogen) return 123;
    return 122;
}

// --- Pipes and valves -----------------------------------------------------------------------

PipeCarrierBehaviour::PipeCarrierBehaviour() : fluid(kAir) {}

void PipeCarrierBehaviour::setup()
{
    fluid = kAir;
}

const FieldTable* PipeCarrierBehaviour::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<PipeCarrierBehaviour>(field::saved("fluid", &PipeCarrierBehaviour::fluid, StringHash("")));
    return &table;
}

// A depth-first search over linked cells; true means incoming was taken in, false that no contents
// changed. visited belongs to the caller, so a pump can share it between its links, and cells
// searched before are not entered through a link again. The start cell is entered without that
// check. For two cells holding Water and Oil before an empty outlet, pushing Lava leaves Lava and
// Water in the cells and Oil in the outlet.
bool PipeCarrierBehaviour::push(Visited& visited, const StringHash& incoming)
{
    // One frame per cell on the current path: its links in their random order and the next
    // one to try. The path from the first frame to the last is the chain of cells whose
    // contents shift when an outlet is found.
    struct Frame {
        PipeCarrierBehaviour* cell;
        std::vector<Particle*> links;
        size_t next = 0;
    };
    std::vector<Frame> path;

    // Enters a cell: an empty outlet beside it takes its content (true); otherwise, when the
    // cell passes content at all, its links are put on the path to be tried.
    auto enter = [&](PipeCarrierBehaviour* cell) -> bool {
        // Marked before passes() is asked, so a cell that lets nothing through is not tried again
        // and a ring of pipes cannot keep the search going.
        visited.insert(cell->owner);
        if (!cell->passes()) return false;
        std::vector<Particle*> outlets;
        cell->collectOutlets(outlets);
        shuffle(outlets);
        // Outlets are tried before links, so a cell delivers at once if it can. Air counts as
        // content here: an outlet handed Air stays empty, yet the chain still shifts, which is how
        // an empty pipe fills up.
        for (Particle* o : outlets) {
            auto* outlet = behaviourOf<PipeOutBehaviour>(o);
            if (outlet == nullptr || outlet->fluid != kAir) continue;
            outlet->fluid = cell->fluid;
            // The direction from cell to outlet, used later to place the unit beyond it: a cell at
            // (5, 7) and an outlet at (4, 7) give (-1, 0). Both values are made signed first so
            // that the difference can be negative.
            outlet->flowDx = static_cast<int32_t>(o->cell.x) - static_cast<int32_t>(cell->owner->cell.x);
            outlet->flowDy = static_cast<int32_t>(o->cell.y) - static_cast<int32_t>(cell->owner->cell.y);
            return true;
        }
        Frame frame{cell, {}, 0};
        cell->collectLinks(frame.links);
        shuffle(frame.links);
        path.push_back(std::move(frame));
        return false;
    };
    // The delivering cell passed its content on: every cell on the path takes the content of
    // the one before it, and the first takes the incoming unit.
    auto shift = [&](PipeCarrierBehaviour* last) {
        // Each swap puts the carried unit in and takes the old content out. The delivering cell
        // has no frame, so it is filled last; its old content is already in the outlet.
        StringHash carried = incoming;
        for (Frame& frame : path) std::swap(carried, frame.cell->fluid);
        if (last != nullptr) last->fluid = carried;
    };

    if (enter(this)) {
        fluid = incoming;
        return true;
    }
    while (!path.empty()) {
        Frame& top = path.back();
        if (top.next >= top.links.size()) {
            path.pop_back();
            continue;
        }
        // enter() may grow path and so invalidate top. The link is therefore copied out and next
        // advanced beforehand, and top must not be used after that call.
        Particle* link = top.links[top.next++];
        if (visited.count(link) != 0) continue;
        auto* next = behaviourOf<PipeCarrierBehaviour>(link);
        if (next == nullptr) continue;
        if (enter(next)) {
            shift(next);
            return true;
        }
    }
    return false;
}

void PipeBehaviour::collectOutlets(std::vector<Particle*>& out) const
{
    out = getNeighbours4OfType(kPipeOut);
}

void PipeBehaviour::collectLinks(std::vector<Particle*>& out) const
{
    out = getNeighbours4OfType(kPipe);
    const std::vector<Particle*> valves = getNeighbours4OfType(kPipeValve);
    out.insert(out.end(), valves.begin(), valves.end());
}

uint8_t PipeBehaviour::shapeCode() const
{
    // By the connected sides: left 1, right 2, below 4, above 8.
    static const uint8_t codes[16] = {19, 15, 17, 1, 16, 9, 10, 4, 18, 7, 8, 5, 0, 2, 3, 6};
    unsigned mask = 0;
    // Bit i belongs to kNeighbour4[i], so the order of that table and of codes must agree. A pipe
    // joined left and right has mask 1 + 2 = 3 and takes codes[3], which is 1.
    for (unsigned i = 0; i < 4; ++i) {
        if (isAnyOf(neighbour(kNeighbour4[i][0], kNeighbour4[i][1]), {kPipe, kPipeIn, kPipeOut, kPipeValve}))
            mask |= 1u << i;
    }
    return codes[mask];
}

bool PipeBehaviour::update()
{
    setLook(owner, fluid, shapeCode());
    return false;
}

void PipeValveBehaviour::setup()
{
    PipeCarrierBehaviour::setup();
    open = true;
    horizontal = true;
    // Set up again when placed as a copy: the sounds picked the first time stay.
    if (openSound.empty()) openSound = pickElementSound(owner, "on_open");
    if (closeSound.empty()) closeSound = pickElementSound(owner, "on_close");
}

const FieldTable* PipeValveBehaviour::fieldTable() const
{
    static const FieldTable table = FieldTable::extending<PipeValveBehaviour>(
        PipeCarrierBehaviour::fieldTable(), field::saved("open", &PipeValveBehaviour::open, false),
        field::saved("horizontal", &PipeValveBehaviour::horizontal, false));
    return &table;
}

void PipeValveBehaviour::onRemoved()
{
    openSound.clear();
    closeSound.clear();
}

void PipeValveBehaviour::collectOnAxis(std::vector<Particle*>& out, bool links) const
{
    out.clear();
    // The step along the axis: a horizontal valve looks at (-1, 0) and (1, 0), a vertical one at
    // (0, -1) and (0, 1). update() refreshes the axis, so a new neighbour affects it only after
    // that.
    const int32_t dx = horizontal ? 1 : 0;
    const int32_t dy = horizontal ? 0 : 1;
    for (int32_t side : {-1, 1}) {
        Particle* p = neighbour(side * dx, side * dy);
        const bool wanted = links ? isAnyOf(p, {kPipe, kPipeValve}) : isAnyOf(p, {kPipeOut});
        if (wanted) out.push_back(p);
    }
}

void PipeValveBehaviour::collectOutlets(std::vector<Particle*>& out) const
{
    collectOnAxis(out, false);
}

void PipeValveBehaviour::collectLinks(std::vector<Particle*>& out) const
{
    collectOnAxis(out, true);
}

uint8_t PipeValveBehaviour::shapeCode() const
{
    if (horizontal) return open ? 22 : 21;
    return open ? 23 : 20;
}

bool PipeValveBehaviour::update()
{
    if (isPoweredAdjacent(true)) {
        // Flips on each update that finds power, so two such updates in a row open and close it
        // again. The sound is chosen after the flip.
        open = !open;
        const std::string& sound = open ? openSound : closeSound;
        if (!sound.empty()) getHost().playSoundEffect(sound);
    }
    // Only a pipe, pump or outlet beside it makes the valve horizontal; another valve does not.
    auto sideways = [this](int32_t dx) {
        const Particle* p = neighbour(dx, 0);
        return isAnyOf(p, {kPipe, kPipeIn, kPipeOut});
    };
    horizontal = sideways(-1) || sideways(1);
    setLook(owner, fluid, shapeCode());
    return false;
}

// --- Outlet ---------------------------------------------------------------------------------

PipeOutBehaviour::PipeOutBehaviour() : fluid(kAir) {}

void PipeOutBehaviour::setup()
{
    fluid = kAir;
}

uint8_t PipeOutBehaviour::shapeCode() const
{
    auto connected = [this](int32_t dx, int32_t dy) { return isAnyOf(neighbour(dx, dy), {kPipe, kPipeValve}); };
    // The first match wins, so an outlet with several connections follows this order; 14 covers
    // both a connection at (0, 1) and none at all.
    if (connected(-1, 0)) return 13;
    if (connected(1, 0)) return 11;
    if (connected(0, -1)) return 12;
    return 14;
}

bool PipeOutBehaviour::update()
{
    setLook(owner, fluid, shapeCode());
    if (fluid == kAir) return false;
    ParticleGrid* grid = getGrid();
    if (grid == nullptr) return false;
    // The unsigned sum wraps: x 5 with flow -1 gives 4, while x 0 gives 4294967295, which
    // isInside() has to turn down before getParticle() is asked.
    const uint32_t tx = owner->cell.x + static_cast<uint32_t>(flowDx);
    const uint32_t ty = owner->cell.y + static_cast<uint32_t>(flowDy);
    // Beyond the world or onto something: the unit waits, and the outlet takes no other.
    if (!grid->isInside(tx, ty) || grid->getParticle(tx, ty) != nullptr) return false;
    grid->addParticle(tx, ty, fluid);
    fluid = kAir;
    return false;
}

// --- Pump -----------------------------------------------------------------------------------

void PipeInBehaviour::setup()
{
    if (suckSound.empty()) suckSound = pickElementSound(owner, "on_suck");
    openTime = tweak(Tweak::PipeInOpenTime);
    // Negative means closed; markOpen() starts the countdown from openTime.
    openTimer = -1.0f;
    setTexture(0);
}

void PipeInBehaviour::onRemoved()
{
    suckSound.clear();
}

void PipeInBehaviour::markOpen()
{
    if (owner->isInView() && !suckSound.empty()) getHost().playSoundEffect(suckSound);
    setTexture(1);
    openTimer = openTime;
}

bool PipeInBehaviour::update()
{
    // Runs before the power check, so the open look ends even when the power is gone. Without a
    // board the timer stands still.
    if (openTimer >= 0.0f) {
        const GameBoard* board = getBoard();
        openTimer -= board != nullptr ? board->getStepTime() : 0.0f;
        if (openTimer < 0.0f) {
            setTexture(0);
            openTimer = -1.0f;
        }
    }
    ParticleGrid* grid = getGrid();
    if (grid == nullptr || !isPoweredAdjacent(true)) return false;
    std::vector<Particle*> links = getNeighbours4OfType(kPipe);
    const std::vector<Particle*> valves = getNeighbours4OfType(kPipeValve);
    links.insert(links.end(), valves.begin(), valves.end());
    if (links.empty()) return false;
    shuffle(links);
    std::vector<Particle*> sources = getFluidNeighbours4();
    shuffle(sources);
    PipeCarrierBehaviour::Visited visited;
    for (Particle* link : links) {
        auto* carrier = behaviourOf<PipeCarrierBehaviour>(link);
        if (carrier == nullptr) continue;
        // Checked for each link, because sources shrinks: with one source and two links, the
        // second gets air once the first has taken the source. Air drives the contents on towards
        // an outlet, without the sound or the open look.
        if (sources.empty()) {
            carrier->push(visited, kAir);
            continue;
        }
        Particle* source = sources.back();
        // The source is removed only after a successful push; otherwise it stays in the list and
        // is offered to the next link.
        if (carrier->push(visited, source->getType())) {
            sources.pop_back();
            grid->removeParticle(source);
            markOpen();
        }
    }
    return false;
}

void registerPipeBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    // These names must match the constants at the top: neighbours are found by type name and only
    // then cast to their behaviour class.
    r->registerFactory("Pipe", [] { return new PipeBehaviour(); });
    r->registerFactory("PipeValve", [] { return new PipeValveBehaviour(); });
    r->registerFactory("PipeOut", [] { return new PipeOutBehaviour(); });
    r->registerFactory("PipeIn", [] { return new PipeInBehaviour(); });
}
