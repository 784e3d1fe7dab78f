#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace qz::tools {

// Buffers of this size and more are worth asking for in huge pages.
constexpr size_t kHugePageWorthy = size_t(8) << 20;
// The size of a huge page, and the boundary storage meant for them starts on.
constexpr size_t kHugePageBytes = size_t(2) << 20;

// Asks the system to back the whole pages of [data, data + bytes) with huge pages where it
// allows them (a hint; nothing changes where it does not). Touching a large fresh buffer page
// by page costs more than filling it where memory is short.
void adviseHugePages(void* data, size_t bytes);

// Storage for a container that a pass walks in an order of its own (the board's cell arrays):
// from 1 MiB up, it starts on a huge page's boundary and asks for huge pages, so that a walk
// down a column costs no page-table walk per row. Smaller ones are allocated as usual.
template <typename T>
struct HugePageAllocator {
    using value_type = T;
    static constexpr size_t kWorthy = size_t(1) << 20;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }

    static size_t alignmentFor(size_t bytes) { return bytes >= kWorthy ? kHugePageBytes : alignof(T); }

    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        void* data = ::operator new(bytes, std::align_val_t(alignmentFor(bytes)));
        if (bytes >= kWorthy) adviseHugePages(data, bytes);
        return static_cast<T*>(data);
    }
    void deallocate(T* data, size_t n) noexcept
    {
        ::operator delete(data, std::align_val_t(alignmentFor(n * sizeof(T))));
    }
    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <typename T>
using HugePageVector = std::vector<T, HugePageAllocator<T>>;

} // namespace qz::tools
