/*
 * Turns a pulse of electricity or a call from outside into piano sounds. A chord is a list of
 * packed note codes, and loadNoteSounds gives the sound slot of the same index its file and gain,
 * so it must run after a change to the list before the chord is played. Playing slots are also
 * entered in one list shared by all piano cells, which limits how many sound at once. That list
 * holds plain pointers into the cells, so a cell takes its slots out before it goes.
 */
#include "elements/NoteBehaviours.h"

#include <algorithm>
#include <cmath>

#include "elements/ParticleBehaviourRegistry.h"
#include "fields/FieldTable.h"
#include "foundation/Any.h"
#include "foundation/GameEvents.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/BoardHost.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

std::deque<ElementSound*>& sounding()
{
    static std::deque<ElementSound*> list;
    return list;
}

// Removing a sound that is not listed does nothing, so callers need not check first.
void forgetSounding(const ElementSound* sound)
{
    auto& list = sounding();
    list.erase(std::remove(list.begin(), list.end(), sound), list.end());
}

} // namespace

// --- Note --------------------------------------------------------------------------------

bool NoteBehaviour::onInteract()
{
    qz::tools::GlobalNotifier::getInstance().postEvent("open_note", qz::tools::Any(NoteTarget{owner->cell, this}));
    return true;
}

bool NoteBehaviour::update()
{
    if (isPoweredAdjacent(true)) {
        // The music stops before the notes start.
        getHost().stopMusic();
        postGameEvent("played_Note");
        playNotes();
    }
    return true;
}

// --- Piano -------------------------------------------------------------------------------

const std::deque<ElementSound*>& PianoNoteBehaviour::soundingNotes()
{
    return sounding();
}

PianoNoteBehaviour::~PianoNoteBehaviour()
{
    for (const ElementSound& sound : noteSounds) forgetSounding(&sound);
}

std::string PianoNoteBehaviour::getNoteName(uint32_t note, uint32_t type)
{
    static const char letters[] = "cdefgab";
    if (note > 6) return std::string();
    std::string name(1, letters[note]);
    if (type != 0) name += '#';
    return name;
}

// Unpacks four bits each for octave, note and type. Code 0x152 is octave 2, note 5, type 1 and
// ends in "a#3.ogg", as octaves count from 1 in file names.
std::string PianoNoteBehaviour::soundFile(uint32_t noteCode)
{
    const uint32_t octave = noteCode & 0xF;
    const uint32_t note = (noteCode >> 4) & 0xF;
    const uint32_t type = (noteCode >> 8) & 0xF;
    return "GameResources/SFX/Elements/Notes/Piano/sfx_element_note_" + getNoteName(note, type) +
           std::to_string(octave + 1) + ".ogg";
}

// A full chord or a code already in it leaves the list unchanged without a word; deserialize
// compares sizes to notice this.
void PianoNoteBehaviour::addNote(uint32_t noteCode)
{
    if (notes.size() >= kMaxNotes || std::find(notes.begin(), notes.end(), noteCode) != notes.end()) return;
    notes.push_back(noteCode);
}

void PianoNoteBehaviour::loadNoteSounds()
{
    // The gains of a whole chord add up to less than 1: one note gets 0.5, three get 0.25 each.
    const float gain = 1.0f / static_cast<float>(notes.size() + 1);
    for (size_t i = 0; i < notes.size(); ++i) {
        noteSounds[i].setFile(soundFile(notes[i]));
        noteSounds[i].setGainFactor(gain);
    }
}

void PianoNoteBehaviour::setup()
{
    // Only an empty chord gets the default note, so notes set earlier survive.
    if (notes.empty()) addNote(kDefaultCode);
    loadNoteSounds();
}

void PianoNoteBehaviour::onRemoved()
{
    for (ElementSound& sound : noteSounds) {
        forgetSounding(&sound);
        sound.release();
    }
}

const FieldTable* PianoNoteBehaviour::fieldTable() const
{
    using P = PianoNoteBehaviour;
    // deserialize reads the chord back (at most six notes, each once).
    static const FieldTable table =
        FieldTable::of<P>(field::saved("notes", &P::notes).notRead(), field::refreshAfterCopy(&P::loadNoteSounds));
    return &table;
}

bool PianoNoteBehaviour::deserialize(const JSONNode* node)
{
    ParticleBehaviour::deserialize(node);
    notes.clear();
    const JSONNode* list = node != nullptr && node->isObject() ? node->get("notes") : nullptr;
    if (list != nullptr && list->isArray()) {
        size_t dropped = 0;
        for (const JSONNode* entry : list->as_array()) {
            uint32_t noteCode = 0;
            if (entry != nullptr && entry->isNumber()) {
                const double value = entry->as_double();
                // The value is capped before the cast, because converting a double beyond the
                // range of uint32_t is undefined. Non-numbers, NaN, infinities and negative values
                // become code 0, which is a note like any other.
                noteCode =
                    std::isfinite(value) && value > 0.0 ? static_cast<uint32_t>(std::min(value, 4294967295.0)) : 0;
            }
            const size_t before = notes.size();
            addNote(noteCode);
            // A repeated code counts as dropped only once the chord is full; eight distinct codes
            // give two dropped.
            if (notes.size() == before && notes.size() >= kMaxNotes) ++dropped;
        }
        if (dropped > 0) qz::tools::log("[PianoNoteBehaviour] a chord holds six notes: %zu dropped", dropped);
    }
    loadNoteSounds();
    return true;
}

void PianoNoteBehaviour::clearNotes()
{
    notes.clear();
}

void PianoNoteBehaviour::playNotes()
{
    for (size_t i = 0; i < notes.size(); ++i) playNoteSound(i);
}

bool PianoNoteBehaviour::hasNote(uint32_t octave, uint32_t type, uint32_t note) const
{
    return std::find(notes.begin(), notes.end(), code(octave, type, note)) != notes.end();
}

void PianoNoteBehaviour::setNote(uint32_t octave, uint32_t type, uint32_t note, bool on)
{
    const uint32_t noteCode = code(octave, type, note);
    if (on) {
        addNote(noteCode);
    } else {
        notes.erase(std::remove(notes.begin(), notes.end(), noteCode), notes.end());
    }
    // Removing a note moves later ones down a slot and changes the gain, so every slot in use is
    // loaded again.
    loadNoteSounds();
}

void PianoNoteBehaviour::playNoteSound(size_t index, uint32_t, uint32_t, uint32_t)
{
    if (index >= kMaxNotes) return;
    ElementSound& sound = noteSounds[index];
    auto& list = sounding();
    // A slot that still sounds is restarted and needs no extra room. Otherwise the oldest entries
    // leave until ten remain, so that this one makes eleven.
    if (sound.isPlaying()) {
        forgetSounding(&sound);
        sound.stop();
    } else {
        while (list.size() >= kMaxSounding) {
            ElementSound* oldest = list.front();
            list.pop_front();
            // Entries stay listed after their sound has ended, so the oldest may have nothing left
            // to stop.
            if (oldest->isPlaying()) oldest->stop();
        }
    }
    // A finished sound may still be listed from its last start; taking it out keeps each slot in
    // the list once, at its newest place.
    forgetSounding(&sound);
    sound.play(getHost());
    list.push_back(&sound);
}

void registerNoteBehaviours()
{
    ParticleBehaviourRegistry::getInstance()->registerFactory("PianoNote", [] { return new PianoNoteBehaviour(); });
}
