// DebugMenu: the developer page with its five cheat switches (free turns, infinite lives, all
// levels, free items, frame rate). Only "all levels" changes the game: every level counts as
// released. The switches last for the run and are never saved.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

class DebugMenu : public Behaviour {
public:
    Color activeColor{0.30f, 0.74f, 0.46f, 1.0f};
    Color baseColor{0.45f, 0.47f, 0.55f, 1.0f};
    Ref<Button> turnsButton, livesButton, levelsButton, itemButton, fps;

    void Start() override;
    void ButtonClick(int id);

    static DebugMenu& Build(Transform* page);

private:
    void Colour(Button* b, bool on) const;
};
