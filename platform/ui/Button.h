// Button: a tappable UI element. While interactable it tints its target graphic for the
// normal, highlighted and pressed states and, when that graphic is an Image with a lip, squeezes
// the lip while held; not interactable, it turns flat and grey and ignores taps. A click
// (press and release over the button, no drag between) runs the onClick listeners.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

class Graphic;

struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.84f, 0.84f, 0.84f, 1.0f};
    Color disabledColor{0.62f, 0.62f, 0.62f, 0.8f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.08f;  // seconds of unscaled time
};

class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerClickHandler {
public:
    bool interactable = true;
    ColorBlock colors;
    // The graphic the states tint; the Graphic on the same object unless set.
    Ref<Graphic> targetGraphic;
    UIEvent<> onClick;

    // Interactable, and no CanvasGroup above forbids it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

private:
    Color TargetTint() const;
    void ApplyLook(bool instant);

    bool pressed = false;
    bool hovered = false;
    Color shownTint{1.0f, 1.0f, 1.0f, 1.0f};
    float shownPress = 0.0f;
};
