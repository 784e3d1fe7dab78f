/*
 * Turns waveforms, note names and seeded noise into mono float buffers at kRate. Two generators
 * apply envelopes, sweep and noiseBurst: tone is a sweep whose ends are equal, chord sums tones,
 * and melody parses a string and lays chords along a time line. Layers meet in mix, which
 * lengthens its target when a part runs past the end. Levels simply add up and may pass 1.0 on the
 * way, so normalize belongs after the last layer. No state survives a call, so equal arguments
 * give equal samples.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace media {

namespace {

constexpr double kTwoPi = 6.283185307179586;

float waveAt(Wave wave, double phase) // phase in cycles
{
    // Keeps only the fraction of a cycle, so phase may grow without limit: 2.75 becomes 0.75.
    double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return float(std::sin(kTwoPi * p));
    case Wave::Square:
        return p < 0.5 ? 0.6f : -0.6f; // squares sound louder: kept softer
    case Wave::Triangle:
        // Starts at -1, not at zero like the sine, and peaks at half a cycle.
        return float(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    case Wave::Saw:
        return float(0.7 * (2.0 * p - 1.0));
    }
    return 0.0f;
}

float envelopeAt(const Envelope& e, float t, float length)
{
    // A zero decay never reaches the division below, because the second test then cannot hold.
    float level;
    if (t < e.attack)
        level = e.attack > 0 ? t / e.attack : 1.0f;
    else if (t < e.attack + e.decay)
        level = 1.0f - (1.0f - e.sustain) * (t - e.attack) / e.decay;
    else
        level = e.sustain;
    // The release scales whatever level was reached. With the default envelope and a 0.1 s note, t
    // = 0.075 gives 0.7375 from the decay, halved to about 0.37.
    float untilEnd = length - t;
    if (e.release > 0 && untilEnd < e.release) level *= std::max(0.0f, untilEnd / e.release);
    return level;
}

// Notes with a zero sustain still need to ring: their decay becomes an exponential tail.
float shapeAt(const Envelope& e, float t, float length)
{
    if (e.sustain <= 0.0f && t >= e.attack) {
        // Here decay is a time constant: one decay after the attack the level is about 0.37, not
        // zero.
        float tail = std::exp(-(t - e.attack) / std::max(e.decay, 0.001f));
        float untilEnd = length - t;
        if (e.release > 0 && untilEnd < e.release) tail *= std::max(0.0f, untilEnd / e.release);
        return tail;
    }
    return envelopeAt(e, t, length);
}

uint32_t nextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state;
}

} // namespace

size_t samplesOf(float seconds)
{
    // Negative times become 0 samples, so a negative offset in mix means the start. 0.02 s gives
    // 441.
    return size_t(std::max(0.0, std::round(double(seconds) * kRate)));
}

float noteHz(const std::string& name)
{
    static const int semitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note name: " + name);
    int step = semitone[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++step;
        ++at;
    } else if (name[at] == 'b') {
        --step;
        ++at;
    }
    if (at >= name.size()) throw std::runtime_error("bad note name: " + name);
    // Text that does not begin with a number makes std::stoi throw std::invalid_argument, not
    // runtime_error.
    int octave = std::stoi(name.substr(at));
    // MIDI numbering, where A4 is 12 * 5 + 9 = 69. Bb3 gives 12 * 4 + 10 = 58, about 233 Hz.
    int midi = 12 * (octave + 1) + step;
    return float(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

Samples silence(float seconds)
{
    return Samples(samplesOf(seconds), 0.0f);
}

Samples tone(float hz, float seconds, Wave wave, float amplitude, Envelope envelope)
{
    return sweep(hz, hz, seconds, wave, amplitude, envelope);
}

Samples sweep(float fromHz, float toHz, float seconds, Wave wave, float amplitude, Envelope envelope)
{
    Samples out(samplesOf(seconds));
    // Phase is summed step by step, so a changing frequency bends the wave without jumps.
    double phase = 0.0;
    const double ratio = double(toHz) / double(fromHz);
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        // Both frequencies must be positive. Halfway the pitch is their geometric mean: 90 to 28
        // Hz passes about 50 Hz.
        double hz = fromHz * std::pow(ratio, double(t) / std::max(seconds, 1e-6f));
        out[i] = amplitude * shapeAt(envelope, t, seconds) * waveAt(wave, phase);
        phase += hz / kRate;
    }
    return out;
}

Samples noiseBurst(float seconds, float amplitude, float smoothing, uint32_t seed, Envelope envelope)
{
    Samples out(samplesOf(seconds));
    uint32_t state = seed * 2654435761u + 1u;
    float filtered = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        // The low bits of this kind of generator repeat quickly, so the upper 24 are used; they
        // fit a float exactly.
        float white = float(nextRandom(state) >> 8) / float(1u << 24) * 2.0f - 1.0f;
        // Smoothing also lowers the level: at 0.93 the noise keeps roughly a fifth of its RMS, so
        // amplitude is a ceiling.
        filtered = smoothing * filtered + (1.0f - smoothing) * white;
        float t = float(i) / kRate;
        out[i] = amplitude * shapeAt(envelope, t, seconds) * filtered;
    }
    return out;
}

Samples chord(const std::vector<float>& hz, float seconds, Wave wave, float amplitude, Envelope envelope)
{
    Samples out = silence(seconds);
    // The sum is not divided by the note count: three notes at 0.3 can reach 0.9.
    for (float f : hz) mix(out, tone(f, seconds, wave, amplitude, envelope));
    return out;
}

Samples melody(const std::string& notes, float bpm, Wave wave, float amplitude, Envelope envelope)
{
    const float beat = 60.0f / bpm;
    Samples out;
    float at = 0.0f;
    std::istringstream tokens(notes);
    std::string token;
    while (tokens >> token) {
        float beats = 1.0f;
        // At 120 bpm a beat is 0.5 s, so "G5:2" lasts 1 s.
        size_t colon = token.find(':');
        if (colon != std::string::npos) {
            beats = std::stof(token.substr(colon + 1));
            token = token.substr(0, colon);
        }
        const float length = beats * beat;
        if (token != "-") {
            std::vector<float> hz;
            size_t start = 0;
            // The <= lets a trailing '+' yield an empty name, which noteHz rejects.
            while (start <= token.size()) {
                size_t plus = token.find('+', start);
                hz.push_back(noteHz(token.substr(start, plus - start)));
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
            mix(out, chord(hz, length, wave, amplitude, envelope), at);
        }
        at += length;
    }
    // A rest at the end adds no samples through mix, so its time is padded here.
    if (out.size() < samplesOf(at)) out.resize(samplesOf(at), 0.0f);
    return out;
}

Samples hum(float hz, float seconds, float swellHz, float amplitude, Wave wave)
{
    // Whole swell cycles, then whole tone periods within them.
    const float swells = std::max(1.0f, std::round(seconds * swellHz));
    // The length follows the swell, not the request: 3.3 s at 0.5 Hz rounds to 2 swells, hence 4
    // s. swellHz must be positive.
    const float length = swells / swellHz;
    const double periods = std::round(double(length) * hz);
    const size_t count = samplesOf(length);
    Samples out(count);
    for (size_t i = 0; i < count; ++i) {
        // Position is a fraction of the buffer rather than a time, so both waves close exactly
        // even though count was rounded.
        double cycle = double(i) / double(count);
        float swell = 0.75f + 0.25f * float(std::sin(kTwoPi * cycle * swells));
        out[i] = amplitude * swell * waveAt(wave, cycle * periods);
    }
    return out;
}

void mix(Samples& into, const Samples& part, float atSeconds, float gain)
{
    const size_t start = samplesOf(atSeconds);
    if (into.size() < start + part.size()) into.resize(start + part.size(), 0.0f);
    for (size_t i = 0; i < part.size(); ++i) into[start + i] += gain * part[i];
}

Samples join(Samples a, const Samples& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Samples repeat(const Samples& signal, int times)
{
    Samples out;
    out.reserve(signal.size() * size_t(std::max(times, 0)));
    for (int i = 0; i < times; ++i) out.insert(out.end(), signal.begin(), signal.end());
    return out;
}

void fadeIn(Samples& signal, float seconds)
{
    const size_t n = std::min(signal.size(), samplesOf(seconds));
    for (size_t i = 0; i < n; ++i) signal[i] *= float(i) / float(n);
}

void fadeOut(Samples& signal, float seconds)
{
    const size_t n = std::min(signal.size(), samplesOf(seconds));
    for (size_t i = 0; i < n; ++i) signal[signal.size() - 1 - i] *= float(i) / float(n);
}

void echo(Samples& signal, float delaySeconds, float feedback, int repeats)
{
    // The copy is needed: mix changes and may grow signal while reading its part.
    const Samples dry = signal;
    float gain = 1.0f;
    for (int r = 1; r <= repeats; ++r) {
        // A feedback of 0.35 gives gains of 0.35, 0.1225 and about 0.043.
        gain *= feedback;
        mix(signal, dry, delaySeconds * float(r), gain);
    }
}

void normalize(Samples& signal, float peak)
{
    float loudest = 0.0f;
    for (float s : signal) loudest = std::max(loudest, std::fabs(s));
    // Silence has no peak to scale from and stays as it is.
    if (loudest <= 0.0f) return;
    const float scale = peak / loudest;
    for (float& s : signal) s *= scale;
}

} // namespace media
