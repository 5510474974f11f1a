// Pause, resume and quit analytics; see the header.
#include "audio/OnPauseSingleton.h"

#include "platform/core/GameObject.h"
#include "platform/core/RunWideInstance.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/services/AppLifecycle.h"
#include "platform/time/Time.h"

// Turns the host's pause and quit notifications into analytics events. Awake subscribes only after
// winning the claim, so a duplicate that is about to go reports nothing. Both handlers take their
// values from EventParams at the moment of the event.
void OnPauseSingleton::Awake()
{
    if (!RunWideInstance::Claim(Instance, *this))
        return;
    // The callbacks capture this Ref rather than the raw pointer and test it on each call, so a
    // notification arriving after the object is gone does nothing.
    Ref<OnPauseSingleton> self(this);
    pauseEvents = AppLifecycle::pause.Subscribe([self](bool paused) {
        if (OnPauseSingleton* s = self.Get())
            s->OnApplicationPause(paused);
    });
    quitEvents = AppLifecycle::quitRequested.Subscribe([self] {
        if (OnPauseSingleton* s = self.Get())
            s->OnApplicationQuit();
    });
}

AnalyticsParams OnPauseSingleton::EventParams()
{
    return {
        {"scene", SceneManager::GetActiveScene().name()},
        {"time", Time::time},
        {"purchasePopUpActive", false},
    };
}

void OnPauseSingleton::OnApplicationPause(bool isPaused)
{
    if (isPaused) {
        Analytics::CustomEvent("ApplicationPaused", EventParams());
        return;
    }
    // The platform reports a resume right at start-up; that one is not a return to the game.
    if (Time::time > 0.1f)
        Analytics::CustomEvent("ApplicationResumed", EventParams());
}

void OnPauseSingleton::OnApplicationQuit() { Analytics::CustomEvent("ApplicationQuit", EventParams()); }
