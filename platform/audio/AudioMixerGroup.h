// AudioMixerGroup: a named bus sounds are routed to ("Music", "SFX", "UI" under "Master"),
// with a volume and a mute that apply to everything routed there. Groups live as long as
// their mixer (the main mixer: the whole run), so plain pointers to them stay valid. Volumes
// are atomic: the audio thread reads them while the game sets them.
#pragma once
#include <atomic>
#include <string>

class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name_, AudioMixerGroup* parent_) : name(std::move(name_)), parent(parent_) {}

    const std::string name;
    AudioMixerGroup* const parent;

    float volume() const { return vol.load(std::memory_order_relaxed); }
    void SetVolume(float v) { vol.store(v < 0.0f ? 0.0f : v, std::memory_order_relaxed); }
    bool mute() const { return muted.load(std::memory_order_relaxed); }
    void SetMute(bool m) { muted.store(m, std::memory_order_relaxed); }

    // This group's volume times its parents', 0 when any of them is muted.
    float EffectiveVolume() const
    {
        float v = 1.0f;
        for (const AudioMixerGroup* g = this; g != nullptr; g = g->parent) {
            if (g->mute())
                return 0.0f;
            v *= g->volume();
        }
        return v;
    }

private:
    std::atomic<float> vol{1.0f};
    std::atomic<bool> muted{false};
};
