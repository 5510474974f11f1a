// Planet backgrounds and their cross-fades; see the header.
#include "scenery/BackgroundManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace {
// Keeps one picture per planet and changes between them by alpha and by switching the images on
// and off. Waking hides every picture; after that a planet is either shown at once or faded in by
// a routine, and both ways stop the routine in progress first, because two would write the same
// colours. The activeBg reference tells the fade which picture is coming in.
const Color opaque{1.0f, 1.0f, 1.0f, 1.0f};
const Color clear{1.0f, 1.0f, 1.0f, 0.0f};
}  // namespace

BackgroundManager* BackgroundManager::Instance()
{
    if (BackgroundManager* cached = instance.Get())
        return cached;
    instance = FindObjectOfType<BackgroundManager>(true);
    if (!instance)
        Log::Error("BackgroundManager: there is no background manager in the loaded scenes");
    return instance.Get();
}

void BackgroundManager::Awake()
{
    // The manager that woke last is the one Instance() hands out.
    instance = this;
    DeactivateAll();
}

void BackgroundManager::DeactivateAll()
{
    for (const Ref<Image>& ref : planetBgs)
        if (Image* image = ref.Get()) {
            image->color = clear;
            image->SetEnabled(false);
        }
}

void BackgroundManager::SetBackgroundToPlanetId(int planetId)
{
    // A fade still running would go on tinting the pictures after this one is shown.
    StopRoutine(transition);
    transition = 0;
    DeactivateAll();
    if (planetBgs.empty())
        return;
    // Out-of-range ids land on the nearest picture: with five pictures, 7 gives index 4 and 0
    // gives index 0.
    const int index = std::clamp(std::min(planetId, int(planetBgs.size())) - 1, 0, int(planetBgs.size()) - 1);
    activeBg = planetBgs[size_t(index)];
    if (Image* image = activeBg.Get()) {
        image->SetEnabled(true);
        image->color = opaque;
    }
}

void BackgroundManager::TransitionToPlanet(int planetId)
{
    StopRoutine(transition);
    transition = StartRoutine(Transition(planetId, transitionSeconds));
}

Routine BackgroundManager::Transition(int planetId, float seconds)
{
    // Unlike the immediate change, a fade ignores ids without a picture.
    if (planetId < 1 || planetId > int(planetBgs.size()))
        co_return;
    activeBg = planetBgs[size_t(planetId - 1)];
    if (Image* image = activeBg.Get())
        image->SetEnabled(true);
    const float f = 1.0f / seconds;
    float remaining = seconds;
    while (remaining > 0.0f) {
        remaining -= Time::deltaTime;
        // Runs from 1 down to 0: with 0.1 s of 0.4 s left it is 0.25, so the new picture has alpha
        // 0.75 and the others 0.25. The clamp catches a long last frame that takes the remaining
        // time below zero.
        const float t = std::clamp(f * remaining, 0.0f, 1.0f);
        for (const Ref<Image>& ref : planetBgs) {
            Image* image = ref.Get();
            if (image == nullptr)
                continue;
            // The new picture goes from clear to opaque as the remaining time runs out, the
            // others the other way round.
            image->color = ref == activeBg ? Color::Lerp(opaque, clear, t) : Color::Lerp(clear, opaque, t);
        }
        co_await Wait::NextFrame();
    }
    // Only now can the old pictures be switched off; during the fade they still had to be drawn.
    for (const Ref<Image>& ref : planetBgs)
        if (Image* image = ref.Get(); image != nullptr && !(ref == activeBg)) {
            image->color = clear;
            image->SetEnabled(false);
        }
    if (Image* image = activeBg.Get())
        image->color = opaque;
}

void BackgroundManager::HideGradient()
{
    if (GameObject* g = gradient.Get())
        g->SetActive(false);
}

void BackgroundManager::ShowGradient()
{
    if (GameObject* g = gradient.Get())
        g->SetActive(true);
}
