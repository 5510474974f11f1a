// RectTransform: the anchor arithmetic. The anchored position is kept; localPosition is placed
// from it, and an outside move of localPosition is read back into it.
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
Vector2 Lerp2(const Vector2& a, const Vector2& b, const Vector2& t) { return a + (b - a) * t; }
}  // namespace

Rect RectTransform::ParentRect() const
{
    if (const auto* p = dynamic_cast<const RectTransform*>(parent()))
        return p->rect();
    return Rect{};
}

Vector2 RectTransform::AnchorReference() const
{
    const Rect pr = ParentRect();
    const Vector2 anchor = Lerp2(anchorMinValue, anchorMaxValue, pivotValue);
    return Vector2(pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y);
}

void RectTransform::Absorb() const
{
    if (written && (localPosition.x != writtenLocal.x || localPosition.y != writtenLocal.y))
        anchoredValue = Vector2(localPosition.x, localPosition.y) - AnchorReference();
}

void RectTransform::AbsorbSubtree() const
{
    for (Transform* child : Children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) {
            rt->Absorb();
            rt->AbsorbSubtree();
        }
}

void RectTransform::Place() const
{
    Absorb();
    const Vector2 p = AnchorReference() + anchoredValue;
    // The transform is not really const here: placement is derived state kept in localPosition.
    auto& self = const_cast<RectTransform&>(*this);
    self.localPosition.x = p.x;
    self.localPosition.y = p.y;
    writtenLocal = p;
    written = true;
}

void RectTransform::PlaceChildren() const
{
    for (Transform* child : Children())
        if (auto* rt = dynamic_cast<RectTransform*>(child)) {
            rt->Place();
            rt->PlaceChildren();
        }
}

Vector2 RectTransform::anchoredPosition() const
{
    Absorb();
    return anchoredValue;
}

void RectTransform::SetAnchoredPosition(const Vector2& v)
{
    anchoredValue = v;
    Place();
}

void RectTransform::SetAnchorMin(const Vector2& v) { SetAnchors(v, anchorMaxValue); }

void RectTransform::SetAnchorMax(const Vector2& v) { SetAnchors(anchorMinValue, v); }

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max)
{
    if (min == anchorMinValue && max == anchorMaxValue)
        return;
    Absorb();
    AbsorbSubtree();
    anchorMinValue = min;
    anchorMaxValue = max;
    Place();
    PlaceChildren();
}

void RectTransform::SetPivot(const Vector2& v)
{
    if (v == pivotValue)
        return;
    Absorb();
    AbsorbSubtree();
    pivotValue = v;
    Place();
    PlaceChildren();
}

void RectTransform::SetSizeDelta(const Vector2& v)
{
    if (v == sizeDeltaValue)
        return;
    AbsorbSubtree();
    sizeDeltaValue = v;
    PlaceChildren();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDeltaValue * pivotValue; }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDeltaValue * (Vector2(1.0f) - pivotValue); }

void RectTransform::SetOffsetMin(const Vector2& v)
{
    // Moving the lower-left edge: the size grows by the change, and the pivot moves by the
    // part of the change its own fraction takes.
    const Vector2 delta = v - offsetMin();
    AbsorbSubtree();
    sizeDeltaValue -= delta;
    anchoredValue += delta * (Vector2(1.0f) - pivotValue);
    Place();
    PlaceChildren();
}

void RectTransform::SetOffsetMax(const Vector2& v)
{
    const Vector2 delta = v - offsetMax();
    AbsorbSubtree();
    sizeDeltaValue += delta;
    anchoredValue += delta * pivotValue;
    Place();
    PlaceChildren();
}

Vector2 RectTransform::size() const
{
    const Rect pr = ParentRect();
    const Vector2 span = (anchorMaxValue - anchorMinValue) * Vector2(pr.width, pr.height);
    return span + sizeDeltaValue;
}

Rect RectTransform::rect() const
{
    const Vector2 s = size();
    return Rect{-pivotValue.x * s.x, -pivotValue.y * s.y, s.x, s.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float value)
{
    const Rect pr = ParentRect();
    Vector2 delta = sizeDeltaValue;
    if (axis == 0)
        delta.x = value - (anchorMaxValue.x - anchorMinValue.x) * pr.width;
    else
        delta.y = value - (anchorMaxValue.y - anchorMinValue.y) * pr.height;
    SetSizeDelta(delta);
}

void RectTransform::PlaceChain() const
{
    // Top-down, so each parent is where it belongs before its child is measured against it.
    std::vector<const RectTransform*> chain;
    for (const Transform* t = this; t != nullptr; t = t->parent())
        if (const auto* rt = dynamic_cast<const RectTransform*>(t))
            chain.push_back(rt);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->Place();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const
{
    PlaceChain();
    const Rect r = rect();
    const Matrix4 m = localToWorldMatrix();
    auto at = [&m](float x, float y) { return Vector3(m * Vector4(x, y, 0.0f, 1.0f)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

Rect RectTransform::WorldRect() const
{
    const auto corners = GetWorldCorners();
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vector3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsWorldPoint(const Vector3& world) const
{
    PlaceChain();
    const Vector3 local = InverseTransformPoint(world);
    const Rect r = rect();
    // Inclusive edges: a tap exactly on a button's border still hits it.
    return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}
