// The random sound loop and the music override on a loopback audio engine stepped by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PresentationTestSupport.h"
#include "components/control/ControllableButtonHandler.h"
#include "components/body/Component_Motion.h"
#include "components/presentation/Component_MusicOverride.h"
#include "components/presentation/Component_RandSoundLoop.h"
#include "components/presentation/MusicDance.h"
#include "components/presentation/PresentationHost.h"
#include "entities/StandInComponents.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/StreamedSound.h"
#include "support/LoopbackAudio.h"

using namespace presentationtest;

namespace {

constexpr const char* kChirp = "GameResources/SFX/GUI/s_gui_button.ogg"; // 0.06 s
// Bare names, as a MusicOverride template gives them; the sound's own file name carries the
// GameResources/Music/ folder in front.
constexpr const char* kTrackA = "m_main_menu.ogg";
constexpr const char* kTrackB = "m_play_only.ogg";

// A board host whose sounds play on the test's loopback engine.
class SoundingBoardHost : public testsupport::RecordingBoardHost {
public:
    explicit SoundingBoardHost(qz::tools::SoundEngine& audio) : engine(audio) {}
    qz::tools::Sound* createSound() override { return engine.createSound<qz::tools::SimpleSound>(""); }
    qz::tools::SoundEngine& engine;
};

// The game's music as the override sees it: the sounds it makes play on the loopback engine.
class MusicRecorder : public PresentationHost {
public:
    // Becomes the process-wide presentation host for its own lifetime. The destructor clears the
    // host instead of restoring an earlier one, so two recorders must not overlap, and a test
    // creates its recorder before the override starts.
    explicit MusicRecorder(qz::tools::SoundEngine& audio) : engine(audio) { PresentationHost::set(this); }
    ~MusicRecorder() override { PresentationHost::set(nullptr); }
    void fadeOutMusic(float seconds) override { fades.push_back(seconds); }
    qz::tools::Sound* createMusicSound(const std::string& base) override
    {
        auto* sound = engine.createSound<qz::tools::StreamedSound>(base + "_" + std::to_string(made++));
        sound->setCategory("music");
        return sound;
    }
    void restartMusic() override { ++restarts; }
    qz::tools::SoundEngine& engine;
    std::vector<float> fades;
    int restarts = 0;
    int made = 0;
};

// Fixture whose random loops and music overrides play on an engine that advances when a test steps
// it. A test places an entity, calls ready(), lets time pass with run() and then reads the
// component's state.
class SoundComponents : public PresentationBoard {
protected:
    void SetUp() override
    {
        // A failed assertion here makes GoogleTest skip the rest of SetUp and the test body, while
        // TearDown still runs.
        ASSERT_TRUE(loopback.ready());
        loopback.engine.setCategoryVolume("music", 1.0f);
        loopback.engine.setCategoryVolume("sfx", 1.0f);
        // The files are read before the base SetUp and written into storage after it, so that the
        // test's own bundle offers them under the same paths.
        const std::string chirp = testsupport::TempStorage::readAll(kChirp);
        const std::string trackA = testsupport::TempStorage::readAll(std::string("GameResources/Music/") + kTrackA);
        const std::string trackB = testsupport::TempStorage::readAll(std::string("GameResources/Music/") + kTrackB);
        PresentationBoard::SetUp();
        storage->writeBundleFile(kChirp, chirp);
        storage->writeBundleFile(std::string("GameResources/Music/") + kTrackA, trackA);
        storage->writeBundleFile(std::string("GameResources/Music/") + kTrackB, trackB);
        // Other tests of this program put stand-ins in their place.
        entitytest::replaceTestComponent("RandSoundLoop", [] { return new Component_RandSoundLoop(); });
        entitytest::replaceTestComponent("MusicOverride", [] { return new Component_MusicOverride(); });
        board->setHost(&sounding);
        // The same file is listed twice to check that each entry gets a sound of its own. Equal
        // minimum and maximum turn the random delay into a fixed 0.5 s.
        addTemplate(std::string(R"({"type": "Cricket", "sfx": {"rand_loop": [")") + kChirp + R"(", ")" + kChirp +
                    R"("]}, "components": [)" + renderEntry() +
                    R"(, {"type": "RandSoundLoop", "minMaxDelay": [0.5, 0.5]}]})");
        // A loop of long sounds, to catch one playing.
        addTemplate(std::string(R"({"type": "Singer", "sfx": {"rand_loop": ["GameResources/Music/)") + kTrackA +
                    R"("]}, "components": [)" + renderEntry() +
                    R"(, {"type": "RandSoundLoop", "minMaxDelay": [0.5, 0.5]}]})");
        addTemplate(R"({"type": "Mute", "components": [{"type": "RandSoundLoop"}]})");
        // A and C share a track with priorities 1 and 3, and B has the other one with 2. That
        // allows a hand-over both with and without a change of track.
        for (const auto& [name, track, priority] :
             {std::tuple{"JukeboxA", kTrackA, 1}, std::tuple{"JukeboxB", kTrackB, 2},
              std::tuple{"JukeboxC", kTrackA, 3}})
            addTemplate(std::string(R"({"type": ")") + name + R"(", "components": [)" + renderEntry() +
                        R"(, {"type": "MusicOverride", "musicFile": ")" + track + R"(", "priority": )" +
                        std::to_string(priority) + "}]}");
    }
    void TearDown() override
    {
        board.reset(); // the overrides go, and with the last one the shared sound
        PresentationBoard::TearDown();
    }
    // The loop's entity stepped (a disabled loop does not count its silence), the audio mixed
    // and the finished sounds' news delivered.
    void run(float seconds, Entity* entity)
    {
        // The small allowance stops float rounding from adding a step: six times 0.05 may add up
        // to just under 0.3, and a seventh round would follow.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            entity->update(0.05f, false);
            loopback.step(1, 0.05f);
            // The end of a sound reaches its loop as a queued event; without this call the loop
            // would not start its next silence.
            qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        }
    }
    bool anyPlaying(const Component_RandSoundLoop* loop)
    {
        for (qz::tools::Sound* sound : loop->getSounds())
            if (sound->isPlaying()) return true;
        return false;
    }
    void post(const char* name, bool value)
    {
        // The event is queued and delivered at once, so its effect can be checked when post()
        // returns.
        qz::tools::GlobalNotifier::getInstance().postEvent(name, qz::tools::Any(value));
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    }
    std::string heardTrack()
    {
        qz::tools::Sound* sound = Component_MusicOverride::getOverrideSound();
        return sound != nullptr ? sound->getFile() : std::string("(level music)");
    }

    // Declared before sounding, which takes a reference to its engine; members are built in this
    // order and destroyed in the reverse one.
    testsupport::LoopbackAudio loopback;
    SoundingBoardHost sounding{loopback.engine};
};

TEST_F(SoundComponents, ALoopWaitsItsSilencePlaysOneSoundAndWaitsAgain)
{
    Entity* cricket = place("Cricket");
    auto* loop = Component_RandSoundLoop::getFrom(cricket);
    ready();
    ASSERT_EQ(loop->getSounds().size(), 2u);
    EXPECT_FLOAT_EQ(loop->getDelay(), 0.5f);
    // Nine steps of 0.05 stay below the delay of 0.5; the two after them pass it.
    run(0.45f, cricket);
    EXPECT_FALSE(anyPlaying(loop)) << "still in the silence";
    run(0.1f, cricket);
    EXPECT_TRUE(anyPlaying(loop));
    EXPECT_FALSE(loop->isEnabled()) << "no step runs while the sound plays";
    run(0.3f, cricket);
    EXPECT_FALSE(anyPlaying(loop));
    EXPECT_TRUE(loop->isEnabled()) << "the sound's end starts the next silence";
    // Part of the 0.3 s just run went on the sound, while the disabled loop counted nothing, so
    // the new silence is shorter than that.
    EXPECT_LT(loop->getTimer(), 0.3f);
}

TEST_F(SoundComponents, APauseDuringTheSilenceRestartsItAndOneDuringASoundSilencesTheLoopUntilResumed)
{
    // Singer's track is long enough to be caught in the middle, which the 0.06 s chirp is not.
    Entity* cricket = place("Singer");
    auto* loop = Component_RandSoundLoop::getFrom(cricket);
    ready();
    run(0.3f, cricket);
    post("Paused", true);
    EXPECT_TRUE(loop->isEnabled());
    post("PopPaused", false);
    EXPECT_FLOAT_EQ(loop->getTimer(), 0.0f) << "a new silence";
    // The 0.3 s before the pause no longer counts: the whole delay of 0.5 has to pass again.
    run(0.55f, cricket);
    ASSERT_TRUE(anyPlaying(loop));
    post("Paused", true);
    run(0.2f, cricket);
    EXPECT_TRUE(anyPlaying(loop)) << "the sound fades out over a second";
    run(1.0f, cricket);
    EXPECT_FALSE(anyPlaying(loop));
    post("Paused", false);
    EXPECT_FALSE(loop->isEnabled()) << "a loop stopped in its sound stays silent";
    // Four times the delay, so a loop still counting would have started a sound.
    run(2.0f, cricket);
    EXPECT_FALSE(anyPlaying(loop));
    loop->resume();
    EXPECT_TRUE(loop->isEnabled());
}

TEST_F(SoundComponents, OnlyADeathStopsTheSoundOfARemovedEntity)
{
    struct Case {
        const StringHash* cause;
        bool stops;
    };
    for (const Case& c : {Case{&removal_causes::erased, false}, Case{&removal_causes::died, true}}) {
        Entity* cricket = place("Singer");
        auto* loop = Component_RandSoundLoop::getFrom(cricket);
        ready();
        run(0.55f, cricket);
        ASSERT_TRUE(anyPlaying(loop));
        // Sending the event alone keeps the entity and its loop alive for the checks; the actual
        // removal comes at the end of the round.
        cricket->dispatch(EventRemoved(cricket, *c.cause));
        // 1.2 s outlasts the fade of one second, so a stopped sound is silent by now, while the
        // long track of the erased case plays on.
        run(1.2f, cricket);
        EXPECT_EQ(anyPlaying(loop), !c.stops) << c.cause->text();
        entities().removeEntity(cricket);
        entities().flushPending();
    }
}

TEST_F(SoundComponents, ALoopWithoutSoundsNeverPicksOne)
{
    Entity* mute = place("Mute");
    auto* loop = Component_RandSoundLoop::getFrom(mute);
    ready();
    run(6.0f, mute);
    EXPECT_TRUE(loop->getSounds().empty());
    EXPECT_TRUE(loop->isEnabled());
}

TEST_F(SoundComponents, OverridesHandTheMusicToTheHighestPriorityAndBack)
{
    // Has to exist before ready(), when the first override starts and asks the host to fade the
    // level music.
    MusicRecorder music(loopback.engine);
    Entity* low = place("JukeboxA");
    ready();
    ASSERT_TRUE(Component_MusicOverride::isPlaying());
    EXPECT_EQ(music.fades, std::vector<float>{1.0f});
    EXPECT_EQ(heardTrack(), std::string("GameResources/Music/") + kTrackA);
    Entity* high = place("JukeboxB", 30, 10);
    // ready() ran before this jukebox was placed, so the event is sent to it directly.
    high->dispatch(EventBoardReady(board.get(), &board_ready_reasons::Created));
    EXPECT_EQ(heardTrack(), std::string("GameResources/Music/") + kTrackB) << "priority 2 takes over";
    Component* lowOverride = low->getComponent(StringHash("MusicOverride"));
    lowOverride->setEnabled(false);
    EXPECT_EQ(heardTrack(), std::string("GameResources/Music/") + kTrackB) << "the quiet one stopping changes nothing";
    lowOverride->setEnabled(true);
    EXPECT_EQ(heardTrack(), std::string("GameResources/Music/") + kTrackB) << "priority 1 starting does not switch";
    high->remove(removal_causes::erased);
    // Checked before flushPending(): remove() itself hands the music on, not the later clean-up.
    EXPECT_EQ(heardTrack(), std::string("GameResources/Music/") + kTrackA) << "the best remaining one is heard";
    entities().flushPending();
    lowOverride->setEnabled(false);
    EXPECT_FALSE(Component_MusicOverride::isPlaying());
    EXPECT_EQ(music.restarts, 1) << "the level music comes back";
}

TEST_F(SoundComponents, HandingOverBetweenOverridesOfOneTrackDoesNotRestartIt)
{
    MusicRecorder music(loopback.engine);
    Entity* first = place("JukeboxC");
    Entity* second = place("JukeboxA", 30, 10);
    ready();
    qz::tools::Sound* sound = Component_MusicOverride::getOverrideSound();
    // Playback needs some time behind it, or a restart from zero could not be told from playing
    // on.
    loopback.step(10);
    const float elapsed = sound->getElapsedTime();
    ASSERT_GT(elapsed, 0.0f);
    first->remove(removal_causes::erased);
    loopback.step(1);
    // Priority 3 gives way to priority 1, but both name one track, so the same sound object goes
    // on.
    EXPECT_EQ(Component_MusicOverride::getOverrideSound(), sound);
    EXPECT_GE(sound->getElapsedTime(), elapsed) << "the track plays on";
    EXPECT_EQ(heardTrack(), std::string("GameResources/Music/") + kTrackA);
    (void)second;
}

TEST_F(SoundComponents, TheMusicButtonAndThePestilenceButtonDriveTheRealComponents)
{
    MusicRecorder music(loopback.engine);
    // Both components start disabled, so that ready() starts nothing and what follows comes from
    // the buttons.
    addTemplate(R"({"type": "Dancer", "components": [)" + renderEntry() +
                R"(, {"type": "Animation"}, {"type": "MusicOverride", "musicFile": "m_play_only.ogg", "enabled": 0},
                     {"type": "RandSoundLoop", "enabled": 0, "minMaxDelay": [0.5, 0.5]}],
                 "sfx": {"rand_loop": ["GameResources/Music/m_main_menu.ogg"]}})");
    Entity* dancer = place("Dancer");
    ready();
    EXPECT_FALSE(Component_MusicOverride::isPlaying());
    auto music1 = ControllableButtonHandler::create("EnableMusicOverride");
    music1->attach(dancer);
    // This button toggles: the first press turns the override on and the second off. The
    // pestilence button below acts while held, with press() enabling the loop and release()
    // stopping it.
    music1->press();
    EXPECT_EQ(heardTrack(), std::string("GameResources/Music/") + kTrackB);
    music1->press();
    EXPECT_FALSE(Component_MusicOverride::isPlaying());

    auto pestilence = ControllableButtonHandler::create("ZombiePestilence");
    pestilence->attach(dancer);
    auto* loop = Component_RandSoundLoop::getFrom(dancer);
    pestilence->press();
    EXPECT_TRUE(loop->isEnabled());
    run(0.55f, dancer);
    EXPECT_TRUE(anyPlaying(loop));
    pestilence->release();
    EXPECT_FALSE(loop->isEnabled());
    run(1.2f, dancer);
    EXPECT_FALSE(anyPlaying(loop));
}

} // namespace

namespace {

// The animals' dance: a listening animal whose sheet has "Dance0" takes the dance as its idle at
// its next look while a jukebox plays, and leaves it at the first look after the music stops;
// one without the frame, or not listening, never dances.
TEST_F(SoundComponents, AListeningAnimalDancesAtItsNextLookWhileAJukeboxPlays)
{
    const char* danceSheet = "GameResources/Graphics/Entities/PresentationTestDancer.pfg";
    storage->writeBundleFile(danceSheet, spriteSheet({"Idle0", "Dance0", "Dance1"}));
    entitytest::replaceTestComponent("Motion", [] { return new Component_Motion(); });
    addTemplate(std::string(R"({"type": "Dancer", "components": [)") + renderEntry(danceSheet) +
                R"(, {"type": "Motion"}]})");
    addTemplate(std::string(R"({"type": "Stiff", "components": [)") + renderEntry() + R"(, {"type": "Motion"}]})");
    Entity* dancer = place("Dancer");
    Entity* stiff = place("Stiff", 30, 10);
    MusicRecorder music(loopback.engine);
    // Each MusicDance keeps its own time since the last look, and its first step looks at once.
    // Fresh ones therefore show at their first step that the listening flag or the missing frames,
    // not the timing, prevent the dance.
    MusicDance dance, deaf, noFrames;
    auto idleOf = [](Entity* e) { return Component_Motion::get(e)->customIdleAnimationId; };
    EXPECT_FALSE(dance.step(0.1f, true, dancer)) << "no music at the first look";
    Entity* jukebox = place("JukeboxA", 50, 10);
    ready();
    ASSERT_TRUE(Component_MusicOverride::isPlaying());
    // 4.75 s is short of the five seconds, and the further 0.3 makes 5.05. The same happens below
    // with 4.8 and 5.1.
    EXPECT_FALSE(dance.step(4.75f, true, dancer)) << "the next look is five seconds after the first";
    EXPECT_TRUE(dance.step(0.3f, true, dancer));
    EXPECT_EQ(idleOf(dancer), MusicDance::DANCE_ANIMATION);
    EXPECT_FALSE(deaf.step(0.1f, false, dancer)) << "an animal not listening never dances";
    EXPECT_FALSE(noFrames.step(0.1f, true, stiff)) << "no dance frames";
    EXPECT_TRUE(idleOf(stiff).empty());

    jukebox->getComponent(StringHash("MusicOverride"))->setEnabled(false);
    ASSERT_FALSE(Component_MusicOverride::isPlaying());
    EXPECT_TRUE(dance.step(4.8f, true, dancer)) << "dances on until the next look";
    EXPECT_FALSE(dance.step(0.3f, true, dancer));
    EXPECT_TRUE(idleOf(dancer).empty());
}

} // namespace
