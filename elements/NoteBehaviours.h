#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "elements/CellTarget.h"
#include "elements/ElementSound.h"
#include "elements/ParticleBehaviour.h"
#include "world/GridTypes.h"

// A musical cell: a tap asks the note editor to open ("open_note"), a pulse of electricity
// next to it plays its notes.
class NoteBehaviour : public ParticleBehaviour {
public:
    // Posts "open_note" with a NoteTarget; the tap is consumed.
    bool onInteract() override;
    // On a step with a pulse head on the cell or a neighbour: the music stops, "played_Note"
    // is posted and the notes play. Always quiet: the electricity wakes the cell.
    bool update() override;

    virtual void clearNotes() = 0;
    virtual void playNotes() = 0;
};

// What "open_note" carries (elements/CellTarget.h).
using NoteTarget = CellTarget<NoteBehaviour>;

// A piano cell: a chord of up to six notes, one sound slot per note, played together.
// At most eleven piano sounds of the whole game are kept sounding: the oldest stop.
class PianoNoteBehaviour : public NoteBehaviour {
public:
    enum NoteOctave : uint32_t { Octave1 = 0, Octave2, Octave3, Octave4, Octave5, Octave6, Octave7 };
    enum Note : uint32_t { C = 0, D, E, F, G, A, B };
    enum NoteType : uint32_t { Natural = 0, Sharp = 1 };

    static constexpr size_t kMaxNotes = 6;
    static constexpr size_t kMaxSounding = 11;
    // Note "c", octave index 2, natural.
    static constexpr uint32_t kDefaultCode = 2;

    ~PianoNoteBehaviour() override;

    // The chord starts as the single default note (a copy keeps the chord it was given).
    void setup() override;
    void onRemoved() override;
    // {"notes": [code, ...]} in the chord's order.
    const FieldTable* fieldTable() const override;
    // At most six distinct codes are kept; the rest are dropped with a log line.
    bool deserialize(const qz::tools::JSONNode* node) override;

    void clearNotes() override;
    void playNotes() override;

    bool hasNote(uint32_t octave, uint32_t type, uint32_t note) const;
    // Adds (while the chord has room) or removes the note, then reloads the sounds.
    void setNote(uint32_t octave, uint32_t type, uint32_t note, bool on);
    // Plays sound slot `index` (the note arguments are not used); slots above 5 do nothing.
    void playNoteSound(size_t index, uint32_t octave = 0, uint32_t note = 0, uint32_t type = 0);

    const std::vector<uint32_t>& getNotes() const { return notes; }
    const ElementSound& getSound(size_t slot) const { return noteSounds[slot]; }

    static uint32_t code(uint32_t octave, uint32_t type, uint32_t note) { return octave | note << 4 | type << 8; }
    // "c" .. "b", with "#" for a sharp; empty for a note above 6.
    static std::string getNoteName(uint32_t note, uint32_t type);
    // The sound file of a note code.
    static std::string soundFile(uint32_t code);
    // The piano sounds started last, oldest first (shared by every piano cell).
    static const std::deque<ElementSound*>& soundingNotes();

private:
    void loadNoteSounds();
    void addNote(uint32_t code);

    std::vector<uint32_t> notes;
    std::array<ElementSound, kMaxNotes> noteSounds;
};

void registerNoteBehaviours();
