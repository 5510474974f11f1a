// SteamElevator: up and down on the generator's word; the road follows the animation.
#include "mechanics/steam/SteamElevator.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavMesh.h"
#include "play/DeviceActivity.h"
#include "play/DeviceMoments.h"

void SteamElevator::Awake()
{
    audio = GetComponent<AudioSource>();
    if (anim.Get() == nullptr)
        anim = GetComponent<Animator>();
}

void SteamElevator::SetMoving(bool value)
{
    if (value == moving)
        return;
    moving = value;
    DeviceActivity::moving += value ? 1 : -1;
}

void SteamElevator::Update()
{
    // Arrived once the animator rests in Up or Down with no command waiting.
    const Animator* a = anim.Get();
    if (!moving || a == nullptr)
        return;
    const AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
    if ((statusUp && state.IsName("Up")) || (!statusUp && state.IsName("Down")))
        SetMoving(false);
}

void SteamElevator::OnDestroy() { SetMoving(false); }

void SteamElevator::TriggerElevator()
{
    if (statusUp)
        return;
    statusUp = true;
    commands += 1;
    SetMoving(true);
    DeviceMoments::Note();  // a chain has just reached it: the lit cables and the rise
    if (Animator* a = anim.Get())
        a->SetTrigger("TriggerUp");
    if (AudioSource* s = audio.Get(); s != nullptr && audioUp)
        s->PlayOneShot(audioUp);
}

void SteamElevator::LostConnection()
{
    if (!statusUp)
        return;
    statusUp = false;
    commands -= 1;
    SetMoving(true);
    if (Animator* a = anim.Get())
        a->SetTrigger("TriggerDown");
    if (AudioSource* s = audio.Get(); s != nullptr && audioDown)
        s->PlayOneShot(audioDown);
}

void SteamElevator::TriggerBlockade(bool block)
{
    if (!block && (statusUp || commands != 0))
        return;
    if (GameObject* m = meshX.Get())
        m->SetActive(!block);
    if (GameObject* r = roadBlockade.Get())
        r->SetActive(block);
    NavMesh::MarkDirty();
}
