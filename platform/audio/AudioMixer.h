// AudioMixer: sums every playing voice into one stereo float stream. Device-free: a device
// thread (or a test) calls Mix for the next block; without a device the frame loop calls
// Advance so sounds still start, run and end on time, silently. Main-thread calls and Mix
// share one mutex, held briefly.
//
// A voice plays one clip for one source: a source's main clip (Play) or any number of
// one-shots (PlayOneShot). A voice's gain is its source's volume times its own scale times
// the source's group chain times the listener volume; gain changes ramp over one block, and a
// stopped voice fades out over a few milliseconds, so nothing clicks.
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

class AudioMixer {
public:
    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The game's mixer: "Master" with "Music", "SFX" and "UI" below it.
    static AudioMixer& Main();

    AudioMixerGroup& master() { return *groupList.front(); }
    // Null (no error) when there is no group of that name.
    AudioMixerGroup* FindGroup(std::string_view name);
    const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groupList; }
    AudioMixerGroup& AddGroup(const std::string& name, AudioMixerGroup* parent);

    // --- sources and voices (main thread) ------------------------------------------------
    struct SourceParams {
        float volume = 1.0f;
        float pitch = 1.0f;
        bool mute = false;
        bool paused = false;
        AudioMixerGroup* group = nullptr;  // the master group when null
    };
    uint32_t CreateSource();
    // Stops the source's voices (with the short fade) and forgets it.
    void DestroySource(uint32_t source);
    void SetSourceParams(uint32_t source, const SourceParams& params);

    // Returns the voice id (never 0), or 0 when the clip is empty or the source unknown.
    uint32_t PlayVoice(uint32_t source, std::shared_ptr<const AudioClip> clip, float volumeScale, bool loop, bool oneShot,
                       float startSeconds = 0.0f);
    void StopVoice(uint32_t voice);
    void StopSource(uint32_t source, bool oneShotsToo);
    bool IsVoicePlaying(uint32_t voice) const;
    // Seconds into the clip; 0 for a voice that ended.
    float VoiceTime(uint32_t voice) const;
    void SetVoiceTime(uint32_t voice, float seconds);
    void SetVoiceLoop(uint32_t voice, bool loop);
    int PlayingVoiceCount() const;

    // Scales everything (the listener's volume), and pauses all sources at once.
    void SetListenerVolume(float v);
    float listenerVolume() const;
    void SetListenerPause(bool paused);

    // --- output (any thread) ---------------------------------------------------------------
    // Writes `frames` stereo frames (interleaved L R) at `sampleRate`, replacing `out`.
    void Mix(float* out, int frames, int sampleRate);
    // Moves every voice on by `seconds` without producing sound (no device).
    void Advance(double seconds, int sampleRate);

    // Stops and forgets every source and voice (engine reset).
    void Reset();

private:
    struct Voice {
        uint32_t id = 0;
        uint32_t source = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // frames into the clip
        float scale = 1.0f;
        bool loop = false;
        bool oneShot = false;
        bool stopping = false;  // fading out, then removed
        float fade = 1.0f;
        float lastGain = -1.0f;  // the gain the previous block ended on; -1 before the first
    };
    struct Source {
        SourceParams params;
    };
    void Render(float* out, int frames, int sampleRate, bool produce);
    float GainOf(const Voice& v) const;
    Voice* FindVoice(uint32_t id);
    const Voice* FindVoice(uint32_t id) const;

    mutable std::mutex mutex;
    std::vector<std::unique_ptr<AudioMixerGroup>> groupList;
    std::unordered_map<uint32_t, Source> sources;
    std::vector<Voice> voices;
    uint32_t nextSource = 1;
    uint32_t nextVoice = 1;
    float listener = 1.0f;
    bool listenerPaused = false;
};
