// Synth: the signal-processing pieces.
#include "platform/audio/synth/Synth.h"

#include <algorithm>
#include <cmath>

namespace Synth {

// Note 69 is 440 Hz and 12 notes double it: 81 gives 880, 57 gives 220. Fractional notes work.
float MidiToHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

namespace {
// PolyBLEP: removes the step discontinuity's aliasing from square and saw waves.
double PolyBlep(double t, double dt)
{
    // dt is the phase step per sample, and zero would divide by zero below.
    if (dt <= 0.0)
        return 0.0;
    // Just after the edge the correction rises from -1 to 0. At t = 0 it turns the square's 1 into
    // 0, the middle of the jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the wrap it climbs from 0 towards 1, mirroring the other side.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
}  // namespace

float Oscillator(Wave wave, double phase, double phaseStep)
{
    // Wrapping here lets callers keep adding to phase without limit; -0.25 becomes 0.75.
    const double t = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine: return float(std::sin(2.0 * double(pi) * t));
    // Runs -1, 0, 1, 0 at t = 0, 0.25, 0.5 and 0.75.
    case Wave::Triangle: return float(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
    case Wave::Square: {
        double v = t < 0.5 ? 1.0 : -1.0;
        v += PolyBlep(t, phaseStep);
        // The falling edge sits half a cycle later, so the same correction is shifted by 0.5 and
        // subtracted.
        v -= PolyBlep(std::fmod(t + 0.5, 1.0), phaseStep);
        return float(v * 0.7);
    }
    case Wave::Saw: return float((2.0 * t - 1.0 - PolyBlep(t, phaseStep)) * 0.7);
    }
    return 0.0f;
}

float Noise::Uniform()
{
    // xorshift32
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits fit a float exactly, so the result stays in [0, 1) and cannot round up to 1.
    return float(state >> 8) / 16777216.0f;
}

float Noise::White() { return Uniform() * 2.0f - 1.0f; }

float Noise::Pink()
{
    // Paul Kellet's economy filter.
    const float w = White();
    // Three smoothers with different memories add up to the pink slope. Their state carries over
    // between calls, so samples must be drawn in sequence.
    b0 = 0.99765f * b0 + w * 0.0990460f;
    b1 = 0.96300f * b1 + w * 0.2965164f;
    b2 = 0.57000f * b2 + w * 1.0526913f;
    return (b0 + b1 + b2 + w * 0.1848f) * 0.2f;
}

float Noise::Brown()
{
    // A random walk with a leak: dividing by 1.02 pulls it back towards 0 and holds it within [-1,
    // 1], so the output stays within 3.5 either way.
    brown = (brown + 0.02f * White()) / 1.02f;
    return brown * 3.5f;
}

float Adsr::At(float t, float gate) const
{
    if (t < 0.0f)
        return 0.0f;
    // Level while the note is held. With attack 0.1, decay 0.2 and sustain 0.5, time 0.2 is
    // halfway through the decay and gives 0.75.
    auto held = [this](float u) {
        if (u < attack)
            return attack > 0.0f ? u / attack : 1.0f;
        u -= attack;
        if (u < decay)
            return 1.0f + (sustain - 1.0f) * (decay > 0.0f ? u / decay : 1.0f);
        return sustain;
    };
    if (t < gate)
        return held(t);
    // Release starts from the level reached at the gate, so a note let go during its attack does
    // not jump.
    const float level = held(gate);
    if (release <= 0.0f)
        return 0.0f;
    // Halfway through the release, a quarter of the level is left.
    const float r = (t - gate) / release;
    // Exponential-looking fall that still reaches zero exactly.
    return r >= 1.0f ? 0.0f : level * (1.0f - r) * (1.0f - r);
}

Biquad Biquad::LowPass(float hz, float q)
{
    Biquad b;
    // Kind and q must be set before Design, which reads both.
    b.kind = Kind::Low;
    b.q = q;
    b.Design(hz);
    return b;
}

Biquad Biquad::HighPass(float hz, float q)
{
    Biquad b;
    b.kind = Kind::High;
    b.q = q;
    b.Design(hz);
    return b;
}

Biquad Biquad::BandPass(float hz, float q)
{
    Biquad b;
    b.kind = Kind::Band;
    b.q = q;
    b.Design(hz);
    return b;
}

// Only the coefficients change. The sample history stays, so a running sweep continues without a
// restart click.
void Biquad::Retune(float hz) { Design(hz); }

void Biquad::Design(float hz)
{
    // The upper bound stays below half the sample rate, where the filter design breaks down.
    hz = std::clamp(hz, 10.0f, float(sampleRate) * 0.45f);
    const float w0 = 2.0f * pi * hz / float(sampleRate);
    const float cs = std::cos(w0), sn = std::sin(w0);
    // The floor on q prevents a division by zero and limits how wide the filter can get.
    const float alpha = sn / (2.0f * std::max(q, 0.05f));
    float nb0 = 0, nb1 = 0, nb2 = 0;
    switch (kind) {
    case Kind::Low:
        nb0 = (1.0f - cs) * 0.5f;
        nb1 = 1.0f - cs;
        nb2 = (1.0f - cs) * 0.5f;
        break;
    case Kind::High:
        nb0 = (1.0f + cs) * 0.5f;
        nb1 = -(1.0f + cs);
        nb2 = (1.0f + cs) * 0.5f;
        break;
    case Kind::Band:
        nb0 = alpha;
        nb1 = 0.0f;
        nb2 = -alpha;
        break;
    }
    // Dividing everything by a0 here saves Process a division per sample.
    const float a0 = 1.0f + alpha;
    b0 = nb0 / a0;
    b1 = nb1 / a0;
    b2 = nb2 / a0;
    a1 = -2.0f * cs / a0;
    a2 = (1.0f - alpha) / a0;
}

float Biquad::Process(float x)
{
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older values must be shifted first, or x2 and y2 would receive the new sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

namespace {
// Grows with silence and never shrinks, so the Add functions can layer sounds in any order.
void Ensure(Buffer& out, size_t size)
{
    if (out.size() < size)
        out.resize(size, 0.0f);
}
}  // namespace

void AddTone(Buffer& out, float startSeconds, const Tone& tone)
{
    const int start = Frames(std::max(startSeconds, 0.0f));
    const int length = Frames(tone.envelope.Length(tone.gate));
    Ensure(out, size_t(start + length));
    double phase = 0.0, phase2 = 0.0;
    const double detune = std::pow(2.0, double(tone.detuneCents) / 1200.0);
    // An end pitch of 0 or less means no glide.
    const float hzEnd = tone.hzEnd > 0.0f ? tone.hzEnd : tone.hz;
    // The glide finishes at the gate and holds through the release; the minimum avoids dividing by
    // a zero gate.
    const float total = std::max(tone.gate, 1e-4f);
    for (int i = 0; i < length; ++i) {
        const float t = float(i) / float(sampleRate);
        // Exponential glide: equal musical steps per unit of time.
        float hz = tone.hz;
        // From 440 to 880 Hz, half the gate gives 622 Hz, not 660.
        if (hzEnd != tone.hz)
            hz *= std::pow(hzEnd / tone.hz, std::min(t / total, 1.0f));
        if (tone.vibratoHz > 0.0f)
            hz *= std::pow(2.0f, tone.vibratoCents / 1200.0f * std::sin(2.0f * pi * tone.vibratoHz * t));
        const double step = double(hz) / sampleRate;
        float v = Oscillator(tone.wave, phase, step);
        // The second oscillator runs at a slightly different rate and beats against the first;
        // halving the sum keeps the level in range.
        if (tone.detuneCents != 0.0f)
            v = 0.5f * (v + Oscillator(tone.wave, phase2, step * detune));
        out[size_t(start + i)] += v * tone.envelope.At(t, tone.gate) * tone.gain;
        // Phase is accumulated rather than computed from t, so glide and vibrato bend the pitch
        // without jumps in the wave.
        phase += step;
        phase2 += step * detune;
    }
}

void AddBell(Buffer& out, float startSeconds, float hz, float gain, float decaySeconds)
{
    // Partials of a struck bar or small bell: the ratios make it ring rather than hum.
    static const float ratios[] = {1.0f, 2.0f, 2.76f, 5.40f, 8.93f};
    static const float levels[] = {1.0f, 0.45f, 0.35f, 0.18f, 0.08f};
    const int start = Frames(std::max(startSeconds, 0.0f));
    const int length = Frames(decaySeconds * 1.2f);
    Ensure(out, size_t(start + length));
    for (int p = 0; p < 5; ++p) {
        const double f = double(hz) * ratios[p];
        // Partials this close to half the sample rate are dropped, since higher ones would fold
        // back as false low tones.
        if (f > sampleRate * 0.45)
            continue;
        // The fifth partial's time constant is decaySeconds / 4.6.
        const double tau = double(decaySeconds) / (1.0 + p * 0.9);  // high partials die first
        // A rotating phasor and a running decay factor: no sin or exp per sample.
        const double w = 2.0 * double(pi) * f / sampleRate;
        const double cw = std::cos(w), sw = std::sin(w);
        // Multiplying by this each sample reaches 1/e after tau seconds.
        const double fall = std::exp(-1.0 / (tau * sampleRate));
        double re = 1.0, im = 0.0, env = 1.0;
        // A 2 ms ramp softens the strike; at least one frame, because it is a divisor.
        const int attack = std::max(Frames(0.002f), 1);
        for (int i = 0; i < length; ++i) {
            const double a = i < attack ? double(i) / attack : 1.0;
            // At 1.2 decay times the fundamental is still at about 0.3, so this straight fade
            // takes it down to near zero instead of cutting it off.
            const double tailFade = 1.0 - double(i) / length;
            out[size_t(start + i)] += float(im * env * a * tailFade * levels[p] * gain);
            // The imaginary part needs the old re, hence the temporary.
            const double nre = re * cw - im * sw;
            im = re * sw + im * cw;
            re = nre;
            env *= fall;
        }
    }
}

void AddNoiseSweep(Buffer& out, float startSeconds, float seconds, float fromHz, float toHz, float q, const Adsr& envelope,
                   float gain, uint32_t seed)
{
    const int start = Frames(std::max(startSeconds, 0.0f));
    const int length = Frames(envelope.Length(seconds));
    Ensure(out, size_t(start + length));
    Noise noise(seed);
    Biquad band = Biquad::BandPass(fromHz, q);
    for (int i = 0; i < length; ++i) {
        const float t = float(i) / float(sampleRate);
        // Retuning costs a pow, a sine and a cosine, so it happens every 32 frames, including
        // frame 0. The centre moves geometrically: 200 to 3200 Hz passes 800 at the midpoint.
        if (i % 32 == 0)
            band.Retune(fromHz * std::pow(toHz / fromHz, std::min(t / std::max(seconds, 1e-4f), 1.0f)));
        out[size_t(start + i)] += band.Process(noise.White()) * envelope.At(t, seconds) * gain;
    }
}

void LowPass(Buffer& b, float hz)
{
    // One filter runs through the whole buffer in order, each result replacing its input.
    Biquad f = Biquad::LowPass(hz);
    for (float& s : b)
        s = f.Process(s);
}

void HighPass(Buffer& b, float hz)
{
    Biquad f = Biquad::HighPass(hz);
    for (float& s : b)
        s = f.Process(s);
}

// A ring of delay samples feeds back into itself: feedback 0.5 gives repeats at wet, then half,
// then a quarter of that. The buffer keeps its length, so call Pad first if the tail should ring
// past the end.
void Echo(Buffer& b, float delaySeconds, float feedback, float wet)
{
    const size_t delay = size_t(std::max(Frames(delaySeconds), 1));
    std::vector<float> line(delay, 0.0f);
    size_t at = 0;
    for (float& s : b) {
        const float delayed = line[at];
        // Stored before the wet part is added to s, so wet sets only the audible level, not how
        // long the repeats last.
        line[at] = s + delayed * feedback;
        s += delayed * wet;
        at = (at + 1) % delay;
    }
}

void Reverb(Buffer& b, float size, float damping, float wet)
{
    // Four damped combs in parallel, then two allpasses (the classic small-room layout), with
    // delay lengths chosen to share no factors.
    static const int combFrames[4] = {1116, 1188, 1277, 1356};
    static const int allpassFrames[2] = {556, 441};
    // Size 0.5 gives 0.84. The clamp caps it at 0.98, below 1, so the combs die away.
    const float feedback = 0.7f + 0.28f * std::clamp(size, 0.0f, 1.0f);
    struct Comb {
        std::vector<float> line;
        size_t at = 0;
        float store = 0.0f;
    };
    Comb combs[4];
    for (int c = 0; c < 4; ++c)
        combs[c].line.assign(size_t(combFrames[c]), 0.0f);
    std::vector<float> allpass[2] = {std::vector<float>(size_t(allpassFrames[0]), 0.0f),
                                     std::vector<float>(size_t(allpassFrames[1]), 0.0f)};
    size_t apAt[2] = {0, 0};
    for (float& s : b) {
        // Scaled to a quarter because four combs are summed.
        const float in = s * 0.25f;
        float sum = 0.0f;
        for (Comb& c : combs) {
            const float out = c.line[c.at];
            // A low-pass inside the loop: higher damping dulls each pass more, so treble dies
            // before bass.
            c.store = out * (1.0f - damping) + c.store * damping;
            c.line[c.at] = in + c.store * feedback;
            c.at = (c.at + 1) % c.line.size();
            sum += out;
        }
        // The two stages run in series, the second taking the first one's output, and smear the
        // comb echoes into a denser tail.
        for (int a = 0; a < 2; ++a) {
            const float buffered = allpass[a][apAt[a]];
            const float out = buffered - sum;
            allpass[a][apAt[a]] = sum + buffered * 0.5f;
            apAt[a] = (apAt[a] + 1) % allpass[a].size();
            sum = out;
        }
        // The dry signal is only partly lowered: at wet 1, half of it remains.
        s = s * (1.0f - wet * 0.5f) + sum * wet;
    }
}

// Appends silence, giving Echo or Reverb room to ring out when called beforehand.
void Pad(Buffer& b, float seconds) { b.resize(b.size() + size_t(Frames(seconds)), 0.0f); }

void FadeIn(Buffer& b, float seconds)
{
    // A fade longer than the buffer shrinks to fit it, and the minimum of 1 keeps n usable as a
    // divisor for non-empty input.
    const size_t n = std::min(b.size(), size_t(std::max(Frames(seconds), 1)));
    for (size_t i = 0; i < n; ++i)
        b[i] *= float(i) / float(n);
}

void FadeOut(Buffer& b, float seconds)
{
    const size_t n = std::min(b.size(), size_t(std::max(Frames(seconds), 1)));
    // Counts back from the end: with n = 4 the last samples are scaled by 0.75, 0.5, 0.25 and 0.
    for (size_t i = 0; i < n; ++i)
        b[b.size() - 1 - i] *= float(i) / float(n);
}

float Peak(const Buffer& b)
{
    float peak = 0.0f;
    for (float s : b)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

float Rms(const Buffer& b)
{
    if (b.empty())
        return 0.0f;
    // Summed in double, as a long buffer of small squares would lose precision in float.
    double sum = 0.0;
    for (float s : b)
        sum += double(s) * double(s);
    return float(std::sqrt(sum / double(b.size())));
}

void Normalize(Buffer& b, float peak)
{
    const float p = Peak(b);
    // A silent or empty buffer has no peak to scale from and is left alone.
    if (p <= 0.0f)
        return;
    const float k = peak / p;
    for (float& s : b)
        s *= k;
}

}  // namespace Synth
