/*
 * Drives the engine through its whole range: opening with and without a device, names and
 * deletion, category volumes, muting, the buffer cache, the pool of sources and callbacks.
 * Creating, finding and removing a name work at once, while loading, playing and freeing happen in
 * the engine's next pass, which audio.step() or update() runs on the test's own thread. The tests
 * therefore count steps with care, since a second pass is sometimes needed before a result shows.
 * Pool and reference counts serve as proof that nothing is lost.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "support/LoopbackAudio.h"
#include "support/SoundTestFiles.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "foundation/audio/StreamedSound.h"

using qz::tools::SimpleSound;
using qz::tools::Sound;
using qz::tools::SoundEngine;
using qz::tools::StreamedSound;

namespace {

// Gives each test a ready engine with full pools, so counts can be compared with the constants.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio.ready()) << "OpenAL loopback device"; }

    // A 0.2 s 16-bit mono tone at 22,050 Hz.
    std::string shortWav(const std::string& name = "short.wav")
    {
        return folder.write(name, testsupport::makeWav(1, 16, 22050, testsupport::toneSegments(22050, {500.0}, 0.2)));
    }

    testsupport::TempFolder folder;
    testsupport::LoopbackAudio audio;
    // Refers into audio, so it has to be declared after it.
    SoundEngine& engine = audio.engine;
};

} // namespace

TEST(EngineDevice, DefaultDeviceOpensWithTheNullDriver)
{
    // Without the variable OpenAL would open the machine's own sound device, which may not exist.
    if (!std::getenv("ALSOFT_DRIVERS")) GTEST_SKIP() << "runs under ctest, which selects the null driver";
    SoundEngine engine;
    ASSERT_TRUE(engine.openDevice());
    // Opening alone fills both pools; nothing has to be loaded or played first.
    EXPECT_EQ(engine.freeSourceCount(), SoundEngine::kSourceCount);
    EXPECT_EQ(engine.freeBufferCount(), SoundEngine::kBufferCount);
}

TEST(EngineDevice, WithoutADeviceEverythingStaysSilentAndSafe)
{
    testsupport::TempFolder folder;
    std::string path = folder.write("a.wav", testsupport::makeWav(1, 8, 8000, testsupport::pattern(800)));
    SoundEngine engine;
    // Init succeeds even though it opens nothing. With no thread running, the update() calls below
    // are what executes the posted commands.
    ASSERT_TRUE(engine.init("", false)); // no device, no thread
    EXPECT_EQ(engine.freeSourceCount(), 0u);
    engine.setDistanceModel(0);
    engine.setAttenuation(10, 120, 1);
    auto* effect = engine.createSound<SimpleSound>("");
    auto* music = engine.createSound<StreamedSound>("music");
    effect->load(path);
    music->load(path);
    effect->playNow();
    music->play();
    engine.mute();
    engine.unmute();
    for (int i = 0; i < 3; ++i) engine.update(0.1f);
    EXPECT_FALSE(effect->isLoaded()) << "no buffer can be had";
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_FALSE(music->isPlaying());
    // The load fails for want of a buffer and must not leave an entry for the file in the cache.
    EXPECT_EQ(engine.cachedFileCount(), 0u);
}

TEST_F(EngineTest, SoundsAreFoundByNameBeforeTheFirstUpdate)
{
    auto* sound = engine.createSound<SimpleSound>("click");
    // No step has run yet: the name is registered by createSound itself, not by the pass that
    // follows.
    EXPECT_EQ(engine.getSound("click"), sound);
    EXPECT_EQ(engine.getSound("other"), nullptr);
    auto* anonymous = engine.createSound<SimpleSound>("");
    // A result of 0 from rfind with position 0 means the name begins with this text.
    EXPECT_EQ(anonymous->getName().rfind("Anonymous #", 0), 0u);
    auto* next = engine.createSound<StreamedSound>("");
    EXPECT_NE(next->getName(), anonymous->getName());
    EXPECT_EQ(engine.getSound(next->getName()), next);
}

TEST_F(EngineTest, ASecondSoundOfTheSameNameReplacesTheFirst)
{
    std::string path = shortWav();
    auto* first = engine.createSound<SimpleSound>("voice");
    // This pass takes the first sound into the engine before its name is given away.
    audio.step();
    // The replaced sound loses its name and its updates but stays a valid object until
    // destroySound is called for it.
    auto* second = engine.createSound<SimpleSound>("voice");
    audio.step();
    EXPECT_EQ(engine.getSound("voice"), second);
    // The first is no longer updated: its commands wait.
    first->load(path);
    audio.step(2);
    EXPECT_TRUE(first->hasPendingCommands());
    // Destroying the first frees the first only; the second lives on under the name.
    engine.destroySound(first);
    audio.step();
    EXPECT_EQ(engine.getSound("voice"), second);
    second->load(path);
    second->playNow();
    audio.step();
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(EngineTest, CreatedAndDestroyedInOnePassLeavesNoSound)
{
    auto* sound = engine.createSound<SimpleSound>("gone");
    engine.destroySound(sound);
    // Creation and deletion are both still waiting when this pass begins, so it must handle the
    // pair without keeping a sound that is already gone.
    audio.step();
    EXPECT_EQ(engine.soundCount(), 0u);
    EXPECT_EQ(engine.getSound("gone"), nullptr);
}

TEST_F(EngineTest, ASoundHandedForDeletionIsNoLongerFoundSoItsNameGetsANewSound)
{
    // A screen that gives its sound back and another that asks for the same name before the
    // engine's next pass must not get the sound that pass deletes.
    auto* old = engine.createSound<StreamedSound>("soundtrack");
    audio.step();
    engine.destroySound(old);
    EXPECT_EQ(engine.getSound("soundtrack"), nullptr);
    auto* fresh = engine.createSound<StreamedSound>("soundtrack");
    EXPECT_EQ(engine.getSound("soundtrack"), fresh);
    audio.step();
    // The pass has now deleted the old sound, and that deletion must remove the old object only,
    // not whatever holds its name.
    EXPECT_EQ(engine.getSound("soundtrack"), fresh);
    EXPECT_EQ(engine.soundCount(), 1u);
    fresh->load(shortWav());
    fresh->playNow();
    audio.step();
    EXPECT_TRUE(fresh->isPlaying());
}

TEST_F(EngineTest, CategoryVolumesAreClampedAndReachEverySound)
{
    struct Case {
        float given;
        float stored;
    };
    // NaN fails every comparison, so a plain pair of range checks would let it through; it has to
    // be stored as 0.
    const Case cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    auto* effect = engine.createSound<SimpleSound>("fx");
    auto* music = engine.createSound<StreamedSound>("song");
    music->setCategory("music");
    for (const Case& c : cases) {
        engine.setCategoryVolume("music", c.given);
        EXPECT_EQ(engine.getCategoryVolume("music"), c.stored);
        // No step is made between the two calls: a category change reaches the sound's volume
        // immediately.
        EXPECT_EQ(music->getVolume(), c.stored);
    }
    // The sound was given no category of its own and has not followed the changes to "music".
    EXPECT_EQ(effect->getVolume(), 1.0f) << "sfx starts at 1";
    EXPECT_EQ(engine.getCategoryVolume("voices"), 0.0f) << "a new category starts silent";
}

TEST_F(EngineTest, MuteTwiceUnmuteOnceRestoresTheListenerGain)
{
    engine.mute();
    // If the second mute saved the current gain again it would save 0, and unmute would then
    // restore silence.
    engine.mute();
    EXPECT_FALSE(engine.isAudible());
    EXPECT_EQ(engine.getListenerGain(), 0.0f);
    engine.unmute();
    EXPECT_TRUE(engine.isAudible());
    EXPECT_EQ(engine.getListenerGain(), 1.0f);
}

TEST_F(EngineTest, WhileMutedCommandsWaitAndTheMixIsSilent)
{
    std::string path =
        folder.write("long.wav", testsupport::makeWav(1, 16, 22050, testsupport::toneSegments(22050, {500.0}, 3.0)));
    auto* sound = engine.createSound<SimpleSound>("");
    sound->load(path);
    audio.step();
    engine.mute();
    sound->playNow();
    // The passes made while muted must leave the play command in the queue, not drop it, so that
    // it can run after unmute.
    audio.step(3);
    EXPECT_EQ(sound->getState(), Sound::Stopped) << "the play command waits for unmute";
    EXPECT_TRUE(sound->hasPendingCommands());
    engine.unmute();
    audio.step();
    EXPECT_EQ(sound->getState(), Sound::Playing);
    size_t from = audio.frames();
    audio.step(2);
    EXPECT_GT(testsupport::leftLevel(audio.mix, from, audio.frames() - from), 0.1);
    engine.mute();
    from = audio.frames();
    audio.step(2);
    // The mixer ramps the gain down over a few milliseconds; the second step is silent.
    EXPECT_LT(testsupport::leftLevel(audio.mix, from + 4410, 4410), 1e-4) << "listener gain 0 silences the mix";
}

TEST_F(EngineTest, SoundsOfOneFileShareOneCachedBuffer)
{
    std::string path = shortWav();
    auto* a = engine.createSound<SimpleSound>("");
    auto* b = engine.createSound<SimpleSound>("");
    a->load(path);
    b->load(path);
    audio.step();
    EXPECT_EQ(engine.cachedFileCount(), 1u);
    EXPECT_EQ(engine.cachedReferenceCount(path), 2);
    // Two loads of one path cost one buffer; only the reference count tells how many sounds use
    // it.
    EXPECT_EQ(engine.freeBufferCount(), SoundEngine::kBufferCount - 1);
    a->load(path); // the same path again: released and retained, the count does not grow
    audio.step();
    EXPECT_EQ(engine.cachedReferenceCount(path), 2);
    engine.destroySound(a);
    b->unload();
    audio.step();
    // Destroying one sound and unloading the other each give back one reference, 2 - 1 - 1 = 0.
    EXPECT_EQ(engine.cachedReferenceCount(path), 0) << "unreferenced, but kept while the cache is small";
    EXPECT_EQ(engine.cachedFileCount(), 1u);
}

TEST(EngineCache, CacheEvictsUnreferencedFilesOnlyAboveThirty)
{
    testsupport::TempFolder folder;
    auto shortWav = [&](const std::string& name) {
        return folder.write(name, testsupport::makeWav(1, 16, 22050, testsupport::toneSegments(22050, {500.0}, 0.2)));
    };
    // 30 is the largest cache that is left alone and 31 the smallest that is swept. Each count
    // gets an engine of its own, so no file carries over.
    for (int files : {30, 31}) {
        SCOPED_TRACE(files);
        testsupport::LoopbackAudio fresh;
        ASSERT_TRUE(fresh.ready());
        std::vector<Sound*> sounds;
        for (int i = 0; i < files; ++i) {
            auto* sound = fresh.engine.createSound<SimpleSound>("");
            // The cache goes by path, so every sound needs a file with a different name even
            // though the contents are equal.
            sound->load(shortWav("f" + std::to_string(files) + "_" + std::to_string(i) + ".wav"));
            sounds.push_back(sound);
        }
        fresh.step();
        EXPECT_EQ(fresh.engine.cachedFileCount(), size_t(files));
        for (Sound* sound : sounds) sound->unload();
        fresh.step(); // runs the unloads
        fresh.step(); // sweeps the cache
        if (files == 30) {
            EXPECT_EQ(fresh.engine.cachedFileCount(), 30u);
            EXPECT_EQ(fresh.engine.freeBufferCount(), SoundEngine::kBufferCount - 30);
        } else {
            // The sweep does not stop when it is back at 30: once over the limit it drops every
            // unreferenced file, here all 31.
            EXPECT_EQ(fresh.engine.cachedFileCount(), 0u);
            EXPECT_EQ(fresh.engine.freeBufferCount(), SoundEngine::kBufferCount);
        }
    }
}

TEST_F(EngineTest, CacheKeepsReferencedFilesWhenItSweeps)
{
    std::vector<Sound*> sounds;
    for (int i = 0; i < 32; ++i) {
        auto* sound = engine.createSound<SimpleSound>("");
        sound->load(shortWav("k" + std::to_string(i) + ".wav"));
        sounds.push_back(sound);
    }
    audio.step();
    for (int i = 0; i < 20; ++i) sounds[size_t(i)]->unload();
    audio.step(2);
    // 32 files are over the limit of 30, so the sweep runs and removes the 20 unreferenced ones,
    // leaving 32 - 20 = 12.
    EXPECT_EQ(engine.cachedFileCount(), 12u);
    // Index 25 is among the sounds from 20 up that were not unloaded.
    sounds[25]->playNow();
    audio.step();
    EXPECT_TRUE(sounds[25]->isPlaying()) << "a kept buffer still plays";
}

TEST_F(EngineTest, PathsAreDecodedByTheirFirstKnownExtension)
{
    std::string wavNamedOgg = folder.write("a.wav.ogg", testsupport::makeWav(1, 8, 8000, testsupport::pattern(800)));
    // The bytes are WAV, so success shows that ".wav" was chosen although the name ends in ".ogg".
    EXPECT_TRUE(engine.loadBuffer(wavNamedOgg));
    std::string unknown = folder.write("a.mp3", testsupport::makeWav(1, 8, 8000, testsupport::pattern(800)));
    // The contents are a good WAV file; the extension alone decides that no decoder is tried.
    EXPECT_FALSE(engine.loadBuffer(unknown));
    EXPECT_FALSE(engine.loadBuffer(folder.write("empty.wav", testsupport::makeWav(1, 8, 8000, std::vector<uint8_t>{}))))
        << "a file that decodes to nothing";
    EXPECT_EQ(engine.cachedFileCount(), 1u);
    EXPECT_EQ(engine.freeBufferCount(), SoundEngine::kBufferCount - 1) << "failed loads give their buffer back";
}

TEST_F(EngineTest, SeventeenthSoundDoesNotStartAndIsReusedLater)
{
    std::string path =
        folder.write("long.wav", testsupport::makeWav(1, 16, 22050, testsupport::toneSegments(22050, {500.0}, 2.0)));
    std::vector<Sound*> sounds;
    for (int i = 0; i < 17; ++i) {
        auto* sound = engine.createSound<SimpleSound>("");
        sound->load(path);
        sounds.push_back(sound);
    }
    // Loading gets its own pass, so that in the next one the sounds compete for sources only.
    audio.step();
    for (Sound* sound : sounds) sound->playNow();
    audio.step();
    // Sixteen take the sources; the one updated last finds none and does not start.
    std::vector<Sound*> idle;
    for (Sound* sound : sounds) {
        if (!sound->isPlaying()) idle.push_back(sound);
    }
    ASSERT_EQ(idle.size(), 1u) << "no free source for the seventeenth";
    EXPECT_EQ(idle[0]->getState(), Sound::Stopped);
    EXPECT_EQ(engine.freeSourceCount(), 0u);
    EXPECT_FALSE(idle[0]->hasPendingCommands()) << "the idle sound is not updated again";

    // Which sound was left out depends on the engine's update order, so one that is surely running
    // is picked here.
    Sound* running = sounds[0] == idle[0] ? sounds[1] : sounds[0];
    running->stopNow();
    // The stop needs a pass of its own: the source must be back in the pool before the idle
    // sound's play command looks for one.
    audio.step();
    idle[0]->playNow();
    audio.step();
    EXPECT_TRUE(idle[0]->isPlaying());
    EXPECT_EQ(idle[0]->getState(), Sound::Playing);

    for (Sound* sound : sounds) engine.destroySound(sound);
    audio.step();
    EXPECT_EQ(engine.soundCount(), 0u);
    EXPECT_EQ(engine.freeSourceCount(), SoundEngine::kSourceCount);
    EXPECT_EQ(engine.cachedReferenceCount(path), 0);
}

TEST_F(EngineTest, CompletionCallbackMayCallBackIntoTheEngine)
{
    std::string path = shortWav();
    auto* sound = engine.createSound<SimpleSound>("first");
    sound->load(path);
    Sound* created = nullptr;
    // Runs in the middle of a pass, inside audio.step(). Looking up and creating sounds from here
    // must neither block nor disturb the engine's walk over its sounds.
    sound->onComplete = [&](Sound* finished) {
        EXPECT_EQ(engine.getSound("first"), finished);
        created = engine.createSound<SimpleSound>("second");
        created->load(path);
        created->playNow();
        finished->onComplete = nullptr; // a callback may replace itself
    };
    sound->playNow();
    // The file ends after about two steps; the limit of ten stops the loop if the callback never
    // comes.
    for (int i = 0; i < 10 && !created; ++i) audio.step();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(engine.getSound("second"), created);
    // Commands posted from the callback belong to a later pass, so the new sound is playing only
    // after this step.
    audio.step();
    EXPECT_EQ(created->getState(), Sound::Playing);
    EXPECT_FALSE(bool(sound->onComplete));
}
