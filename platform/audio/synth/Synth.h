// Synth: the building blocks every generated sound is made of: oscillators, deterministic
// noise, envelopes, filters, echo and reverb, working on mono float buffers. Sounds come out
// the same on every run (the noise is seeded), so they can be tested and cached.
#pragma once
#include <cstdint>
#include <vector>

namespace Synth {

inline constexpr int sampleRate = 44100;
inline constexpr float pi = 3.14159265358979f;

using Buffer = std::vector<float>;

inline int Frames(float seconds) { return int(seconds * float(sampleRate) + 0.5f); }
// Equal temperament, A4 (midi 69) at 440 Hz.
float MidiToHz(float midi);

enum class Wave { Sine, Triangle, Square, Saw };
// One sample of a waveform at `phase` in cycles; square and saw are softened at their edges so
// high notes do not buzz.
float Oscillator(Wave wave, double phase, double phaseStep);

// White, pink and brown noise from a small seeded generator.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state(seed != 0 ? seed : 1) {}
    float White();
    float Pink();
    float Brown();
    // Uniform in [0, 1).
    float Uniform();

private:
    uint32_t state;
    float b0 = 0, b1 = 0, b2 = 0, brown = 0;
};

// Attack, decay to sustain, release after `gate` seconds. Times in seconds.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.05f;
    float At(float t, float gate) const;
    float Length(float gate) const { return gate + release; }
};

// RBJ biquad sections.
class Biquad {
public:
    static Biquad LowPass(float hz, float q = 0.707f);
    static Biquad HighPass(float hz, float q = 0.707f);
    static Biquad BandPass(float hz, float q = 1.0f);
    float Process(float x);
    // Moves the corner without resetting the state (filter sweeps).
    void Retune(float hz);

private:
    enum class Kind { Low, High, Band };
    void Design(float hz);
    Kind kind = Kind::Low;
    float q = 0.707f;
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// A tone: a waveform gliding from `hz` to `hzEnd` under an envelope, with optional vibrato
// and a detuned twin for warmth.
struct Tone {
    Wave wave = Wave::Sine;
    float hz = 440.0f;
    float hzEnd = 0.0f;  // 0: no glide
    float gate = 0.1f;   // seconds before the release starts
    Adsr envelope;
    float gain = 0.5f;
    float vibratoHz = 0.0f;
    float vibratoCents = 0.0f;
    float detuneCents = 0.0f;  // a second oscillator this far off, mixed in equally
};
// Adds `tone` into `out` starting at `startSeconds`, growing `out` as needed.
void AddTone(Buffer& out, float startSeconds, const Tone& tone);
// A struck bell or chime: inharmonic partials, each decaying on its own.
void AddBell(Buffer& out, float startSeconds, float hz, float gain, float decaySeconds);
// Noise filtered through a band sweeping from `fromHz` to `toHz`, shaped by `envelope`.
void AddNoiseSweep(Buffer& out, float startSeconds, float seconds, float fromHz, float toHz, float q, const Adsr& envelope,
                   float gain, uint32_t seed);

void LowPass(Buffer& b, float hz);
void HighPass(Buffer& b, float hz);
// Feedback delay: repeats every `delaySeconds`, each `feedback` times the last.
void Echo(Buffer& b, float delaySeconds, float feedback, float wet);
// A small room (parallel combs into allpasses). `size` 0..1 sets the tail length.
void Reverb(Buffer& b, float size, float damping, float wet);
// Extends `b` by `seconds` of silence (room for tails before effects).
void Pad(Buffer& b, float seconds);
void FadeIn(Buffer& b, float seconds);
void FadeOut(Buffer& b, float seconds);
// Scales so the largest magnitude is `peak`.
void Normalize(Buffer& b, float peak);
float Peak(const Buffer& b);
float Rms(const Buffer& b);

}  // namespace Synth
