// CanvasGroup: combining the groups along the parent chain.
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

// Walks from `go` to the root, multiplying alphas and and-ing the flags: 0.5 inside 0.5 gives
// 0.25. With no enabled group the defaults remain.
CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& go)
{
    Effect effect;
    for (const Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!group->enabled())
                continue;
            effect.alpha *= group->alpha;
            effect.interactable = effect.interactable && group->interactable;
            effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
            stop = stop || group->ignoreParentGroups;
        }
        // Tested after the inner loop, so every enabled group on this object still counts.
        if (stop)
            break;
    }
    return effect;
}
