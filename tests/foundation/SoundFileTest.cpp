/*
 * Checks the WAV and Ogg Vorbis decoders byte for byte against files built in memory, so the
 * expected samples are known exactly, or closely for lossy Ogg. A decoder is constructed with a
 * chunk limit, where -1 means none, then opened, which fills in a SoundFileInfo, and then read;
 * each read continues where the last one stopped. The tests cover accepted and refused layouts,
 * chunked and looping reads, seeking, the order in which places are searched for a file, and the
 * choice of decoder from a path. Many of the expected numbers come from the byte rate: rate times
 * channels times bytes per sample.
 */
#include <gtest/gtest.h>

#include <AL/al.h>

#include <cmath>
#include <fstream>

#include "support/LogCapture.h"
#include "support/TempStorage.h"
#include "support/SoundTestFiles.h"
#include "foundation/audio/SoundFile.h"

using qz::tools::OGGSoundFile;
using qz::tools::SoundFile;
using qz::tools::SoundFileInfo;
using qz::tools::WAVSoundFile;
using testsupport::makeWav;
using testsupport::pattern;

namespace {

// Makes one read without looping, from the current position. It yields the whole file only for a
// decoder opened with limit -1 and not read before.
std::vector<uint8_t> readWhole(SoundFile& decoder)
{
    std::vector<uint8_t> out;
    decoder.read(out, false);
    return out;
}

} // namespace

// ---- WAV ----

struct WavLayoutCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* label;
    uint16_t channels;
    uint16_t bits;
    uint32_t rate;
    std::vector<testsupport::WavChunk> before; // chunks between the format and the data chunk
    std::vector<testsupport::WavChunk> after;  // chunks after the data chunk
    // Has to be a whole number of frames, since a data chunk that ends inside a frame is refused.
    size_t dataBytes;
    ALenum format;
};

// GoogleTest finds this overload by argument type and prints the label in place of a raw dump of
// the struct.
void PrintTo(const WavLayoutCase& c, std::ostream* os)
{
    *os << c.label;
}

class WavLayout : public ::testing::TestWithParam<WavLayoutCase> {};

TEST_P(WavLayout, DecodesExactlyTheSampleBytes)
{
    const WavLayoutCase& c = GetParam();
    std::vector<uint8_t> data = pattern(c.dataBytes, 7);
    std::vector<testsupport::WavChunk> chunks = c.before;
    // The data chunk goes between the two lists, so the decoder has to step over the first list
    // and stop before the second.
    chunks.push_back({"data", data});
    chunks.insert(chunks.end(), c.after.begin(), c.after.end());
    testsupport::TempFolder folder;
    std::string path = folder.write("sound.wav", makeWav(c.channels, c.bits, c.rate, chunks));

    WAVSoundFile decoder(-1);
    SoundFileInfo info;
    ASSERT_TRUE(decoder.open(path, info));
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.sampleRate, int32_t(c.rate));
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.bitsPerSample, c.bits);
    // Despite the usual sense of a bitrate this is in bytes per second: 44100 * 2 * 16 / 8 =
    // 176,400 for the stereo case.
    EXPECT_EQ(info.bitrateNominal, int32_t(c.rate * c.channels * c.bits / 8));
    EXPECT_TRUE(info.seekable);
    EXPECT_EQ(readWhole(decoder), data);
    EXPECT_TRUE(readWhole(decoder).empty()) << "a read after the end gives nothing";
    EXPECT_EQ(decoder.getFileName(), path);
}

// The odd chunk has 5 bytes and RIFF pads it to 6; a decoder that skipped only 5 would look for
// the data chunk one byte early. With a chunk after the data, reading to the end of the file would
// return 38 bytes too many or more.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WavLayout,
    ::testing::Values(
        WavLayoutCase{"mono8", 1, 8, 8000, {}, {}, 8000, AL_FORMAT_MONO8},
        WavLayoutCase{"stereo16_one_second", 2, 16, 44100, {}, {}, 176400, AL_FORMAT_STEREO16},
        WavLayoutCase{"mono16", 1, 16, 22050, {}, {}, 3000, AL_FORMAT_MONO16},
        WavLayoutCase{"stereo8", 2, 8, 11025, {}, {}, 500, AL_FORMAT_STEREO8},
        WavLayoutCase{"list_before_data", 2, 16, 44100, {{"LIST", pattern(26, 200)}}, {}, 4096, AL_FORMAT_STEREO16},
        WavLayoutCase{"odd_chunk_padded", 1, 16, 8000, {{"note", pattern(5, 100)}}, {}, 2050, AL_FORMAT_MONO16},
        WavLayoutCase{"chunk_after_data", 1, 8, 8000, {}, {{"LIST", pattern(30, 1)}}, 3000, AL_FORMAT_MONO8}),
    [](const auto& info) { return std::string(info.param.label); });

// A file that open() must turn down; the label names both the file and the trace.
struct RefusedCase {
    const char* label;
    std::vector<uint8_t> bytes;
};

// Overwrites bytes without changing the length, so offset plus the size of the new bytes must stay
// within the file. The copy taken by value leaves the caller's bytes as they were.
std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t offset, std::vector<uint8_t> with)
{
    std::copy(with.begin(), with.end(), bytes.begin() + long(offset));
    return bytes;
}

// Each case breaks one thing in a file that is otherwise good, so a refusal can be traced to that
// one check. The offsets follow the plain WAV header: format chunk at 12 with its size at 16,
// format tag at 20, channels at 22, rate at 24, bits at 34, next chunk at 36.
std::vector<RefusedCase> refusedCases()
{
    std::vector<uint8_t> good = makeWav(2, 16, 44100, pattern(400));
    std::vector<uint8_t> extendedFormat = makeWav(1, 16, 8000, pattern(100));
    // A format chunk with an 18-byte body (an extension size field), as some writers make.
    extendedFormat = patched(extendedFormat, 16, {18, 0, 0, 0});
    // The format body starts at 20 and has 16 bytes, so its two extra bytes belong at 36, just
    // before the next chunk.
    extendedFormat.insert(extendedFormat.begin() + 36, {0, 0});
    std::vector<uint8_t> truncated = good;
    // The header still announces 400 bytes of samples while only 300 are left.
    truncated.resize(good.size() - 100);
    std::vector<uint8_t> brokenChunkHeader = makeWav(1, 8, 8000, {{"LIST", pattern(10)}, {"data", pattern(10)}});
    // The LIST chunk starts at 36 and its size field at 40. Little-endian, these bytes read
    // 2,147,483,647, far past the end and large enough to overflow a signed 32-bit offset when
    // added to it.
    brokenChunkHeader = patched(brokenChunkHeader, 40, {0xff, 0xff, 0xff, 0x7f});
    // In data_ends_inside_a_frame a stereo 16-bit frame has 4 bytes, so 6 bytes make one and a
    // half frames.
    return {
        {"no_riff_marker", patched(good, 0, {'R', 'I', 'F', 'X'})},
        {"no_wave_marker", patched(good, 8, {'A', 'V', 'I', ' '})},
        {"no_format_chunk", patched(good, 12, {'J', 'U', 'N', 'K'})},
        {"zero_channels", patched(good, 22, {0, 0})},
        {"five_channels", patched(good, 22, {5, 0})},
        {"zero_rate", patched(good, 24, {0, 0, 0, 0})},
        {"zero_bits", patched(good, 34, {0, 0})},
        {"24_bit", patched(good, 34, {24, 0})},
        {"not_pcm", patched(good, 20, {3, 0})},
        {"extended_format_chunk", extendedFormat},
        {"truncated_data", truncated},
        {"chunk_size_past_the_end", brokenChunkHeader},
        {"data_ends_inside_a_frame", makeWav(2, 16, 8000, pattern(6))},
        {"shorter_than_the_header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"empty_file", {}},
    };
}

TEST(WavRefused, BadLayoutsAreRefusedWithALogLine)
{
    testsupport::TempFolder folder;
    for (const RefusedCase& c : refusedCases()) {
        SCOPED_TRACE(c.label);
        std::string path = folder.write(std::string(c.label) + ".wav", c.bytes);
        // Made anew for each case, so the count of one log line covers this open alone.
        testsupport::LogCapture log;
        WAVSoundFile decoder(-1);
        SoundFileInfo info;
        EXPECT_FALSE(decoder.open(path, info));
        EXPECT_EQ(log.count("[WAVSoundFile::open]"), 1);
        // Filled beforehand to show that a read with nothing to give clears the buffer and does
        // not leave old bytes in it.
        std::vector<uint8_t> out{1, 2, 3};
        decoder.read(out, true); // a refused decoder reads nothing, even looping
        EXPECT_TRUE(out.empty());
    }
}

TEST(WavRefused, MissingFileIsRefused)
{
    testsupport::LogCapture log;
    WAVSoundFile decoder(-1);
    SoundFileInfo info;
    EXPECT_FALSE(decoder.open("no/such/file.wav", info));
    EXPECT_TRUE(log.contains("[WAVSoundFile::open]"));
}

class WavChunked : public ::testing::Test {
protected:
    // 100,000 bytes of 16-bit stereo at 44.1 kHz: one full 64 KB chunk and a short one.
    void SetUp() override
    {
        data = pattern(100000, 3);
        // The LIST chunk moves the samples away from their usual place at byte 44, so a seek or
        // wrap that assumed a fixed header size would return the wrong bytes.
        path = folder.write("chunked.wav", makeWav(2, 16, 44100, {{"LIST", pattern(11)}, {"data", data}}));
        ASSERT_TRUE(decoder.open(path, info));
    }
    testsupport::TempFolder folder;
    std::vector<uint8_t> data;
    std::string path;
    WAVSoundFile decoder{65536};
    SoundFileInfo info;
};

TEST_F(WavChunked, NonLoopingReadsGiveFullChunkShortChunkThenNothing)
{
    std::vector<uint8_t> out;
    decoder.read(out, false);
    ASSERT_EQ(out.size(), 65536u);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
    decoder.read(out, false);
    // 100,000 - 65,536 = 34,464 bytes are left, and the short chunk is not padded.
    ASSERT_EQ(out.size(), data.size() - 65536);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin() + 65536));
    decoder.read(out, false);
    EXPECT_TRUE(out.empty());
}

TEST_F(WavChunked, LoopingReadWrapsToTheStartWithinOneChunk)
{
    std::vector<uint8_t> out;
    decoder.read(out, true);
    decoder.read(out, true);
    // This read takes the last 34,464 bytes and then the first 31,072, which together fill the
    // 65,536 of the limit.
    ASSERT_EQ(out.size(), 65536u);
    size_t tail = data.size() - 65536;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + long(tail), data.begin() + 65536));
    EXPECT_TRUE(std::equal(out.begin() + long(tail), out.end(), data.begin())) << "the end followed by the start";
    // The next chunk continues where the wrapped one stopped.
    size_t next = 65536 - tail;
    decoder.read(out, true);
    ASSERT_EQ(out.size(), 65536u);
    // Reading goes on at byte 31,072, just behind the part already used after the wrap.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 1000, data.begin() + long(next)));
}

TEST_F(WavChunked, SeekTimeLandsOnTheSamplesOfThatTime)
{
    // 100,000 bytes at 176,400 bytes per second: 0.25 s is byte 44,100, a frame boundary.
    decoder.seekTime(0.25f);
    std::vector<uint8_t> out;
    decoder.read(out, false);
    // The remaining 55,900 bytes are below the chunk limit, so one read returns all of them.
    ASSERT_EQ(out.size(), data.size() - 44100);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin() + 44100));
    // A time inside a frame is rounded down to the frame's start.
    decoder.seekTime(0.10001134f);
    decoder.read(out, false);
    ASSERT_FALSE(out.empty());
    // 0.10001134 s times 176,400 is byte 17,642, in the middle of a 4-byte frame; 17,642 / 4
    // rounds down to frame 4,410, byte 17,640. Starting at 17,642 would swap left and right.
    EXPECT_EQ(out[0], data[17640]);
    // Past the end: nothing more to read; then a rewind starts over.
    decoder.seekTime(10.0f);
    decoder.read(out, false);
    EXPECT_TRUE(out.empty());
    decoder.rewind();
    decoder.read(out, false);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
}

TEST_F(WavChunked, ReadAllReturnsToThePreviousPosition)
{
    std::vector<uint8_t> first;
    decoder.read(first, false);
    std::vector<uint8_t> all;
    // Ignores both the chunk limit and the current position, then puts the position back to byte
    // 65,536, where the next read has to continue.
    decoder.readAll(all);
    EXPECT_EQ(all, data);
    std::vector<uint8_t> rest;
    decoder.read(rest, false);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), data.begin() + 65536));
}

TEST(WavTimes, TellDurationAndTimeFollowTheByteRate)
{
    testsupport::TempFolder folder;
    // 16-bit mono at 8000 Hz: 16,000 bytes per second; 2 s of samples.
    std::string path = folder.write("t.wav", makeWav(1, 16, 8000, pattern(32000)));
    // The limit equals one second of sound, so one read brings the decoder to the halfway point.
    WAVSoundFile decoder(16000);
    SoundFileInfo info;
    ASSERT_TRUE(decoder.open(path, info));
    EXPECT_FLOAT_EQ(decoder.getDuration(), 2.0f);
    EXPECT_EQ(decoder.tell(), 0);
    std::vector<uint8_t> out;
    decoder.read(out, false);
    EXPECT_EQ(decoder.tell(), 16000 + 8); // the chunk header counts as read
    decoder.skip(16000, false);
    // The target is counted from the start and not from the current position: it lands on 16,000,
    // not on 16,008 + 16,000.
    EXPECT_EQ(decoder.tell(), 16000);
    EXPECT_FLOAT_EQ(decoder.tellTime(), 1.0f);
}

TEST(WavNoData, ReadsAreEmptyAndALoopingReadEnds)
{
    testsupport::TempFolder folder;
    std::string path = folder.write("nodata.wav", makeWav(1, 8, 8000, {{"LIST", pattern(20)}}));
    for (int32_t limit : {-1, 65536}) {
        WAVSoundFile decoder(limit);
        SoundFileInfo info;
        // A file without a data chunk opens as an empty sound; it is not refused like the broken
        // layouts.
        ASSERT_TRUE(decoder.open(path, info));
        std::vector<uint8_t> out;
        // A looping read wraps until its chunk is full, and here no wrap ever brings a byte, so it
        // has to notice that and return.
        decoder.read(out, true);
        EXPECT_TRUE(out.empty());
        decoder.seekTime(1.0f);
        decoder.read(out, false);
        EXPECT_TRUE(out.empty());
    }
}

TEST(SoundFileLookup, FindsFilesInTheBundleThenInStorage)
{
    testsupport::TempStorage storage;
    std::vector<uint8_t> bundled = pattern(800, 1);
    std::vector<uint8_t> stored = pattern(600, 9);
    auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    // The same path exists in both places with different samples, so the bytes that come back tell
    // which copy was opened.
    storage.writeBundleFile("GameResources/Sounds/a.wav", text(makeWav(1, 8, 8000, bundled)));
    storage.writeStorageFile("Sounds/b.wav", text(makeWav(1, 8, 8000, stored)));
    storage.writeStorageFile("GameResources/Sounds/a.wav", text(makeWav(1, 8, 8000, stored)));
    struct Case {
        const char* path;
        const std::vector<uint8_t>* expected;
    };
    for (const Case& c : {Case{"GameResources/Sounds/a.wav", &bundled}, Case{"Sounds/b.wav", &stored},
                          Case{"Sounds/missing.wav", nullptr}}) {
        SCOPED_TRACE(c.path);
        WAVSoundFile decoder(-1);
        SoundFileInfo info;
        // A null expectation means that open() must fail; such a case has nothing to read and goes
        // no further.
        ASSERT_EQ(decoder.open(c.path, info), c.expected != nullptr);
        if (!c.expected) continue;
        EXPECT_EQ(readWhole(decoder), *c.expected) << "the bundle copy comes first";
        // The name stays as it was passed in, not the full path at which the file was found.
        EXPECT_EQ(decoder.getFileName(), c.path);
    }
}

TEST(WavMemory, OpensFromAMemoryBlock)
{
    std::vector<uint8_t> data = pattern(3000);
    std::vector<uint8_t> bytes = makeWav(1, 16, 8000, data);
    WAVSoundFile decoder(-1);
    SoundFileInfo info;
    ASSERT_TRUE(decoder.openMemory(bytes.data(), bytes.size(), info));
    EXPECT_EQ(decoder.getFileName(), "memory");
    EXPECT_EQ(readWhole(decoder), data);
    // Spoils the RIFF marker, so the same block is now refused; memory goes through the same
    // header check as a file.
    bytes[0] = 'X';
    WAVSoundFile broken(-1);
    EXPECT_FALSE(broken.openMemory(bytes.data(), bytes.size(), info));
}

TEST(SoundFileChoice, PathPicksTheDecoder)
{
    // The extension is searched for anywhere in the path, with ".wav" before ".ogg". That is why
    // "a.wav.ogg" and "x.wave" both give the WAV decoder. None of these files exist, so choosing a
    // decoder does not open anything.
    EXPECT_NE(dynamic_cast<WAVSoundFile*>(SoundFile::createForPath("a.wav.ogg", -1).get()), nullptr);
    EXPECT_NE(dynamic_cast<OGGSoundFile*>(SoundFile::createForPath("music/x.ogg", -1).get()), nullptr);
    EXPECT_NE(dynamic_cast<WAVSoundFile*>(SoundFile::createForPath("x.wave", -1).get()), nullptr);
    EXPECT_EQ(SoundFile::createForPath("x.mp3", -1), nullptr);
    EXPECT_EQ(SoundFile::createForPath("", -1), nullptr);
}

// ---- Ogg Vorbis ----

class OggDecoding : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;
    void SetUp() override
    {
        // One second: left a 441 Hz sine, right a 882 Hz sine.
        for (int i = 0; i < kRate; ++i) {
            // Samples are interleaved, left first. The channels differ in pitch and level, so
            // swapping them would show in the comparison.
            source.push_back(float(0.5 * std::sin(2 * M_PI * 441.0 * i / kRate)));
            source.push_back(float(0.25 * std::sin(2 * M_PI * 882.0 * i / kRate)));
        }
        path = folder.write("tone.ogg", testsupport::makeOgg(2, kRate, source));
    }
    testsupport::TempFolder folder;
    std::vector<float> source;
    std::string path;
};

TEST_F(OggDecoding, DecodesToTheEncodedSamples)
{
    OGGSoundFile decoder(-1);
    SoundFileInfo info;
    ASSERT_TRUE(decoder.open(path, info));
    EXPECT_EQ(info.format, AL_FORMAT_STEREO16);
    EXPECT_EQ(info.sampleRate, kRate);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_TRUE(info.seekable);
    EXPECT_NEAR(decoder.getDuration(), 1.0f, 1e-3);

    std::vector<int16_t> samples = testsupport::toSamples16(readWhole(decoder));
    ASSERT_EQ(samples.size(), source.size()) << "every frame, no more";
    double worst = 0;
    // Leaves out 2,000 samples at either end, which is 1,000 stereo frames or about 23 ms, and
    // compares everything between them.
    for (size_t i = 2000; i < samples.size() - 2000; ++i)
        worst = std::max(worst, std::abs(samples[i] / 32768.0 - source[i]));
    EXPECT_LT(worst, 0.05) << "lossy, but close to the sine";
    EXPECT_TRUE(readWhole(decoder).empty());
    EXPECT_EQ(decoder.getFileName(), path);
}

TEST_F(OggDecoding, LoopingChunkWrapsAndStaysNearTheLimit)
{
    OGGSoundFile decoder(65536);
    SoundFileInfo info;
    ASSERT_TRUE(decoder.open(path, info));
    const size_t total = source.size() * 2; // 176,400 bytes
    std::vector<uint8_t> out;
    size_t read = 0;
    for (int i = 0; i < 4; ++i) { // 4 chunks run past the end of the 1 s file
        decoder.read(out, true);
        // A looping chunk is never short, but it may run over the limit by fewer than 2,048 bytes,
        // so callers can't count on the exact size.
        EXPECT_GE(out.size(), 65536u);
        EXPECT_LT(out.size(), 65536u + 2048u);
        read += out.size();
    }
    // Four chunks give at least 262,144 bytes against the file's 176,400, so the reads must have
    // wrapped.
    EXPECT_GT(read, total);
    // Without looping the file ends: a last short chunk, then nothing.
    OGGSoundFile once(65536);
    ASSERT_TRUE(once.open(path, info));
    size_t sum = 0;
    for (once.read(out, false); !out.empty(); once.read(out, false)) sum += out.size();
    // An exact match shows that no samples are lost or repeated where one chunk ends and the next
    // begins.
    EXPECT_EQ(sum, total);
}

TEST_F(OggDecoding, SeekAndReadAllKeepTheirPlace)
{
    OGGSoundFile decoder(4096);
    SoundFileInfo info;
    ASSERT_TRUE(decoder.open(path, info));
    decoder.seekTime(0.5f);
    EXPECT_NEAR(decoder.tellTime(), 0.5f, 1e-3);
    std::vector<uint8_t> all;
    decoder.readAll(all);
    // The limit of 4,096 and the position at 0.5 s have no effect here: the result is the whole
    // file, two bytes for each source sample.
    EXPECT_EQ(all.size(), source.size() * 2);
    decoder.rewind();
    EXPECT_NEAR(decoder.tellTime(), 0.0f, 1e-3);
}

TEST(OggRefused, NotAnOggFileIsRefused)
{
    testsupport::TempFolder folder;
    std::string path = folder.write("noise.ogg", pattern(5000));
    testsupport::LogCapture log;
    OGGSoundFile decoder(-1);
    SoundFileInfo info;
    EXPECT_FALSE(decoder.open(path, info));
    EXPECT_TRUE(log.contains("[OGGSoundFile::open]"));
    std::vector<uint8_t> out;
    // Looping on a decoder that never opened must end with an empty buffer and not keep trying to
    // wrap.
    decoder.read(out, true);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(decoder.open("missing.ogg", info));
}

TEST(OggMemory, OpensFromAMemoryBlock)
{
    std::vector<float> tone = testsupport::toneSegmentsFloat(22050, {300.0}, 0.5);
    std::vector<uint8_t> bytes = testsupport::makeOgg(1, 22050, tone);
    OGGSoundFile decoder(-1);
    SoundFileInfo info;
    ASSERT_TRUE(decoder.openMemory(bytes.data(), bytes.size(), info));
    EXPECT_EQ(info.format, AL_FORMAT_MONO16);
    EXPECT_EQ(decoder.getFileName(), "memory");
    // Floats go in and 16-bit samples come out, so there are two bytes for each sample of the
    // tone.
    EXPECT_EQ(readWhole(decoder).size(), tone.size() * 2);
}
