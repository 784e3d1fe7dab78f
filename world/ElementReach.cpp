/*
 * Keeps one atomic byte per element index that goes from unseen to local or board-wide, and leaves
 * board-wide only through forget(). Workers may note and read entries at once; relaxed order is
 * enough because each entry stands alone. reserve() replaces the array, so it must not overlap
 * with any of them.
 */
#include "world/ElementReach.h"

#include <memory>

namespace elementreach {

namespace {

// Per element index: never bound, local, or not local (for good).
constexpr uint8_t kUnseen = 0;
constexpr uint8_t kBoardWide = 2;

struct Table {
    std::unique_ptr<std::atomic<uint8_t>[]> entries;
    size_t size = 0;
};

Table& reachTable()
{
    static Table table;
    return table;
}

} // namespace

void note(uint16_t element, bool local)
{
    Table& table = reachTable();
    if (element >= table.size) {
        return;
    }
    std::atomic<uint8_t>& entry = table.entries[element];
    if (!local) {
        entry.store(kBoardWide, std::memory_order_relaxed);
        return;
    }
    uint8_t unseen = kUnseen;
    // Succeeds only from unseen, so a local note cannot undo a board-wide one, even when two
    // workers note the same element together.
    entry.compare_exchange_strong(unseen, kLocal, std::memory_order_relaxed);
}

void reserve(size_t elements)
{
    Table& table = reachTable();
    if (elements <= table.size) {
        return;
    }
    auto grown = std::make_unique<std::atomic<uint8_t>[]>(elements);
    for (size_t i = 0; i < elements; ++i) {
        grown[i].store(i < table.size ? table.entries[i].load(std::memory_order_relaxed) : kUnseen,
                       std::memory_order_relaxed);
    }
    table.entries = std::move(grown);
    table.size = elements;
}

void forget()
{
    Table& table = reachTable();
    for (size_t i = 0; i < table.size; ++i) {
        table.entries[i].store(kUnseen, std::memory_order_relaxed);
    }
}

bool isLocal(uint16_t element)
{
    const Table& table = reachTable();
    return element < table.size && table.entries[element].load(std::memory_order_relaxed) == kLocal;
}

// The pointer holds until reserve() next grows the table.
const std::atomic<uint8_t>* table(size_t& size)
{
    const Table& table = reachTable();
    size = table.size;
    return table.entries.get();
}

} // namespace elementreach
