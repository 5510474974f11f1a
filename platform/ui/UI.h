// UI: the toolkit's frame work. Install() adds one LateFrame system that sizes screen-space
// canvases to the window, runs the layout groups and lets the current EventSystem process its
// pointers. BuildDrawList() is what the renderer calls to draw every canvas, bottom first.
#pragma once
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIDrawList.h"

#include <functional>
#include <vector>

class Canvas;
class Graphic;
class RectTransform;

namespace UI {

// Idempotent; canvases and event systems call it when they wake.
void Install();
// One UI frame: layout, then pointer events.
void Update();
// Sizes screen-space canvases and runs layout controllers (x first, then y, since text
// heights depend on widths).
void UpdateLayout();

// Fills `list` (cleared first) with all enabled canvases, bottom first. Runs the layout again
// first, so changes made by this frame's handlers show in this frame's picture.
void BuildDrawList(UIDrawList& list);

// The graphics under a screen point that take pointer events, topmost first. Hidden subtrees,
// CanvasGroups with blocksRaycasts off and points outside a RectMask2D are skipped.
std::vector<RaycastResult> Raycast(const Vector2& screenPosition);

// The graphics of world-space canvases a ray meets, topmost first (a pointer that is not on
// the screen, such as the glasses' wand).
std::vector<RaycastResult> RaycastRay(const Vector3& origin, const Vector3& direction);

// A screen point in `rect`'s local space; false when it cannot be mapped (a world-space
// canvas seen edge-on, or no camera ray provider).
bool ScreenPointToLocalPoint(const RectTransform& rect, const Vector2& screenPosition, Vector2& local);

// How world-space canvases are reached by pointers: the main camera's ray through a screen
// point. The renderer sets it; without one, world-space canvases take no pointer events.
using ScreenRay = std::function<bool(const Vector2& screen, Vector3& origin, Vector3& direction)>;
void SetScreenRayProvider(ScreenRay provider);

// Visits every enabled graphic of a root canvas in drawing order, with the combined alpha of
// the CanvasGroups above it and whether it may take pointer events.
struct GraphicVisit {
    Graphic* graphic = nullptr;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipEnabled = false;
    UIRectInt clip;
    const std::vector<RectTransform*>* masks = nullptr;
    // Drawn moved by this (world units): content riding on a pressed button's face.
    Vector3 contentShift{0.0f};
};
void VisitGraphics(Canvas& canvas, const std::function<void(const GraphicVisit&)>& visit);

}  // namespace UI
