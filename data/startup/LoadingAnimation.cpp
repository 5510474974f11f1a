// The two-picture loading animation; see the header.
#include "data/startup/LoadingAnimation.h"

namespace {
bool IsOn(const Ref<GameObject>& picture)
{
    const GameObject* go = picture.Get();
    return go != nullptr && go->activeSelf();
}

void Switch(const Ref<GameObject>& picture, bool on)
{
    if (GameObject* go = picture.Get())
        go->SetActive(on);
}
}  // namespace

void LoadingAnimation::OnEnable()
{
    Switch(image1, true);
    Switch(image2, false);
    StartRoutine(Swap());
}

Routine LoadingAnimation::Swap()
{
    // The state of image1 is the only memory of whose turn it is. A missing image1 reads as off,
    // so `first` stays false and image2 is kept off as well.
    while (true) {
        const bool first = IsOn(image1);
        Switch(image1, !first);
        Switch(image2, first);
        co_await Wait::Seconds(swapSeconds);
    }
}
