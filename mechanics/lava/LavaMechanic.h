// LavaMechanic: a volcano standing on a tile (its parent). It erupts when every second twist has
// finished — after the 1st, 3rd, 5th ... — flooding the tiles around it on its face with lava:
// whoever stands there, or on the volcano's own tile, dies ("Lava" death), and the flooded tiles
// stop being walk targets (the ship's keeps its own). The lava recedes as the next twist starts.
// Each eruption scares the astronaut, shakes the camera and counts for the ExplodeVolcanoes
// objective.
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

#include <memory>
#include <vector>

class AudioSource;
class LavaFlood;

class LavaMechanic : public Behaviour {
public:
    int layerMask = 256;  // the tile faces' layer
    bool vulcanoErupted = false;
    Ref<LavaFlood> ownEffect;
    Ref<GameObject> ownExplosion;
    Ref<AudioSource> audioSourceVolcano;
    std::vector<std::shared_ptr<AudioClip>> volcanoExplosions;

    // How far the search for neighbouring tiles reaches, and how far from the volcano's face a
    // neighbour may lie (in the volcano's frame) and still count as on its level.
    static constexpr float searchRadius = 0.8f;
    static constexpr float faceLevel = 0.1f;

    void OnEnable() override;
    void OnDisable() override;

    // Floods the neighbours (alreadyErupted false) or lets the lava recede (true).
    void VulcanoActivity(bool alreadyErupted);
    void TriggerVulcanoPreTwist();
    void TriggerVulcanoPastTwist();

private:
    Subscription onTurn, onTurnFinished;
};
