// AvalancheEffect: buries its tile behind the astronaut.
#include "mechanics/AvalancheEffect.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

void AvalancheEffect::Start()
{
    Transform* tile = transform().parent();
    if (tile == nullptr)
        return;
    // The first match wins, in the order of these names and then of the children. A navMesh that
    // is already set is kept.
    for (const char* name : {"MeshS", "MeshC", "MeshT", "MeshX", "MeshD"})
        for (int i = 0; i < tile->childCount(); ++i)
            if (tile->GetChild(i)->gameObject().name == name && navMesh.Get() == nullptr)
                navMesh = &tile->GetChild(i)->gameObject();
}

void AvalancheEffect::OnTriggerExit(Collider& other)
{
    if (isTriggered || !other.gameObject().CompareTag("Player"))
        return;
    // Set before the routine starts, so a second exit during the half-second wait cannot launch
    // another slide.
    isTriggered = true;
    StartRoutine(Launch());
}

Routine AvalancheEffect::Launch()
{
    co_await Wait::Seconds(0.5f);
    // The references are read after the wait, and each is checked on its own, so a missing part is
    // skipped while the others still play.
    if (GameObject* surface = navMesh.Get())
        surface->SetActive(false);
    if (ParticleSystem* d = dust.Get())
        d->Play();
    if (Animator* a = anim1.Get())
        a->SetTrigger("launch");
    if (Animator* a = anim2.Get())
        a->SetTrigger("launch");
    if (AudioSource* source = audioSource.Get(); source != nullptr && rumble)
        source->PlayOneShot(rumble);
}
