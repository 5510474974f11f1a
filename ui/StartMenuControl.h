// StartMenuControl: the title screen's start button, shown when loading has finished; pressing
// it opens the menu.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class StartMenuControl : public Behaviour {
public:
    Ref<GameObject> startButton;
    Ref<GameObject> buttonArea;

    void SetButtons();
    void StartGame();

    // The title screen's button area (hidden start button) under `canvas`.
    static StartMenuControl& Build(Transform* canvas);
};
