// PlayerInactiveListener: a player who comes back after more than a minute away starts over
// from the start-up scene (content, login and menu again). Fed by the host's focus events.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

class PlayerInactiveListener : public Behaviour {
public:
    static constexpr float inactiveSeconds = 60.0f;
    static constexpr const char* startSceneName = "Start";

    // Real seconds since the process started at which the focus was last lost.
    float timer = 0.0f;

    void Awake() override;
    void OnApplicationFocus(bool hasFocus);

private:
    Subscription focusEvents;
};
