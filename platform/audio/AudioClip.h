// AudioClip: a sound in memory as float PCM (mono or interleaved stereo) at its own sample
// rate. Clips are shared: a playing voice keeps its clip alive even if the game drops it.
#pragma once
#include <memory>
#include <string>
#include <vector>

class AudioClip {
public:
    // `frames` samples per channel, all zero.
    static std::shared_ptr<AudioClip> Create(std::string name, int frames, int channels, int frequency);
    // Takes interleaved samples; a trailing partial frame is dropped.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency);

    std::string name;
    int channels() const { return channelCount; }
    int frequency() const { return sampleRate; }
    int samples() const { return frameCount; }  // frames, per channel
    float length() const { return sampleRate > 0 ? float(frameCount) / float(sampleRate) : 0.0f; }

    const std::vector<float>& data() const { return pcm; }
    std::vector<float>& data() { return pcm; }
    // The sample of one channel at a frame; a mono clip answers every channel.
    float Sample(int frame, int channel) const
    {
        return pcm[size_t(frame) * size_t(channelCount) + size_t(channelCount == 1 ? 0 : channel)];
    }

private:
    AudioClip() = default;
    int channelCount = 1;
    int sampleRate = 44100;
    int frameCount = 0;
    std::vector<float> pcm;
};
