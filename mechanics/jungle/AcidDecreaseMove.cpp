// AcidDecreaseMove: a twist spent on each entry.
#include "mechanics/jungle/AcidDecreaseMove.h"

#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "play/GameController.h"

void AcidDecreaseMove::Awake()
{
    if (GameObject* controller = GameObject::FindWithTag("GameController"))
        gameController = controller->GetComponent<GameController>();
    particle = GetComponentInChildren<ParticleSystem>(true);
    // Keeps the splash still until the first step onto the tile.
    if (ParticleSystem* p = particle.Get())
        p->Stop();
}

void AcidDecreaseMove::OnTriggerEnter(Collider& other)
{
    if (!other.gameObject().CompareTag("Player"))
        return;
    // Falls back to the global instance when Awake found no tagged controller or the stored one is
    // gone. With neither, no twist is charged, yet the splash still plays.
    GameController* gc = gameController.Get();
    if (gc == nullptr)
        gc = GameController::instance.Get();
    if (gc != nullptr)
        gc->TwistUsed(false);
    if (ParticleSystem* p = particle.Get())
        p->Play();
}
