// AudioListener: forwards to the main mixer.
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioMixer.h"

namespace {
// Forwards volume and pause to the main mixer; volume is read back from there, while pause()
// answers from this copy, which SetPause updates.
bool paused = false;
}  // namespace

float AudioListener::volume() { return AudioMixer::Main().listenerVolume(); }

void AudioListener::SetVolume(float value) { AudioMixer::Main().SetListenerVolume(value); }

bool AudioListener::pause() { return paused; }

void AudioListener::SetPause(bool value)
{
    paused = value;
    AudioMixer::Main().SetListenerPause(value);
}
