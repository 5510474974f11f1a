// T5Input: the menu input module of glasses mode. Each frame it aims the menu ray cast through
// the centre of the wand pointer's camera and reads the wand's trigger as the button: above 0.4
// it is held. Hover, press, release, click and drag follow the event system's shared rules, so
// each is delivered once.
#pragma once
#include "platform/render/Camera.h"
#include "platform/ui/BaseInputModule.h"

class T5Input : public BaseInputModule {
public:
    static inline Ref<T5Input> Current;
    // The trigger counts as held above this.
    static constexpr float triggerThreshold = 0.4f;

    Ref<Camera> cam;
    Ref<GameObject> currentObject;
    bool t5TriggerPressed = false;
    // The distance from the pointer camera to the menu element aimed at; 0 when none.
    float currentDistance = 0.0f;

    void Awake() override;
    void Start() override;
    void Process() override;
    const PointerEventData* GetData() const { return GetPointerData(pointerId); }

protected:
    RaycastResult RaycastPointer(PointerEventData& data) override;

private:
    static constexpr int pointerId = -2;  // apart from the mouse (-1) and the fingers (>= 0)
};
