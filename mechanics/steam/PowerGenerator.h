// PowerGenerator: walks the cable chains from each of its outlets a second after the level starts
// and after every twist, raises the elevators that a chain of `connectionsRequired` links reaches
// and lowers those it no longer reaches, lights the lamps up to the longest chain and hums while
// any chain is connected.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

#include <string>
#include <vector>

class AudioSource;
class CableConnector;
class SteamElevator;

class PowerGenerator : public Behaviour {
public:
    std::vector<Ref<CableConnector>> connectors;  // the outlets, in order
    std::vector<Ref<SteamElevator>> elevators;    // per outlet: the elevator it powers
    int count = 0;
    int connectionsRequired = 2;
    Ref<AudioSource> electricAudio;
    Ref<Transform> powerIndicatorContent;
    std::string indicatorTemplate;  // one lamp; its first child is the lit part

    void Start() override;
    void OnDisable() override;

    void CheckConnections();
    void AddPowerIndicator(int connections);

private:
    Subscription turnFinished;
    std::vector<Ref<GameObject>> lamps;
};
