// PortalEffect: the beam to gate B once the astronaut stands still, then the gates close.
#include "mechanics/jungle/PortalEffect.h"

#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "play/CharacterMovement.h"

// Stepping into the trigger starts both particle systems and a chain of two routines. Beam polls
// once a frame until the player's movement ends, moves the player under the target's parent and
// starts Close, which shrinks both gates and switches them off. The tag lookup runs once, in
// Awake; if the player, the target or its parent is missing after the wait, Beam ends there and
// Close does not run.
void PortalEffect::Awake() { portalB = GameObject::FindWithTag("PortalBGate"); }

void PortalEffect::OnTriggerEnter(Collider& other)
{
    if (!other.gameObject().CompareTag("Player"))
        return;
    if (ParticleSystem* a = portalTeleportA.Get())
        a->Play();
    if (ParticleSystem* b = portalTeleportB.Get())
        b->Play();
    StartRoutine(Beam(Ref<Transform>(&other.transform())));
}

Routine PortalEffect::Beam(Ref<Transform> astronaut)
{
    for (;;) {
        Transform* t = astronaut.Get();
        const CharacterMovement* movement = t != nullptr ? t->gameObject().GetComponent<CharacterMovement>() : nullptr;
        if (movement == nullptr || !movement->IsPlayerInMove())
            break;
        co_await Wait::NextFrame();
    }
    // Both references are read again after the wait, since either object may have gone while the
    // routine was suspended.
    Transform* t = astronaut.Get();
    GameObject* b = portalB.Get();
    if (t == nullptr || b == nullptr || b->transform().parent() == nullptr)
        co_return;
    Transform& destination = *b->transform().parent();
    t->SetParent(&destination, true);
    // AsteroidTileFall, for one, recognises a standing astronaut by its being the first child.
    t->SetAsFirstSibling();
    t->localPosition = destination.localPosition;
    t->localRotation = destination.localRotation;
    if (ParticleSystem* a = portalTeleportA.Get())
        a->Stop();
    if (ParticleSystem* pb = portalTeleportB.Get())
        pb->Stop();
    StartRoutine(Close());
}

Routine PortalEffect::Close()
{
    co_await Wait::Seconds(0.4f);
    Vector3 scale(1.0f, 1.0f, 1.0f);
    Vector3 step(0.1f, 0.0f, 0.1f);
    while (scale.x > 0.0f) {
        // The comparison with the first step makes this switch happen once. Both steps have zero
        // in y, so the gates narrow without getting lower.
        if (scale.x < 0.5f && step == Vector3(0.1f, 0.0f, 0.1f))
            step = Vector3(0.2f, 0.0f, 0.2f);
        scale -= step;
        transform().localScale = scale;
        if (GameObject* b = gateB.Get())
            b->transform().localScale = scale;
        co_await Wait::Seconds(0.033f);
        // Reached after the final size has been shown for one wait; the loop condition then ends
        // the routine.
        if (scale.x <= 0.0f) {
            gameObject().SetActive(false);
            if (GameObject* b = gateB.Get())
                b->SetActive(false);
        }
    }
}
