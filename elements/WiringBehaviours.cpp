/*
 * Runs the wiring elements against the ElectroField, whose cells hold conductor, head or tail.
 * Resistance and flip-flop take the heads around them through takeHeads, update a memory per
 * direction and send new heads out with emitOnFarSide. The crossing only marks its own cell and
 * has to carry or clear that mark when it moves or goes. The fuse watches its own cell for a head
 * and then burns down.
 */
#include "elements/WiringBehaviours.h"

#include <string>

#include "elements/ElectroField.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "world/Particle.h"

using qz::tools::JSONNode;

namespace {

bool inField(const ElectroField& field, int64_t x, int64_t y)
{
    return x >= 0 && y >= 0 && x < field.getWidth() && y < field.getHeight();
}

// A cell outside the field holds nothing, so callers may pass coordinates past the edge. The range
// test has to come before the casts: -1 as unsigned would be a huge index.
bool holds(const ElectroField& field, int64_t x, int64_t y, int32_t value)
{
    return inField(field, x, y) && field.getCell(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) == value;
}

// The direction keys "state0" .. "state7" of the saved resistance and flip-flop.
const char* const kDirectionKey = "state";

// Absorbs the head standing on each neighbour and tells `onHead` its direction.
template <class OnHead>
void takeHeads(ElectroField& field, const CellCoord& at, OnHead onHead)
{
    for (int i = 0; i < 8; ++i) {
        // Widened to signed 64 bits so that a neighbour left of column 0 comes out as -1 and is
        // rejected, instead of wrapping round.
        const int64_t nx = static_cast<int64_t>(at.x) + kNeighbour8[i][0];
        const int64_t ny = static_cast<int64_t>(at.y) + kNeighbour8[i][1];
        if (!holds(field, nx, ny, ElectroCell::Head)) continue;
        // Taken heads turn back into conductor before the callback runs, so each head is counted
        // once and the callback sees the cell already free.
        field.setCell(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny), ElectroCell::Conductor);
        onHead(i);
    }
}

} // namespace

void emitOnFarSide(ElectroField& field, uint32_t x, uint32_t y, int32_t dx, int32_t dy)
{
    // For an element at (5, 5) and a head taken from (4, 5), dx is -1 and dy 0: the new head goes
    // to (7, 5) and the tail to (6, 5).
    const int64_t farX = static_cast<int64_t>(x) - 2 * dx;
    const int64_t farY = static_cast<int64_t>(y) - 2 * dy;
    // Without a plain conductor at the far cell the pulse is dropped, and the near cell is left as
    // it was.
    if (!holds(field, farX, farY, ElectroCell::Conductor)) return;
    const int64_t nearX = static_cast<int64_t>(x) - dx;
    const int64_t nearY = static_cast<int64_t>(y) - dy;
    // A near cell that is not plain conductor, such as one still holding a head, keeps its value;
    // the far head is placed all the same.
    if (holds(field, nearX, nearY, ElectroCell::Conductor)) {
        field.setCell(static_cast<uint32_t>(nearX), static_cast<uint32_t>(nearY), ElectroCell::Tail);
    }
    field.setCell(static_cast<uint32_t>(farX), static_cast<uint32_t>(farY), ElectroCell::Head);
}

// --- Crossing -------------------------------------------------------------------------------

void CrossWireBehaviour::setup()
{
    // A copy placed elsewhere registers its own cell at its first step.
    registered = false;
}

const FieldTable* CrossWireBehaviour::fieldTable() const
{
    static const FieldTable table = FieldTable::of<CrossWireBehaviour>(field::copied(&CrossWireBehaviour::registered));
    return &table;
}

bool CrossWireBehaviour::update()
{
    ElectroField* field = getElectroField();
    if (!registered && field != nullptr) {
        field->setCrossing(owner->cell.x, owner->cell.y, true);
        registered = true;
    }
    return true;
}

// Before the first step there is no record to carry, so a move is ignored and update() later marks
// the cell the particle then stands on.
void CrossWireBehaviour::onMoved(const Vec2f& from, const Vec2f& to)
{
    ElectroField* field = getElectroField();
    uint32_t fx = 0, fy = 0, tx = 0, ty = 0;
    if (!registered || field == nullptr || !fieldCellOf(*field, from, fx, fy) || !fieldCellOf(*field, to, tx, ty))
        return;
    // A move reported twice finds the record already carried over.
    if ((fx != tx || fy != ty) && field->getCrossing(fx, fy).present) field->moveCell(fx, fy, tx, ty);
}

void CrossWireBehaviour::onRemoved()
{
    ElectroField* field = getElectroField();
    // Only a mark this behaviour made is cleared, and clearing the flag makes a second call
    // harmless to the field.
    if (registered && field != nullptr) field->setCrossing(owner->cell.x, owner->cell.y, false);
    registered = false;
}

// --- Resistance -----------------------------------------------------------------------------

const FieldTable* ResistanceBehaviour::fieldTable() const
{
    // Any count of 1 or more passes the next head on, so a larger saved count reads as 1; the
    // increment can then never overflow.
    static const FieldTable table = FieldTable::of<ResistanceBehaviour>(
        field::savedEach(kDirectionKey, &ResistanceBehaviour::count, 0).clamped(INT32_MIN, 1));
    return &table;
}

bool ResistanceBehaviour::update()
{
    ElectroField* field = getElectroField();
    if (field == nullptr) return true;
    const CellCoord at = owner->cell;
    takeHeads(*field, at, [&](int i) {
        // From 0 the first head raises the count to 1 and is swallowed; the second raises it to 2,
        // resets it and passes on. A loaded count of -3 takes five heads before one passes.
        if (++count[i] < 2) return;
        count[i] = 0;
        // The new head lands two cells away, outside the ring being scanned, so this same pass
        // cannot take it again.
        emitOnFarSide(*field, at.x, at.y, kNeighbour8[i][0], kNeighbour8[i][1]);
    });
    return true;
}

// --- Flip-flop ------------------------------------------------------------------------------

void FlipFlopBehaviour::setup()
{
    setTexture(0);
}

const FieldTable* FlipFlopBehaviour::fieldTable() const
{
    static const FieldTable table = FieldTable::of<FlipFlopBehaviour>(
        field::saved("numStepsToElectrify", &FlipFlopBehaviour::numStepsToElectrify, 0),
        field::saved("steps", &FlipFlopBehaviour::steps, 0),
        field::savedEach(kDirectionKey, &FlipFlopBehaviour::state, false));
    return &table;
}

bool FlipFlopBehaviour::deserialize(const JSONNode* node)
{
    ParticleBehaviour::deserialize(node);
    // Pair 0 shows even when saved bits are set; the next update() picks the texture from the
    // bits.
    setTexture(0);
    return true;
}

bool FlipFlopBehaviour::update()
{
    ElectroField* field = getElectroField();
    if (field == nullptr) return true;
    const CellCoord at = owner->cell;
    // Each head flips its direction's bit, so a second head from the same side switches that
    // output off again.
    takeHeads(*field, at, [&](int i) { state[i] = !state[i]; });
    bool any = false;
    for (bool bit : state) any = any || bit;
    setTexture(any ? 1 : 0);
    // With all bits off the step counter is kept, not reset, and counting resumes from there.
    if (!any) return true;
    ++steps;
    // With the default of 16, steps runs from 1 to 15 without output and the sixteenth step emits.
    // A value of 0 emits on each step that has a bit set.
    if (steps < numStepsToElectrify) return false;
    steps = 0;
    for (int i = 0; i < 8; ++i) {
        // Emitting leaves the bits alone, so the pulses repeat until another head turns the
        // direction off.
        if (state[i]) emitOnFarSide(*field, at.x, at.y, kNeighbour8[i][0], kNeighbour8[i][1]);
    }
    return false;
}

// --- Fuse -----------------------------------------------------------------------------------

bool EFuseBehaviour::update()
{
    // Burning comes before the check for a head, so the step that lights the fuse does not count.
    // With a countdown of 2, the blast comes on the second step after lighting.
    if (lit) {
        --countdown;
        if (countdown <= 0) {
            // The blast may take the fuse itself: nothing below touches this behaviour.
            detonate("exploded_EFuse", 3, false);
            return false;
        }
    }
    ElectroField* field = getElectroField();
    // The head is only read, not absorbed, and nothing in this method puts a lit fuse out.
    if (field != nullptr && holds(*field, owner->cell.x, owner->cell.y, ElectroCell::Head)) lit = true;
    return false;
}

void EFuseBehaviour::onMoved(const Vec2f& from, const Vec2f& to)
{
    carryConductorCell(registered, from, to);
}

void EFuseBehaviour::setup()
{
    // A copy placed elsewhere claims a conductor cell of its own instead of carrying its
    // source's along.
    registered = false;
}

void EFuseBehaviour::onRemoved()
{
    releaseConductorCell(registered);
}

const FieldTable* EFuseBehaviour::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<EFuseBehaviour>(field::copied(&EFuseBehaviour::countdown), field::copied(&EFuseBehaviour::lit),
                                       field::copied(&EFuseBehaviour::registered));
    return &table;
}

void registerWiringBehaviours()
{
    ParticleBehaviourRegistry* r = ParticleBehaviourRegistry::getInstance();
    r->registerFactory("CrossWire", [] { return new CrossWireBehaviour(); });
    r->registerFactory("Resistance", [] { return new ResistanceBehaviour(); });
    r->registerFactory("FlipFlop", [] { return new FlipFlopBehaviour(); });
    r->registerFactory("E.Fuse", [] { return new EFuseBehaviour(); });
}
