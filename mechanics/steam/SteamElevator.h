// SteamElevator: an elevator on a tile, raised while a long enough chain reaches its socket. Its
// animator plays the rise ("TriggerUp") and the descent ("TriggerDown"); ElevatorBehaviour hooks on
// those states block the tile's road while it moves and is up, and open it once it is down again.
// An astronaut standing on it rides up with it (its walk target is "tileDestinationElevator").
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

#include <memory>

class Animator;
class AudioSource;

class SteamElevator : public Behaviour {
public:
    bool statusUp = false;
    int commands = 0;  // up commands minus down commands: 0 or 1
    Ref<GameObject> roadBlockade;
    Ref<GameObject> meshX;  // the open road, hidden while blocked
    std::shared_ptr<AudioClip> audioUp, audioDown;
    Ref<AudioSource> audio;
    Ref<Animator> anim;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void TriggerElevator();
    void LostConnection();
    void TriggerBlockade(bool block);

private:
    bool moving = false;  // counted in DeviceActivity until the deck arrives
    void SetMoving(bool value);
};
