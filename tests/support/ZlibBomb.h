#pragma once

#include <string>

namespace testsupport {

// A zlib stream that inflates to `gibibytes` GiB of zeros: one deflate block of 1 MiB of
// zeros, repeated (about 1 KiB of stream per MiB).
std::string zlibBomb(unsigned gibibytes);

} // namespace testsupport
