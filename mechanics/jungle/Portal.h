// Portal: a portal standing on a tile. While the astronaut stands in one, every other live portal
// lights up; a tap on one of them (through IActionObj) charges it up for two seconds and moves
// the astronaut there. Departures and arrivals wear a portal out: after `travelLimit` journeys it
// collapses into a road block once the astronaut has left it. A portal with no walk target beside
// it on its own face kills an astronaut who arrives by teleport ("Portal" death).
//
// The portal object is a child of the tile's walk part ("Tile") and owns the tile's walk target,
// so the astronaut standing here is the portal object's child: that is how the tap finds the
// portal it leaves from.
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "play/IActionObj.h"

#include <memory>
#include <vector>

class AudioSource;
class ParticleSystem;

class Portal : public Behaviour, public IActionObj {
public:
    Ref<ParticleSystem> portalSelection;       // glow of a live portal that can be chosen
    Ref<ParticleSystem> portalSelectedEffect;  // charge-up on the chosen destination
    Ref<ParticleSystem> portalnotSelectable;   // glow of a live portal without exit
    Ref<ParticleSystem> portalGate;            // the gate's own swirl, stopped on collapse
    Ref<ParticleSystem> implosion;             // played on the portal left by teleport
    Ref<GameObject> meshX;                     // the road under the portal: hidden on collapse
    Ref<GameObject> roadBlockade;              // shown on collapse
    Ref<GameObject> tileDestination;           // the walk target: hidden on collapse
    // 0: destination chosen, 1: collapse, 2: charge-up.
    std::vector<std::shared_ptr<AudioClip>> sounds;
    Ref<AudioSource> portalSoundSource;
    int travelLimit = 2;
    int travelNum = 0;
    Ref<Transform> player;
    bool portalSelected = false;
    bool usedPortal = false;
    bool collapsed = false;

    // The astronaut stands inside some portal's volume (shared by all portals).
    static inline bool inPortalStatic = false;
    // Live portals in the order they were made.
    static std::vector<Portal*>& PortalsOnScene();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    bool Active() override { return !collapsed; }
    bool CanInteract() override { return inPortalStatic; }
    void Interact() override { SelectPortal(); }

    void SelectPortal();
    void MakeSelectable(bool isSelectable);
    bool HasPossibleExit() const;
    static bool CheckChilds(const Transform& t);
    void UsePortal();
    void Collapse();
    Routine Teleport(float waitSecs);
    void PortalSound(int id);
    void PortalCollapseSound();

private:
    void Unregister();
};
