// MenuPlanetSizer: sits on each planet card of the carousel and scales the card by its distance
// from the middle of the screen, so the focused planet reads big and its neighbours shrink away
// (to 0.4 at the screen's edges; by depth instead when the menu is seen through the AR glasses).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

class RectTransform;

class MenuPlanetSizer : public Behaviour {
public:
    static constexpr float smallest = 0.4f;

    Ref<RectTransform> rect;
    Ref<RectTransform> canvasRect;
    float center = 0.0f;
    float offsetForMaxSize = 50.0f;

    void Awake() override;
    void LateUpdate() override;

    // The card's scale at world height y on a screen whose middle is at `centre`; within
    // `offset` of the middle the card keeps its full size.
    static float ScaleAt(float y, float centre, float offset);
    // The same in glasses mode, by the card's depth z in front of (or behind) the menu's plane.
    static float GlassesScaleAt(float z);
};
