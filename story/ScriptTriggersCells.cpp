// The cell triggers: occupancy, power, "Multi" cloning, element types and paint colours of the
// listed cells of the current game mode's board.

#include <cstdint>

#include "elements/ElectroField.h"
#include "elements/MultiBehaviours.h"
#include "modes/GameMode.h"
#include "story/ScriptCommands.h"
#include "story/ScriptTriggers.h"
#include "story/StoryBlock.h"
#include "story/StoryReader.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// Looked up afresh on each tick, so nothing here holds a board across a change of game mode. The
// triggers return early on null: without a mode or a board they neither pass nor fail, they wait
// for a later tick.
GameBoard* currentBoard()
{
    GameMode* mode = GameMode::getCurrent();
    return mode != nullptr ? mode->getBoard() : nullptr;
}

// The particle of a listed cell: null when empty, the "Outside" particle beyond the grid
// (negative coordinates included).
Particle* particleAt(const ParticleGrid& grid, const StoryCell& cell)
{
    // The casts turn a coordinate of -1 into 4294967295, which is how a negative cell ends up
    // beyond the grid instead of needing a check of its own.
    return grid.getParticle(static_cast<uint32_t>(cell.x), static_cast<uint32_t>(cell.y));
}

// The cell or one of its edge neighbours inside the field holds an electron head; the cell and
// neighbours beyond the field are skipped (a cell just outside the board still sees its
// neighbour on the edge).
bool isPowered(const GameBoard& board, const StoryCell& cell)
{
    const ElectroField* field = board.getElectroField();
    // No field counts as no power, so the "powered" triggers wait and Trigger_CellsNotPowered
    // passes.
    if (field == nullptr) return false;
    // The cell itself comes first, then left, right, and the two vertical neighbours; diagonals do
    // not count.
    static const int kOffsets[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : kOffsets) {
        // Widened to 64 bits before the offset is added, so a coordinate at the limit of a 32-bit
        // integer does not overflow when it is moved by one.
        const int64_t x = static_cast<int64_t>(cell.x) + d[0];
        const int64_t y = static_cast<int64_t>(cell.y) + d[1];
        // The bounds must be tested before the unsigned casts below. For a cell (-1, 3) the pair
        // (-1, 3) is skipped, but the offset {1, 0} gives (0, 3), which is looked at.
        if (x < 0 || y < 0 || x >= field->getWidth() || y >= field->getHeight()) continue;
        if (field->isPowered(static_cast<uint32_t>(x), static_cast<uint32_t>(y), true)) return true;
    }
    return false;
}

bool hasAnyType(const Particle* particle, const std::vector<StringHash>& types)
{
    // An empty cell has no type, so it matches no list; an empty list matches no particle either.
    if (particle == nullptr) return false;
    const StringHash type = particle->getType();
    for (const StringHash& wanted : types) {
        if (wanted == type) return true;
    }
    return false;
}

const StringHash& colorType()
{
    // Hashed once, on the first call; the reference stays valid because the object is static.
    static const StringHash type("Color");
    return type;
}

// A "Color" particle of that colour.
bool hasColor(const Particle* particle, const TriggerColor& color)
{
    // The type is tested as well as the colour, so a particle of another element with the same
    // four bytes does not match.
    if (particle == nullptr || particle->getType() != colorType()) return false;
    const ParticleColor& own = particle->color;
    // All four parts must be equal, alpha included: 255,0,0,255 does not match 255,0,0,254.
    return own.r == color.r && own.g == color.g && own.b == color.b && own.a == color.a;
}

// Empty cells need no test here, because hasColor() turns null away.
bool hasAnyColor(const Particle* particle, const std::vector<TriggerColor>& colors)
{
    for (const TriggerColor& color : colors) {
        if (hasColor(particle, color)) return true;
    }
    return false;
}

std::vector<StringHash> readTypes(StoryReader& reader)
{
    std::vector<StringHash> types;
    // Names are hashed once at load, so the ticks compare hashes and not text. A name is not
    // checked against the known elements here.
    for (const std::string& name : reader.readStringListArgument()) types.emplace_back(name);
    return types;
}

// Colour texts "r,g,b,a"; a text without four numbers refuses the script.
std::vector<TriggerColor> readColors(StoryReader& reader, const char* command)
{
    std::vector<TriggerColor> colors;
    for (const std::string& text : reader.readStringListArgument()) {
        uint8_t bytes[4];
        if (!parseScriptColour(text, bytes)) {
            reader.refuse(std::string(command) + " needs colours of four numbers \"r,g,b,a\", not \"" + text + "\"");
            // The empty list is only a way out: the refusal makes StoryBlock::load() drop the
            // whole block, so no tick runs with it.
            return {};
        }
        colors.push_back({bytes[0], bytes[1], bytes[2], bytes[3]});
    }
    return colors;
}

bool readPerCell(StoryReader& reader)
{
    // Only the exact word "AND" chooses the per-cell mode; any other text, "and" included, gives
    // the other mode.
    return reader.readStringArgument() == "AND";
}

// Every cell holds a particle matching one and the same value of the list; an empty cell, or
// (when emptyEndsAtOnce) a cell holding a particle outside the family of the values, ends the
// search at once. No values: false; no cells: true.
template <class Value, class Matches, class Family>
bool allCellsHoldOneValue(const ParticleGrid& grid, const std::vector<StoryCell>& cells,
                          const std::vector<Value>& values, Matches matches, Family inFamily)
{
    // Tested before the cells, so with both lists empty the answer is false.
    if (values.empty()) return false;
    if (cells.empty()) return true;
    // Each value is tried against all the cells. With cells holding A and B and the values {A, B},
    // A fails at the second cell and B at the first, so the result is false although each cell
    // matches something.
    for (const Value& value : values) {
        bool all = true;
        for (const StoryCell& cell : cells) {
            const Particle* particle = particleAt(grid, cell);
            // Such a cell can match none of the values, so trying the next one is pointless. The
            // null test must stay first, since inFamily is handed the particle without checking it
            // again.
            if (particle == nullptr || !inFamily(particle)) return false;
            if (!matches(particle, value)) {
                all = false;
                break;
            }
        }
        if (all) return true;
    }
    return false;
}

// Every value of the list is found in at least minCount cells (no values: true).
template <class Value, class Matches>
bool everyValueInSomeCells(const ParticleGrid& grid, const std::vector<StoryCell>& cells,
                           const std::vector<Value>& values, int32_t minCount, Matches matches)
{
    for (const Value& value : values) {
        // The count starts again for each value. With minCount 2, values {A, B} and cells holding
        // A, A, B, A reaches 2 but B only 1, so the result is false.
        int32_t count = 0;
        for (const StoryCell& cell : cells) {
            // Empty cells are passed on as null, so the matches function given here has to accept
            // null, as isType() and hasColor() do.
            if (matches(particleAt(grid, cell), value)) ++count;
        }
        if (count < minCount) return false;
    }
    return true;
}

// Over the cells, one for every listed value the cell's particle matches.
template <class Value, class Matches>
int32_t countMatches(const ParticleGrid& grid, const std::vector<StoryCell>& cells, const std::vector<Value>& values,
                     Matches matches)
{
    int32_t count = 0;
    for (const StoryCell& cell : cells) {
        const Particle* particle = particleAt(grid, cell);
        if (particle == nullptr) continue;
        for (const Value& value : values) {
            // There is no break after a match, so a value listed twice counts twice: one cell of A
            // with the values {A, A} adds 2.
            if (matches(particle, value)) ++count;
        }
    }
    return count;
}

bool isType(const Particle* particle, const StringHash& type)
{
    return particle != nullptr && particle->getType() == type;
}

// The family for element types: every particle belongs to it, so only an empty cell ends the
// search of allCellsHoldOneValue() early.
bool anyParticle(const Particle* /*particle*/)
{
    return true;
}

// Needs a non-null particle; allCellsHoldOneValue() tests for null before it asks.
bool isColorParticle(const Particle* particle)
{
    return particle->getType() == colorType();
}

} // namespace

// ---------------------------------------------------------------- occupancy and power

void Trigger_CellsEmpty::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
}

void Trigger_CellsEmpty::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    for (const StoryCell& cell : cells) {
        // A listed cell beyond the grid yields the "Outside" particle, so it never counts as empty
        // and keeps this trigger waiting. With no cells listed the trigger passes on its first
        // tick with a board.
        if (particleAt(*board->getGrid(), cell) != nullptr) return;
    }
    block->advance();
}

void Trigger_CellsOccupied::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
}

void Trigger_CellsOccupied::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    for (const StoryCell& cell : cells) {
        // The other way round from Trigger_CellsEmpty: a cell beyond the grid counts as occupied
        // here.
        if (particleAt(*board->getGrid(), cell) == nullptr) return;
    }
    block->advance();
}

void Trigger_CellsPowered::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
}

void Trigger_CellsPowered::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    for (const StoryCell& cell : cells) {
        // One powered cell is enough, and an empty list never passes.
        if (isPowered(*board, cell)) {
            block->advance();
            // Without this return a second powered cell would advance the block again and skip a
            // command.
            return;
        }
    }
}

void Trigger_CellsNotPowered::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
}

void Trigger_CellsNotPowered::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    for (const StoryCell& cell : cells) {
        // A single powered cell holds the trigger back; an empty list passes.
        if (isPowered(*board, cell)) return;
    }
    block->advance();
}

void Trigger_SomeCellsEmpty::deserialize(StoryReader& reader)
{
    // Arguments are taken from the reader one after another, so the order of these reads is the
    // order of the command's arguments.
    cells = reader.readCellListArgument();
    minCount = reader.readIntArgument();
}

void Trigger_SomeCellsEmpty::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    int32_t count = 0;
    for (const StoryCell& cell : cells) {
        if (particleAt(*board->getGrid(), cell) == nullptr) ++count;
    }
    // At least minCount cells, not exactly that many. A cell listed twice is counted twice, and a
    // minCount of 0 or less passes on the first tick with a board.
    if (count >= minCount) block->advance();
}

void Trigger_SomeCellsOccupied::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
    minCount = reader.readIntArgument();
}

void Trigger_SomeCellsOccupied::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    int32_t count = 0;
    for (const StoryCell& cell : cells) {
        // Cells beyond the grid add to the count, since the "Outside" particle is not null.
        if (particleAt(*board->getGrid(), cell) != nullptr) ++count;
    }
    if (count >= minCount) block->advance();
}

void Trigger_SomeCellsPowered::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
    minCount = reader.readIntArgument();
}

void Trigger_SomeCellsPowered::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    int32_t count = 0;
    for (const StoryCell& cell : cells) {
        // One electron head can count for several cells: a head at (4, 4) makes both (4, 4) and
        // (5, 4) powered, which is 2.
        if (isPowered(*board, cell)) ++count;
    }
    if (count >= minCount) block->advance();
}

void Trigger_MultisCloning::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
    element = reader.readStringArgument();
}

void Trigger_MultisCloning::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    const StringHash multi("Multi");
    const StringHash cloned(element);
    for (const StoryCell& cell : cells) {
        const Particle* particle = particleAt(*board->getGrid(), cell);
        // Every listed cell must hold a "Multi"; one empty cell or other element makes the trigger
        // wait. An empty list passes.
        if (particle == nullptr || particle->getType() != multi) return;
        // The cast gives null when there is no behaviour or it is of another class, and both cases
        // wait like a "Multi" that is cloning something else.
        const auto* behaviour = dynamic_cast<const MultiBehaviour*>(particle->getBehaviour());
        if (behaviour == nullptr || !behaviour->isCloningType(cloned)) return;
    }
    block->advance();
}

// ---------------------------------------------------------------- element types

void Trigger_CellsOccupiedWithType::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
    types = readTypes(reader);
    perCell = readPerCell(reader);
}

void Trigger_CellsOccupiedWithType::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    const ParticleGrid& grid = *board->getGrid();
    // Per cell, each cell may match a different type: cells holding A and B pass with the types
    // {A, B}. Otherwise one type has to fill all the cells, and the same board does not pass.
    if (perCell) {
        for (const StoryCell& cell : cells) {
            if (!hasAnyType(particleAt(grid, cell), types)) return;
        }
        block->advance();
    } else if (allCellsHoldOneValue(grid, cells, types, isType, anyParticle)) {
        block->advance();
    }
}

void Trigger_CellsNotOccupiedWithType::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
    types = readTypes(reader);
}

void Trigger_CellsNotOccupiedWithType::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    for (const StoryCell& cell : cells) {
        // Empty cells and unlisted types both let the trigger pass; so does an empty list of
        // types.
        if (hasAnyType(particleAt(*board->getGrid(), cell), types)) return;
    }
    block->advance();
}

void Trigger_SomeCellsOccupiedWithType::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
    minCount = reader.readIntArgument();
    types = readTypes(reader);
    perCell = readPerCell(reader);
}

void Trigger_SomeCellsOccupiedWithType::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    const ParticleGrid& grid = *board->getGrid();
    // Per cell, the matches of all types are added up; otherwise each type needs minCount cells of
    // its own. With two cells of A, one of B and minCount 3, the first way gives 3 and passes,
    // while the second stops at A with 2.
    const bool met = perCell ? countMatches(grid, cells, types, isType) >= minCount
                             : everyValueInSomeCells(grid, cells, types, minCount, isType);
    if (met) block->advance();
}

// ---------------------------------------------------------------- paint colours

void Trigger_CellsOccupiedWithColor::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
    colors = readColors(reader, "trigger/cellsOccupiedWithColor");
    perCell = readPerCell(reader);
}

void Trigger_CellsOccupiedWithColor::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    const ParticleGrid& grid = *board->getGrid();
    // The same two modes as for types, but a cell that is empty or holds anything other than a
    // "Color" particle fails in both.
    if (perCell) {
        for (const StoryCell& cell : cells) {
            if (!hasAnyColor(particleAt(grid, cell), colors)) return;
        }
        block->advance();
    } else if (allCellsHoldOneValue(grid, cells, colors, hasColor, isColorParticle)) {
        block->advance();
    }
}

void Trigger_CellsNotOccupiedWithColor::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
    colors = readColors(reader, "trigger/cellsNotOccupiedWithColor");
}

void Trigger_CellsNotOccupiedWithColor::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    for (const StoryCell& cell : cells) {
        // Only a "Color" particle of a listed colour holds the trigger back; unpainted and empty
        // cells pass.
        if (hasAnyColor(particleAt(*board->getGrid(), cell), colors)) return;
    }
    block->advance();
}

void Trigger_SomeCellsOccupiedWithColor::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
    minCount = reader.readIntArgument();
    colors = readColors(reader, "trigger/someCellsOccupiedWithColor");
    perCell = readPerCell(reader);
}

void Trigger_SomeCellsOccupiedWithColor::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    const ParticleGrid& grid = *board->getGrid();
    // With no colours listed the two modes differ: the per-cell sum is 0, which passes only for a
    // minCount of 0 or less, while the other mode has nothing to fail and passes.
    const bool met = perCell ? countMatches(grid, cells, colors, hasColor) >= minCount
                             : everyValueInSomeCells(grid, cells, colors, minCount, hasColor);
    if (met) block->advance();
}

void Trigger_SomeCellsNotOccupiedWithColor::deserialize(StoryReader& reader)
{
    cells = reader.readCellListArgument();
    minCount = reader.readIntArgument();
    colors = readColors(reader, "trigger/someCellsNotOccupiedWithColor");
}

void Trigger_SomeCellsNotOccupiedWithColor::tick(float /*dt*/)
{
    const GameBoard* board = currentBoard();
    if (board == nullptr) return;
    int32_t count = 0;
    for (const StoryCell& cell : cells) {
        // Empty cells and other elements count as lacking the colours. Of four cells with one in a
        // listed colour, the count is 3.
        if (!hasAnyColor(particleAt(*board->getGrid(), cell), colors)) ++count;
    }
    if (count >= minCount) block->advance();
}
