// StandInBridge: while the level code still talks to its recording stand-ins (play/Panels.h
// names PanelsStandIn), this passes what they were asked on to the real HUD and panels each
// frame, so the level shows the real interface either way. Once play/Panels.h names the real
// panels, it does nothing.
#pragma once
#include "platform/core/Behaviour.h"

class StandInBridge : public Behaviour {
public:
    // True while the level calls the stand-ins.
    static bool Active();
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Forward();
    int seenWin = 0, seenPause = 0, seenFail = 0, seenStart = 0, seenHide = 0, seenCallout = 0, seenHome = 0;
    int seenStars = -1, seenTwists = -1;
    size_t seenTimes = 0;
};
