/*
 * Checks the piano note element on a test board: how its chord is edited, saved and copied, how
 * its sounds are struck, and how a tap asks for the editor. The fixture attaches a host that can
 * make sounds, so stepping a note beside an electric head strikes its chord there. Struck sounds
 * enter one size-limited list shared by the notes, oldest first, which is why a strike on one note
 * can silence another. The last test needs no board and looks for the sound files on disk.
 */
#include <filesystem>
#include <memory>
#include <string>

#include "elements/ElectroField.h"
#include "elements/NoteBehaviours.h"
#include "foundation/Any.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/audio/Sound.h"
#include "tests/elements/ElementBoardFixture.h"
#include "tests/elements/SoundingBoardHost.h"

using elementtest::ElementBoard;
using qz::tools::JSONNode;

namespace {

// Collects the targets carried by open_note events. Data of another type is passed over, so
// counting the targets also checks the type of the payload.
class OpenNoteLog : public qz::tools::GlobalListener {
public:
    // Registration happens on construction, so a log has to exist before the events are
    // dispatched.
    OpenNoteLog() { qz::tools::GlobalNotifier::getInstance().addListener(this, "open_note"); }
    void onEvent(const std::string&, const qz::tools::Any& data) override
    {
        if (const NoteTarget* t = data.getIf<NoteTarget>()) targets.push_back(*t);
    }
    std::vector<NoteTarget> targets;
};

} // namespace

class PianoNotes : public ElementBoard {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the host is attached to the board it prepares.
        ElementBoard::SetUp();
        board->setHost(&host);
    }
    // Gives null when the particle has some other behaviour; the tests pass piano notes and use
    // the result unchecked.
    PianoNoteBehaviour* piano(Particle* p) { return dynamic_cast<PianoNoteBehaviour*>(p->getBehaviour()); }

    elementtest::SoundingBoardHost host;
};

TEST_F(PianoNotes, NewNotePlaysTheDefaultCAtHalfGainWhenAHeadArrives)
{
    Particle* note = put(10, 10, "PianoNote");
    PianoNoteBehaviour* keys = piano(note);
    ASSERT_EQ(keys->getNotes().size(), 1u);
    EXPECT_EQ(keys->getNotes()[0], PianoNoteBehaviour::kDefaultCode);
    EXPECT_EQ(keys->getSound(0).getFile(), "GameResources/SFX/Elements/Notes/Piano/sfx_element_note_c3.ogg");
    EXPECT_FLOAT_EQ(keys->getSound(0).getGainFactor(), 0.5f);

    elementtest::GameEvents events;
    EXPECT_TRUE(step(note)); // no power: silent
    EXPECT_EQ(host.soundsMade, 0);
    elementtest::headAt(*board->getElectroField(), 11, 10);
    EXPECT_TRUE(step(note));
    EXPECT_EQ(events.count("played_Note"), 1);
    EXPECT_EQ(host.musicStops, 1);
    ASSERT_NE(keys->getSound(0).get(), nullptr);
    EXPECT_TRUE(keys->getSound(0).isPlaying());
    EXPECT_FLOAT_EQ(keys->getSound(0).get()->getGainFactor(), 0.5f);
}

TEST_F(PianoNotes, GainsFollowTheChordSizeAndFileNamesTheNote)
{
    PianoNoteBehaviour* keys = piano(put(10, 10, "PianoNote"));
    // Octave indexes start at 0, so index 4 with a sharp F becomes f#5 in the file name.
    keys->setNote(4, PianoNoteBehaviour::Sharp, PianoNoteBehaviour::F, true);
    ASSERT_EQ(keys->getNotes().size(), 2u);
    EXPECT_TRUE(keys->hasNote(4, PianoNoteBehaviour::Sharp, PianoNoteBehaviour::F));
    EXPECT_EQ(keys->getSound(1).getFile(), "GameResources/SFX/Elements/Notes/Piano/sfx_element_note_f#5.ogg");
    // The gain is one over the chord size plus one: 1/2 for one note, 1/3 for two. A change of the
    // chord also updates the notes already in it, so slot 0 drops to 1/3 here and returns to 1/2
    // after the removal.
    EXPECT_FLOAT_EQ(keys->getSound(0).getGainFactor(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(keys->getSound(1).getGainFactor(), 1.0f / 3.0f);
    keys->setNote(4, PianoNoteBehaviour::Sharp, PianoNoteBehaviour::F, false);
    EXPECT_FLOAT_EQ(keys->getSound(0).getGainFactor(), 0.5f);
    // A seventh note is refused.
    for (uint32_t n = 0; n < 7; ++n) keys->setNote(1, 0, n, true);
    // The default C still takes one place, so the loop's seven additions reach the limit before
    // they end.
    EXPECT_EQ(keys->getNotes().size(), PianoNoteBehaviour::kMaxNotes);
    // Note indexes run from 0 to 6, so 7 gives an empty name. B sharp has a name even though the
    // editor offers no such key.
    EXPECT_EQ(PianoNoteBehaviour::getNoteName(7, 0), "");
    EXPECT_EQ(PianoNoteBehaviour::getNoteName(6, 1), "b#");
}

TEST_F(PianoNotes, TwelveStrikesLeaveElevenSoundingAndARestrikeRestarts)
{
    PianoNoteBehaviour* a = piano(put(5, 5, "PianoNote"));
    PianoNoteBehaviour* b = piano(put(20, 20, "PianoNote"));
    // Five added notes and the default C give each piano six, so playing both makes twelve
    // strikes, one more than the list holds.
    for (uint32_t n = 0; n < 5; ++n) {
        a->setNote(3, 0, n, true);
        b->setNote(5, 0, n, true);
    }
    ASSERT_EQ(a->getNotes().size(), 6u);
    ASSERT_EQ(b->getNotes().size(), 6u);
    a->playNotes();
    b->playNotes();
    // A reference to the shared list, so the checks further down see its current content.
    const auto& sounding = PianoNoteBehaviour::soundingNotes();
    EXPECT_EQ(sounding.size(), PianoNoteBehaviour::kMaxSounding);
    // The first sound struck was stopped to make room; the others still play.
    EXPECT_FALSE(a->getSound(0).isPlaying());
    EXPECT_TRUE(a->getSound(1).isPlaying());
    EXPECT_TRUE(b->getSound(5).isPlaying());

    // Striking a sound that still plays stops it and starts it again, last in the list.
    b->playNoteSound(2);
    EXPECT_TRUE(b->getSound(2).isPlaying());
    EXPECT_EQ(sounding.back(), &b->getSound(2));
    EXPECT_EQ(sounding.size(), PianoNoteBehaviour::kMaxSounding);
    // Six notes fill slots 0 to 5; a strike on slot 6 is ignored and leaves the list as it was.
    b->playNoteSound(6); // no such slot
    EXPECT_EQ(sounding.back(), &b->getSound(2));
}

TEST_F(PianoNotes, RemovedNotesLeaveTheSoundingList)
{
    Particle* p = put(5, 5, "PianoNote");
    piano(p)->playNotes();
    EXPECT_EQ(PianoNoteBehaviour::soundingNotes().back(), &piano(p)->getSound(0));
    grid->removeParticle(p);
    for (const ElementSound* s : PianoNoteBehaviour::soundingNotes()) EXPECT_NE(s, &piano(p)->getSound(0));
}

TEST_F(PianoNotes, ChordsSaveLoadAndCopy)
{
    PianoNoteBehaviour* keys = piano(put(10, 10, "PianoNote"));
    keys->setNote(0, 1, PianoNoteBehaviour::A, true);
    std::unique_ptr<JSONNode> saved(keys->serialize());
    PianoNoteBehaviour* loaded = piano(put(12, 10, "PianoNote"));
    loaded->deserialize(saved.get());
    EXPECT_EQ(loaded->getNotes(), keys->getNotes());

    // A copy placed from it keeps the chord (its setup does not add the default again).
    Particle* copy = grid->addParticleCopy(CellCoord{14, 10}, grid->getParticle(10, 10));
    ASSERT_NE(copy, nullptr);
    std::vector<uint32_t> expected = keys->getNotes();
    EXPECT_EQ(piano(copy)->getNotes(), expected);
}

TEST_F(PianoNotes, SavedChordsKeepSixDistinctCodes)
{
    struct Case {
        const char* text;
        size_t notes;
    };
    // One behaviour reads the rows in turn, so a count of 1 straight after a count of 6 shows that
    // reading replaces the chord. Repeated codes count once, and a value that is no array leaves
    // the chord empty while reading still succeeds.
    const Case cases[] = {
        {R"({"notes": [1, 2, 3, 4, 5, 6, 7, 8, 9]})", 6},
        {R"({"notes": [2, 2, 2]})", 1},
        {R"({"notes": ["x", -4, 1e30]})", 2},
        {R"({"notes": 5})", 0},
        {R"({})", 0},
    };
    PianoNoteBehaviour* keys = piano(put(10, 10, "PianoNote"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<JSONNode> node(JSONNode::parse(c.text));
        EXPECT_TRUE(keys->deserialize(node.get()));
        EXPECT_EQ(keys->getNotes().size(), c.notes);
    }
}

TEST_F(PianoNotes, TapOpensTheEditorWithTheTappedCell)
{
    OpenNoteLog log;
    Particle* note = put(7, 8, "PianoNote");
    EXPECT_TRUE(note->getBehaviour()->onInteract());
    // The tap only queues the event; the log receives it during this dispatch.
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    ASSERT_EQ(log.targets.size(), 1u);
    EXPECT_EQ(log.targets[0].resolve(*grid), note->getBehaviour());
    grid->removeParticle(note);
    // The target is looked up in the grid on each call, so it yields null once the note is gone.
    EXPECT_EQ(log.targets[0].resolve(*grid), nullptr);
}

TEST_F(PianoNotes, BoardCopiesMakeNoSound)
{
    Particle* note = put(10, 10, "PianoNote");
    elementtest::headAt(*board->getElectroField(), 11, 10);
    GameBoard copy; // nobody runs it: the silent host
    ASSERT_TRUE(copy.reset(32, 32));
    ASSERT_TRUE(grid->copyTo(*copy.getGrid()));
    Particle* copied = copy.getGrid()->getParticle(10, 10);
    // The copied board gets a head of its own, so that the silence comes from its host and not
    // from a lack of power.
    elementtest::headAt(*copy.getElectroField(), 11, 10);
    EXPECT_TRUE(step(copied));
    EXPECT_EQ(host.soundsMade, 0);
    EXPECT_EQ(piano(copied)->getSound(0).get(), nullptr);
    (void)note;
}

// Every key the note editor offers has its sound: seven octaves of the seven notes, natural
// and (but for e and b) sharp.
TEST(PianoNoteFiles, EveryOfferedKeyHasItsSound)
{
    int keys = 0;
    for (uint32_t octave = 0; octave < 7; ++octave) {
        for (uint32_t note = 0; note < 7; ++note) {
            for (uint32_t type = 0; type < 2; ++type) {
                // Seven octaves of seven notes in two types make 98 combinations; leaving out two
                // sharps per octave removes 14, which gives the 84 expected below.
                if (type == 1 && (note == PianoNoteBehaviour::E || note == PianoNoteBehaviour::B)) continue;
                const std::string file = PianoNoteBehaviour::soundFile(PianoNoteBehaviour::code(octave, type, note));
                // A relative file name is resolved against the working directory, so the test
                // depends on where it is started.
                EXPECT_TRUE(std::filesystem::exists(file)) << file;
                ++keys;
            }
        }
    }
    EXPECT_EQ(keys, 84);
}
