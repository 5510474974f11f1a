// StarCollect: the star pickup.
#include "play/StarCollect.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "play/GameController.h"

void StarCollect::OnTriggerEnter(Collider& other)
{
    // Other colliders leave the star untouched, still waiting for a character.
    if (!other.gameObject().CompareTag("Player"))
        return;
    if (Animator* a = starAnimator.Get())
        a->SetTrigger("Collect");
    if (ParticleSystem* p = particles.Get())
        p->gameObject().SetActive(false);
    if (GameObject* positive = particlesPositive.Get())
        positive->SetActive(true);
    // Set before the controller hears of the star, so anything AddStar sets off already reads
    // collected() as true.
    isCollected = true;
    if (AudioSource* chime = GetComponent<AudioSource>())
        chime->Play();
    // Without a controller the star still plays its effects and is marked collected, but nothing
    // counts it.
    if (GameController* gc = GameController::instance.Get())
        gc->AddStar();
    // Counted once: the volume stops reporting.
    if (Collider* own = GetComponent<Collider>())
        own->SetEnabled(false);
}
