#pragma once

#include <cstddef>

namespace qz::tools {

// Buffers of this size and more are worth asking for in huge pages.
constexpr size_t kHugePageWorthy = size_t(8) << 20;

// Asks the system to back the whole pages of [data, data + bytes) with huge pages where it
// allows them (a hint; nothing changes where it does not). Touching a large fresh buffer page
// by page costs more than filling it where memory is short.
void adviseHugePages(void* data, size_t bytes);

} // namespace qz::tools
