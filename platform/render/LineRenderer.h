// LineRenderer: a polyline drawn as a camera-facing ribbon whose width and colour run from the
// start to the end (the wand beam, guide lines).
#pragma once
#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

#include <vector>

class LineRenderer : public Renderer {
public:
    LineRenderer();

    std::vector<Vector3> positions;
    bool useWorldSpace = true;  // false: positions are in the object's local space
    bool loop = false;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
    // The points in world space.
    std::vector<Vector3> WorldPoints() const;
};
