// InGameStartPanel: the countdown before play starts — a big number in a badge.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

class InGameStartPanel : public Behaviour {
public:
    static inline Ref<InGameStartPanel> instance;
    static InGameStartPanel* Instance();

    Ref<GameObject> content;
    Ref<Text> timerText;

    void Awake() override;
    void OnDestroy() override;
    void SetTime(int time);
    void Hide();

    static InGameStartPanel& Build(Transform* canvas);
};
