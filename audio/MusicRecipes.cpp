// SoundRecipes::Music: a gentle loop per planet and one for the menus. Four bars of a slow
// pad, a soft bass and a pentatonic melody that wanders by a seeded walk. Note tails that ring
// past the end are folded onto the start, and the effects run twice round the loop, keeping
// the second: the end runs into the start seamlessly.
#include "audio/SoundRecipes.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Synth;

namespace SoundRecipes {

namespace {

struct Style {
    float root;  // midi note of the key
    bool minor;
    float bpm;
    Wave pad;
    float padBrightness;  // low-pass corner of the pad, Hz
    enum class Lead { Bell, Pluck, Marimba } lead;
    float leadOctave;  // semitones above the root for the melody's home
    float restChance;
    uint32_t seed;
    float echo;  // wet level of a dotted-eighth echo
};

const Style styles[6] = {
    {60, false, 76, Wave::Triangle, 1800, Style::Lead::Bell, 12, 0.45f, 7, 0.2f},      // menu: C major
    {57, true, 68, Wave::Sine, 1400, Style::Lead::Pluck, 12, 0.55f, 11, 0.3f},         // moon: A minor, spacious
    {64, false, 72, Wave::Triangle, 2200, Style::Lead::Bell, 12, 0.5f, 13, 0.25f},     // ice: E major, glassy
    {55, false, 84, Wave::Triangle, 1600, Style::Lead::Marimba, 12, 0.35f, 17, 0.1f},  // jungle: G major, woody
    {50, true, 64, Wave::Saw, 700, Style::Lead::Pluck, 12, 0.55f, 19, 0.2f},           // lava: D minor, dark
    {53, false, 80, Wave::Square, 1100, Style::Lead::Bell, 24, 0.45f, 23, 0.15f},      // steam: F major, music box
};

const int majorScale[5] = {0, 2, 4, 7, 9};
const int minorScale[5] = {0, 3, 5, 7, 10};

struct Note {
    float start;  // seconds into the pattern
    float midi;
    float length;
    float gain;
    int kind;  // 0 pad, 1 bass, 2 lead
};

std::vector<Note> Compose(const Style& s, float beat)
{
    std::vector<Note> notes;
    const int* scale = s.minor ? minorScale : majorScale;
    // I vi IV V in major; i VI iv VII in minor: four bars, one chord each.
    const int chordRoots[4] = {0, s.minor ? 8 : 9, 5, s.minor ? 10 : 7};
    const float bar = beat * 4.0f;
    for (int b = 0; b < 4; ++b) {
        const float chord = s.root + float(chordRoots[b]);
        const float t = bar * float(b);
        for (float interval : {0.0f, 7.0f, 12.0f})
            notes.push_back(Note{t, chord - 12.0f + interval, bar, 0.16f, 0});
        // The chord's third when the scale has it, for colour.
        const int third = s.minor ? 3 : 4;
        const int degree = (chordRoots[b] + third) % 12;
        if (std::find(scale, scale + 5, degree) != scale + 5)
            notes.push_back(Note{t, chord - 12.0f + float(third) + 12.0f, bar, 0.1f, 0});
        notes.push_back(Note{t, chord - 24.0f, beat * 1.5f, 0.3f, 1});
        notes.push_back(Note{t + beat * 2.0f, chord - 24.0f + 7.0f, beat * 1.5f, 0.22f, 1});
    }
    // The melody: eighth notes on a walk over two octaves of the pentatonic scale.
    Noise walk(s.seed);
    int position = 5;  // index into the two-octave scale
    for (int step = 0; step < 32; ++step) {
        const bool strong = step % 4 == 0;
        if (walk.Uniform() < s.restChance && !(step == 0))
            continue;
        const float r = walk.Uniform();
        position += r < 0.35f ? -1 : (r < 0.7f ? 1 : (r < 0.85f ? -2 : 2));
        position = std::clamp(position, 0, 9);
        const float midi = s.root + s.leadOctave + float(scale[position % 5] + 12 * (position / 5)) - 12.0f;
        const float length = beat * (strong ? 1.0f : 0.6f);
        notes.push_back(Note{beat * 0.5f * float(step), midi, length, strong ? 0.3f : 0.22f, 2});
    }
    return notes;
}

void Render(Buffer& out, const Style& s, const Note& n, float offset)
{
    const float hz = MidiToHz(n.midi);
    switch (n.kind) {
    case 0:
        AddTone(out, offset + n.start,
                Tone{s.pad, hz, 0, n.length * 0.85f, Adsr{n.length * 0.3f, n.length * 0.3f, 0.7f, n.length * 0.5f}, n.gain, 0.0f,
                     0.0f, 6.0f});
        break;
    case 1:
        AddTone(out, offset + n.start,
                Tone{Wave::Sine, hz, 0, n.length * 0.5f, Adsr{0.02f, n.length * 0.4f, 0.4f, n.length * 0.4f}, n.gain});
        break;
    default:
        switch (s.lead) {
        case Style::Lead::Bell: AddBell(out, offset + n.start, hz, n.gain * 0.8f, 1.1f); break;
        case Style::Lead::Marimba:
            AddTone(out, offset + n.start, Tone{Wave::Sine, hz, 0, 0.02f, Adsr{0.002f, 0.25f, 0.0f, 0.1f}, n.gain});
            AddTone(out, offset + n.start,
                    Tone{Wave::Sine, hz * 4.0f, 0, 0.01f, Adsr{0.001f, 0.05f, 0.0f, 0.03f}, n.gain * 0.25f});
            break;
        case Style::Lead::Pluck:
            AddTone(out, offset + n.start,
                    Tone{Wave::Triangle, hz, 0, n.length * 0.5f, Adsr{0.01f, n.length, 0.2f, 0.4f}, n.gain * 0.8f, 5.0f, 6.0f});
            break;
        }
        break;
    }
}

// Everything but the pad: the pad gets its own low-pass before the two are mixed.
void SplitRender(Buffer& pad, Buffer& rest, const Style& s, const std::vector<Note>& notes, float offset)
{
    for (const Note& n : notes)
        Render(n.kind == 0 ? pad : rest, s, n, offset);
}

}  // namespace

Buffer Music(int planet)
{
    const Style& s = styles[std::clamp(planet, 0, planetCount)];
    const float beat = 60.0f / s.bpm;
    const float loop = beat * 16.0f;
    const size_t loopFrames = size_t(Frames(loop));
    const std::vector<Note> notes = Compose(s, beat);
    // One pass of the notes; whatever rings past the loop's end is folded back onto its start,
    // where the next time round it would sound.
    Buffer pad, rest;
    SplitRender(pad, rest, s, notes, 0.0f);
    auto fold = [loopFrames](Buffer& b) {
        b.resize(std::max(b.size(), loopFrames), 0.0f);
        for (size_t i = loopFrames; i < b.size(); ++i)
            b[i % loopFrames] += b[i];
        b.resize(loopFrames);
    };
    fold(pad);
    fold(rest);
    // The effects run over the loop twice and the second time round is kept: by then the
    // filters, echo and reverb carry the tails of the first, as they would in endless play.
    Buffer padTwice(pad);
    padTwice.insert(padTwice.end(), pad.begin(), pad.end());
    LowPass(padTwice, s.padBrightness);
    Buffer mix(loopFrames * 2);
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = padTwice[i] + rest[i % loopFrames];
    if (s.echo > 0.0f)
        Echo(mix, beat * 0.75f, 0.35f, s.echo);
    Reverb(mix, 0.75f, 0.35f, 0.35f);
    LowPass(mix, 9000.0f);
    Buffer out(mix.begin() + std::ptrdiff_t(loopFrames), mix.end());
    // Well under the effects (about 0.5): music sits behind the game.
    Normalize(out, 0.22f);
    return out;
}

}  // namespace SoundRecipes
