// The piano cell's note editor, opened by a tap on a piano cell under the gameplay scene and
// played with clicks on its keys.

#include <gtest/gtest.h>

#include <array>

#include "GameplayFixture.h"
#include "elements/NoteBehaviours.h"
#include "gui/gameplay/popups/PianoNoteScreen.h"
#include "gui/widgets/MessageWidget.h"
#include "support/ParticleTestElements.h"
#include "tests/elements/SoundingBoardHost.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

namespace {
using namespace gameplaytest;

using Piano = PianoNoteBehaviour;

// Prefix of the key paths inside the popup; pressKey adds the button's name, such as
// "ButtonNoteC#".
const std::string kKeys = "center/MainPanel/ContainerNote/";

class PianoNoteScreenTest : public GameplayFixture {
protected:
    // The resources are linked before the descriptors are read from disk, and the elements are
    // registered before the editor is entered. The host comes last because board() needs the
    // current mode that enterEditor brings.
    void SetUp() override
    {
        GameplayFixture::SetUp();
        linkGameResources();
        ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
        testsupport::registerGameElementsAfresh();
        enterEditor();
        board()->setHost(&host);
    }

    // Asks the current mode at each call and does not check for null, so it can be used only once
    // enterEditor has run.
    GameBoard* board() { return GameMode::getCurrent()->getBoard(); }

    // A piano cell at (10, 10) holding exactly the given notes (octave, type, note).
    Piano* placePiano(const std::vector<std::array<uint32_t, 3>>& notes)
    {
        // Cell (10, 10) should be free at this point; a test that places a second piano removes
        // the first one beforehand.
        Particle* cell = board()->getGrid()->addParticle(10, 10, StringHash("PianoNote"));
        EXPECT_NE(cell, nullptr);
        auto* piano = cell != nullptr ? dynamic_cast<Piano*>(cell->getBehaviour()) : nullptr;
        if (piano == nullptr) return nullptr;
        // A new piano cell already holds the c of octave 2, which would otherwise be part of every
        // chord and count towards the limit.
        piano->clearNotes();
        for (const auto& [octave, type, note] : notes) piano->setNote(octave, type, note, true);
        return piano;
    }

    // The player taps the cell: the scene hears "open_note" and opens the editor.
    PianoNoteScreen* tapPiano(Piano* piano)
    {
        // The tap just queues the event. Without the dispatch on the next line the scene would
        // hear nothing and no editor would open.
        piano->onInteract();
        qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
        step(30);
        // Null when no popup is open or the top one is something else, so callers assert on the
        // result.
        return dynamic_cast<PianoNoteScreen*>(scene->getPopupStack().getTop());
    }

    void pressKey(PianoNoteScreen* editor, const std::string& name) { clickInPopup(editor, kKeys + name); }

    // Lists naturals (type 0) before sharps (type 1), each from c to b, so a chosen b comes before
    // a chosen c sharp. A slot without a check box is passed over.
    static std::vector<std::string> selectedKeys(PianoNoteScreen* editor)
    {
        std::vector<std::string> selected;
        for (const uint32_t type : {0u, 1u}) {
            for (uint32_t note = 0; note < 7; ++note) {
                // getKey takes the note first and then the type, the other way round from setNote
                // and hasNote, which take octave, type, note.
                cocos2d::ui::CheckBox* key = editor->getKey(note, type);
                if (key != nullptr && key->isSelected()) selected.push_back(key->getName());
            }
        }
        return selected;
    }
    // Looks just at octaves that have a button, so an editor showing octave 5 gives an empty list.
    static std::vector<uint32_t> selectedScales(PianoNoteScreen* editor)
    {
        std::vector<uint32_t> selected;
        for (uint32_t octave = 0; octave < PianoNoteScreen::kScaleButtons; ++octave) {
            cocos2d::ui::CheckBox* scale = editor->getScaleButton(octave);
            if (scale != nullptr && scale->isSelected()) selected.push_back(octave);
        }
        return selected;
    }
    // Picks the editor's own events out of all the game's, in the order posted. The name reads
    // octave, note, type, and 1 for chosen or 0 for dropped: NoteEditor_2_4_1_1 is g sharp of
    // octave 2 being chosen.
    std::vector<std::string> noteEvents() const
    {
        std::vector<std::string> found;
        for (const std::string& name : gameEvents)
            if (name.rfind("NoteEditor_", 0) == 0) found.push_back(name);
        return found;
    }

    elementtest::SoundingBoardHost host;
};

TEST_F(PianoNoteScreenTest, OpensOnTheOctaveOfTheFirstChosenKeyInKeyOrder)
{
    // The notes are what the cell holds; octave, scales and keys are what the editor must show for
    // them.
    struct Case {
        const char* what;
        std::vector<std::array<uint32_t, 3>> notes;
        uint32_t octave;
        std::vector<uint32_t> scales;
        std::vector<std::string> keys;
    };
    // With octaves 5 and 1 in the chord the lower one wins whatever the order of setting: the
    // editor opens on 1 and shows f sharp alone. An empty chord opens on octave 2.
    const Case cases[] = {
        {"no notes", {}, 2, {2}, {}},
        {"octaves 5 and 1", {{5, Piano::Natural, Piano::E}, {1, Piano::Sharp, Piano::F}}, 1, {1}, {"ButtonNoteF#"}},
        {"naturals before sharps",
         {{3, Piano::Sharp, Piano::C}, {3, Piano::Natural, Piano::B}},
         3,
         {3},
         {"ButtonNoteB", "ButtonNoteC#"}},
        // Octave 5 has no octave button: its keys show with none of the buttons chosen.
        {"only octave 5", {{5, Piano::Natural, Piano::A}}, 5, {}, {"ButtonNoteA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the piano of the round before, so that each case starts with a new cell. In the
        // first round there is nothing to remove.
        board()->getGrid()->removeParticleAt(10, 10);
        Piano* piano = placePiano(c.notes);
        ASSERT_NE(piano, nullptr);
        PianoNoteScreen* editor = tapPiano(piano);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getShownOctave(), c.octave);
        EXPECT_EQ(selectedScales(editor), c.scales);
        EXPECT_EQ(selectedKeys(editor), c.keys);
        // 84 is 6 octaves times 7 notes times 2 types.
        ASSERT_EQ(PianoNoteScreen::keyTable().size(), 84u);
        // The editor must be closed before the next round, or the next tap would find it still on
        // the stack.
        clickInPopup(editor, "center/MainPanel/ButtonOK");
        step(30);
        EXPECT_TRUE(scene->getPopupStack().empty());
    }
}

TEST_F(PianoNoteScreenTest, ChoosingAndDroppingAKeyPostsBothEventsAndLeavesTheChordAsBefore)
{
    Piano* piano = placePiano({});
    ASSERT_NE(piano, nullptr);
    PianoNoteScreen* editor = tapPiano(piano);
    ASSERT_NE(editor, nullptr);

    pressKey(editor, "ButtonNoteC");
    EXPECT_EQ(piano->getNotes(), std::vector<uint32_t>{Piano::code(2, Piano::Natural, Piano::C)});
    EXPECT_EQ(selectedKeys(editor), std::vector<std::string>{"ButtonNoteC"});
    pressKey(editor, "ButtonNoteC");
    EXPECT_TRUE(piano->getNotes().empty());
    EXPECT_TRUE(selectedKeys(editor).empty());
    // The two events differ in the last number alone: 1 when the key is chosen, 0 when it is
    // dropped.
    EXPECT_EQ(noteEvents(), (std::vector<std::string>{"NoteEditor_2_0_0_1", "NoteEditor_2_0_0_0"}));

    // A sharp names its note and type: g sharp of octave 2.
    pressKey(editor, "ButtonNoteG#");
    EXPECT_EQ(noteEvents().back(), "NoteEditor_2_4_1_1");
    EXPECT_TRUE(piano->hasNote(2, Piano::Sharp, Piano::G));
}

TEST_F(PianoNoteScreenTest, ASeventhNoteIsRefusedWithTheBannerUntilOneIsDropped)
{
    Piano* piano = placePiano({{2, Piano::Natural, Piano::C},
                               {2, Piano::Natural, Piano::D},
                               {2, Piano::Natural, Piano::E},
                               {2, Piano::Natural, Piano::F},
                               {2, Piano::Natural, Piano::G},
                               {2, Piano::Natural, Piano::A}});
    ASSERT_NE(piano, nullptr);
    // A copy, so that the comparison after the refused key is with the chord as it was and not
    // with the live one.
    const std::vector<uint32_t> chord = piano->getNotes();
    PianoNoteScreen* editor = tapPiano(piano);
    ASSERT_NE(editor, nullptr);
    MessageWidget* banner = scene->getMessageWidget();
    ASSERT_NE(banner, nullptr);

    pressKey(editor, "ButtonNoteB");
    // A check box flips itself when clicked, so a refused key has to be set back by the editor.
    EXPECT_FALSE(editor->getKey(Piano::B, Piano::Natural)->isSelected());
    EXPECT_EQ(piano->getNotes(), chord);
    EXPECT_TRUE(noteEvents().empty());
    ASSERT_EQ(banner->getQueue().size(), 1u);
    EXPECT_EQ(banner->getQueue().front().text, PianoNoteScreen::NOTES_LIMIT_TEXT);
    EXPECT_EQ(banner->getQueue().front().id, "NotesLimit");
    EXPECT_FLOAT_EQ(banner->getQueue().front().seconds, 2.0f);
    // Asked again while it shows: one banner.
    pressKey(editor, "ButtonNoteB");
    EXPECT_EQ(banner->getQueue().size(), 1u);

    // Dropping d makes room for b.
    pressKey(editor, "ButtonNoteD");
    pressKey(editor, "ButtonNoteB");
    EXPECT_TRUE(piano->hasNote(2, Piano::Natural, Piano::B));
    EXPECT_FALSE(piano->hasNote(2, Piano::Natural, Piano::D));
    EXPECT_EQ(piano->getNotes().size(), Piano::kMaxNotes);
    // The two refused presses on b left no trace; d (note 1) is dropped, then b (note 6) chosen.
    // The chord is back at six notes.
    EXPECT_EQ(noteEvents(), (std::vector<std::string>{"NoteEditor_2_1_0_0", "NoteEditor_2_6_0_1"}));
}

TEST_F(PianoNoteScreenTest, ThePressedKeyIsHeardNotTheChordsFirstNote)
{
    Piano* piano = placePiano({{2, Piano::Natural, Piano::C}});
    ASSERT_NE(piano, nullptr);
    PianoNoteScreen* editor = tapPiano(piano);
    ASSERT_NE(editor, nullptr);

    pressKey(editor, "ButtonNoteA#");
    ASSERT_EQ(piano->getNotes().size(), 2u);
    EXPECT_EQ(editor->getPreview().getFile(), Piano::soundFile(Piano::code(2, Piano::Sharp, Piano::A)));
    // Guards the check above: if the two files were the same, it could not tell the pressed a
    // sharp from the chord's c.
    EXPECT_NE(editor->getPreview().getFile(), piano->getSound(0).getFile()) << "the chord's first note";
    EXPECT_TRUE(editor->getPreview().isPlaying());
    EXPECT_FALSE(piano->getSound(0).isPlaying());

    // Dropping a key plays nothing new; Play sounds the whole chord.
    const int made = host.soundsMade;
    pressKey(editor, "ButtonNoteA#");
    EXPECT_EQ(host.soundsMade, made);
    clickInPopup(editor, "center/MainPanel/ButtonPlay");
    EXPECT_TRUE(piano->getSound(0).isPlaying());
}

TEST_F(PianoNoteScreenTest, OctaveButtonsShowTheKeysKeptForThatOctave)
{
    Piano* piano = placePiano({{2, Piano::Natural, Piano::E}, {3, Piano::Sharp, Piano::D}});
    ASSERT_NE(piano, nullptr);
    PianoNoteScreen* editor = tapPiano(piano);
    ASSERT_NE(editor, nullptr);
    // Both octaves hold a note, and the lower one is shown; d sharp of octave 3 stays hidden until
    // its button is pressed.
    EXPECT_EQ(selectedKeys(editor), std::vector<std::string>{"ButtonNoteE"});

    clickInPopup(editor, "center/MainPanel/ButtonScale3");
    EXPECT_EQ(selectedScales(editor), std::vector<uint32_t>{3});
    EXPECT_EQ(selectedKeys(editor), std::vector<std::string>{"ButtonNoteD#"});
    pressKey(editor, "ButtonNoteC");
    // The event carries the octave now shown, 3, and not the one the editor opened on.
    EXPECT_EQ(noteEvents().back(), "NoteEditor_3_0_0_1");
    // The chosen button stays chosen when tapped again.
    clickInPopup(editor, "center/MainPanel/ButtonScale3");
    // The click would clear the check box by itself, leaving no octave chosen, so the editor has
    // to keep it selected.
    EXPECT_EQ(selectedScales(editor), std::vector<uint32_t>{3});

    clickInPopup(editor, "center/MainPanel/ButtonScale0");
    EXPECT_TRUE(selectedKeys(editor).empty());
    clickInPopup(editor, "center/MainPanel/ButtonScale2");
    // The e was held by the cell while other octaves were shown, so it comes back when octave 2
    // does.
    EXPECT_EQ(selectedKeys(editor), std::vector<std::string>{"ButtonNoteE"});
}

TEST_F(PianoNoteScreenTest, OnlyAPianoCellOpensTheEditorAndAClearedCellIsLeftAlone)
{
    // A tap on a cell that is no longer a piano when the event arrives opens nothing.
    Piano* piano = placePiano({});
    ASSERT_NE(piano, nullptr);
    piano->onInteract();
    // The cell changes between the tap and the dispatch, so the event arrives for a place that now
    // holds sand.
    board()->getGrid()->removeParticleAt(10, 10);
    board()->getGrid()->addParticle(10, 10, StringHash("Sand"));
    qz::tools::GlobalNotifier::getInstance().dispatchPendingEvents();
    step(30);
    EXPECT_TRUE(scene->getPopupStack().empty());

    // The cell cleared while the editor is open: the keys write nowhere and post nothing.
    board()->getGrid()->removeParticleAt(10, 10);
    piano = placePiano({});
    PianoNoteScreen* editor = tapPiano(piano);
    ASSERT_NE(editor, nullptr);
    // From here on the test goes through the editor alone, since the piano pointer stands for a
    // cell that has been removed.
    board()->getGrid()->removeParticleAt(10, 10);
    pressKey(editor, "ButtonNoteC");
    EXPECT_FALSE(editor->getKey(Piano::C, Piano::Natural)->isSelected());
    EXPECT_TRUE(noteEvents().empty());
    clickInPopup(editor, "center/MainPanel/ButtonPlay");
    // Checked after Play as well as after a key: the editor finds no piano at the cell any more,
    // and neither button has brought one back.
    EXPECT_EQ(editor->getNoteBehaviour(), nullptr);
}

} // namespace
