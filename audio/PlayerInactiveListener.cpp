// The restart after a long absence; see the header.
#include "audio/PlayerInactiveListener.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/services/AppLifecycle.h"
#include "platform/time/Time.h"

// Reloads the start-up scene when focus returns too long after it was lost. Losing focus stamps
// timer, and regaining it measures the real time since that stamp.
void PlayerInactiveListener::Awake()
{
    Ref<PlayerInactiveListener> self(this);
    focusEvents = AppLifecycle::focus.Subscribe([self](bool hasFocus) {
        if (PlayerInactiveListener* s = self.Get(); s != nullptr && s->isActiveAndEnabled())
            s->OnApplicationFocus(hasFocus);
    });
}

void PlayerInactiveListener::OnApplicationFocus(bool hasFocus)
{
    if (!hasFocus) {
        timer = Time::realtimeSinceStartup;
        return;
    }
    // The comparison is strict: focus lost at 100 s and regained at 160 s stays in the scene, at
    // 161 s it reloads.
    if (Time::realtimeSinceStartup - timer > inactiveSeconds) {
        Log::Info("PlayerInactiveListener: away for more than a minute, starting over");
        SceneManager::LoadScene(startSceneName);
    }
}
