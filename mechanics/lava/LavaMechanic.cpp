// LavaMechanic: the volcano's two-twist rhythm and what an eruption reaches.
#include "mechanics/lava/LavaMechanic.h"

#include "mechanics/lava/CameraShakeEffect.h"
#include "mechanics/lava/LavaFlood.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "play/CubeMotion.h"
#include "play/DeviceMoments.h"
#include "play/EndCollider.h"
#include "play/Player.h"
#include "progression/ObjectiveManager.h"

// Runs the volcano as a two-twist cycle held in vulcanoErupted. The start of a twist drains
// standing lava but leaves the flag set; its finish clears a set flag, or erupts if the flag was
// clear. So twist 1 erupts on finishing, twist 2 drains at its start and ends quietly, and twist 3
// erupts again. Both directions go through VulcanoActivity, which repeats the same neighbour
// search with the opposite state.
void LavaMechanic::OnEnable()
{
    onTurn = CubeMotion::OnTurn.Subscribe([this] { TriggerVulcanoPreTwist(); });
    onTurnFinished = CubeMotion::OnTurnFinished.Subscribe([this] { TriggerVulcanoPastTwist(); });
}

void LavaMechanic::OnDisable()
{
    onTurn.Reset();
    onTurnFinished.Reset();
}

void LavaMechanic::TriggerVulcanoPastTwist()
{
    // Clearing the flag here, not when the lava drains, is what makes the finish of the draining
    // twist pass without an eruption.
    if (vulcanoErupted) {
        vulcanoErupted = false;
        return;
    }
    if (Player* astronaut = Player::basePlayer.Get())
        astronaut->PlayScareAnim();
    VulcanoActivity(false);
    vulcanoErupted = true;
    if (CameraShakeEffect* shake = CameraShakeEffect::instance.Get())
        shake->Shake();
    if (ObjectiveManager* objectives = ObjectiveManager::Instance.Get())
        objectives->UpdateObjective(ObjectiveType::ExplodeVolcanoes, 1);
    DeviceMoments::Note();  // the lava and the shake in full swing make the replay's device picture
}

void LavaMechanic::TriggerVulcanoPreTwist()
{
    if (vulcanoErupted)
        VulcanoActivity(true);
}

void LavaMechanic::VulcanoActivity(bool alreadyErupted)
{
    const bool state = !alreadyErupted;
    const Transform* ownTile = transform().parent();
    for (Collider* collider : Physics::OverlapSphere(transform().position(), searchRadius, layerMask)) {
        GameObject& neighbour = collider->gameObject();
        // The volcano's own tile is handled through ownEffect below, and an object without
        // children has no walkable part to fetch.
        if ((ownTile != nullptr && &neighbour == &ownTile->gameObject()) || neighbour.transform().childCount() == 0)
            continue;
        Transform* walk = neighbour.transform().GetChild(0);
        // Taken in the volcano's frame, so the level test holds however the cube is turned: 0.05
        // passes, 0.1 does not.
        const float height = transform().InverseTransformPoint(walk->position()).y;
        if (height <= -faceLevel || height >= faceLevel)
            continue;
        // A flooded tile is no walk target, except the ship's, which the lava leaves reachable.
        const bool target = walk->childCount() > 0 && walk->GetChild(0)->CompareTag("tileDestination");
        // Where this second child carries a LavaWalkGate, switching it off takes the tile's roads
        // off the graph and switching it on restores them.
        if (target && neighbour.GetComponentInChildren<EndCollider>(true) == nullptr && walk->childCount() > 1)
            walk->GetChild(1)->gameObject().SetActive(alreadyErupted);
        if (LavaFlood* flood = walk->gameObject().GetComponentInChildren<LavaFlood>(true))
            flood->Trigger(state);
    }
    if (LavaFlood* own = ownEffect.Get())
        own->Trigger(state);
    if (GameObject* explosion = ownExplosion.Get())
        explosion->SetActive(state);
    if (!alreadyErupted && !volcanoExplosions.empty())
        if (AudioSource* source = audioSourceVolcano.Get()) {
            // The upper bound is exclusive, so three clips give indices 0 to 2.
            source->clip = volcanoExplosions[static_cast<size_t>(Random::Range(0, static_cast<int>(volcanoExplosions.size())))];
            source->Play();
        }
}
