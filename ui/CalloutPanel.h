// CalloutPanel: the short hint bubble of a level ("Collect all the stars to open the ship!"),
// shown for a few seconds. Under the planet on a tall screen; on a wide one, where the planet
// fills the height, in the room at its left, narrower and on two lines.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "play/Panels.h"

#include <string>

// The level finds it as its Panels::CalloutPanel.
class CalloutPanel : public Behaviour, public Panels::CalloutPanel {
public:
    CalloutPanel() { Panels::Register<Panels::CalloutPanel>(*this); }

    static inline Ref<CalloutPanel> instance;
    static CalloutPanel* Instance();

    Ref<GameObject> content;
    Ref<Text> message;

    void Awake() override;
    void OnDestroy() override;
    // Follows the window's shape.
    void Update() override;
    void Show(float time);
    // With the hint's words.
    void Show(const std::string& text, float time) override;
    void Hide();

    static CalloutPanel& Build(Transform* canvas);

private:
    void LayOut();
};
