#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

#include "foundation/Compression.h"
#include "foundation/Random.h"
#include "support/LogCapture.h"

namespace strings = qz::tools::strings;

namespace {

std::string noisyBytes(std::size_t size, uint32_t seed)
{
    qz::tools::srand(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(qz::tools::rand() & 0xFF);
    }
    return bytes;
}

std::string gzipOf(const std::string& data)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, data.size()) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

TEST(Compression, RoundTrips)
{
    const std::string samples[] = {
        std::string(),
        std::string("{\"GameBoard\":{\"width\":600}}\n"),
        std::string("zero\0bytes\0inside", 17),
        std::string(100000, 'a'),
        noisyBytes(5000, 7),
    };
    for (const std::string& sample : samples) {
        const std::string packed = strings::compress(sample);
        ASSERT_GE(packed.size(), 2u);
        // zlib header for a 32 KB window at level 9; no length field of our own.
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78);
        EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0xDA);
        EXPECT_EQ(strings::decompress(packed), sample);
    }
    EXPECT_LT(strings::compress("").size(), 16u);
}

TEST(Compression, OutputLargerThanOneStepComesOutWhole)
{
    // Incompressible data: the compressed form spans several 32 KB output steps.
    const std::string data = noisyBytes(200000, 99);
    const std::string packed = strings::compress(data);
    EXPECT_GT(packed.size(), 32768u * 3);
    EXPECT_EQ(strings::decompress(packed), data);
}

TEST(Compression, ReadsGzip)
{
    const std::string text = "a gzip file's content\n";
    EXPECT_EQ(strings::decompress(gzipOf(text)), text);
}

TEST(Compression, BadInputYieldsWhatInflatedWithoutThrowing)
{
    EXPECT_EQ(strings::decompress("{\"plain\":\"json\"}"), "");
    EXPECT_EQ(strings::decompress(""), "");
    EXPECT_EQ(strings::decompress(std::string("\x78\xDA", 2)), "");

    // A stream missing its last bytes gives the beginning of the data.
    std::string data;
    for (int i = 0; i < 20000; ++i) {
        data += "line " + std::to_string(i) + "\n";
    }
    const std::string packed = strings::compress(data);
    for (std::size_t cut : {packed.size() - 1, packed.size() - 4, packed.size() / 2, std::size_t(3)}) {
        const std::string partial = strings::decompress(packed.substr(0, cut));
        EXPECT_LE(partial.size(), data.size());
        EXPECT_EQ(partial, data.substr(0, partial.size())) << "cut at " << cut;
    }
    const std::string half = strings::decompress(packed.substr(0, packed.size() / 2));
    EXPECT_GT(half.size(), 0u);
    EXPECT_LT(half.size(), data.size());
    // Bytes damaged in the middle: no exception, only a prefix at most.
    std::string damaged = packed;
    for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 50; ++i) {
        damaged[i] = static_cast<char>(~damaged[i]);
    }
    const std::string partial = strings::decompress(damaged);
    EXPECT_LT(partial.size(), data.size());
}

TEST(Compression, OutputIsCappedAtTheLimit)
{
    testsupport::LogCapture capture;
    const std::string bomb = strings::compress(std::string(4 << 20, '\0'));
    EXPECT_LT(bomb.size(), 10000u);
    const std::string out = strings::decompress(bomb, 1 << 20);
    EXPECT_EQ(out.size(), std::size_t(1) << 20);
    EXPECT_TRUE(capture.contains("[qz::tools::strings::decompress]"));
    EXPECT_EQ(strings::decompress(bomb).size(), std::size_t(4) << 20);
}
