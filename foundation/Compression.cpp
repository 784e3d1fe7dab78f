#include "foundation/Compression.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <zlib.h>

#include "foundation/Log.h"
#include "foundation/Strings.h"

namespace qz::tools::strings {
namespace {

constexpr std::size_t STEP = 32768;

// zlib counts input in 32-bit units; larger inputs are handed over in slices.
void offerInput(z_stream& stream, const std::string& data, std::size_t& offered)
{
    if (stream.avail_in == 0 && offered < data.size()) {
        const std::size_t slice = std::min<std::size_t>(data.size() - offered, UINT_MAX);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offered));
        stream.avail_in = static_cast<uInt>(slice);
        offered += slice;
    }
}

// Runs a codec over the whole input, offering the 32 KB output buffer in full before each
// call and appending what the call produced, while the codec reports progress. Output
// beyond maxOutput is dropped and flagged. Returns the codec's last result.
template <typename Codec>
int pump(z_stream& stream, const std::string& data, Codec codec, std::string& result, std::size_t maxOutput,
         bool& capped)
{
    char buffer[STEP];
    std::size_t offered = 0;
    int status = Z_OK;
    do {
        offerInput(stream, data, offered);
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = STEP;
        const uLong before = stream.total_out;
        status = codec(offered >= data.size());
        const std::size_t produced = static_cast<std::size_t>(stream.total_out - before);
        if (result.size() + produced > maxOutput) {
            result.append(buffer, maxOutput - result.size());
            capped = true;
            break;
        }
        result.append(buffer, produced);
    } while (status == Z_OK);
    return status;
}

} // namespace

std::string compress(const std::string& data)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("deflateInit failed while compressing.");
    }

    std::string result;
    bool capped = false;
    const int status = pump(
        stream, data, [&stream](bool lastInput) { return deflate(&stream, lastInput ? Z_FINISH : Z_NO_FLUSH); }, result,
        result.max_size(), capped);

    if (status != Z_STREAM_END) {
        const std::string message =
            Formatter("Exception during zlib compression: (#1)").format(stream.msg != nullptr ? stream.msg : "");
        deflateEnd(&stream);
        std::printf("[qz::tools::strings::compress] %s", message.c_str());
        std::fflush(stdout);
        throw std::runtime_error(message);
    }
    deflateEnd(&stream);
    return result;
}

std::string decompress(const std::string& data, std::size_t maxOutput)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    // 15 bits of window plus automatic detection of a zlib or gzip header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        throw std::runtime_error("inflateInit failed while decompressing.");
    }

    // Damaged, cut or foreign data simply ends the loop: the caller gets what inflated.
    std::string result;
    bool capped = false;
    pump(
        stream, data, [&stream](bool) { return inflate(&stream, Z_NO_FLUSH); }, result, maxOutput, capped);
    if (capped) {
        log("[qz::tools::strings::decompress] output cut at %zu bytes", maxOutput);
    }
    inflateEnd(&stream);
    return result;
}

} // namespace qz::tools::strings
