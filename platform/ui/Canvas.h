// Canvas: the root of a UI tree. A screen-space canvas covers the window and scales its layout
// from a reference resolution (designed at 1080x1920 portrait, shown at any window size); a
// world-space canvas is a rectangle placed in the 3D scene.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/RectTransform.h"

#include <vector>

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // With ScaleWithScreenSize: Expand fits the whole reference area on screen (the smaller
    // ratio), Shrink fills the screen (the larger), MatchWidthOrHeight blends the two axes.
    enum class ScreenMatchMode { Expand, Shrink, MatchWidthOrHeight };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // Higher orders draw on top (and are hit first); ties keep creation order.
    int sortingOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.5f;   // 0 width, 1 height (MatchWidthOrHeight only)
    float constantScaleFactor = 1.0f;  // ConstantPixelSize only
    // World space: roughly how many screen pixels one world unit covers where the canvas is
    // seen (a phone held at arm's length sees a 1-unit board at about 200 pixels), so curves
    // and text are tessellated and rasterised finely enough. The canvas's own scale is applied
    // on top, so a 1000-unit-wide canvas scaled by 0.004 gets 0.8 pixels per canvas unit.
    float worldPixelsPerUnit = 200.0f;

    // Reference units to screen pixels (screen-space canvases), as of the last update.
    float scaleFactor() const { return currentScale; }
    RectTransform* rectTransform() const;
    // A canvas inside another one draws and hits as part of its root.
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // Sizes a screen-space root canvas to the window. The UI does this every frame.
    void UpdateScreenRect();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Enabled root canvases, in drawing order (bottom first).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();

private:
    float currentScale = 1.0f;
    uint64_t creationOrder = 0;
};
