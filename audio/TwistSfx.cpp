// Twist sounds; see the header.
#include "audio/TwistSfx.h"

#include "audio/SceneLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "play/CubeMotion.h"

void TwistSfx::Awake()
{
    if (!audioSource)
        audioSource = GetComponent<AudioSource>();
}

void TwistSfx::Start()
{
    const int planet = SceneLevel::ActivePlanet();
    // A scene that is not a level (or a planet without clips) keeps quiet instead of reading
    // past the list.
    if (planet >= 1 && planet <= int(planetTypeTwistClips.size()))
        activePackage = planetTypeTwistClips[size_t(planet - 1)];
}

void TwistSfx::OnEnable()
{
    onTurn = CubeMotion::OnTurn.Subscribe([this] { PlayTwistSound(); });
}

void TwistSfx::OnDisable() { onTurn.Reset(); }

void TwistSfx::PlayTwistSound()
{
    AudioSource* source = audioSource.Get();
    if (source == nullptr || !activePackage || activePackage->audioClips.empty())
        return;
    const auto& clips = activePackage->audioClips;
    source->clip = clips[size_t(Random::Range(0, int(clips.size())))];
    source->Play();
}
