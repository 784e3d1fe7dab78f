/*
 * Plays generated WAV files through an engine that mixes into memory, then checks a sound's flags,
 * volume, completion count and the mix itself. Calls on a sound post commands, and audio.step()
 * runs them and moves time on by 0.1 s, so the tests post, step and then look. Some getters
 * already change when the call is made, which a few tests check before stepping. What was heard is
 * measured from a frame position noted before the start, because the mix keeps growing through the
 * whole test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/LoopbackAudio.h"
#include "support/SoundTestFiles.h"
#include "foundation/audio/SimpleSound.h"

using qz::tools::SimpleSound;
using qz::tools::Sound;
using testsupport::LoopbackAudio;

namespace {

constexpr uint32_t kFileRate = 22050;
// Four one-second segments at these frequencies: the frequency heard tells the file time.
const std::vector<double> kSegments = {200.0, 400.0, 800.0, 1600.0};

// Gives each test its own engine and files. Members are destroyed in reverse order, so the engine
// in audio goes before the folder its sounds were loaded from.
class SimpleSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // working device.
        ASSERT_TRUE(audio.ready());
        segments =
            folder.write("segments.wav",
                         testsupport::makeWav(1, 16, kFileRate, testsupport::toneSegments(kFileRate, kSegments, 1.0)));
        // At 0.2 s the file lasts two steps, and its 500 Hz is none of the segment frequencies, so
        // the two files can be told apart by ear.
        blip = folder.write("blip.wav",
                            testsupport::makeWav(1, 16, kFileRate, testsupport::toneSegments(kFileRate, {500.0}, 0.2)));
    }

    // Returns a sound whose load has already run: the step at the end executes the posted command.
    // The engine owns the sound. Every completion of every sound made here adds to the same
    // counter.
    SimpleSound* loaded(const std::string& path)
    {
        // The empty name lets the engine choose one, so several sounds in one test don't replace
        // each other.
        auto* sound = audio.engine.createSound<SimpleSound>("");
        sound->load(path);
        sound->onComplete = [this](Sound*) { ++completions; };
        audio.step();
        return sound;
    }

    double heardAt(size_t start, float seconds) const { return audio.heardAt(start, seconds); }
    double levelAt(size_t start, float seconds) const { return audio.levelAt(start, seconds); }

    testsupport::TempFolder folder;
    LoopbackAudio audio;
    std::string segments;
    std::string blip;
    int completions = 0;
};

} // namespace

TEST_F(SimpleSoundTest, LoadedFileReportsItsDuration)
{
    SimpleSound* sound = loaded(segments);
    EXPECT_TRUE(sound->isLoaded());
    EXPECT_EQ(sound->getFile(), segments);
    EXPECT_FLOAT_EQ(sound->getDuration(), 4.0f);
}

TEST_F(SimpleSoundTest, PlayingFlagChangesAtOnce)
{
    SimpleSound* sound = loaded(segments);
    sound->play();
    // No step has run since play(), so the flag reports what was asked for; getState() is compared
    // only after a step.
    EXPECT_TRUE(sound->isPlaying()) << "before the command has run";
    audio.step();
    sound->pauseNow();
    EXPECT_FALSE(sound->isPlaying());
    audio.step();
    EXPECT_EQ(sound->getState(), Sound::Paused);
    sound->playNow();
    EXPECT_TRUE(sound->isPlaying());
    audio.step();
    sound->stopNow();
    EXPECT_FALSE(sound->isPlaying());
    audio.step();
    EXPECT_EQ(sound->getState(), Sound::Stopped);
    EXPECT_EQ(completions, 0);
}

TEST_F(SimpleSoundTest, FadingStopKeepsPlayingUntilTheFadeEndsThenCompletesOnce)
{
    SimpleSound* sound = loaded(segments);
    sound->playNow();
    audio.step();
    sound->setFadeOutDuration(1.0f);
    sound->stop();
    int updates = 0;
    // The limit of 30 updates ends the loop even if the sound never stops.
    while (sound->isPlaying() && updates < 30) {
        audio.step();
        ++updates;
    }
    // A fade of 1 s at 0.1 s per step takes 10 updates; the eleventh leaves room for rounding in
    // the summed time.
    EXPECT_GE(updates, 10);
    EXPECT_LE(updates, 11);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(sound->getState(), Sound::Stopped);
    EXPECT_EQ(sound->getVolume(), 1.0f) << "the next start is at full level";
    audio.step(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(SimpleSoundTest, FadeInRisesStepByStepToTheCategoryVolume)
{
    audio.engine.setCategoryVolume("sfx", 0.8f);
    SimpleSound* sound = loaded(segments);
    sound->setFadeInDuration(2.0f);
    sound->play();
    for (int i = 1; i <= 19; ++i) {
        audio.step();
        // The fade covers 2 s in 20 updates up to 0.8, so each one adds 0.8 / 20 = 0.04. The loop
        // ends at 19, and the three steps after it pass the end whichever way the time sum is
        // rounded.
        EXPECT_NEAR(sound->getVolume(), 0.04f * float(i), 1e-4) << "update " << i;
    }
    audio.step(3);
    EXPECT_FLOAT_EQ(sound->getVolume(), 0.8f);
    // The mix follows: the end of the fade is louder than its start.
    size_t now = audio.frames();
    audio.step();
    // One step went into loading, so the fade's first sound lies 0.1 s into the mix. The volume
    // there is about 0.04 against 0.8 now, which leaves a wide margin over the factor 5.
    EXPECT_GT(levelAt(now, 0.0f), 5 * levelAt(LoopbackAudio::framesOf(0.1f), 0.0f));
}

TEST_F(SimpleSoundTest, PlayWhilePlayingNeitherRestartsNorFades)
{
    SimpleSound* sound = loaded(segments);
    size_t start = audio.frames();
    sound->playNow();
    audio.step(12);
    sound->setFadeInDuration(5.0f);
    // Had this call been taken as a new start, the 5 s fade would pull the volume below 1 and the
    // file would begin again at 1.2 s.
    sound->play();
    audio.step(3);
    EXPECT_FLOAT_EQ(sound->getVolume(), 1.0f);
    EXPECT_NEAR(sound->getElapsedTime(), 1.5f, 1e-3);
    // At 1.3 s the file is in its 400 Hz second; after a restart at 1.2 s it would be 0.1 s in and
    // sound at 200 Hz.
    EXPECT_NEAR(heardAt(start, 1.3f), 400.0, 20.0) << "no restart from the beginning";
}

TEST_F(SimpleSoundTest, PlayRangeStartsAtItsOffsetAndStopsAfterItsLength)
{
    SimpleSound* sound = loaded(segments);
    // The arguments are offset and length, not start and end. Heard time 0.2 s is file time 1.2 s
    // (400 Hz), 1.4 s is 2.4 s (800 Hz), and the sound ends at file time 3 s.
    sound->setPlayRange(1.0f, 2.0f);
    size_t start = audio.frames();
    sound->play();
    audio.step(25);
    EXPECT_NEAR(heardAt(start, 0.2f), 400.0, 20.0);
    EXPECT_NEAR(heardAt(start, 1.4f), 800.0, 40.0);
    EXPECT_LT(levelAt(start, 2.2f), 1e-3) << "stopped after 2 s of playing";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SimpleSoundTest, RestartAfterPauseBeginsAtTheStartOffset)
{
    SimpleSound* sound = loaded(segments);
    sound->playNow();
    audio.step(15);
    sound->pauseNow();
    audio.step(2);
    size_t resumed = audio.frames();
    sound->playNow();
    audio.step(2);
    // Going on from the pause would give file time 1.55 s and 400 Hz; 200 Hz shows the file began
    // again.
    EXPECT_NEAR(heardAt(resumed, 0.05f), 200.0, 20.0);
    // 15 steps before the pause and 2 after the restart make 1.7 s; the two steps spent paused add
    // nothing.
    EXPECT_NEAR(sound->getElapsedTime(), 1.7f, 1e-3) << "elapsed time keeps counting from the pause";
}

TEST_F(SimpleSoundTest, CompletionCallbackFiresExactlyWhereItShould)
{
    struct Case {
        const char* label;
        std::function<void(SimpleSound*, const std::string&)> act;
        int expected;
    };
    const Case cases[] = {
        {"end of file", [](SimpleSound* s, const std::string&) { s->playNow(); }, 1},
        {"fading stop",
         [](SimpleSound* s, const std::string&) {
             s->playNow();
             // The fade is longer than the 0.2 s file, so the file runs out while fading; that
             // must still count as one completion, not two.
             s->setFadeOutDuration(0.3f);
             s->stop();
         },
         1},
        {"end of play range",
         [](SimpleSound* s, const std::string&) {
             // The range is half the file's length, so it is the range and not the end of the file
             // that completes the sound.
             s->setPlayRange(0.0f, 0.1f);
             s->playNow();
         },
         1},
        {"stop now",
         [](SimpleSound* s, const std::string&) {
             s->playNow();
             s->stopNow();
         },
         0},
        {"pause now",
         [](SimpleSound* s, const std::string&) {
             s->playNow();
             s->pauseNow();
         },
         0},
        {"fading pause",
         [](SimpleSound* s, const std::string&) {
             s->playNow();
             s->setFadeOutDuration(0.2f);
             s->pause();
         },
         0},
        {"load stops it",
         [](SimpleSound* s, const std::string& path) {
             // The load is posted behind the play in the same pass, so it meets a sound that has
             // just started.
             s->playNow();
             s->load(path);
         },
         0},
        {"looping",
         [](SimpleSound* s, const std::string&) {
             s->setLooping(true);
             s->playNow();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        completions = 0;
        SimpleSound* sound = loaded(blip);
        c.act(sound, blip);
        audio.step(20); // ten times the file's length
        EXPECT_EQ(completions, c.expected);
        // Looping and paused sounds are still alive here; each case ends its own sound so that the
        // next one starts with all sources free.
        sound->stopNow();
        audio.engine.destroySound(sound);
        audio.step();
    }
    EXPECT_EQ(audio.engine.freeSourceCount(), qz::tools::SoundEngine::kSourceCount);
}

TEST_F(SimpleSoundTest, LoopingSoundPlaysOnPastItsEnd)
{
    SimpleSound* sound = loaded(blip);
    sound->setLooping(true);
    size_t start = audio.frames();
    sound->playNow();
    // 3 s of playing is fifteen times the length of the file, and the level is taken in the second
    // half of it.
    audio.step(30);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->getState(), Sound::Playing);
    EXPECT_GT(levelAt(start, 2.5f), 0.05);
    EXPECT_EQ(completions, 0);
}

TEST_F(SimpleSoundTest, UnloadWhilePlayingIsRefusedOnceItRuns)
{
    SimpleSound* sound = loaded(segments);
    sound->playNow();
    audio.step();
    sound->unload();
    // The getters answer as if unloaded until the command runs; the engine then refuses it for a
    // playing sound and the old values return.
    EXPECT_FALSE(sound->isLoaded());
    EXPECT_EQ(sound->getFile(), "");
    audio.step();
    EXPECT_TRUE(sound->isLoaded());
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(audio.engine.cachedReferenceCount(segments), 1);
}

TEST_F(SimpleSoundTest, GainFactorScalesTheMix)
{
    SimpleSound* full = loaded(segments);
    size_t first = audio.frames();
    full->playNow();
    audio.step(3);
    full->stopNow();
    audio.step();
    SimpleSound* half = loaded(segments);
    half->setGainFactor(0.5f);
    size_t second = audio.frames();
    half->playNow();
    audio.step(3);
    // Both levels are taken 0.15 s after their own start, at the same place in the same file, so
    // only the gain factor can make them differ.
    double ratio = levelAt(second, 0.15f) / levelAt(first, 0.15f);
    EXPECT_NEAR(ratio, 0.5, 0.03);
}

TEST_F(SimpleSoundTest, UnloadableFileLeavesTheSoundSilentAtItsVolume)
{
    SimpleSound* sound = loaded(folder.write("broken.wav", testsupport::pattern(100)));
    EXPECT_FALSE(sound->isLoaded());
    sound->play();
    audio.step();
    EXPECT_FALSE(sound->isPlaying()) << "nothing could start";
    EXPECT_FLOAT_EQ(sound->getVolume(), 1.0f) << "a later start is not silenced";
    // A start that fails must not keep a source, or the pool would shrink with each bad file.
    EXPECT_EQ(audio.engine.freeSourceCount(), qz::tools::SoundEngine::kSourceCount);
}

TEST_F(SimpleSoundTest, LoadIntoAPausedSoundStopsItFirst)
{
    SimpleSound* sound = loaded(segments);
    sound->playNow();
    audio.step(3);
    sound->pauseNow();
    audio.step();
    sound->load(blip);
    audio.step();
    EXPECT_EQ(sound->getState(), Sound::Stopped);
    // The stop has to release the old file before the new one is retained, which leaves the counts
    // at 0 and 1.
    EXPECT_EQ(audio.engine.cachedReferenceCount(segments), 0);
    EXPECT_EQ(audio.engine.cachedReferenceCount(blip), 1);
    size_t start = audio.frames();
    sound->playNow();
    audio.step(5);
    EXPECT_NEAR(heardAt(start, 0.05f), 500.0, 25.0) << "the new file, alone";
    // Five steps outlast the 0.2 s file, so this one completion is its natural end; the stop made
    // by load() added none.
    EXPECT_EQ(completions, 1);
}

TEST_F(SimpleSoundTest, DestroyingAPlayingSoundGivesEverythingBack)
{
    SimpleSound* sound = loaded(segments);
    sound->playNow();
    audio.step();
    audio.engine.destroySound(sound);
    audio.step();
    EXPECT_EQ(audio.engine.soundCount(), 0u);
    EXPECT_EQ(audio.engine.freeSourceCount(), qz::tools::SoundEngine::kSourceCount);
    EXPECT_EQ(audio.engine.cachedReferenceCount(segments), 0);
    EXPECT_EQ(completions, 0);
}
