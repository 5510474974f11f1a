// UILineRenderer: a polyline in a UI rectangle (the path between a planet's level buttons),
// solid or dashed, with round joints.
#pragma once
#include "platform/ui/Graphic.h"

#include <vector>

class UILineRenderer : public Graphic {
public:
    // In the rectangle's local space (pivot at the origin), or as fractions of the rectangle
    // from its lower-left corner with relativeSize.
    std::vector<Vector2> Points;
    float LineThickness = 8.0f;
    bool relativeSize = false;
    // Pairs of points as separate segments instead of one line.
    bool LineList = false;
    bool roundCaps = true;
    // Dashes of dashLength with gaps of gapLength along the line; solid when either is 0.
    float dashLength = 0.0f;
    float gapLength = 0.0f;

    UILineRenderer() { raycastTarget = false; }
    void Populate(UIPainter& painter) override;
    // The points' bounds and the line's half thickness: a path runs far outside its rectangle.
    Rect DrawnRect() const override;

    // Splits a polyline into its dashes.
    static std::vector<std::vector<Vector2>> Dashes(const std::vector<Vector2>& line, float dash, float gap);

private:
    // Points in the rectangle's local space, whichever way they are given.
    std::vector<Vector2> LocalPoints() const;
};
