// UILineRenderer: points to strokes.
#include "platform/ui/UILineRenderer.h"

#include <algorithm>

// Turns a list of points into strokes on the painter. Populate takes the points in local space
// from LocalPoints, groups them into one line or separate pairs, and lets Dashes cut each into the
// pieces it strokes. DrawnRect uses the same LocalPoints, so the bounds match what is drawn.
// Dashes depends only on its arguments; it walks the line, switching between dash and gap as each
// length is used up.
std::vector<std::vector<Vector2>> UILineRenderer::Dashes(const std::vector<Vector2>& line, float dash, float gap)
{
    std::vector<std::vector<Vector2>> dashes;
    if (line.size() < 2 || dash <= 0.0f || gap <= 0.0f) {
        dashes.push_back(line);
        return dashes;
    }
    bool drawing = true;
    float left = dash;  // length left in the current dash or gap
    std::vector<Vector2> current{line[0]};
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        Vector2 a = line[i];
        const Vector2 b = line[i + 1];
        float segment = glm::length(b - a);
        while (segment > 0.0f) {
            const float take = std::min(left, segment);
            // Both the start and the segment shrink with each step, so the fraction is of what
            // remains. With dash 10 and gap 5, a line of 25 gives 0 to 10 and 15 to 25.
            const Vector2 p = a + (b - a) * (take / segment);
            // A segment that ends in mid-dash adds its corner here, so the dash bends round it.
            if (drawing)
                current.push_back(p);
            segment -= take;
            left -= take;
            a = p;
            if (left <= 0.0f) {
                if (drawing && current.size() >= 2)
                    dashes.push_back(current);
                drawing = !drawing;
                left = drawing ? dash : gap;
                current = {a};
            }
        }
    }
    // The line ended inside a dash: keep the shortened piece.
    if (drawing && current.size() >= 2)
        dashes.push_back(current);
    return dashes;
}

std::vector<Vector2> UILineRenderer::LocalPoints() const
{
    std::vector<Vector2> points = Points;
    if (const RectTransform* rt = rectTransform(); rt != nullptr && relativeSize) {
        const Rect r = rt->rect();
        for (Vector2& p : points)
            p = Vector2(r.x + p.x * r.width, r.y + p.y * r.height);
    }
    return points;
}

Rect UILineRenderer::DrawnRect() const
{
    const std::vector<Vector2> points = LocalPoints();
    if (points.empty())
        return Graphic::DrawnRect();
    Vector2 low = points.front(), high = points.front();
    for (const Vector2& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const float half = LineThickness * 0.5f;
    // Points from 0 to 100 with thickness 8 give -4 to 104, which also holds the round ends.
    return Rect{low.x - half, low.y - half, high.x - low.x + LineThickness, high.y - low.y + LineThickness};
}

void UILineRenderer::Populate(UIPainter& painter)
{
    if (rectTransform() == nullptr || Points.size() < 2)
        return;
    const std::vector<Vector2> points = LocalPoints();
    const Color c = drawColor();
    // Round caps lengthen each dash by half the thickness at both ends: at thickness 8, a gap of
    // 20 shows as 12.
    const UIPainter::Cap cap = roundCaps ? UIPainter::Cap::Round : UIPainter::Cap::Butt;
    std::vector<std::vector<Vector2>> lines;
    if (LineList) {
        // An odd last point has no partner and is left out.
        for (size_t i = 0; i + 1 < points.size(); i += 2)
            lines.push_back({points[i], points[i + 1]});
    } else {
        lines.push_back(points);
    }
    for (const auto& line : lines)
        for (const auto& piece : Dashes(line, dashLength, gapLength))
            painter.Stroke(piece, LineThickness, c, cap);
}
