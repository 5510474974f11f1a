// RectTransform: a Transform that places a rectangle inside its parent's rectangle by anchors,
// pivot, anchored position and size (the anchors-and-pivot model of phone UI layouts).
// Add it with go.UseTransform<RectTransform>(); every UI object needs one.
#pragma once
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

#include <array>

class RectTransform : public Transform {
public:
    // The anchors are fractions of the parent's rectangle (0,0 bottom-left, 1,1 top-right);
    // the pivot a fraction of this rectangle. The anchored position is the pivot's offset from
    // the anchors' reference point (the anchors interpolated by the pivot). The size delta is
    // how much bigger than the anchors' span this rectangle is.
    Vector2 anchorMin() const { return anchorMinValue; }
    Vector2 anchorMax() const { return anchorMaxValue; }
    Vector2 pivot() const { return pivotValue; }
    Vector2 sizeDelta() const { return sizeDeltaValue; }
    Vector2 anchoredPosition() const;
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    // Keeps the anchored position, so the rectangle moves around its pivot.
    void SetPivot(const Vector2& v);
    void SetSizeDelta(const Vector2& v);
    void SetAnchoredPosition(const Vector2& v);

    // Edges relative to the anchors: offsetMin is the lower-left corner minus the lower-left
    // anchor, offsetMax the upper-right corner minus the upper-right anchor.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);

    // This rectangle in its own local space (the pivot at the origin).
    Rect rect() const;
    Vector2 size() const;  // rect's width and height
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors are.
    void SetSizeWithCurrentAnchors(int axis, float value);

    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    // For a screen-space canvas, world space is screen pixels.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The axis-aligned bounds of the world corners, as a screen rectangle.
    Rect WorldRect() const;
    // True when a world point lies inside the rectangle (tested in local space, so rotated and
    // scaled rectangles work).
    bool ContainsWorldPoint(const Vector3& world) const;

    // The parent's rectangle (a zero rectangle at the origin for a root).
    Rect ParentRect() const;
    // Puts localPosition where the anchored position says under the parent's current rectangle.
    // The setters do this for the whole subtree; the UI does it for every rectangle each frame.
    void Place() const;
    // Place() on every RectTransform below this one.
    void PlaceChildren() const;
    // Place() from the root rectangle down to this one.
    void PlaceChain() const;

private:
    Vector2 AnchorReference() const;
    // Someone moved the transform directly (SetPosition, SetParent keeping the world place):
    // the anchored position follows that move.
    void Absorb() const;
    void AbsorbSubtree() const;

    Vector2 anchorMinValue{0.5f, 0.5f};
    Vector2 anchorMaxValue{0.5f, 0.5f};
    Vector2 pivotValue{0.5f, 0.5f};
    Vector2 sizeDeltaValue{100.0f, 100.0f};
    mutable Vector2 anchoredValue{0.0f};
    // The local x, y this class last wrote; a different value means an outside move.
    mutable Vector2 writtenLocal{0.0f};
    mutable bool written = false;
};
