#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elements/CellTarget.h"
#include "elements/ElementSound.h"
#include "gui/BasePopup.h"
#include "ui/UICheckBox.h"

class PianoNoteBehaviour;

// The note editor of a piano cell: twelve keys of one octave, four octave buttons, play and OK.
// Every key press writes the note into the cell's chord at once (at most six notes; a seventh
// is refused with a banner), posts "NoteEditor_<octave>_<note>_<type>_<on>" and, for a new note,
// plays that very note. The edited cell is found again on the current board at each use, so a
// cell that was removed meanwhile is never touched.
class PianoNoteScreen : public BasePopup {
public:
    // One key of the keyboard: which note it is and whether the edited chord holds it.
    struct NoteKeyEntry {
        uint8_t octave;
        uint8_t type;
        uint8_t note;
        uint8_t selected;
    };
    using PianoTarget = CellTarget<PianoNoteBehaviour>;

    static constexpr uint32_t kOctaves = 7;
    static constexpr uint32_t kScaleButtons = 4;
    // The octave shown when the chord holds no note.
    static constexpr uint32_t kDefaultOctave = 2;
    static const char* const NOTES_LIMIT_TEXT;
    static const char* const NOTES_LIMIT_ID;

    static PianoNoteScreen* create();

    const std::string& layoutName() override;
    void setup() override;

    // The cell to edit: the key table is rebuilt from its chord and the octave of its first
    // note (in key order) is shown, octave 2 when it has none.
    void setNoteBehaviour(const PianoTarget& piano);
    void selectScale(uint32_t octave);
    void refreshKeys();
    void bindKey(uint32_t octave, uint32_t note, uint32_t type);
    // Plays the whole chord.
    void play();
    void onKeyEvent(cocos2d::ui::CheckBox* key, cocos2d::ui::CheckBox::EventType event);
    void onScaleEvent(cocos2d::ui::CheckBox* scale);

    // The piano standing in the edited cell now; null when it is gone.
    PianoNoteBehaviour* getNoteBehaviour() const;
    uint32_t getShownOctave() const { return shownOctave; }
    // The key of a note of the shown octave, and an octave button.
    cocos2d::ui::CheckBox* getKey(uint32_t note, uint32_t type);
    cocos2d::ui::CheckBox* getScaleButton(uint32_t octave);
    // The sound of the last key played on its own.
    const ElementSound& getPreview() const { return preview; }

    // Every key of octaves 0 to 6 (each octave's naturals, then its sharps), as last built
    // for a piano handed to an editor; shared by every editor.
    static const std::vector<NoteKeyEntry>& keyTable();
    // The key's control name: "ButtonNote" and the note's upper-case name ("ButtonNoteC#").
    static std::string keyName(uint32_t note, uint32_t type);

private:
    PianoTarget target;
    bool targetSet = false;
    uint8_t shownOctave = kDefaultOctave;
    ElementSound preview;
};
