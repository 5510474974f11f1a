// SoundRecipes: the effects. Short, soft and rounded: every sound starts from silence and
// ends in silence, with filtered edges, as the game's look asks.
#include "audio/SoundRecipes.h"

#include <algorithm>
#include <cmath>

using namespace Synth;

namespace SoundRecipes {

// Synthesizes the short effects as sample buffers from tones, bells and filtered noise. Each
// recipe mixes its layers, applies filters, echo or reverb where wanted, and leaves through
// Finish, which fades the end and sets the peak. Order inside a recipe matters: an effect reaches
// only what was added before it. Noise seeds are constants or come from planet and variant, so a
// repeated call makes the same sound. PlanetName clamps its number, while Twist and Step treat one
// they don't list as the moon.
const char* PlanetName(int planet)
{
    static const char* names[] = {"menu", "moon", "ice", "jungle", "lava", "steam"};
    return names[std::clamp(planet, 0, planetCount)];
}

namespace {
// Sustain is 0, so the note dies away through its decay however long it is held.
Adsr Pluck(float decay, float release = 0.05f) { return Adsr{0.003f, decay, 0.0f, release}; }

// The fade comes before Normalize, so the peak is measured on the samples that will be heard. The
// peak also sets the balance between sounds: 0.15 for the tick, 0.22 for footsteps, 0.55 for the
// win.
Buffer Finish(Buffer b, float peak)
{
    FadeOut(b, 0.01f);
    Normalize(b, peak);
    return b;
}
}  // namespace

Buffer Click()
{
    Buffer b;
    AddTone(b, 0.0f, Tone{Wave::Sine, 1500.0f, 950.0f, 0.012f, Adsr{0.0015f, 0.02f, 0.0f, 0.015f}, 0.8f});
    AddNoiseSweep(b, 0.0f, 0.006f, 3500.0f, 2500.0f, 1.5f, Adsr{0.0005f, 0.006f, 0.0f, 0.004f}, 0.5f, 11);
    LowPass(b, 7000.0f);
    return Finish(b, 0.32f);
}

Buffer Swipe()
{
    Buffer b;
    AddNoiseSweep(b, 0.0f, 0.22f, 500.0f, 3200.0f, 1.2f, Adsr{0.08f, 0.1f, 0.5f, 0.08f}, 1.0f, 21);
    LowPass(b, 6000.0f);
    return Finish(b, 0.3f);
}

Buffer PlanetCycle()
{
    Buffer b;
    AddNoiseSweep(b, 0.0f, 0.25f, 2500.0f, 600.0f, 1.0f, Adsr{0.05f, 0.1f, 0.4f, 0.1f}, 0.5f, 31);
    AddTone(b, 0.02f, Tone{Wave::Sine, MidiToHz(76), 0, 0.08f, Pluck(0.2f), 0.5f});
    AddTone(b, 0.12f, Tone{Wave::Sine, MidiToHz(83), 0, 0.1f, Pluck(0.3f), 0.45f});
    Reverb(b, 0.4f, 0.4f, 0.3f);
    return Finish(b, 0.42f);
}

Buffer Twist(int planet, int variant)
{
    Buffer b;
    const float v = float(variant);
    // Distinct for each planet and variant: Twist(4, 1) uses 141. The two variants therefore
    // differ in their noise as well as in pitch.
    const uint32_t seed = uint32_t(100 + planet * 10 + variant);
    // Variant 0 stays at 1.0 and variant 1 gets 1.08, a little over a semitone.
    const float up = 1.0f + 0.08f * v;  // the second variant sits a little higher
    switch (planet) {
    case 2: {  // ice: a bright whoosh and a crystal shimmer
        AddNoiseSweep(b, 0.0f, 0.3f, 1800.0f * up, 5000.0f * up, 1.4f, Adsr{0.06f, 0.15f, 0.3f, 0.12f}, 0.6f, seed);
        Noise pick(seed);
        // Seven bells 45 ms apart, the last at 0.3 s. Each picks one of five notes a whole tone
        // apart, MIDI 88 to 96, before the variant's shift.
        for (int i = 0; i < 7; ++i)
            AddBell(b, 0.03f + 0.045f * float(i), MidiToHz(88.0f + float(int(pick.Uniform() * 5.0f)) * 2.0f) * up, 0.12f, 0.35f);
        Reverb(b, 0.6f, 0.2f, 0.35f);
        break;
    }
    case 3: {  // jungle: a leafy rustle with a hollow wooden knock
        AddNoiseSweep(b, 0.0f, 0.28f, 900.0f * up, 2600.0f * up, 0.9f, Adsr{0.05f, 0.12f, 0.3f, 0.1f}, 0.7f, seed);
        AddTone(b, 0.05f, Tone{Wave::Sine, 420.0f * up, 300.0f * up, 0.03f, Pluck(0.09f), 0.6f});
        AddTone(b, 0.16f, Tone{Wave::Sine, 560.0f * up, 400.0f * up, 0.03f, Pluck(0.08f), 0.4f});
        break;
    }
    case 4: {  // lava: a low rumble
        // The rumble is shaped in a buffer of its own, so its low-pass and Normalize leave the
        // tone and the hiss added later untouched.
        Buffer rumble(size_t(Frames(0.55f)), 0.0f);
        Noise noise(seed);
        for (size_t i = 0; i < rumble.size(); ++i) {
            const float t = float(i) / float(sampleRate);
            // Held for 0.33 s and released over 0.2 s, the envelope closes at 0.53 s, just inside
            // the 0.55 s buffer.
            rumble[i] = noise.Brown() * Adsr{0.08f, 0.2f, 0.5f, 0.2f}.At(t, 0.33f);
        }
        LowPass(rumble, 260.0f * up);
        Normalize(rumble, 0.8f);
        // This assignment replaces all of b, so it has to come before the layers that are mixed
        // in.
        b = rumble;
        AddTone(b, 0.0f, Tone{Wave::Sine, 70.0f * up, 42.0f * up, 0.35f, Adsr{0.05f, 0.2f, 0.6f, 0.15f}, 0.5f});
        AddNoiseSweep(b, 0.0f, 0.3f, 300.0f, 900.0f, 0.8f, Adsr{0.06f, 0.1f, 0.3f, 0.1f}, 0.25f, seed + 1);
        break;
    }
    case 5: {  // steam: a hiss and a soft metal clank
        AddNoiseSweep(b, 0.0f, 0.3f, 4000.0f * up, 7000.0f, 0.7f, Adsr{0.02f, 0.15f, 0.35f, 0.12f}, 0.55f, seed);
        AddBell(b, 0.08f, 330.0f * up, 0.35f, 0.25f);
        AddTone(b, 0.08f, Tone{Wave::Triangle, 140.0f * up, 110.0f * up, 0.03f, Pluck(0.1f), 0.3f});
        break;
    }
    default: {  // moon: an airy whoosh over a soft low hum
        AddNoiseSweep(b, 0.0f, 0.32f, 400.0f * up, 1800.0f * up, 1.0f, Adsr{0.08f, 0.15f, 0.4f, 0.12f}, 0.8f, seed);
        AddTone(b, 0.0f, Tone{Wave::Sine, 140.0f * up, 110.0f * up, 0.3f, Adsr{0.06f, 0.15f, 0.4f, 0.12f}, 0.25f});
        Reverb(b, 0.5f, 0.5f, 0.2f);
        break;
    }
    }
    LowPass(b, 9000.0f);
    return Finish(b, 0.45f);
}

Buffer Step(int planet, int variant)
{
    Buffer b;
    // Variants count from 1 here: 1, 2 and 3 scale the pitch by 1.0, 1.07 and 1.14, so successive
    // steps don't sound identical.
    const float v = 1.0f + 0.07f * float(variant - 1);
    const uint32_t seed = uint32_t(300 + planet * 10 + variant);
    switch (planet) {
    case 2:  // ice: a small crunch
        AddNoiseSweep(b, 0.0f, 0.03f, 2500.0f * v, 1800.0f * v, 1.2f, Adsr{0.002f, 0.03f, 0.0f, 0.02f}, 0.8f, seed);
        AddNoiseSweep(b, 0.015f, 0.02f, 4000.0f * v, 3000.0f * v, 2.0f, Adsr{0.001f, 0.02f, 0.0f, 0.01f}, 0.4f, seed + 5);
        break;
    case 3:  // jungle: soft grass
        AddNoiseSweep(b, 0.0f, 0.05f, 1400.0f * v, 900.0f * v, 0.8f, Adsr{0.006f, 0.05f, 0.0f, 0.03f}, 0.8f, seed);
        break;
    case 4:  // lava: gritty rock
        AddNoiseSweep(b, 0.0f, 0.04f, 600.0f * v, 350.0f * v, 1.0f, Adsr{0.002f, 0.04f, 0.0f, 0.03f}, 0.9f, seed);
        AddTone(b, 0.0f, Tone{Wave::Sine, 110.0f * v, 70.0f, 0.02f, Pluck(0.05f), 0.4f});
        break;
    case 5:  // steam: a light tap on metal
        AddBell(b, 0.0f, 900.0f * v, 0.4f, 0.07f);
        AddNoiseSweep(b, 0.0f, 0.01f, 3000.0f, 2000.0f, 1.5f, Adsr{0.001f, 0.01f, 0.0f, 0.01f}, 0.3f, seed);
        break;
    default:  // moon: a dusty, padded thud
        AddNoiseSweep(b, 0.0f, 0.04f, 800.0f * v, 500.0f * v, 0.9f, Adsr{0.004f, 0.05f, 0.0f, 0.03f}, 0.7f, seed);
        AddTone(b, 0.0f, Tone{Wave::Sine, 95.0f * v, 70.0f, 0.02f, Pluck(0.06f), 0.5f});
        break;
    }
    LowPass(b, 8000.0f);
    return Finish(b, 0.22f);
}

Buffer Star()
{
    Buffer b;
    // The bells start at 0, 0.09 and 0.18 s and grow from 0.6 to 0.8 in level; the quiet sine
    // joins the last one, an octave above the first.
    const float notes[3] = {84.0f, 88.0f, 91.0f};  // C6 E6 G6, rising
    for (int i = 0; i < 3; ++i)
        AddBell(b, 0.09f * float(i), MidiToHz(notes[i]), 0.6f + 0.1f * float(i), 0.5f);
    AddTone(b, 0.18f, Tone{Wave::Sine, MidiToHz(96), 0, 0.05f, Pluck(0.4f), 0.12f});
    // The added time goes in before the reverb, giving its tail room to ring out.
    Pad(b, 0.3f);
    Reverb(b, 0.55f, 0.3f, 0.3f);
    return Finish(b, 0.5f);
}

Buffer Medal(int rank)
{
    static const float roots[3] = {72.0f, 76.0f, 79.0f};  // bronze C5, silver E5, gold G5
    // Ranks outside 0 to 2 take the nearest medal instead of reading past the roots.
    const int r = std::clamp(rank, 0, 2);
    Buffer b;
    AddBell(b, 0.0f, MidiToHz(roots[r]), 0.8f, 1.3f);
    AddBell(b, 0.0f, MidiToHz(roots[r] + 12.0f), 0.25f, 0.8f);
    // Gold alone gets a third bell, 0.12 s late and an octave and a fifth above its root: MIDI 79
    // + 19 = 98.
    if (r == 2)
        AddBell(b, 0.12f, MidiToHz(roots[r] + 19.0f), 0.2f, 0.7f);
    Pad(b, 0.4f);
    Reverb(b, 0.6f, 0.3f, 0.3f);
    return Finish(b, 0.5f);
}

Buffer EquipShip()
{
    Buffer b;
    AddTone(b, 0.0f, Tone{Wave::Square, 220.0f, 660.0f, 0.18f, Adsr{0.01f, 0.1f, 0.5f, 0.08f}, 0.35f});
    // Softens the square wave's buzz. The bells come after it and keep their brightness.
    LowPass(b, 2500.0f);
    AddBell(b, 0.17f, MidiToHz(88), 0.4f, 0.5f);
    AddBell(b, 0.22f, MidiToHz(93), 0.3f, 0.5f);
    Reverb(b, 0.4f, 0.4f, 0.25f);
    return Finish(b, 0.48f);
}

Buffer EquipSuit()
{
    Buffer b;
    // A zip: quick noise ticks rising in pitch, then a soft chime.
    for (int i = 0; i < 9; ++i)
        AddNoiseSweep(b, 0.018f * float(i), 0.008f, 1500.0f + 250.0f * float(i), 1500.0f + 250.0f * float(i), 3.0f,
                      Adsr{0.001f, 0.008f, 0.0f, 0.005f}, 0.6f, uint32_t(500 + i));
    // The last zip tick starts at 0.018 * 8 = 0.144 s, so the chime enters just behind it.
    AddBell(b, 0.18f, MidiToHz(84), 0.45f, 0.5f);
    AddBell(b, 0.24f, MidiToHz(91), 0.3f, 0.5f);
    Reverb(b, 0.4f, 0.4f, 0.25f);
    return Finish(b, 0.45f);
}

Buffer Chest()
{
    Buffer b;
    // A wooden creak, a thump as the lid opens, then sparkles rising out.
    AddTone(b, 0.0f, Tone{Wave::Saw, 180.0f, 260.0f, 0.25f, Adsr{0.03f, 0.1f, 0.6f, 0.06f}, 0.25f, 7.0f, 30.0f});
    // Filters the creak only; moved below the thump and the sparkles, it would dull those as well.
    LowPass(b, 900.0f);
    AddTone(b, 0.3f, Tone{Wave::Sine, 120.0f, 70.0f, 0.03f, Pluck(0.12f), 0.6f});
    const float sparkle[5] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i)
        AddBell(b, 0.36f + 0.06f * float(i), MidiToHz(sparkle[i]), 0.35f, 0.45f);
    Pad(b, 0.3f);
    Reverb(b, 0.6f, 0.3f, 0.3f);
    return Finish(b, 0.5f);
}

Buffer Win()
{
    Buffer b;
    // C major arpeggio, then the chord held.
    const float notes[4] = {72, 76, 79, 84};
    // Notes start every 0.11 s, at 0, 0.11, 0.22 and 0.33 s. The held chord enters at 0.44 s, the
    // next slot, so a new spacing or note count means moving the chord too.
    for (int i = 0; i < 4; ++i) {
        AddTone(b, 0.11f * float(i), Tone{Wave::Triangle, MidiToHz(notes[i]), 0, 0.1f, Pluck(0.35f, 0.1f), 0.5f});
        AddBell(b, 0.11f * float(i), MidiToHz(notes[i] + 12.0f), 0.18f, 0.4f);
    }
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f})
        AddTone(b, 0.44f, Tone{Wave::Sine, MidiToHz(n), 0, 0.55f, Adsr{0.02f, 0.3f, 0.5f, 0.5f}, 0.22f, 5.0f, 8.0f});
    Pad(b, 0.4f);
    Reverb(b, 0.6f, 0.35f, 0.3f);
    return Finish(b, 0.55f);
}

Buffer Fail()
{
    Buffer b;
    AddTone(b, 0.0f, Tone{Wave::Triangle, MidiToHz(67), 0, 0.15f, Pluck(0.3f, 0.1f), 0.5f});
    // After the G the second note slides from E flat down to C, a falling C minor triad.
    AddTone(b, 0.2f, Tone{Wave::Triangle, MidiToHz(63), MidiToHz(60), 0.35f, Adsr{0.01f, 0.3f, 0.4f, 0.3f}, 0.5f});
    LowPass(b, 3000.0f);
    Reverb(b, 0.4f, 0.4f, 0.25f);
    return Finish(b, 0.45f);
}

Buffer LevelUp()
{
    Buffer b;
    AddNoiseSweep(b, 0.0f, 0.35f, 800.0f, 6000.0f, 1.5f, Adsr{0.05f, 0.2f, 0.3f, 0.1f}, 0.3f, 41);
    const float notes[4] = {79, 84, 88, 91};
    for (int i = 0; i < 4; ++i)
        AddBell(b, 0.07f * float(i), MidiToHz(notes[i]), 0.4f, 0.45f);
    Pad(b, 0.3f);
    Reverb(b, 0.5f, 0.3f, 0.3f);
    return Finish(b, 0.5f);
}

Buffer Tick()
{
    Buffer b;
    AddTone(b, 0.0f, Tone{Wave::Sine, 2200.0f, 1800.0f, 0.006f, Adsr{0.001f, 0.012f, 0.0f, 0.01f}, 0.5f});
    return Finish(b, 0.15f);
}

Buffer Launch()
{
    // A noisy swell: the roar brightens and grows, with a deep rumble underneath.
    const float seconds = 2.6f;
    Buffer b(size_t(Frames(seconds)), 0.0f);
    Noise noise(61);
    Biquad low = Biquad::LowPass(200.0f, 0.8f);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / float(sampleRate);
        // Reaches 1 at 1.8 s. Halfway, at 0.9 s, it is 0.5: its square puts the filter corner at
        // 200 + 3200 * 0.25 = 1000 Hz and the level at a quarter.
        const float rise = std::min(t / 1.8f, 1.0f);
        // The corner moves slowly enough to be updated every 32 frames, which saves recomputing
        // the filter for each sample.
        if (i % 32 == 0)
            low.Retune(200.0f + 3200.0f * rise * rise);
        // The last 0.6 s fade linearly to silence: full level at 2.0 s, half at 2.3 s.
        const float env = rise * rise * (t > seconds - 0.6f ? (seconds - t) / 0.6f : 1.0f);
        b[i] = low.Process(0.6f * noise.Brown() + 0.4f * noise.White()) * env;
    }
    AddTone(b, 0.0f, Tone{Wave::Sine, 45.0f, 70.0f, 2.0f, Adsr{1.2f, 0.3f, 0.8f, 0.5f}, 0.5f});
    return Finish(b, 0.55f);
}

Buffer Portal()
{
    Buffer b;
    // This layer and the next both climb an octave, a fifth apart at either end, while the noise
    // sweeps downwards beneath them.
    AddTone(b, 0.0f, Tone{Wave::Sine, MidiToHz(72), MidiToHz(84), 0.7f, Adsr{0.1f, 0.3f, 0.6f, 0.3f}, 0.35f, 6.0f, 40.0f, 9.0f});
    AddTone(b, 0.0f,
            Tone{Wave::Triangle, MidiToHz(79), MidiToHz(91), 0.7f, Adsr{0.15f, 0.3f, 0.5f, 0.3f}, 0.2f, 4.5f, 30.0f, 7.0f});
    AddNoiseSweep(b, 0.0f, 0.8f, 3000.0f, 800.0f, 2.0f, Adsr{0.2f, 0.3f, 0.4f, 0.3f}, 0.25f, 71);
    Pad(b, 0.3f);
    // Echo runs before Reverb, so the repeats are given the same room as the first sound.
    Echo(b, 0.12f, 0.35f, 0.3f);
    Reverb(b, 0.6f, 0.3f, 0.3f);
    return Finish(b, 0.45f);
}

Buffer Lava()
{
    // Bubbling: a dark bed with bubbles popping up out of it.
    const float seconds = 1.4f;
    Buffer b(size_t(Frames(seconds)), 0.0f);
    Noise noise(81);
    for (size_t i = 0; i < b.size(); ++i) {
        const float t = float(i) / float(sampleRate);
        // The hold of 1.0 s plus the 0.4 s release ends exactly with the 1.4 s buffer.
        b[i] = noise.Brown() * 0.5f * Adsr{0.1f, 0.3f, 0.7f, 0.4f}.At(t, seconds - 0.4f);
    }
    // Applied before the bubbles are added: they glide as high as 280 * 2.4 = 672 Hz, and a 300 Hz
    // corner would muffle them.
    LowPass(b, 300.0f);
    // A separate generator places the bubbles, so changing their number leaves the noise bed as it
    // was.
    Noise pick(82);
    for (int i = 0; i < 9; ++i) {
        // Starts fall between 0.05 and 1.10 s, leaving the last bubble at least 0.3 s to fade.
        const float at = 0.05f + pick.Uniform() * (seconds - 0.35f);
        const float hz = 160.0f + pick.Uniform() * 120.0f;
        AddTone(b, at, Tone{Wave::Sine, hz, hz * 2.4f, 0.03f, Pluck(0.05f), 0.45f});
    }
    return Finish(b, 0.45f);
}

Buffer IceCrack()
{
    Buffer b;
    // A sharp crack, splinters running off, and a low settle.
    AddNoiseSweep(b, 0.0f, 0.012f, 5000.0f, 3000.0f, 0.7f, Adsr{0.0005f, 0.012f, 0.0f, 0.01f}, 1.0f, 91);
    Noise pick(92);
    for (int i = 0; i < 10; ++i) {
        // Each splinter has a 30 ms slot and at most 20 ms of jitter, so they stay in order: the
        // first falls within 0.01 to 0.03 s, the second within 0.04 to 0.06 s. Their level drops
        // from 0.6 to 0.15 on the way.
        const float at = 0.01f + 0.03f * float(i) + pick.Uniform() * 0.02f;
        AddNoiseSweep(b, at, 0.006f, 2500.0f + pick.Uniform() * 4000.0f, 2000.0f, 3.0f, Adsr{0.0005f, 0.006f, 0.0f, 0.005f},
                      0.6f * (1.0f - float(i) / 12.0f), uint32_t(93 + i));
    }
    AddTone(b, 0.0f, Tone{Wave::Sine, 90.0f, 60.0f, 0.05f, Pluck(0.2f), 0.4f});
    AddBell(b, 0.02f, 2400.0f, 0.12f, 0.3f);
    Pad(b, 0.2f);
    Reverb(b, 0.5f, 0.2f, 0.25f);
    return Finish(b, 0.5f);
}

}  // namespace SoundRecipes
