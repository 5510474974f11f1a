// Player: one character of the level — which suit it wears, its deaths and scares, the x-ray
// see-through look and the marker shown while it is the selected character. The main astronaut
// is the object named "BasePlayer"; its first child is the model, its second the marker.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class Animator;

enum class deathTypes { Choke = 0, Lava = 1, Ice = 2, Portal = 3 };

class Player : public Behaviour {
public:
    static inline Ref<Player> basePlayer;

    bool startPlayer = false;
    Ref<GameObject> rock;  // the lava rock shown at a lava death
    Ref<GameObject> astro;
    Ref<Animator> anim;
    bool alreadyScared = false;

    bool ReachedTarget() const { return reachedTarget; }
    void SetReachedTarget(bool value) { reachedTarget = value; }

    void Awake() override;
    void OnDestroy() override;

    void Activate();
    void Deactivate();
    void TriggerDeath(deathTypes typeOfDeath, GameObject* moveTo);
    void PlayScareAnim();
    void ResetScare() { alreadyScared = false; }
    void ResetCube();
    void PlayIceDeathAnim();
    void StopIceDeathAnim();
    void XrayDisable(int value);
    GameObject* GetPlayerTile() const;
    void CheckForCharToDisplay();

    // The failure panel's delay after each kind of death, seconds.
    static float DeathPanelDelay(deathTypes type);

private:
    void SetTrigger(const std::string& name) const;
    bool reachedTarget = false;
};
