/*
 * Rounds the start up and the end down to 4096 bytes for madvise: addresses 100 to 9000 give 4096
 * to 8192.
 */
#include "foundation/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace qz::tools {

void adviseHugePages(void* data, size_t bytes)
{
    const uintptr_t page = 4096;
    const auto begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(page - 1);
    // With no whole page inside, the unsigned difference could wrap, so nothing is advised.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace qz::tools
