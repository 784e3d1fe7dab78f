#include "support/ZlibBomb.h"

#include <zlib.h>

namespace testsupport {

namespace {

// The deflate output of one more MiB of zeros, flushed to a byte boundary.
std::string deflateZeros(z_stream& stream)
{
    std::string zeros(std::size_t(1) << 20, '\0');
    std::string chunk(std::size_t(64) << 10, '\0');
    std::string produced;
    stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(zeros.size());
    do {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        deflate(&stream, Z_SYNC_FLUSH);
        produced.append(chunk.data(), chunk.size() - stream.avail_out);
    } while (stream.avail_out == 0);
    return produced;
}

} // namespace

std::string zlibBomb(unsigned gibibytes)
{
    z_stream stream{};
    deflateInit(&stream, 9);
    // The first piece carries the stream header; every later one is the same bytes.
    std::string bomb = deflateZeros(stream);
    const std::string repeated = deflateZeros(stream);
    deflateEnd(&stream);
    for (unsigned i = 1; i < gibibytes * 1024; ++i) bomb += repeated;
    return bomb;
}

} // namespace testsupport
