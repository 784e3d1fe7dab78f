// Music pieces and jingles ("Music/"). A piece is a few layered parts (note strings of equal
// length in beats) and an optional drum pattern, repeated `loops` times.
#include "Recipes.h"

#include <cmath>
#include <stdexcept>

namespace media {

namespace {

// Turns music written as short note strings into finished samples. Each piece function fills a
// Piece with its Parts and passes it to render, which layers the parts from a common start, lays
// the drum pattern over them, repeats the result, fades it if asked and sets the final level. The
// pieces share nothing but constants, so they can be rendered in any order. music() lists the
// functions themselves, so no sound is made until a caller runs an entry.
struct Part {
    // Tokens are separated by spaces: + stacks notes into a chord, :n gives the length in beats
    // (one beat if absent) and - is a rest. So "G5:3 -" fills four beats, and "-:0.5" rests for
    // half a beat.
    std::string notes;
    Wave wave = Wave::Triangle;
    float amplitude = 0.3f;
    Envelope envelope = {};
};

// The pieces below fill this by position, so the field order is part of every piece. drumLevel and
// fadeOutSeconds are both floats: swapping their declarations would still compile and quietly
// change the sound.
struct Piece {
    float bpm = 100.0f;
    std::vector<Part> parts;
    // One character per half beat, repeated over the piece: k kick, s snare, h hat, - rest.
    std::string drums;
    // Applied to every hit alike; the balance between kick, snare and hat comes from the
    // amplitudes in their own functions.
    float drumLevel = 0.5f;
    int loops = 1;
    float fadeOutSeconds = 0.0f; // jingles fade; loops end on their last beat instead
};

Samples kick()
{
    // The pitch drops from 130 to 42 Hz within 0.16 s, which is heard as a thump rather than a
    // note.
    return sweep(130.0f, 42.0f, 0.16f, Wave::Sine, 0.9f, {0.001f, 0.12f, 0.0f, 0.02f});
}
Samples snare()
{
    // The noise gives the rattle, and the short 190 Hz tone mixed in at the start gives the drum
    // its body.
    Samples s = noiseBurst(0.12f, 0.5f, 0.25f, 3, {0.001f, 0.05f, 0.0f, 0.02f});
    mix(s, tone(190.0f, 0.08f, Wave::Triangle, 0.3f, kPluck));
    return s;
}
Samples hat()
{
    return noiseBurst(0.04f, 0.18f, 0.0f, 5, {0.0005f, 0.012f, 0.0f, 0.01f});
}

// The order of steps matters: drums need the length of the mixed parts, repeating needs the bar
// cut back to that length, and the fade must come after repeating so that it touches only the very
// end.
Samples render(const Piece& piece)
{
    Samples bar;
    for (const Part& part : piece.parts)
        mix(bar, melody(part.notes, piece.bpm, part.wave, part.amplitude, part.envelope));
    // An empty pattern means no drums. The check also keeps the modulo below from dividing by
    // zero.
    if (!piece.drums.empty()) {
        // Half a beat in seconds: 60 / bpm is a whole beat, so 96 bpm gives a step of 0.3125 s.
        const float step = 30.0f / piece.bpm;
        // Taken before any drum is mixed in, because a late hit can make the bar longer.
        const float length = float(bar.size()) / kRate;
        // Each drum is synthesised once and mixed in at every hit; the main menu alone has 32
        // hits.
        const Samples k = kick(), s = snare(), h = hat();
        size_t index = 0;
        // Adding up float steps can leave the last sum a hair under the length. The 0.001 s margin
        // stops that from placing an extra hit right on the loop point.
        for (float at = 0.0f; at + 0.001f < length; at += step, ++index) {
            // The pattern wraps around: eight characters cover four beats, so a 32-beat piece
            // plays them eight times.
            char hit = piece.drums[index % piece.drums.size()];
            if (hit == 'k')
                mix(bar, k, at, piece.drumLevel);
            else if (hit == 's')
                mix(bar, s, at, piece.drumLevel);
            else if (hit == 'h')
                mix(bar, h, at, piece.drumLevel);
            else if (hit != '-')
                throw std::runtime_error("bad drum step");
        }
        bar.resize(samplesOf(length)); // tails of the last hits do not lengthen the loop
    }
    Samples out = repeat(bar, piece.loops);
    if (piece.fadeOutSeconds > 0.0f) fadeOut(out, piece.fadeOutSeconds);
    // Done last, so the level holds for the full mix however many parts and drums were added.
    normalize(out, 0.7f);
    return out;
}

// Shared by several pieces, so a change here alters all that name them.
const Envelope kLead{0.01f, 0.15f, 0.55f, 0.08f};
const Envelope kBass{0.005f, 0.2f, 0.6f, 0.05f};

Samples mainMenu()
{
    // All three parts last 32 beats, about 20 s at 96 bpm.
    return render({96.0f,
                   {{"C4+E4+G4:4 A3+C4+E4:4 F3+A3+C4:4 G3+B3+D4:4 C4+E4+G4:4 A3+C4+E4:4 F3+A3+C4:4 G3+B3+D4:4",
                     Wave::Sine, 0.12f, kPad},
                    {"C3:2 C3:2 A2:2 A2:2 F2:2 F2:2 G2:2 G2:2 C3:2 C3:2 A2:2 A2:2 F2:2 F2:2 G2:2 G2:2", Wave::Triangle,
                     0.35f, kBass},
                    {"E5 G5 C6 G5 A5:2 E5:2 F5 A5 C6 A5 G5:3 - E5 G5 C6 D6 E6:2 C6:2 A5 C6 F5 A5 G5:2 D5 -",
                     Wave::Triangle, 0.25f, kLead}},
                   "k-h-s-h-",
                   0.35f,
                   1});
}

Samples intro()
{
    // Eight beats at 160 bpm last 3 s. The 0.6 s fade therefore starts near 2.4 s, inside the
    // final C6, which begins at 2.25 s.
    Piece piece{160.0f,
                {{"C4 E4 G4 C5 E5 G5 C6:2", Wave::Triangle, 0.3f, kPluck},
                 {"C3+G3+C4:8", Wave::Sine, 0.15f, kPad},
                 {"- - - - - - G6 C7:1", Wave::Sine, 0.1f, kPluck}},
                "",
                0.0f,
                1,
                0.6f};
    return render(piece);
}

Samples createMode1()
{
    // The last four beats are split between two chords, C and D, and the bass moves to D3 with
    // them to lead back to the opening G.
    return render(
        {112.0f,
         {{"G3+B3+D4:4 D4+F#4+A4:4 E4+G4+B4:4 C4+E4+G4:4 G3+B3+D4:4 D4+F#4+A4:4 E4+G4+B4:4 C4+E4+G4:2 D4+F#4+A4:2",
           Wave::Sine, 0.1f, kPad},
          {"G2 - G2 D3 D3 - D3 A2 E2 - E2 B2 C3 - C3 G2 G2 - G2 D3 D3 - D3 A2 E2 - E2 B2 C3 - D3 -", Wave::Triangle,
           0.35f, kBass},
          {"B4 D5 G5 D5 A5:2 F#5:2 G5 E5 B4 E5 E5:2 - - B4 D5 G5 B5 A5 F#5 D5 A5 B5 G5 E5 G5 G5:2 F#5 -", Wave::Square,
           0.15f, kPluck}},
         "k-h-k-s-",
         0.3f,
         1});
}

Samples createMode2()
{
    // The pattern has hats only, one on each beat, which keeps this piece calm.
    return render({92.0f,
                   {{"A3+C4+E4:4 F3+A3+C4:4 C4+E4+G4:4 G3+B3+D4:4 A3+C4+E4:4 F3+A3+C4:4 C4+E4+G4:4 E3+G#3+B3:4",
                     Wave::Sine, 0.12f, kPad},
                    {"A2:4 F2:4 C3:4 G2:4 A2:4 F2:4 C3:4 E2:4", Wave::Sine, 0.4f, kBass},
                    {"E5 C5 A4 C5 F5:2 E5 C5 G5:2 E5 C5 D5:3 - E5 A5 G5 E5 F5 E5 C5 A4 C5 E5 G5 E5 B4:3 -",
                     Wave::Sine,
                     0.25f,
                     {0.003f, 0.35f, 0.0f, 0.05f}}},
                   "h-h-h-h-",
                   0.25f,
                   1});
}

Samples createMode3()
{
    // Flats are written with a small b, as in Bb3, next to sharps such as F#4 in other pieces. The
    // closing C chord pulls back to the opening F.
    return render(
        {120.0f,
         {{"F3+A3+C4:4 Bb3+D4+F4:4 C4+E4+G4:4 F3+A3+C4:4 D4+F4+A4:4 Bb3+D4+F4:4 C4+E4+G4:4 C4+E4+G4:4", Wave::Triangle,
           0.1f, kPad},
          {"F2 F3 F2 F3 Bb2 Bb3 Bb2 Bb3 C3 C4 C3 C4 F2 F3 F2 F3 D3 D4 D3 D4 Bb2 Bb3 Bb2 Bb3 C3 C4 C3 C4 C3 E3 G3 C4",
           Wave::Triangle, 0.3f, kBass},
          {"A5 C6 A5 F5 D6:2 Bb5:2 G5 C6 E5 G5 F5:3 - A5 F5 D5 F5 D6 C6 Bb5 A5 G5 A5 Bb5 G5 C6:3 -", Wave::Square,
           0.14f, kLead}},
         "k-hsk-hs",
         0.3f,
         1});
}

Samples campaignLaser()
{
    // Neighbouring string literals join into one, so the space before each closing quote is needed
    // to keep two notes apart. The 32 half-beat notes make 16 beats, matching the bass and the
    // lead.
    return render({132.0f,
                   {{"E4:0.5 G4:0.5 B4:0.5 E5:0.5 E4:0.5 G4:0.5 B4:0.5 E5:0.5 C4:0.5 E4:0.5 G4:0.5 C5:0.5 C4:0.5 "
                     "E4:0.5 G4:0.5 C5:0.5 "
                     "D4:0.5 F#4:0.5 A4:0.5 D5:0.5 D4:0.5 F#4:0.5 A4:0.5 D5:0.5 B3:0.5 D#4:0.5 F#4:0.5 B4:0.5 B3:0.5 "
                     "D#4:0.5 F#4:0.5 B4:0.5",
                     Wave::Square, 0.13f, kPluck},
                    {"E2:2 E2:2 C2:2 C2:2 D2:2 D2:2 B1:2 B1:2", Wave::Saw, 0.35f, kBass},
                    {"B5:3 G5 E5:2 G5:2 A5:3 F#5 D#5:4", Wave::Triangle, 0.22f, kLead}},
                   "k-hkk-s-",
                   0.4f,
                   2});
}

Samples campaignClones()
{
    // Half-beat notes followed by "-:0.5" sound clipped yet still fill a whole beat, so the lead
    // stays in step with the 16 beats of the chords and bass.
    return render(
        {124.0f,
         {{"D4+F#4+A4:2 - D4+F#4+A4 G4+B4+D5:2 - G4+B4+D5 A4+C#5+E5:2 - A4+C#5+E5 D4+F#4+A4:2 D4+F#4+A4:2",
           Wave::Square, 0.08f, kPluck},
          {"D3 A2 D3 A2 G2 D3 G2 D3 A2 E3 A2 E3 D3 A2 D3 -", Wave::Triangle, 0.35f, kBass},
          {"F#5:0.5 -:0.5 A5 F#5 D5 G5:0.5 -:0.5 B5 G5 D5 A5 C#6 E6 C#6 D6:2 A5 -", Wave::Square, 0.12f, kLead}},
         "k-s-k-s-",
         0.35f,
         2});
}

// The runner's track: a driving minor riff over a pumping bass, fast enough to run to.
Samples campaignRunners()
{
    return render({152.0f,
                   {{"A4:0.5 A4:0.5 C5:0.5 A4:0.5 E5:0.5 A4:0.5 D5:0.5 C5:0.5 G4:0.5 G4:0.5 B4:0.5 G4:0.5 D5:0.5 "
                     "G4:0.5 C5:0.5 B4:0.5",
                     Wave::Square, 0.12f, kPluck},
                    {"A1:0.5 A2:0.5 A1:0.5 A2:0.5 A1:0.5 A2:0.5 A1:0.5 A2:0.5 G1:0.5 G2:0.5 G1:0.5 G2:0.5 F1:0.5 "
                     "F2:0.5 E1:0.5 E2:0.5",
                     Wave::Saw, 0.32f, kBass},
                    {"E5:2 C5 D5 E5:2 G5 E5 D5:2 B4 C5 D5:3 -", Wave::Triangle, 0.2f, kLead}},
                   "k-hsk-hs",
                   0.4f,
                   2});
}

Samples playOnly()
{
    // The final k falls half a beat before the pattern restarts, so it runs into the next kick.
    // The closing A major chord leads back to D minor.
    return render({116.0f,
                   {{"D4+F4+A4:4 Bb3+D4+F4:4 F3+A3+C4:4 C4+E4+G4:4 D4+F4+A4:4 Bb3+D4+F4:4 C4+E4+G4:4 A3+C#4+E4:4",
                     Wave::Saw, 0.07f, kPad},
                    {"D2:2 D3:2 Bb1:2 Bb2:2 F2:2 F3:2 C2:2 C3:2 D2:2 D3:2 Bb1:2 Bb2:2 C2:2 C3:2 A1:2 A2:2",
                     Wave::Triangle, 0.35f, kBass},
                    {"A4 D5 F5 A5 Bb5:2 A5 F5 C5 F5 A5 C6 G5:3 - A5 F5 D5 F5 D6:2 C6 Bb5 G5 C6 E5 G5 A5:3 -",
                     Wave::Triangle, 0.25f, kLead}},
                   "k-h-s-hk",
                   0.4f,
                   1});
}

Samples endVictory()
{
    Piece piece{150.0f,
                {{"C5:0.5 C5:0.5 C5:0.5 E5:1.5 G5:1 C6:4", Wave::Square, 0.2f, kLead},
                 {"- - - C4+E4+G4:1.5 G3+B3+D4:1 C4+E4+G4+C5:4", Wave::Triangle, 0.15f, kPad},
                 {"C3:1.5 -:1.5 G2:1 C3:4", Wave::Triangle, 0.3f, kBass}},
                "",
                0.0f,
                1,
                1.2f};
    return render(piece);
}

Samples endFail()
{
    // The tune sinks by semitones from G4 to E4 while the bass steps down from C3 to A2.
    Piece piece{84.0f,
                {{"G4 F#4 F4 E4:3", Wave::Triangle, 0.3f, {0.01f, 0.3f, 0.5f, 0.2f}},
                 {"C4+Eb4:2 B3+D4:2 A3+C4:3", Wave::Sine, 0.15f, kPad},
                 {"C3:2 B2:2 A2:3", Wave::Sine, 0.3f, kBass}},
                "",
                0.0f,
                1,
                1.5f};
    return render(piece);
}

// The jukebox's own track: a swinging dance loop in D, bass walking under bright stabs.
Samples jukebox()
{
    // The 16-character pattern spans eight beats and plays twice per 16-beat bar. Four loops at
    // 124 bpm give about 31 s.
    return render({124.0f,
                   {{"D4+F#4+A4 - D4+F#4+A4 - G4+B4+D5 - G4+B4+D5 - A4+C#5+E5 - A4+C#5+E5 - G4+B4+D5 - F#4+A4+D5 -",
                     Wave::Square, 0.1f, kPluck},
                    {"D2 D3 F#2 A2 G2 G3 B2 D3 A2 A3 C#3 E3 G2 B2 D3 F#2", Wave::Triangle, 0.35f, kBass},
                    {"A5 - F#5 A5 B5:2 G5 - E5 - C#5 E5 D5:3 -", Wave::Sine, 0.2f, kLead}},
                   "k-h-s-hhk-h-s-h-",
                   0.35f,
                   4});
}

} // namespace

// The piece functions are hidden in the unnamed namespace, so a new piece can be reached from
// outside only once it has a row here.
Area music()
{
    const float q = 0.0f; // music is long: the lowest quality keeps the files small
    return {"music",
            {
                {"Music/m_intro.ogg", intro, q},
                {"Music/m_main_menu.ogg", mainMenu, q},
                {"Music/m_create_mode1.ogg", createMode1, q},
                {"Music/m_create_mode2.ogg", createMode2, q},
                {"Music/m_create_mode3.ogg", createMode3, q},
                {"Music/m_campaign_laser.ogg", campaignLaser, q},
                {"Music/m_campaign_clones.ogg", campaignClones, q},
                {"Music/m_campaign_runners.ogg", campaignRunners, q},
                {"Music/m_play_only.ogg", playOnly, q},
                {"Music/m_end_victory.ogg", endVictory, q},
                {"Music/m_end_fail.ogg", endFail, q},
                {"Music/m_jukebox.ogg", jukebox, q},
            },
            {}};
}

} // namespace media
