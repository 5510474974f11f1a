// CalloutPanel: the short hint bubble of a level ("Collect all the stars to open the ship!"),
// shown for a few seconds.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <string>

class CalloutPanel : public Behaviour {
public:
    static inline Ref<CalloutPanel> instance;
    static CalloutPanel* Instance();

    Ref<GameObject> content;
    Ref<Text> message;

    void Awake() override;
    void OnDestroy() override;
    void Show(float time);
    // With the hint's words.
    void Show(const std::string& text, float time);
    void Hide();

    static CalloutPanel& Build(Transform* canvas);
};
