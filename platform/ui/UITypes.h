// Small value types shared by the UI widgets: alignment anchors and padding.
#pragma once

// Where content sits in a box: text inside its rectangle, children inside a layout group.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0, 0.5 or 1 along x (left to right) and along y measured from the top.
inline float AnchorFractionX(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
inline float AnchorFractionFromTop(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};
