/*
 * Runs electric pulses through a grid of cells as a cellular automaton. An update that has work to
 * do first lets the crossings pass pulses on within the current buffer, then computes the other
 * buffer from it and swaps the two, so that a cell never sees its neighbour's new value. Calls
 * such as setCell write to the current buffer between steps and restart the idle count, which
 * otherwise lets an empty field skip the work. A new head set through setCell or a crossing turns
 * all but one of its conducting neighbours into tails, which gives the pulse its direction.
 */
#include "elements/ElectroField.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

ElectroField::ElectroField(uint32_t w, uint32_t h, ParticleGrid* particleGrid) : width(w), height(h), grid(particleGrid)
{
    const size_t count = static_cast<size_t>(w) * h;
    for (int i = 0; i < 2; ++i) {
        cells[i].assign(count, ElectroCell::Empty);
        records[i].assign(count, CrossingRecord{});
    }
}

bool ElectroField::electrify(uint32_t x, uint32_t y)
{
    // The range test has to come first, since getCell indexes the buffer unchecked.
    if (!inRange(x, y) || getCell(x, y) != ElectroCell::Conductor) return false;
    setCell(x, y, ElectroCell::Head);
    return true;
}

void ElectroField::setCell(uint32_t x, uint32_t y, int32_t value)
{
    if (!inRange(x, y)) return;
    // Restarting the count makes the next update do the full step; an idle field would otherwise
    // only swap its buffers and the written value would not move.
    emptyUpdates = 0;
    int8_t& cell = cells[current][at(x, y)];
    if (value == ElectroCell::Head || value == ElectroCell::DelayedHead) {
        if (cell != ElectroCell::Conductor) return;
        // The neighbours are marked while this cell is still a conductor, because markAround
        // expects to count it among them.
        markAround(x, y, value == ElectroCell::Head ? ElectroCell::Tail : ElectroCell::DelayedTail);
    }
    cell = static_cast<int8_t>(value);
}

void ElectroField::powerNeighbours(uint32_t x, uint32_t y)
{
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const int64_t nx = static_cast<int64_t>(x) + dx;
            const int64_t ny = static_cast<int64_t>(y) + dy;
            // Looked up afresh for each neighbour: a head set earlier in this loop may have turned
            // this one into a tail, which is then left alone.
            if (valueAt(nx, ny) == ElectroCell::Conductor)
                setCell(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny), 1);
        }
    }
}

bool ElectroField::isPowered(uint32_t x, uint32_t y, bool headsOnly) const
{
    const int32_t v = valueAt(x, y);
    return v == ElectroCell::Head || (!headsOnly && v == ElectroCell::Tail);
}

bool ElectroField::isPoweredAdjacent(uint32_t x, uint32_t y, bool headsOnly) const
{
    static const int offsets[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : offsets) {
        const int64_t nx = static_cast<int64_t>(x) + d[0];
        const int64_t ny = static_cast<int64_t>(y) + d[1];
        if (inRange(nx, ny) && isPowered(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny), headsOnly)) return true;
    }
    return false;
}

bool ElectroField::isPoweredAround(uint32_t x, uint32_t y, bool headsOnly) const
{
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int64_t nx = static_cast<int64_t>(x) + dx;
            const int64_t ny = static_cast<int64_t>(y) + dy;
            if (inRange(nx, ny) && isPowered(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny), headsOnly))
                return true;
        }
    }
    return false;
}

int ElectroField::countAround(uint32_t x, uint32_t y, int32_t value) const
{
    int count = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const int64_t nx = static_cast<int64_t>(x) + dx;
            const int64_t ny = static_cast<int64_t>(y) + dy;
            // The middle cell is counted too, and cells beyond the field match nothing: a
            // conductor with two conducting neighbours gives 3.
            if (inRange(nx, ny) && cells[current][at(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny))] == value)
                ++count;
        }
    }
    return count;
}

int ElectroField::countCrossingsAround(uint32_t x, uint32_t y) const
{
    int count = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (crossingAt(static_cast<int64_t>(x) + dx, static_cast<int64_t>(y) + dy)) ++count;
        }
    }
    return count;
}

void ElectroField::setCrossing(uint32_t x, uint32_t y, bool on)
{
    if (!inRange(x, y)) return;
    emptyUpdates = 0;
    mayHaveCrossings = mayHaveCrossings || on;
    // Both buffers get the record, since a step never copies it across and a crossing laid in one
    // alone would be missing on every other step.
    for (auto& layer : records) {
        if (on) {
            layer[at(x, y)] = CrossingRecord{true, 0, 0, 0, 0};
        } else {
            layer[at(x, y)].present = false;
        }
    }
}

void ElectroField::moveCell(uint32_t fromX, uint32_t fromY, uint32_t toX, uint32_t toY)
{
    if (!inRange(fromX, fromY) || !inRange(toX, toY)) return;
    const size_t from = at(fromX, fromY);
    const size_t to = at(toX, toY);
    emptyUpdates = 0;
    cells[current][to] = cells[current][from];
    cells[current][from] = ElectroCell::Empty;
    // A pulse the crossing was passing is dropped: its counters start at zero in the new place.
    if (records[current][from].present) {
        for (auto& layer : records) {
            layer[to] = CrossingRecord{true, 0, 0, 0, 0};
            layer[from].present = false;
        }
    }
}

void ElectroField::markAround(uint32_t x, uint32_t y, int32_t tail)
{
    // Every conductor touching the new head but one becomes a tail, so the pulse runs away in
    // one direction only.
    int n = countAround(x, y, ElectroCell::Conductor) - 2;
    // The new head is itself still counted as a conductor, so the 2 stands for that cell and the
    // one neighbour left alone: three conducting neighbours give 4 - 2 = 2 tails. Random picks
    // repeat until that many have landed, which must end because more conductors than that are
    // there. With one neighbour or none nothing is marked.
    while (n > 0) {
        const int dx = qz::tools::rand() % 3 - 1;
        const int dy = qz::tools::rand() % 3 - 1;
        if (dx == 0 && dy == 0) continue;
        const int64_t nx = static_cast<int64_t>(x) + dx;
        const int64_t ny = static_cast<int64_t>(y) + dy;
        if (valueAt(nx, ny) == ElectroCell::Conductor) {
            cells[current][at(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny))] = static_cast<int8_t>(tail);
            --n;
        }
    }
}

void ElectroField::wake(uint32_t x, uint32_t y)
{
    if (grid != nullptr && grid->isInside(x, y)) grid->wakeAt(x, y);
}

void ElectroField::trySpark(uint32_t x, uint32_t y)
{
    // Seven empty cells out of nine leave this one and a single neighbour, the end of a wire.
    // Crossings are taken off so that an empty cell carrying one does not pass for open space. On
    // the field's edge at most six cells exist, so no spark starts there.
    if (countAround(x, y, ElectroCell::Empty) - countCrossingsAround(x, y) != 7) return;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // When a pulse has run out to the end, the neighbour behind it is a conductor again by
            // now. For a pulse that began here and runs inward the neighbour is a head, and no
            // spark is thrown.
            if (valueAt(static_cast<int64_t>(x) + dx, static_cast<int64_t>(y) + dy) != ElectroCell::Conductor) continue;
            if (grid == nullptr) return;
            // The spark goes to the cell opposite the wire; for dx = -1 the unsigned subtraction
            // wraps round to x + 1.
            const uint32_t tx = x - static_cast<uint32_t>(dx);
            const uint32_t ty = y - static_cast<uint32_t>(dy);
            if (grid->getParticle(tx, ty) != nullptr) return;
            if (Particle* spark = grid->addParticle(tx, ty, "Electro")) spark->addVelocity(0.0f, -1.0f);
            return;
        }
    }
}

bool ElectroField::tailIn(int64_t x0, int64_t x1, int64_t y0, int64_t y1) const
{
    for (int64_t x = x0; x <= x1; ++x) {
        for (int64_t y = y0; y <= y1; ++y) {
            if (valueAt(x, y) == ElectroCell::Tail) return true;
        }
    }
    return false;
}

// Expects a conductor at the given cell. The delayed values become an ordinary head and tails in
// the step that follows, so such a pulse runs one step behind one set down without delay.
void ElectroField::headAndTails(int64_t x, int64_t y, bool delayed)
{
    const uint32_t ux = static_cast<uint32_t>(x);
    const uint32_t uy = static_cast<uint32_t>(y);
    if (delayed) {
        markPreTails(ux, uy);
        cells[current][at(ux, uy)] = ElectroCell::DelayedHead;
    } else {
        markTails(ux, uy);
        cells[current][at(ux, uy)] = ElectroCell::Head;
    }
}

// Each crossing keeps a counter per direction, and 3 means that the pulse is due to leave. A pulse
// from below or the left is stored as 4 in this buffer, drops to 3 at once and leaves when the
// buffer is current again, two steps later. One from above or the right is stored as 3 in the
// other buffer and leaves after one step, but as a delayed head. On a plain wire both come out
// even: two steps after arrival the first cell beyond is a tail and the second a head.
void ElectroField::updateCrossings()
{
    std::vector<CrossingRecord>& now = records[current];
    std::vector<CrossingRecord>& next = records[1 - current];
    constexpr int32_t C = ElectroCell::Conductor;
    for (uint32_t ux = 0; ux < width; ++ux) {
        for (uint32_t uy = 0; uy < height; ++uy) {
            if (!now[at(ux, uy)].present) continue;
            const int64_t x = ux;
            const int64_t y = uy;
            CrossingRecord& R = now[at(ux, uy)];
            CrossingRecord& N = next[at(ux, uy)];
            auto finish = [&](int8_t& state) {
                // A pulse that has left sets its counter to 1, which reaches 0 here and empties
                // the crossing's own cell in the same step.
                if (state > 0 && --state == 0) cells[current][at(ux, uy)] = ElectroCell::Empty;
            };

            // A head beside the crossing counts as arriving only with a tail near it on that side
            // or another crossing behind it. Without this test a pulse just sent out could be
            // taken in again. Above means y + 1.
            if (R.fromAbove == 0 && y + 2 < height && !crossingAt(x, y + 1) && headAt(x, y + 1) &&
                (tailIn(x - 1, x + 1, y + 1, y + 2) || crossingAt(x, y + 2))) {
                N.fromAbove = 3;
            }
            if (R.fromBelow == 0 && y >= 2 && !crossingAt(x, y - 1) && headAt(x, y - 1) &&
                (tailIn(x - 1, x + 1, y - 2, y - 1) || crossingAt(x, y - 2))) {
                R.fromBelow = 4;
            }
            if (R.fromRight == 0 && x + 2 < width && !crossingAt(x + 1, y) && headAt(x + 1, y) &&
                (tailIn(x + 1, x + 2, y - 1, y + 1) || crossingAt(x + 2, y))) {
                N.fromRight = 3;
            }
            if (R.fromLeft == 0 && x >= 2 && !crossingAt(x - 1, y) && headAt(x - 1, y) &&
                (tailIn(x - 2, x - 1, y - 1, y + 1) || crossingAt(x - 2, y))) {
                R.fromLeft = 4;
            }

            // Upward.
            if (R.fromBelow == 3) {
                // Another crossing directly ahead takes the pulse over for the next step.
                // Otherwise it enters the next cell if that is a conductor, or jumps over it to a
                // conductor behind; failing all three, the pulse ends here.
                if (crossingAt(x, y + 1)) {
                    next[at(ux, uy + 1)].fromBelow = 3;
                } else if (valueAt(x, y + 1) == C) {
                    headAndTails(x, y + 1, false);
                } else if (valueAt(x, y + 2) == C) {
                    headAndTails(x, y + 2, false);
                }
                R.fromBelow = 1;
            }
            finish(R.fromBelow);

            // Downward.
            if (R.fromAbove == 3) {
                if (crossingAt(x, y - 1)) {
                    next[at(ux, uy - 1)].fromAbove = 3;
                } else if (valueAt(x, y - 1) == C) {
                    if (crossingAt(x, y - 2)) {
                        // The scan climbs through y, so that crossing has had its turn already;
                        // its 3 waits in this buffer and fires two steps later. The conductor
                        // between the two crossings is passed over.
                        now[at(ux, uy - 2)].fromAbove = 3;
                    } else {
                        headAndTails(x, y - 1, true);
                    }
                } else if (y >= 2 && valueAt(x, y - 2) == C) {
                    if (y >= 3) {
                        if (crossingAt(x, y - 3)) {
                            now[at(ux, uy - 3)].fromAbove = 3;
                        } else {
                            headAndTails(x, y - 2, true);
                        }
                    } else {
                        headAndTails(x, 0, false);
                    }
                }
                R.fromAbove = 1;
            }
            finish(R.fromAbove);

            // Leftward.
            if (R.fromRight == 3) {
                if (crossingAt(x - 1, y)) {
                    next[at(ux - 1, uy)].fromRight = 3;
                } else if (valueAt(x - 1, y) == C) {
                    if (crossingAt(x - 2, y)) {
                        now[at(ux - 2, uy)].fromRight = 4;
                    } else {
                        headAndTails(x - 1, y, true);
                    }
                } else if (x >= 2 && valueAt(x - 2, y) == C) {
                    if (x >= 3 && crossingAt(x - 3, y)) {
                        now[at(ux - 3, uy)].fromRight = 4;
                    } else {
                        headAndTails(x - 2, y, true);
                    }
                }
                R.fromRight = 1;
            }
            finish(R.fromRight);

            // Rightward.
            if (R.fromLeft == 3) {
                if (crossingAt(x + 1, y)) {
                    next[at(ux + 1, uy)].fromLeft = 3;
                } else if (valueAt(x + 1, y) == C) {
                    headAndTails(x + 1, y, false);
                } else if (valueAt(x + 2, y) == C) {
                    headAndTails(x + 2, y, false);
                }
                R.fromLeft = 1;
            }
            finish(R.fromLeft);
        }
    }
}

void ElectroField::update(float)
{
    // Both buffers empty and no crossing: the step would only turn the buffers over.
    if (emptyUpdates >= 2 && !mayHaveCrossings) {
        current = 1 - current;
        return;
    }
    if (mayHaveCrossings) {
        updateCrossings();
    }
    const std::vector<int8_t>& now = cells[current];
    std::vector<int8_t>& next = cells[1 - current];
    int32_t written = 0;
    for (uint32_t x = 0; x < width; ++x) {
        for (uint32_t y = 0; y < height; ++y) {
            const size_t i = at(x, y);
            const int32_t v = now[i];
            // Along a wire the values 2 1 4 4 become 4 2 1 4: the head moves on, and the tail
            // behind it, not being a conductor, keeps the pulse from running back.
            switch (v) {
            case ElectroCell::Head:
            case ElectroCell::DelayedTail:
                next[i] = ElectroCell::Tail;
                break;
            case ElectroCell::Tail:
                trySpark(x, y);
                next[i] = ElectroCell::Conductor;
                break;
            case ElectroCell::Conductor: {
                const int heads = countAround(x, y, ElectroCell::Head);
                // The count includes the cell itself, so a conductor with six or more conducting
                // neighbours does not light here, nor does one touched by three or more heads.
                if ((heads == 1 || heads == 2) && countAround(x, y, ElectroCell::Conductor) < 7) {
                    next[i] = ElectroCell::Head;
                    wake(x, y);
                } else {
                    next[i] = ElectroCell::Conductor;
                }
                break;
            }
            case ElectroCell::DelayedHead:
                next[i] = ElectroCell::Head;
                wake(x, y);
                break;
            default:
                next[i] = v;
                break;
            }
            written |= next[i];
        }
    }
    current = 1 - current;
    emptyUpdates = written == 0 ? std::min(emptyUpdates + 1, 2) : 0;
}

bool ElectroField::copyTo(ElectroField& target) const
{
    if (target.width != width || target.height != height) return false;
    for (int i = 0; i < 2; ++i) {
        target.cells[i] = cells[i];
        target.records[i] = records[i];
    }
    // These must travel with the buffers: current says which one is live, and a stale idle count
    // could leave a copied pulse standing still. The target keeps its own grid.
    target.current = current;
    target.emptyUpdates = emptyUpdates;
    target.mayHaveCrossings = mayHaveCrossings;
    return true;
}

qz::tools::JSONNode* ElectroField::serialize()
{
    std::string text;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            int32_t code = cells[current][at(x, y)];
            if (grid != nullptr && (!grid->isInside(x, y) || grid->getParticle(x, y) == nullptr)) code = 0;
            const CrossingRecord& record = records[current][at(x, y)];
            if (record.present) {
                // The flags sit above the value's byte: a conductor with a crossing is 4 + 256 =
                // 260, and 4356 while a pulse from below is due to leave. At (3, 5) the first is
                // written as "3 5 260 ".
                code += 0x100;
                if (record.fromBelow == 3) code += 0x1000;
                if (record.fromAbove == 3) code += 0x2000;
                if (record.fromRight == 3) code += 0x4000;
                if (record.fromLeft == 3) code += 0x8000;
            }
            if (code != 0) {
                text += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(code) + " ";
            }
        }
    }
    qz::tools::JSONNode* node = qz::tools::JSONNode::newObject();
    node->addNodeToObject("grid", qz::tools::JSONNode::newString(text));
    return node;
}

bool ElectroField::deserialize(const qz::tools::JSONNode* node)
{
    const qz::tools::JSONNode* source = node != nullptr && node->isObject() ? node->get("grid") : nullptr;
    if (source == nullptr) return false;
    emptyUpdates = 0;
    if (source->isString()) {
        std::istringstream in(source->as_string());
        long long x = 0;
        long long y = 0;
        long long code = 0;
        // Cells the text does not name keep their values, a triple outside the field is skipped,
        // and reading ends at the first thing that is no number.
        while (in >> x >> y >> code) {
            if (!inRange(x, y)) continue;
            const size_t i = at(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            cells[current][i] = static_cast<int8_t>(static_cast<uint8_t>(code & 0xFF));
            records[current][i] = CrossingRecord{};
        }
        return true;
    }
    if (source->isArray()) {
        const auto& elements = source->as_array();
        if (elements.size() != static_cast<size_t>(width) * height) {
            qz::tools::log("[ElectroField::deserialize] Failed to deserialize electrofield. Invalid size");
            return false;
        }
        for (size_t k = 0; k < elements.size(); ++k) {
            const qz::tools::JSONNode* element = source->getAt(static_cast<unsigned>(k));
            int32_t value = 0;
            if (element != nullptr && element->isNumber()) {
                const double d = element->as_double();
                // Casting a double that is infinite, not a number or too large for the integer is
                // undefined, so such values become 0.
                const int64_t whole = std::isfinite(d) && d > -9e18 && d < 9e18 ? static_cast<int64_t>(d) : 0;
                value = static_cast<int8_t>(static_cast<uint8_t>(whole & 0xFF));
            }
            // The array runs row by row, unlike the buffers: with width 10, element 23 is x 3, y
            // 2. A width of 0 does not divide here, as the array is then empty.
            const uint32_t x = static_cast<uint32_t>(k % width);
            const uint32_t y = static_cast<uint32_t>(k / width);
            cells[current][at(x, y)] = value;
            records[current][at(x, y)] = CrossingRecord{};
        }
        return true;
    }
    return false;
}
