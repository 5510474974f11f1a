// ComfortButtons: three round buttons at the right edge of a level — undo the last twist, turn
// the planet back to the astronaut, and ask for a hint — with their desktop keys (Z undo, H hint,
// R restart). Undo greys out while there is nothing to undo; while a hint offers undos, the undo
// button pulses. They act only while the level is being played.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

class ComfortButtons : public Behaviour {
public:
    static inline Ref<ComfortButtons> instance;

    Ref<Button> undoButton, recentreButton, hintButton;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void UndoClicked();
    void RecentreClicked();
    void HintClicked();

    static ComfortButtons& Build(Transform* canvas);

private:
    float pulseClock = 0.0f;
};
