#pragma once

#include <cstddef>
#include <string>

namespace qz::tools::strings {

// Largest output decompress produces unless told otherwise (256 MiB).
inline constexpr std::size_t DECOMPRESS_DEFAULT_LIMIT = std::size_t(256) << 20;

// A bare zlib stream (RFC 1950) of data, level 9. Throws std::runtime_error when zlib
// fails.
std::string compress(const std::string& data);

// Inflates a zlib or gzip stream. Never fails on bad data: damaged, cut or foreign input
// yields the bytes inflated before zlib stopped (plain text gives ""). Output stops at
// maxOutput bytes, with a log line. Throws std::runtime_error only when zlib cannot be
// set up.
std::string decompress(const std::string& data, std::size_t maxOutput = DECOMPRESS_DEFAULT_LIMIT);

} // namespace qz::tools::strings
