// PanelKeys: the back key (Esc, a phone's back button) and Enter on the screens. Back closes what
// is open on top — the error dialog, the unlock popup, the level dialog — resumes from pause,
// leaves a finished level and a planet's map; Enter does what the screen's main button does —
// start, play, resume, next — so the game can be played from a keyboard. One per canvas of the
// title, menu and level scenes; the level's own back key (pausing a level in play) stays the
// level controller's.
#pragma once
#include "platform/core/Behaviour.h"

class Transform;

class PanelKeys : public Behaviour {
public:
    // After every Update of the frame, so a pause the back key opened this very frame is not
    // closed again by the same press.
    void LateUpdate() override;

    // What the back key and Enter do on the loaded screens now; false when nothing answered.
    static bool Back();
    static bool Enter();

    static PanelKeys& Build(Transform* canvas);
};
