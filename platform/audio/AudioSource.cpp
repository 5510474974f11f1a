// AudioSource: the component side of the mixer's sources and voices.
#include "platform/audio/AudioSource.h"

#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

// The mixer source is created with the component and keeps its id until the destructor gives it
// back.
AudioSource::AudioSource() : sourceId(AudioMixer::Main().CreateSource()) { Audio::Install(); }

AudioSource::~AudioSource() { AudioMixer::Main().DestroySource(sourceId); }

void AudioSource::Sync()
{
    AudioMixer::SourceParams params;
    params.volume = volume;
    params.pitch = pitch;
    params.mute = mute;
    params.paused = paused;
    params.group = outputAudioMixerGroup;
    AudioMixer::Main().SetSourceParams(sourceId, params);
    // mainVoice may name a voice that has already ended; the mixer ignores such ids.
    if (mainVoice != 0 && syncedLoop != loop) {
        AudioMixer::Main().SetVoiceLoop(mainVoice, loop);
        syncedLoop = loop;
    }
}

void AudioSource::Play()
{
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + name() + "': cannot play while disabled; enable it first");
        return;
    }
    AudioMixer& mixer = AudioMixer::Main();
    Audio::Install();
    // The old voice fades out while the new one starts, so a restart overlaps briefly.
    if (mainVoice != 0)
        mixer.StopVoice(mainVoice);
    // The pause must be lifted and synced before the voice starts, or the mixer would hold the new
    // voice still.
    paused = false;
    Sync();
    // A null or empty clip yields 0, leaving the source with no main voice.
    mainVoice = mixer.PlayVoice(sourceId, clip, 1.0f, loop, false);
    syncedLoop = loop;
}

void AudioSource::Stop()
{
    if (mainVoice != 0)
        AudioMixer::Main().StopVoice(mainVoice);
    mainVoice = 0;
    paused = false;
    Sync();
}

void AudioSource::Pause()
{
    // The pause belongs to the whole mixer source, so running one-shots freeze too.
    paused = true;
    Sync();
}

void AudioSource::UnPause()
{
    paused = false;
    Sync();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale)
{
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + name() + "': cannot play a one-shot while disabled; enable it first");
        return;
    }
    Audio::Install();
    // Sends current volume and pitch now, so the first block does not use last frame's values.
    Sync();
    AudioMixer::Main().PlayVoice(sourceId, oneShot, volumeScale, false, true);
}

// mainVoice keeps its id after the clip runs out, so the mixer has to be asked.
bool AudioSource::isPlaying() const { return mainVoice != 0 && !paused && AudioMixer::Main().IsVoicePlaying(mainVoice); }

float AudioSource::time() const { return mainVoice != 0 ? AudioMixer::Main().VoiceTime(mainVoice) : 0.0f; }

void AudioSource::SetTime(float seconds)
{
    if (mainVoice != 0)
        AudioMixer::Main().SetVoiceTime(mainVoice, seconds);
}

void AudioSource::OnEnable()
{
    if (playOnAwake && clip != nullptr)
        Play();
}

void AudioSource::OnDisable()
{
    // Stopping voices fade even if the source was paused.
    AudioMixer::Main().StopSource(sourceId, true);
    mainVoice = 0;
    paused = false;
}

void AudioSource::OnDestroy()
{
    AudioMixer::Main().StopSource(sourceId, true);
    mainVoice = 0;
}

// Public fields are plain data, so edits reach the mixer through this once-a-frame push.
void AudioSource::LateUpdate() { Sync(); }
