// AudioClip: a sound in memory as float PCM (mono or interleaved stereo) at its own sample
// rate. Clips are shared: a playing voice keeps its clip alive even if the game drops it.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AudioClip {
public:
    // `frames` samples per channel, all zero.
    static std::shared_ptr<AudioClip> Create(std::string name, int frames, int channels, int frequency);
    // Takes interleaved samples; a trailing partial frame is dropped.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels, int frequency);
    // A clip whose samples `make` gives when something first asks for them (or for its length):
    // a long synthesised track costs nothing until it is played. Safe from any thread.
    static std::shared_ptr<AudioClip> Deferred(std::string name, std::function<std::vector<float>()> make, int channels,
                                               int frequency);

    std::string name;
    int channels() const { return channelCount; }
    int frequency() const { return sampleRate; }
    int samples() const  // frames, per channel
    {
        Ready();
        return frameCount;
    }
    float length() const { return sampleRate > 0 ? float(samples()) / float(sampleRate) : 0.0f; }

    const std::vector<float>& data() const
    {
        Ready();
        return pcm;
    }
    std::vector<float>& data()
    {
        Ready();
        return pcm;
    }
    // The sample of one channel at a frame; a mono clip answers every channel.
    float Sample(int frame, int channel) const
    {
        Ready();
        return pcm[size_t(frame) * size_t(channelCount) + size_t(channelCount == 1 ? 0 : channel)];
    }

private:
    AudioClip() = default;
    // A deferred clip's samples, made once.
    struct Pending {
        std::once_flag once;
        std::function<std::vector<float>()> make;
    };
    void Ready() const
    {
        if (pending)
            std::call_once(pending->once, [this] { Fill(pending->make()); });
    }
    void Fill(std::vector<float> samples) const;

    int channelCount = 1;
    int sampleRate = 44100;
    mutable int frameCount = 0;
    mutable std::vector<float> pcm;
    std::unique_ptr<Pending> pending;
};
