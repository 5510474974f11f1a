// AudioClip construction with sane bounds.
#include "platform/audio/AudioClip.h"

#include <algorithm>

// Makes clips that are silent, filled from given samples, or filled by a function on first use.
// Each way first limits the channels to 1 or 2 and the rate to at least 1, because Fill divides by
// the channel count.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frames, int channels, int frequency)
{
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->channelCount = std::clamp(channels, 1, 2);
    clip->sampleRate = std::max(frequency, 1);
    clip->frameCount = std::max(frames, 0);
    clip->pcm.assign(size_t(clip->frameCount) * size_t(clip->channelCount), 0.0f);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels, int frequency)
{
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->channelCount = std::clamp(channels, 1, 2);
    clip->sampleRate = std::max(frequency, 1);
    clip->Fill(std::move(samples));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, std::function<std::vector<float>()> make, int channels,
                                               int frequency)
{
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->channelCount = std::clamp(channels, 1, 2);
    clip->sampleRate = std::max(frequency, 1);
    // A non-null pending is what makes Ready run `make` before samples are read.
    clip->pending = std::make_unique<Pending>();
    clip->pending->make = std::move(make);
    return clip;
}

void AudioClip::Fill(std::vector<float> samples) const
{
    // Integer division drops a partial frame: 7 stereo samples give 3 frames, and the resize keeps
    // 6. Const because Ready calls it from const getters.
    frameCount = int(samples.size() / size_t(channelCount));
    samples.resize(size_t(frameCount) * size_t(channelCount));
    pcm = std::move(samples);
}
