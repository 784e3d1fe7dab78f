#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "foundation/HugePages.h"

// A pool of reusable records with a fixed limit. Made with `init`, `initialCount` records are
// made at once, then the pool grows by `growStep` = (limit - initialCount) / 10 whenever it
// runs dry, the last growth taking it exactly to the limit. Made with `initOnDemand`, nothing
// is made up front and each growth doubles what exists (at least the first growth, at most a
// tenth of the limit), so the pool costs what is used, not what the limit allows. Made with
// `initInBlocks`, nothing is made up front and each growth makes one block of the same size,
// so at most a block's records wait unused. Records are handed out and taken back
// last-in first-out and are only destroyed with the pool. Each growth stores its records
// side by side, so that records made together are walked together.
template <typename T>
class Factory {
public:
    // Constructs a new record in storage the pool provides (placement new); `serial` counts
    // the records made so far. Defaults to `new (place) T()`. Records share storage blocks.
    using Maker = std::function<void(T* place, uint32_t serial)>;
    // Or: allocates a new record on its own (for pools of few, large records).
    using Creator = std::function<T*(uint32_t serial)>;

    Factory() = default;
    explicit Factory(Maker maker) : make(std::move(maker)) {}
    explicit Factory(Creator creator) : create(std::move(creator)) {}
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;
    ~Factory() { destroyAll(); }

    // Forgets every record (none may be in use) and makes initialCount new ones.
    void init(uint32_t initialCountValue, uint32_t limitValue)
    {
        initialCount = initialCountValue;
        limit = limitValue;
        growStep = limit > initialCount ? (limit - initialCount) / 10 : 0;
        doubling = false;
        hugeBlocks = false;
        freeRecords.clear();
        destroyAll();
        created = 0;
        grow(initialCount);
    }

    // Forgets every record (none may be in use) and makes none until one is taken.
    void initOnDemand(uint32_t firstGrowthValue, uint32_t limitValue)
    {
        initialCount = 0;
        limit = limitValue;
        firstGrowth = firstGrowthValue > 0 ? firstGrowthValue : 1;
        growStep = limit / 10 > firstGrowth ? limit / 10 : firstGrowth;
        doubling = true;
        hugeBlocks = false;
        freeRecords.clear();
        destroyAll();
        created = 0;
    }

    // Forgets every record (none may be in use) and makes none until one is taken; then
    // blockSize at a time, the last growth taking the pool exactly to the limit.
    void initInBlocks(uint32_t blockSize, uint32_t limitValue)
    {
        initOnDemand(blockSize, limitValue);
        growStep = firstGrowth;
    }

    // As initInBlocks, but once the first block is used up each growth fills whole huge pages
    // (2 MiB, on their boundary, asked for as huge pages): a large pool's records, walked in
    // board order rather than pool order, would otherwise cost a page-table walk for most of
    // them. A small world keeps to its one small block. Records are made and handed out in the
    // same order as with blocks of one size.
    void initInHugeBlocks(uint32_t blockSize, uint32_t limitValue)
    {
        initInBlocks(blockSize, limitValue);
        hugeBlocks = sizeof(T) <= qz::tools::kHugePageBytes;
    }

    // Appends n new records to the free list; false when n is 0.
    bool grow(uint32_t n)
    {
        if (n == 0) {
            return false;
        }
        if (create) {
            freeRecords.reserve(freeRecords.size() + n);
            for (uint32_t i = 0; i < n; ++i) {
                separate.emplace_back(create(created + i));
            }
            for (uint32_t i = 1; i <= n; ++i) {
                freeRecords.push_back(separate[separate.size() - i].get());
            }
            created += n;
            return true;
        }
        const size_t alignment = growsInHugePages() ? qz::tools::kHugePageBytes : alignof(T);
        T* storage = static_cast<T*>(::operator new(sizeof(T) * n, std::align_val_t(alignment)));
        // A large block (a world read makes its records in one) is filled at once: huge pages
        // make its first touch cheap.
        if (alignment == qz::tools::kHugePageBytes || sizeof(T) * n >= qz::tools::kHugePageWorthy) {
            qz::tools::adviseHugePages(storage, sizeof(T) * n);
        }
        chunks.push_back(Chunk{storage, 0, alignment});
        freeRecords.reserve(freeRecords.size() + n);
        // Handed out last-in first-out: the first record of the chunk is taken first.
        for (uint32_t i = 0; i < n; ++i) {
            T* record = storage + i;
            if (make) {
                make(record, created + i);
            } else {
                new (record) T();
            }
            ++chunks.back().count;
        }
        for (uint32_t i = n; i > 0; --i) {
            freeRecords.push_back(storage + i - 1);
        }
        created += n;
        return true;
    }

    // The last free record, growing first when none is free; null once the limit is reached.
    T* take()
    {
        if (freeRecords.empty()) {
            uint32_t amount = growStep;
            if (growsInHugePages()) {
                // Whole huge pages' worth of records, at least one block.
                constexpr size_t page = qz::tools::kHugePageBytes;
                const size_t pages = (sizeof(T) * growStep + page - 1) / page;
                amount = static_cast<uint32_t>(pages * page / sizeof(T));
                amount = std::min(amount, limit > created ? limit - created : 0u);
            } else if (doubling) {
                amount = std::min(std::max(firstGrowth, created), growStep);
                amount = std::min(amount, limit > created ? limit - created : 0u);
            } else if (static_cast<uint64_t>(created) + 2ull * growStep > limit) {
                amount = limit > created ? limit - created : 0;
            }
            if (!grow(amount)) {
                return nullptr;
            }
        }
        T* record = freeRecords.back();
        freeRecords.pop_back();
        return record;
    }

    // Hands a record back for reuse (it is the next one taken).
    void giveBack(T* record) { freeRecords.push_back(record); }

    // The serial of a record of this pool (the order in which the pool made it); UINT32_MAX for
    // a record it did not make. Looks through the pool's storage: for tests and checks.
    uint32_t indexOf(const T* record) const
    {
        uint32_t serial = 0;
        for (const Chunk& chunk : chunks) {
            if (record >= chunk.items && record < chunk.items + chunk.count) {
                return serial + static_cast<uint32_t>(record - chunk.items);
            }
            serial += chunk.count;
        }
        for (const std::unique_ptr<T>& single : separate) {
            if (single.get() == record) {
                return serial;
            }
            ++serial;
        }
        return UINT32_MAX;
    }

    uint32_t getCreated() const { return created; }
    uint32_t getLimit() const { return limit; }
    uint32_t getGrowStep() const { return growStep; }
    uint32_t getInitialCount() const { return initialCount; }
    size_t freeCount() const { return freeRecords.size(); }
    const std::vector<T*>& getFreeRecords() const { return freeRecords; }

private:
    // Past the first block of a pool made by initInHugeBlocks.
    bool growsInHugePages() const { return hugeBlocks && created > 0; }

    struct Chunk {
        T* items;
        uint32_t count;
        size_t alignment;
    };

    void destroyAll()
    {
        for (Chunk& chunk : chunks) {
            for (uint32_t i = 0; i < chunk.count; ++i) {
                chunk.items[i].~T();
            }
            ::operator delete(chunk.items, std::align_val_t(chunk.alignment));
        }
        chunks.clear();
        separate.clear();
    }

    Maker make;
    Creator create;
    uint32_t growStep = 0;
    uint32_t firstGrowth = 1;
    bool doubling = false;
    bool hugeBlocks = false;
    uint32_t limit = 0;
    uint32_t created = 0;
    uint32_t initialCount = 0;
    std::vector<T*> freeRecords;
    std::vector<Chunk> chunks;
    std::vector<std::unique_ptr<T>> separate;
};
