/*
 * Plays generated WAV and Ogg files through a streamed sound on a loopback device and judges the
 * result by the pitch or level recorded there. The fixture writes a file, loads it into a sound
 * made by the engine, and counts completion callbacks; audio.step then drives the engine forward,
 * and requests such as load or play are checked after a step. A test notes audio.frames() just
 * before playback starts, so that later probes are relative to that moment. Several tests also
 * compare the engine's free buffers and sources with its totals to show that nothing stays held.
 */
#include <gtest/gtest.h>

#include "support/LoopbackAudio.h"
#include "support/SoundTestFiles.h"
#include "foundation/audio/StreamedSound.h"

using qz::tools::Sound;
using qz::tools::SoundEngine;
using qz::tools::StreamedSound;
using testsupport::LoopbackAudio;

namespace {

constexpr uint32_t kFileRate = 22050; // 16-bit mono: one 64 KB chunk holds about 1.49 s
// Each tone is an octave above the one before, so the pitch heard tells the position in the file:
// with one-second segments, 800 Hz means between 2 and 3 s. The 5% tolerances used below cannot
// confuse two neighbours.
const std::vector<double> kSegments = {200.0, 400.0, 800.0, 1600.0};

class StreamedSoundTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without a working
    // loopback device.
    void SetUp() override { ASSERT_TRUE(audio.ready()); }

    std::string wav(const std::string& name, const std::vector<double>& frequencies, double secondsEach,
                    bool listChunk = false)
    {
        std::vector<testsupport::WavChunk> chunks;
        // An extra chunk of odd size ahead of the samples forces the reader to walk the chunks
        // instead of assuming where the data starts.
        if (listChunk) chunks.push_back({"LIST", testsupport::pattern(33)});
        chunks.push_back({"data", testsupport::toneSegments(kFileRate, frequencies, secondsEach)});
        return folder.write(name, testsupport::makeWav(1, 16, kFileRate, chunks));
    }
    std::string ogg(const std::string& name, const std::vector<double>& frequencies, double secondsEach)
    {
        return folder.write(name,
                            testsupport::makeOgg(1, int(kFileRate),
                                                 testsupport::toneSegmentsFloat(kFileRate, frequencies, secondsEach)));
    }

    // Looping is set before the load, and the step lets the engine process the load before the
    // test looks at the sound. Success is not checked here, because the tests of unreadable files
    // use this helper too.
    StreamedSound* loaded(const std::string& path, bool looping = false)
    {
        auto* sound = audio.engine.createSound<StreamedSound>("");
        sound->setLooping(looping);
        sound->load(path);
        sound->onComplete = [this](Sound*) { ++completions; };
        audio.step();
        return sound;
    }

    double heardAt(size_t start, float seconds) const { return audio.heardAt(start, seconds); }
    double levelAt(size_t start, float seconds) const { return audio.levelAt(start, seconds); }

    // Declared before audio and therefore destroyed after it, so the folder outlives the engine
    // that streams from its files.
    testsupport::TempFolder folder;
    LoopbackAudio audio;
    // One count for all sounds made by loaded() in a test; immediate stops and pauses are expected
    // to leave it alone.
    int completions = 0;
};

} // namespace

TEST_F(StreamedSoundTest, LongFilePlaysThroughRefillsAndCompletesOnce)
{
    // Eight one-second segments: more than five chunks of audio.
    std::vector<double> eight = {200, 300, 400, 500, 600, 700, 800, 900};
    // Eight seconds at 44100 bytes per second are 352800 bytes, or 5.4 chunks of 65536. Three
    // buffers hold about 4.46 s, so the later segments are heard only if used buffers are
    // refilled.
    StreamedSound* sound = loaded(wav("long.wav", eight, 1.0));
    EXPECT_EQ(sound->heldBufferCount(), 3u);
    EXPECT_NEAR(sound->getDuration(), 3 * 65536 / 44100.0f, 1e-3) << "the audio three buffers hold";
    size_t start = audio.frames();
    sound->play();
    audio.step();
    EXPECT_EQ(sound->getQueuedCount(), 3);
    audio.step(89);
    // Probes near the middle of each segment, away from the tone changes. The closest call is 900
    // Hz, where 5% is 45 Hz and the neighbour is 100 Hz away.
    for (int second = 0; second < 8; ++second)
        EXPECT_NEAR(heardAt(start, float(second) + 0.45f), eight[size_t(second)], eight[size_t(second)] * 0.05)
            << second;
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sound->isPlaying());
    // Runs on past the end so that a second, late completion would be counted.
    audio.step(10);
    EXPECT_EQ(completions, 1);
    audio.engine.destroySound(sound);
    audio.step();
    EXPECT_EQ(audio.engine.freeBufferCount(), SoundEngine::kBufferCount);
    EXPECT_EQ(audio.engine.freeSourceCount(), SoundEngine::kSourceCount);
}

TEST_F(StreamedSoundTest, LoopingStreamNeverEnds)
{
    // Half a second is 22050 bytes, about a third of a chunk, so filling one buffer already has to
    // wrap around the file more than once. The probe at 5.5 s lies eleven passes in.
    StreamedSound* sound = loaded(wav("loop.wav", {300.0}, 0.5), true);
    size_t start = audio.frames();
    sound->play();
    audio.step(60);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->getQueuedCount(), 3);
    EXPECT_NEAR(heardAt(start, 5.5f), 300.0, 15.0);
    EXPECT_EQ(completions, 0);
}

TEST_F(StreamedSoundTest, LoopingOggStreamNeverEnds)
{
    StreamedSound* sound = loaded(ogg("loop.ogg", {300.0, 600.0}, 0.4), true);
    size_t start = audio.frames();
    sound->play();
    audio.step(50);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->getQueuedCount(), 3);
    // The level shows that sound still comes after several passes of the 0.8 s file; which of the
    // two tones it is stays unchecked.
    EXPECT_GT(levelAt(start, 4.5f), 0.05);
    EXPECT_EQ(completions, 0);
}

TEST_F(StreamedSoundTest, FileShorterThanOneChunkUsesOneBufferAndCompletesOnce)
{
    // 0.3 s are 13230 bytes, which fit into the first buffer with nothing left for the other two.
    StreamedSound* sound = loaded(wav("short.wav", {500.0}, 0.3));
    EXPECT_EQ(sound->heldBufferCount(), 1u) << "fill-all gives the two others back";
    EXPECT_EQ(audio.engine.freeBufferCount(), SoundEngine::kBufferCount - 1);
    sound->playNow();
    audio.step();
    EXPECT_EQ(sound->getQueuedCount(), 1);
    audio.step(10);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sound->isPlaying());
    audio.step(5);
    EXPECT_EQ(completions, 1);
    // Ready to play again from the start.
    sound->playNow();
    audio.step(10);
    EXPECT_EQ(completions, 2);
}

TEST_F(StreamedSoundTest, PauseThenPlayContinuesAtThePausePoint)
{
    StreamedSound* sound = loaded(wav("seg.wav", kSegments, 1.0));
    sound->playNow();
    audio.step(15);
    sound->pauseNow();
    audio.step(3);
    EXPECT_EQ(sound->getState(), Sound::Paused);
    size_t resumed = audio.frames();
    sound->playNow();
    audio.step(2);
    // Fifteen steps end inside the second segment, so continuing gives 400 Hz, while a restart
    // would give 200 Hz.
    EXPECT_NEAR(heardAt(resumed, 0.05f), 400.0, 20.0);
    EXPECT_EQ(completions, 0);
}

TEST_F(StreamedSoundTest, LoadingTheSameFileWhilePlayingStopsAndRewinds)
{
    std::string path = wav("seg.wav", kSegments, 1.0);
    StreamedSound* sound = loaded(path);
    sound->playNow();
    audio.step(15);
    // The path is the one already playing, so a load that skipped an unchanged file would leave
    // the sound running in the second segment.
    sound->load(path);
    audio.step();
    EXPECT_EQ(sound->getState(), Sound::Stopped);
    EXPECT_TRUE(sound->isLoaded());
    EXPECT_EQ(completions, 0);
    size_t start = audio.frames();
    sound->play();
    audio.step(2);
    EXPECT_NEAR(heardAt(start, 0.05f), 200.0, 10.0) << "from the beginning";
}

struct RangeCase {
    // Becomes the suffix of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* label;
    bool ogg;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RangeCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.label;
}

class StreamedRange : public StreamedSoundTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(StreamedRange, PlayRangeOnAStoppedStreamStartsAtItsOffset)
{
    std::string path = GetParam().ogg ? ogg("seg.ogg", kSegments, 1.0) : wav("seg.wav", kSegments, 1.0, true);
    StreamedSound* sound = loaded(path);
    // A negative end means up to the end of the file. Playback starts 2 s in, so the probe at 0.3
    // s hears file time 2.3 s (800 Hz) and the one at 1.4 s hears 3.4 s (1600 Hz).
    sound->setPlayRange(2.0f, -1.0f);
    size_t start = audio.frames();
    sound->play();
    audio.step(25);
    EXPECT_NEAR(heardAt(start, 0.3f), 800.0, 40.0);
    EXPECT_NEAR(heardAt(start, 1.4f), 1600.0, 80.0);
    EXPECT_EQ(completions, 1) << "the rest of the file played, then it ended";
}

INSTANTIATE_TEST_SUITE_P(Formats, StreamedRange, ::testing::Values(RangeCase{"wav", false}, RangeCase{"ogg", true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(StreamedSoundTest, StopAndUnloadKeepsTheLoadedFlagButFreesEverything)
{
    StreamedSound* sound = loaded(wav("seg.wav", kSegments, 1.0));
    sound->playNow();
    audio.step(3);
    sound->stopAndUnload();
    audio.step();
    // The flag alone does not mean the sound can play: after this call, playing has no effect
    // although isLoaded is still true.
    EXPECT_TRUE(sound->isLoaded());
    EXPECT_EQ(sound->heldBufferCount(), 0u);
    EXPECT_EQ(audio.engine.freeBufferCount(), SoundEngine::kBufferCount);
    EXPECT_EQ(audio.engine.freeSourceCount(), SoundEngine::kSourceCount);
    sound->playNow();
    audio.step();
    EXPECT_FALSE(sound->isPlaying()) << "no decoder remains";
    EXPECT_EQ(completions, 0);
}

TEST_F(StreamedSoundTest, FadingStopAndEndOfRangeCompleteOnceImmediateStopsNever)
{
    StreamedSound* sound = loaded(wav("seg.wav", kSegments, 1.0));
    sound->playNow();
    audio.step(2);
    sound->setFadeOutDuration(0.5f);
    sound->stop();
    // Long enough for the half-second fade to run out; the completion belongs to the end of the
    // fade.
    audio.step(8);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sound->isPlaying());

    sound->playNow();
    audio.step(2);
    sound->stopNow();
    audio.step(3);
    sound->playNow();
    audio.step(2);
    sound->pauseNow();
    audio.step(3);
    EXPECT_EQ(completions, 1);

    // The sound is still paused here, so it is stopped first to make the new range begin from a
    // stopped stream.
    sound->stopNow();
    sound->setPlayRange(0.0f, 0.5f);
    sound->playNow();
    // Ten steps cannot reach the end of the four-second file, so this completion can come only
    // from the end of the range.
    audio.step(10);
    EXPECT_EQ(completions, 2);
}

TEST_F(StreamedSoundTest, RewindStartsAgainFromTheBeginning)
{
    StreamedSound* sound = loaded(wav("seg.wav", kSegments, 1.0));
    sound->playNow();
    audio.step(15);
    sound->rewind();
    // Taken with no step since the rewind, so the probe measures from the moment of the request.
    size_t start = audio.frames();
    audio.step(2);
    EXPECT_EQ(sound->getState(), Sound::Playing);
    EXPECT_NEAR(heardAt(start, 0.05f), 200.0, 10.0);
    EXPECT_EQ(completions, 0);
}

TEST_F(StreamedSoundTest, UnreadableFileLeavesTheStreamUnloaded)
{
    // The extension is a supported one but the content is not Ogg data; the second file has an
    // extension that is not accepted. Neither may keep a buffer, as the last check shows.
    StreamedSound* sound = loaded(folder.write("broken.ogg", testsupport::pattern(3000)));
    EXPECT_FALSE(sound->isLoaded());
    StreamedSound* unknown = loaded(folder.write("music.mp3", testsupport::pattern(3000)));
    EXPECT_FALSE(unknown->isLoaded());
    sound->play();
    audio.step();
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(audio.engine.freeBufferCount(), SoundEngine::kBufferCount);
}
