// RunWideInstance::Claim: the rule of the game's run-wide single instances (the objective and
// experience managers, the music and menu sound players, the lifecycle listener). The first one
// made in the run takes `slot` and survives scene loads; any later one, brought along by a scene
// that is loaded again, destroys its own object at once. Called first thing in Awake.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

namespace RunWideInstance {
// True when `self` is the run's instance (now or already); false when another one lives and
// `self`'s object is on its way out, so the caller's Awake stops there.
template <typename T>
bool Claim(Ref<T>& slot, T& self)
{
    if (T* live = slot.Get(); live != nullptr && live != &self) {
        Destroy(self.gameObject());
        return false;
    }
    slot = &self;
    SceneManager::DontDestroyOnLoad(self.gameObject());
    return true;
}
}  // namespace RunWideInstance
