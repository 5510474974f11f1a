// T5CanvasSwitcher: puts a scene's menu canvas flat into the world for glasses mode (lying face up
// like the game board, where the wand's pointer reaches it) and back where it was.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/Canvas.h"

class T5CanvasSwitcher : public Behaviour {
public:
    static inline Ref<T5CanvasSwitcher> instance;

    Ref<Canvas> canvas;
    // The canvas in glasses mode (per scene).
    Vector3 position{0.0f, 0.05f, 0.0f};
    Vector2 size{1080.0f, 1920.0f};
    Vector3 scale{0.006f, 0.006f, 0.006f};

    RenderMode prevRenderMode = RenderMode::ScreenSpaceOverlay;
    Vector3 prevPosition{0.0f};
    Vector2 prevSize{0.0f};
    Vector3 prevScale{1.0f};
    Quaternion prevRot{1, 0, 0, 0};

private:
    bool captured = false;

public:
    // The cached switcher, else the first one in the loaded scenes; none (with a warning) when
    // the scenes have none.
    static T5CanvasSwitcher* Instance();
    void Awake() override;
    // Takes the canvas's normal placement (at creation, or at the first switch when the
    // switcher was added to a live canvas).
    void Capture();
    void SwitchToT5Mode();
    void SwitchToNormalMode();
};
