// Start variety and spinning.
#include "scenery/StartVariety.h"

#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Templates.h"
#include "platform/time/Time.h"

// Independent behaviours that share no state. Some make a random choice once in Start, others turn
// their object by the frame time in Update, and the last switches its animator off and has a
// delayed call switch it on again.
void StartAnimation::Start()
{
    if (particles.empty())
        return;
    rnd = Random::Range(0, static_cast<int>(particles.size()));
    if (GameObject* copy =
            Templates::Instantiate(particles[static_cast<size_t>(rnd)], transform().position(), transform().rotation())) {
        const Vector3 own = copy->transform().position() - transform().position();
        copy->transform().SetParent(&transform(), true);
        copy->transform().localPosition += own;
    }
    // The triggers count from 1: choice 0 fires "Start1", even when no copy was made.
    if (Animator* a = animator.Get())
        a->SetTrigger("Start" + std::to_string(rnd + 1));
}

void RandomObjectDelete::Start()
{
    // Hidden children stay in the list, so the indices hold during the loop.
    for (int i = 0; i < transform().childCount(); ++i)
        if (Random::Range(0, 100) > visibleObjectsOdds)
            transform().GetChild(i)->gameObject().SetActive(false);
}

void scaleChildObjects::Start()
{
    for (int i = 0; i < transform().childCount(); ++i) {
        Transform* child = transform().GetChild(i);
        // One number for all three axes, added to the scale: a child at 1 ends between 0.6 and
        // 1.2.
        child->localScale += Vector3(Random::Range(-0.4f, 0.2f));
    }
}

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update()
{
    angle.y += 100.0f * Time::deltaTime;
    // Writes the kept angle whole, so turns made elsewhere are overwritten.
    transform().SetEulerAngles(angle);
}

void RotateEndModel::Update() { transform().Rotate(Vector3(0.0f, speed * Time::deltaTime, 0.0f), Space::Self); }

void RandomStartAnimator::Start()
{
    Animator* a = anim.Get();
    if (a == nullptr)
        return;
    a->SetEnabled(false);
    // The delayed call holds a Ref and looks the animator up again, as it may be gone by then.
    Ref<Animator> later(a);
    Invoke(static_cast<float>(Random::Range(minDelay, maxDelay)), [later] {
        if (Animator* x = later.Get())
            x->SetEnabled(true);
    });
}
