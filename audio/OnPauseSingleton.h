// OnPauseSingleton: tells analytics where and when the player left the game, came back to it
// or closed it ("ApplicationPaused", "ApplicationResumed", "ApplicationQuit"). One for the run;
// a later copy destroys itself. Fed by the host's pause and quit notifications.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/services/Analytics.h"

class OnPauseSingleton : public Behaviour {
public:
    static inline Ref<OnPauseSingleton> Instance;

    void Awake() override;

    void OnApplicationPause(bool isPaused);
    void OnApplicationQuit();

    // The values every one of the three events carries.
    static AnalyticsParams EventParams();

private:
    Subscription pauseEvents;
    Subscription quitEvents;
};
