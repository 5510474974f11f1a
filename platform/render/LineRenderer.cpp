// LineRenderer: point access and world-space points.
#include "platform/render/LineRenderer.h"

#include "platform/core/GameObject.h"

// Gives each line its own unlit material and offers bounds-checked access to its points, which are
// converted to world space on request.
LineRenderer::LineRenderer() { SetSharedMaterial(std::make_shared<Material>("Line", ShaderKind::Unlit)); }

void LineRenderer::SetPosition(int index, const Vector3& p)
{
    // An index out of range is ignored; writing never grows the list, so set the count first.
    if (index >= 0 && index < positionCount())
        positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const
{
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vector3(0.0f);
}

std::vector<Vector3> LineRenderer::WorldPoints() const
{
    if (useWorldSpace)
        return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions)
        out.push_back(transform().TransformPoint(p));
    return out;
}
