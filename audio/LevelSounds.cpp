// The level's own sounds; see the header.
#include "audio/LevelSounds.h"

#include "audio/AnimationAudio.h"
#include "audio/SfxVolumeControl.h"
#include "audio/SoundBank.h"
#include "audio/TwistSfx.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "play/EndCollider.h"
#include "play/Player.h"
#include "play/PlayerInput.h"
#include "play/StarCollect.h"
#include "progression/LevelId.h"

#include <optional>
#include <vector>

namespace LevelSounds {
namespace {
constexpr int planets = 5;

std::optional<Subscription>& LoadHook()
{
    // Never destroyed: the scene manager's event may be gone when statics are torn down.
    static auto* hook = new std::optional<Subscription>();
    return *hook;
}

// A world sound's source on `go`: not started on its own, on the effects' mixer group, at the
// "sfx" switch's volume when the level was made.
AudioSource& EffectSource(GameObject& go, const std::shared_ptr<AudioClip>& clip)
{
    AudioSource& source = go.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = clip;
    source.outputAudioMixerGroup = AudioMixer::Main().FindGroup("SFX");
    go.AddComponent<SfxVolumeControl>().audioSource = &source;
    return source;
}

// The tutorial's click, on its own object beside the level's input.
class TutorialClick : public Behaviour {
public:
    Ref<AudioSource> source;
    void OnEnable() override
    {
        stepDone = PlayerInput::OnTutorialStepDone.Subscribe([this] {
            if (AudioSource* s = source.Get())
                s->Play();
        });
    }
    void OnDisable() override { stepDone.Reset(); }

private:
    Subscription stepDone;
};

bool IsLevel(const std::string& name) { return LevelId::IsLevelSceneName(name); }
}  // namespace

void Place(Scene& scene)
{
    // Every component wakes once its clips are in place.
    AwakeBatch batch;
    GameObject& twist = scene.CreateObject(twistSoundName);
    TwistSfx& twistSfx = twist.AddComponent<TwistSfx>();
    twistSfx.audioSource = &EffectSource(twist, nullptr);
    for (int p = 1; p <= planets; ++p)
        twistSfx.planetTypeTwistClips.push_back(SoundData{SoundBank::TwistClips(p)});

    GameObject& tutorial = scene.CreateObject(tutorialSoundName);
    tutorial.AddComponent<TutorialClick>().source = &EffectSource(tutorial, SoundBank::Get("click"));

    // Footsteps come from the walk's animation events, on the astronaut's model.
    if (Player* player = Player::basePlayer.Get())
        if (Transform* model = player->transform().childCount() > 0 ? player->transform().GetChild(0) : nullptr) {
            AnimationAudio& steps = model->gameObject().AddComponent<AnimationAudio>();
            steps.audioSource = &EffectSource(model->gameObject(), nullptr);
            for (int p = 1; p <= planets; ++p)
                steps.stepsByPlanetId.push_back(StepData{SoundBank::StepClips(p)});
        }
    // Each star chimes as it is taken, and the ship swells as the astronaut lands in it.
    std::vector<GameObject*> stars, arrivals;
    scene.Visit(true, [&](const GameObject& go) {
        if (go.GetComponent<StarCollect>() != nullptr)
            stars.push_back(const_cast<GameObject*>(&go));
        if (go.GetComponent<EndCollider>() != nullptr)
            arrivals.push_back(const_cast<GameObject*>(&go));
        return true;
    });
    for (GameObject* star : stars)
        EffectSource(*star, SoundBank::Get("star"));
    for (GameObject* arrival : arrivals)
        EffectSource(*arrival, SoundBank::Get("launch"));
}

void Install()
{
    LoadHook().reset();
    LoadHook() = SceneManager::sceneLoaded.Subscribe([](const std::string& name) {
        if (IsLevel(name))
            Place(SceneManager::GetActiveScene());
    });
}

void Uninstall() { LoadHook().reset(); }

}  // namespace LevelSounds
