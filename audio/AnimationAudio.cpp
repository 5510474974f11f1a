// Animation-driven sounds; see the header.
#include "audio/AnimationAudio.h"

#include "audio/SceneLevel.h"
#include "data/store/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

// Plays clips, footsteps and random sounds through one shared source, on request from messages or
// direct calls. Awake finds the source, settles the planet and registers the message handlers.
// PlayClip and PlayStepSound pick a clip and its mixer group, and PlayRouted starts it.
void AnimationAudio::Awake()
{
    if (!audioSource)
        audioSource = GetComponent<AudioSource>();
    planetId = SceneLevel::ActivePlanet();
    // A planet without a step set falls back to 1: with five sets, 0 and 6 both become 1.
    if (planetId < 1 || planetId - 1 >= int(stepsByPlanetId.size()))
        planetId = 1;
    if (AudioSource* source = audioSource.Get())
        source->volume = float(SaveManager::GetPref("sfx", 1));

    // Animation events and the walking code reach these by name.
    HandleMessage("PlayClip", [this](const MessageArg& arg) {
        if (const int* id = std::get_if<int>(&arg))
            PlayClip(*id);
    });
    HandleMessage("PlayRandomClip", [this] { PlayRandomClip(); });
    HandleMessage("PlayStepSound", [this] { PlayStepSound(); });
    HandleMessage("StopAudio", [this] { StopAudio(); });
}

void AnimationAudio::PlayRouted(const std::shared_ptr<AudioClip>& clip, AudioMixerGroup* group)
{
    AudioSource* source = audioSource.Get();
    if (source == nullptr || clip == nullptr)
        return;
    // Set on every play, because clips with different groups share this source.
    source->outputAudioMixerGroup = group;
    source->clip = clip;
    source->Play();
}

void AnimationAudio::PlayClip(int id)
{
    if (id < 0 || id >= int(audioClips.size()))
        return;
    // The group list may be shorter than the clip list; a clip beyond its end gets null.
    PlayRouted(audioClips[size_t(id)], size_t(id) < mixerGroupsMask.size() ? mixerGroupsMask[size_t(id)] : nullptr);
}

void AnimationAudio::PlayRandomClip()
{
    if (audioClips.empty())
        return;
    PlayClip(Random::Range(0, int(audioClips.size())));
}

void AnimationAudio::PlayStepSound()
{
    // With no step sets at all, even Awake's fallback of 1 is out of range.
    if (planetId < 1 || planetId > int(stepsByPlanetId.size()))
        return;
    const auto& steps = stepsByPlanetId[size_t(planetId - 1)].stepClips;
    if (steps.empty())
        return;
    PlayRouted(steps[size_t(Random::Range(0, int(steps.size())))], mixerGroupsMaskSteps);
}

void AnimationAudio::StopAudio()
{
    if (AudioSource* source = audioSource.Get())
        source->Stop();
}
