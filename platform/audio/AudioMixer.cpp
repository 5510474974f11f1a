// AudioMixer: voice bookkeeping, resampling by linear interpolation, gain ramps and the
// final soft limiter that keeps the sum inside [-1, 1].
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace {
// Fade of a stopped voice, in output frames (about 5 ms at 48 kHz).
constexpr int stopFadeFrames = 240;

// Transparent below 0.8, then bends smoothly towards 1 so loud sums never wrap or square off.
float SoftLimit(float x)
{
    // A sum of 1.0 comes out as 0.8 + 0.2 * tanh(1) = 0.952, and 1.4 as about 0.999. At 0.8 the
    // two branches meet in both value and slope, so crossing the threshold adds no kink to the
    // waveform. Working on the magnitude and restoring the sign keeps the curve symmetric.
    const float a = std::fabs(x);
    if (a <= 0.8f)
        return x;
    const float bent = 0.8f + 0.2f * std::tanh((a - 0.8f) / 0.2f);
    return x < 0.0f ? -bent : bent;
}
}  // namespace

// The master group is created here because AddGroup and GainOf fall back to groupList.front(),
// which must exist before either runs.
AudioMixer::AudioMixer() { groupList.push_back(std::make_unique<AudioMixerGroup>("Master", nullptr)); }

AudioMixer& AudioMixer::Main()
{
    // A local static initialises once even if two threads arrive together, so the three groups
    // exist before a caller gets the reference.
    static AudioMixer* mixer = [] {
        auto* m = new AudioMixer();  // lives for the whole run; the device thread may outlast main
        m->AddGroup("Music", &m->master());
        m->AddGroup("SFX", &m->master());
        m->AddGroup("UI", &m->master());
        return m;
    }();
    return *mixer;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name)
{
    // The match is exact and case-sensitive. AddGroup does not reject duplicate names, so the
    // earliest group added under a name is the one found.
    for (const auto& g : groupList)
        if (g->name == name)
            return g.get();
    return nullptr;
}

AudioMixerGroup& AudioMixer::AddGroup(const std::string& name, AudioMixerGroup* parent)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Groups are held by unique_ptr, so growing the vector moves the pointers but not the groups,
    // and references returned earlier stay valid.
    groupList.push_back(std::make_unique<AudioMixerGroup>(name, parent != nullptr ? parent : groupList.front().get()));
    return *groupList.back();
}

uint32_t AudioMixer::CreateSource()
{
    std::lock_guard<std::mutex> lock(mutex);
    const uint32_t id = nextSource++;
    sources[id] = Source{};
    return id;
}

void AudioMixer::DestroySource(uint32_t source)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Voices are only marked, so they outlive their source for the length of the fade. Render
    // copes with the missing entry by using pitch 1 and no pause.
    for (Voice& v : voices)
        if (v.source == source)
            v.stopping = true;
    sources.erase(source);
}

void AudioMixer::SetSourceParams(uint32_t source, const SourceParams& params)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = sources.find(source); it != sources.end())
        it->second.params = params;
}

uint32_t AudioMixer::PlayVoice(uint32_t source, std::shared_ptr<const AudioClip> clip, float volumeScale, bool loop, bool oneShot,
                               float startSeconds)
{
    // Refusing an empty clip guarantees length >= 1 for every voice, which the clamp to samples()
    // - 1 here and in SetVoiceTime and the fmod in Render depend on.
    if (clip == nullptr || clip->samples() == 0)
        return 0;
    std::lock_guard<std::mutex> lock(mutex);
    if (sources.find(source) == sources.end())
        return 0;
    Voice v;
    // Ids wrap from 4294967295 to 1, skipping 0 because callers read that as "no voice".
    v.id = nextVoice++;
    if (nextVoice == 0)
        nextVoice = 1;
    v.source = source;
    // This must run before the clip is moved into the voice. A start past the end lands on the
    // last frame: 2 s into a one-second clip at 44100 Hz gives 44099, and a negative start gives
    // 0.
    v.position = std::clamp(double(startSeconds) * clip->frequency(), 0.0, double(clip->samples() - 1));
    v.clip = std::move(clip);
    v.scale = std::max(volumeScale, 0.0f);
    v.loop = loop;
    v.oneShot = oneShot;
    voices.push_back(std::move(v));
    return voices.back().id;
}

// Takes no lock: the caller must already hold the mutex, which is not recursive. Voices that are
// fading out are not found, so a stopped voice counts as gone at once and can no longer be moved
// or looped. The pointer is valid only until the voice list changes.
AudioMixer::Voice* AudioMixer::FindVoice(uint32_t id)
{
    for (Voice& v : voices)
        if (v.id == id && !v.stopping)
            return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::FindVoice(uint32_t id) const
{
    for (const Voice& v : voices)
        if (v.id == id && !v.stopping)
            return &v;
    return nullptr;
}

void AudioMixer::StopVoice(uint32_t voice)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Voice* v = FindVoice(voice))
        v->stopping = true;
}

void AudioMixer::StopSource(uint32_t source, bool oneShotsToo)
{
    std::lock_guard<std::mutex> lock(mutex);
    // With oneShotsToo false, only voices started with oneShot false are stopped.
    for (Voice& v : voices)
        if (v.source == source && (oneShotsToo || !v.oneShot))
            v.stopping = true;
}

bool AudioMixer::IsVoicePlaying(uint32_t voice) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return FindVoice(voice) != nullptr;
}

float AudioMixer::VoiceTime(uint32_t voice) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const Voice* v = FindVoice(voice);
    return v != nullptr ? float(v->position / v->clip->frequency()) : 0.0f;
}

void AudioMixer::SetVoiceTime(uint32_t voice, float seconds)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Voice* v = FindVoice(voice))
        v->position = std::clamp(double(seconds) * v->clip->frequency(), 0.0, double(v->clip->samples() - 1));
}

void AudioMixer::SetVoiceLoop(uint32_t voice, bool loop)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (Voice* v = FindVoice(voice))
        v->loop = loop;
}

int AudioMixer::PlayingVoiceCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    // Paused voices still count; those fading out do not.
    for (const Voice& v : voices)
        n += v.stopping ? 0 : 1;
    return n;
}

void AudioMixer::SetListenerVolume(float v)
{
    std::lock_guard<std::mutex> lock(mutex);
    listener = std::max(v, 0.0f);
}

float AudioMixer::listenerVolume() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return listener;
}

void AudioMixer::SetListenerPause(bool paused)
{
    std::lock_guard<std::mutex> lock(mutex);
    listenerPaused = paused;
}

void AudioMixer::Reset()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Voices are dropped without a fade. Groups and their volumes stay, and the id counters are
    // not rewound, so an id kept from before the reset does not match a new voice.
    voices.clear();
    sources.clear();
    listener = 1.0f;
    listenerPaused = false;
}

// Runs with the mutex held. Negative source volume counts as 0, as scale and listener volume were
// already limited when set, so the result is never negative and lastGain can use -1 as its "no
// block yet" mark.
float AudioMixer::GainOf(const Voice& v) const
{
    auto it = sources.find(v.source);
    if (it == sources.end())
        return 0.0f;
    const SourceParams& p = it->second.params;
    if (p.mute)
        return 0.0f;
    const AudioMixerGroup* group = p.group != nullptr ? p.group : groupList.front().get();
    return std::max(p.volume, 0.0f) * v.scale * group->EffectiveVolume() * listener;
}

void AudioMixer::Mix(float* out, int frames, int sampleRate)
{
    std::lock_guard<std::mutex> lock(mutex);
    Render(out, frames, sampleRate, true);
}

void AudioMixer::Advance(double seconds, int sampleRate)
{
    if (seconds <= 0.0)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    // Time is rounded to whole frames: 1/60 s at 48000 Hz is 800 frames.
    Render(nullptr, int(std::lround(seconds * sampleRate)), sampleRate, false);
}

// Both Mix and Advance come through here with the mutex held, so positions, loops, fades and
// endings follow the same steps with or without a device. With produce false, out is null and must
// not be touched.
void AudioMixer::Render(float* out, int frames, int sampleRate, bool produce)
{
    // Clearing comes before the early return, so the caller gets silence rather than old data when
    // the sample rate is 0.
    if (produce)
        std::fill(out, out + size_t(frames) * 2, 0.0f);
    if (frames <= 0 || sampleRate <= 0)
        return;
    for (Voice& v : voices) {
        auto src = sources.find(v.source);
        const bool paused = listenerPaused || (src != sources.end() && src->second.params.paused);
        // A paused voice keeps its position and last gain and resumes from them. A stopping voice
        // is let through, since otherwise it would stay in the list until the pause ended.
        if (paused && !v.stopping)
            continue;
        const float pitch = src != sources.end() ? std::clamp(src->second.params.pitch, 0.05f, 4.0f) : 1.0f;
        // Clip frames consumed per output frame: a 44100 Hz clip at pitch 1 into 48000 Hz moves
        // 0.91875 frames each time.
        const double step = double(v.clip->frequency()) / double(sampleRate) * pitch;
        const int length = v.clip->samples();
        const float target = v.stopping ? 0.0f : GainOf(v);
        // A new voice starts directly at its target gain, so its attack is not softened by a ramp.
        // One stopped before its first block has start and target both 0 and is never heard.
        const float start = v.lastGain < 0.0f ? target : v.lastGain;
        const bool stereo = v.clip->channels() == 2;
        const std::vector<float>& pcm = v.clip->data();
        int f = 0;
        for (; f < frames; ++f) {
            if (v.stopping) {
                v.fade -= 1.0f / float(stopFadeFrames);
                if (v.fade <= 0.0f)
                    break;
            }
            if (v.position >= length) {
                if (!v.loop)
                    break;
                // fmod rather than one subtraction, because a step can exceed a very short clip:
                // position 7.5 in a 3-frame loop becomes 1.5.
                v.position = std::fmod(v.position, double(length));
            }
            if (produce) {
                const int i0 = int(v.position);
                // The loop's end blends into its start; a one-shot's end into silence.
                const int i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : -1);
                const float t = float(v.position - double(i0));
                // For a stopping voice the ramp to 0 and the fade multiply. In a 1024-frame block,
                // about 120 frames in, that is roughly 0.88 * 0.5 of the old gain. In a block
                // shorter than the fade, the ramp alone brings the voice to silence.
                const float gain = (start + (target - start) * (float(f) / float(frames))) * (v.stopping ? v.fade : 1.0f);
                float l = 0.0f, r = 0.0f;
                if (stereo) {
                    const float l0 = pcm[size_t(i0) * 2], r0 = pcm[size_t(i0) * 2 + 1];
                    const float l1 = i1 >= 0 ? pcm[size_t(i1) * 2] : 0.0f, r1 = i1 >= 0 ? pcm[size_t(i1) * 2 + 1] : 0.0f;
                    // Position 2.25 reads frames 2 and 3 and takes 75% of the first and 25% of the
                    // second.
                    l = l0 + (l1 - l0) * t;
                    r = r0 + (r1 - r0) * t;
                } else {
                    const float s0 = pcm[size_t(i0)];
                    const float s1 = i1 >= 0 ? pcm[size_t(i1)] : 0.0f;
                    l = r = s0 + (s1 - s0) * t;
                }
                out[size_t(f) * 2] += l * gain;
                out[size_t(f) * 2 + 1] += r * gain;
            }
            v.position += step;
        }
        v.lastGain = target;
        // Only a break leaves f short of frames. A clip that runs out exactly on the last frame is
        // caught at the start of the next block.
        if (f < frames) {
            // Ended or faded out: removed below.
            v.stopping = true;
            v.fade = 0.0f;
        }
    }
    // Erasing waits until the loop is over, because it would invalidate the reference and iterator
    // in use there.
    std::erase_if(voices, [](const Voice& v) { return v.stopping && v.fade <= 0.0f; });
    // Limiting has to follow the full sum; applied per voice, it would not bound the total.
    if (produce)
        for (int i = 0; i < frames * 2; ++i)
            out[i] = SoftLimit(out[i]);
}
