// Music play modes, jingles and effects on a loopback engine stepped by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/Audio.h"
#include "foundation/Random.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/StreamedSound.h"
#include "gui/InterfaceSounds.h"
#include "support/LoopbackAudio.h"

using qz::tools::SimpleSound;
using qz::tools::StreamedSound;

namespace {

// Tracks are compared by full path, folder included, because that is what getCurrentTrack and
// getFile return.
const std::string kMenu = audio::MUSIC_FOLDER + "m_main_menu.ogg";
const std::string kPlayOnly = audio::MUSIC_FOLDER + "m_play_only.ogg";
const std::string kEffect = audio::GUI_SFX_FOLDER + "s_gui_button.ogg";              // 0.06 s
const std::string kLongEffect = audio::GUI_SFX_FOLDER + "s_gui_purchase_unlock.ogg"; // about 1 s

// Gives each test its own engine and installs it for the audio functions, whose state is global.
// Nothing moves until a test calls loopback.step, so the tests decide when sounds start, fade and
// end.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(loopback.ready());
        audio::setEngine(&loopback.engine);
        loopback.engine.setCategoryVolume("music", 1.0f); // a silent category would end fades at once
        // A fixed seed makes shuffled track orders the same in every run.
        qz::tools::srand(7);
        audio::resetForTests();
    }
    // Sounds and modes are let go while the engine is still set. The engine pointer is cleared
    // last, since loopback is destroyed right after this and the pointer would dangle.
    void TearDown() override
    {
        audio::unloadInterfaceSounds();
        audio::resetForTests();
        audio::setEngine(nullptr);
    }

    // Null when no mode is current, so callers check the result before using it.
    StreamedSound* currentSound() const
    {
        return audio::getCurrentMode() ? audio::getCurrentMode()->getSound() : nullptr;
    }

    testsupport::LoopbackAudio loopback;
};

TEST_F(AudioTest, TheSameSongTwiceKeepsPlayingWithoutACrossFade)
{
    audio::playSong(kMenu);
    loopback.step();
    audio::ReproductionMode* first = audio::getCurrentMode();
    StreamedSound* sound = currentSound();
    ASSERT_NE(sound, nullptr);
    // Instances are numbered as they are taken, so the suffix 0 shows that this is the first one.
    EXPECT_EQ(sound->getName(), "gameplay_bgm_0");
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->getCategory(), "music");

    audio::playSong(kMenu);
    loopback.step();
    // The same mode and the same sound object, not just the same file: a restart on another
    // instance would fail here.
    EXPECT_EQ(audio::getCurrentMode(), first);
    EXPECT_EQ(currentSound(), sound);
    EXPECT_EQ(audio::getPreviousMode(), nullptr);
    EXPECT_EQ(loopback.engine.getSound("gameplay_bgm_1"), nullptr) << "no second instance was taken";
}

TEST_F(AudioTest, PreviousMusicCrossFadesBackToTheSongBefore)
{
    audio::playSong(kMenu);
    loopback.step();
    StreamedSound* a = currentSound();
    audio::playSong(kPlayOnly);
    loopback.step();
    StreamedSound* b = currentSound();
    // The two songs overlap during the fade, so the second needs an instance of its own.
    ASSERT_NE(b, a);
    EXPECT_TRUE(a->isPlaying()) << "the old song fades out over a second";
    // Twelve steps outlast the one-second fade, after which the first instance is idle and can be
    // taken again below.
    loopback.step(12);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(audio::getCurrentTrack(), kPlayOnly);

    audio::playPreviousMusic();
    loopback.step();
    EXPECT_EQ(audio::getCurrentTrack(), kMenu);
    // The song being left stays reachable as the previous mode while it fades out.
    ASSERT_NE(audio::getPreviousMode(), nullptr);
    EXPECT_EQ(audio::getPreviousMode()->getCurrentTrack(), kPlayOnly);
    EXPECT_TRUE(b->isPlaying()) << "a cross-fade, not a cut";
    EXPECT_EQ(currentSound(), a) << "the free instance is taken again";
}

TEST_F(AudioTest, LeavingASequenceDoesNotAdvanceItAndComingBackResumesTheSameTrack)
{
    audio::playCreateModeMusic();
    loopback.step();
    audio::SongSequenceLoop& sequence = audio::getCreateModeSequence();
    StreamedSound* sequenceSound = currentSound();
    // The index and track are noted before the switch, to be compared once the sequence has been
    // left and entered again.
    const unsigned index = sequence.getIndex();
    const std::string track = audio::getCurrentTrack();
    EXPECT_EQ(sequenceSound->getFile(), track);

    audio::playSong(kMenu);
    loopback.step(15); // the sequence's sound fades out and completes
    EXPECT_FALSE(sequenceSound->isPlaying());
    EXPECT_EQ(sequence.getIndex(), index) << "the fade-out after a switch is no track end";

    audio::playCreateModeMusic();
    loopback.step();
    EXPECT_EQ(sequence.getIndex(), index);
    EXPECT_EQ(audio::getCurrentTrack(), track);
    EXPECT_EQ(currentSound()->getFile(), track);
    EXPECT_TRUE(currentSound()->isPlaying());
}

TEST_F(AudioTest, ASequencePlaysItsShuffledOrderWrapsAndSkipsMissingTracks)
{
    // The shuffle follows the run's random numbers: a different seed, a different order.
    qz::tools::srand(1);
    // The constructor does the shuffling, so the seed must be set before it. The list is copied
    // out because the temporary loop is gone at the end of the statement.
    const std::vector<std::string> orderOne = audio::SongSequenceLoop(audio::CREATE_MODE_TRACKS).getTracks();
    std::vector<std::vector<std::string>> orders{orderOne};
    for (uint32_t seed = 2; seed < 12; ++seed) {
        qz::tools::srand(seed);
        orders.push_back(audio::SongSequenceLoop(audio::CREATE_MODE_TRACKS).getTracks());
    }
    // Two seeds can give the same order of a short list by chance, so one differing order out of
    // the ten others is enough.
    EXPECT_TRUE(std::any_of(orders.begin(), orders.end(), [&](const auto& o) { return o != orderOne; }));
    for (const auto& order : orders)
        EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), audio::CREATE_MODE_TRACKS.begin()));

    // Track ends walk the list in its order and wrap after the last.
    audio::SongSequenceLoop& sequence = audio::getCreateModeSequence();
    audio::playCreateModeMusic();
    loopback.step();
    std::vector<std::string> played{audio::getCurrentTrack()};
    for (int i = 0; i < 3; ++i) {
        // Calls the track-end handler directly instead of stepping through whole songs.
        sequence.onTrackEnded();
        played.push_back(audio::getCurrentTrack());
    }
    // Four tracks were noted, the first plus three track ends, so the last comparison is index 3 %
    // 3 = 0, the wrap to the start.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(played[i], audio::MUSIC_FOLDER + sequence.getTracks()[i % 3]);

    struct Case {
        std::vector<std::string> tracks;
        std::string plays; // the track loaded; empty: the first of the shuffled list, as it is
    };
    // With no file present the search must end after one round rather than loop forever. With one
    // file present it must be found wherever the shuffle put it.
    const Case cases[] = {
        {{"no_such_a.ogg", "no_such_b.ogg", "no_such_c.ogg"}, ""}, // one pass, then track 0
        {{"no_such_a.ogg", "m_play_only.ogg", "no_such_b.ogg"}, "m_play_only.ogg"},
    };
    for (const Case& c : cases) {
        qz::tools::srand(3);
        audio::SongSequenceLoop missing(c.tracks);
        // The player gets the address of a local loop, so the music is stopped and the state reset
        // before the loop goes out of scope at the end of this pass.
        audio::playMusic(&missing);
        loopback.step();
        const std::vector<std::string>& order = missing.getTracks();
        const std::string expected = c.plays.empty() ? order[0] : c.plays;
        EXPECT_EQ(order[missing.getIndex()], expected);
        // Holds in the first case too: the sound is given the path of track 0 even though no such
        // file exists.
        EXPECT_EQ(missing.getSound()->getFile(), audio::MUSIC_FOLDER + expected);
        audio::stopMusic();
        audio::resetForTests();
    }
}

TEST_F(AudioTest, CampaignMusicFollowsTheCampaignType)
{
    struct Case {
        int type;
        int kind;
        std::string track; // empty: the create-mode sequence's own
    };
    // Types 2 and 4 share the create-mode sequence, 7 and 14 have songs of their own, and 3 and
    // the unknown 99 fall back to m_play_only.ogg.
    const Case cases[] = {{2, audio::SongSequenceLoop::KIND, ""},
                          {4, audio::SongSequenceLoop::KIND, ""},
                          {7, audio::SingleSongLoop::KIND, "m_campaign_laser.ogg"},
                          {14, audio::SingleSongLoop::KIND, "m_campaign_clones.ogg"},
                          {3, audio::SingleSongLoop::KIND, "m_play_only.ogg"},
                          {99, audio::SingleSongLoop::KIND, "m_play_only.ogg"}};
    for (const Case& c : cases) {
        audio::playCampaignMusic(c.type);
        loopback.step();
        ASSERT_NE(audio::getCurrentMode(), nullptr);
        EXPECT_EQ(audio::getCurrentMode()->getKind(), c.kind) << c.type;
        // The sequence's track depends on the shuffle, so for those types the kind is the only
        // thing checked.
        if (!c.track.empty()) {
            EXPECT_EQ(audio::getCurrentTrack(), audio::MUSIC_FOLDER + c.track) << c.type;
        }
    }
    // An override music keeps the level music from starting.
    audio::setOverrideMusicQuery([] { return true; });
    // The loop ended with type 99, so this is m_play_only.ogg. Type 7 would change it to the laser
    // track if the override were ignored.
    const std::string before = audio::getCurrentTrack();
    audio::playCampaignMusic(7);
    EXPECT_EQ(audio::getCurrentTrack(), before);
    // The query is global, so it is taken out again before the test ends.
    audio::setOverrideMusicQuery(nullptr);
}

TEST_F(AudioTest, EffectsTakeFreeInstancesAndReuseThemOnceTheyEnd)
{
    for (int i = 0; i < 3; ++i) audio::playSoundEffect(kEffect);
    loopback.step();
    for (const char* name : {"sfx_0", "sfx_1", "sfx_2"}) {
        ASSERT_NE(loopback.engine.getSound(name), nullptr) << name;
        EXPECT_TRUE(loopback.engine.getSound(name)->isPlaying()) << name;
    }
    // Three steps outlast the 0.06 s effect, so all three instances are idle and the next effect
    // needs no fourth.
    loopback.step(3);
    audio::playSoundEffect(kEffect);
    loopback.step();
    EXPECT_TRUE(loopback.engine.getSound("sfx_0")->isPlaying());
    EXPECT_EQ(loopback.engine.getSound("sfx_3"), nullptr);

    audio::playSoundEffect("");
    audio::playSharedSound("");
    loopback.step();
    EXPECT_EQ(loopback.engine.getSound("soundPath"), nullptr) << "empty paths play nothing";
}

TEST_F(AudioTest, SeventeenEffectsAtOnceLeaveTheLastSilentAndItIsReusedLater)
{
    // Sixteen sources: one of seventeen starts finds none and must not count as playing.
    for (int i = 0; i < 17; ++i) audio::playSoundEffect(kLongEffect);
    loopback.step();
    int playing = 0;
    for (int i = 0; i < 17; ++i) {
        // Every start gets an instance, sfx_0 to sfx_16, even the one that finds no source.
        qz::tools::Sound* effect = loopback.engine.getSound("sfx_" + std::to_string(i));
        ASSERT_NE(effect, nullptr) << i;
        playing += effect->isPlaying() ? 1 : 0;
    }
    EXPECT_EQ(playing, 16) << "the one without a source reports that it does not play";
    // Long enough for the effects of about a second to end and give their sources back.
    loopback.step(12);
    audio::playSoundEffect(kLongEffect);
    loopback.step();
    EXPECT_EQ(loopback.engine.getSound("sfx_17"), nullptr) << "idle instances are taken again";
}

TEST_F(AudioTest, AJingleStopsWithAFadeAndLeavesTheMusicAlone)
{
    audio::playSong(kMenu);
    loopback.step();
    StreamedSound* music = currentSound();
    // The music is still fading when the jingle starts, so the jingle has to take a different
    // instance.
    audio::fadeOutMusic(1.0f);
    audio::playJingle("m_end_victory.ogg");
    loopback.step();
    StreamedSound* jingle = audio::getLastJingle();
    ASSERT_NE(jingle, nullptr);
    EXPECT_NE(jingle, music);
    EXPECT_TRUE(jingle->isPlaying());
    EXPECT_EQ(jingle->getFile(), audio::MUSIC_FOLDER + "m_end_victory.ogg");
    EXPECT_EQ(audio::getCurrentTrack(), kMenu) << "a jingle is no play mode";

    audio::stopJingle();
    loopback.step();
    EXPECT_TRUE(jingle->isPlaying()) << "it fades out over two seconds";
    // Twenty-two steps outlast the two-second fade of the jingle, and the one-second fade of the
    // music begun earlier.
    loopback.step(22);
    EXPECT_FALSE(jingle->isPlaying());

    // After the jingle the music comes back on a free instance.
    audio::restartMusic();
    loopback.step();
    EXPECT_TRUE(currentSound()->isPlaying());
    EXPECT_EQ(currentSound()->getFile(), kMenu);
    audio::stopJingle(); // nothing left to stop: the music keeps playing
    loopback.step();
    EXPECT_TRUE(currentSound()->isPlaying());
}

TEST_F(AudioTest, InterfaceSoundsLoadOnceWithThePurchaseSounds)
{
    audio::loadInterfaceSounds();
    loopback.step();
    // The count after the first load is the reference: a second load must add nothing.
    const size_t count = loopback.engine.soundCount();
    EXPECT_EQ(count, 8u) << "five named interface sounds and three purchase sounds";
    audio::loadInterfaceSounds();
    loopback.step();
    EXPECT_EQ(loopback.engine.soundCount(), count);
    // The accessors return null while nothing is loaded, so the pointer is checked before it is
    // used.
    ASSERT_NE(audio::getButtonSound(), nullptr);
    EXPECT_EQ(audio::getButtonSound()->getName(), "button");
    EXPECT_TRUE(audio::getButtonSound()->isLoaded());
    EXPECT_EQ(audio::getAchievementCompletedSound()->getFile(),
              audio::GAMEPLAY_SFX_FOLDER + "s_gameplay_objective_clear.ogg");
    ASSERT_NE(audio::getPurchaseSfxObserver().getErrorSound(), nullptr);
    EXPECT_EQ(audio::getPurchaseSfxObserver().getErrorSound()->getFile(),
              audio::GUI_SFX_FOLDER + "s_gui_purchase_error.ogg");

    audio::unloadInterfaceSounds();
    loopback.step();
    // Zero means that the three purchase sounds are released together with the five interface
    // sounds.
    EXPECT_EQ(loopback.engine.soundCount(), 0u);
    EXPECT_EQ(audio::getPopupSound(), nullptr);
}

} // namespace
