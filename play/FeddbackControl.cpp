// FeddbackControl: tap feedback marks.
#include "play/FeddbackControl.h"

void FeddbackControl::ShowFeedBackPositive(GameObject& tile)
{
    ++positiveCount;
    ShowOn(tile, positive, negative);
}

void FeddbackControl::ShowFeedBackNegative(GameObject& tile)
{
    ++negativeCount;
    ShowOn(tile, negative, positive);
}

void FeddbackControl::ShowOn(GameObject& tile, const Ref<GameObject>& mark, const Ref<GameObject>& other)
{
    // The mark lies on the tile's surface and rides along with it until it fades.
    transform().SetParent(&tile.transform(), false);
    transform().localPosition = Vector3(0.0f, 0.02f, 0.0f);
    transform().localRotation = Rotation::identity;
    if (GameObject* o = other.Get())
        o->SetActive(false);
    if (GameObject* m = mark.Get())
        m->SetActive(true);
    StopRoutine(hideInvoke);
    Ref<GameObject> shown = mark;
    hideInvoke = Invoke(showSeconds, [shown] {
        if (GameObject* m = shown.Get())
            m->SetActive(false);
    });
}
