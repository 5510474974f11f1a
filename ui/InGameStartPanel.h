// InGameStartPanel: the countdown before play starts — a big number in a badge that pops each
// time the number changes.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "play/Panels.h"

// The level finds it as its Panels::InGameStartPanel.
class InGameStartPanel : public Behaviour, public Panels::InGameStartPanel {
public:
    InGameStartPanel() { Panels::Register<Panels::InGameStartPanel>(*this); }

    static inline Ref<InGameStartPanel> instance;
    static InGameStartPanel* Instance();

    Ref<GameObject> content;
    Ref<Text> timerText;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void SetTime(int time) override;
    void Hide() override;

    static InGameStartPanel& Build(Transform* canvas);

private:
    // 1 right after a new number appeared, down to 0: the badge pops and settles.
    float pop = 0.0f;
};
