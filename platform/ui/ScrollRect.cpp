// ScrollRect: dragging, rubber-banding and gliding of the content.
#include "platform/ui/ScrollRect.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>

namespace {
// How far an over-stretched drag moves: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0.0f)
        return 0.0f;
    return (1.0f - 1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the game's elastic pull-backs).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // No overshoot.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = (output - target) / dt;
    }
    return output;
}
}  // namespace

RectTransform* ScrollRect::ViewRect()
{
    if (RectTransform* v = viewport.Get())
        return v;
    return dynamic_cast<RectTransform*>(&transform());
}

ScrollRect::Bounds ScrollRect::ViewBounds()
{
    RectTransform* view = ViewRect();
    if (view == nullptr)
        return {};
    const Rect r = view->rect();
    return Bounds{Vector2(r.x, r.y), Vector2(r.x + r.width, r.y + r.height)};
}

ScrollRect::Bounds ScrollRect::ContentBounds()
{
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (view == nullptr || c == nullptr)
        return {};
    Bounds b{Vector2(1e30f), Vector2(-1e30f)};
    for (const Vector3& corner : c->GetWorldCorners()) {
        const Vector3 local = view->InverseTransformPoint(corner);
        b.min = glm::min(b.min, Vector2(local));
        b.max = glm::max(b.max, Vector2(local));
    }
    // Content smaller than the view counts as view-sized, placed by its pivot: a short list
    // rests at its top (pivot 1) instead of floating anywhere.
    const Bounds v = ViewBounds();
    const Vector2 viewSize = v.max - v.min;
    Vector2 size = b.max - b.min;
    Vector2 center = (b.min + b.max) * 0.5f;
    const Vector2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = viewSize[axis] - size[axis];
        if (excess > 0.0f) {
            center[axis] -= excess * (pivot[axis] - 0.5f);
            size[axis] = viewSize[axis];
        }
    }
    return Bounds{center - size * 0.5f, center + size * 0.5f};
}

Vector2 ScrollRect::CalculateOffset(const Vector2& delta)
{
    Vector2 offset(0.0f);
    if (movementType == MovementType::Unrestricted)
        return offset;
    const Bounds v = ViewBounds();
    Bounds b = ContentBounds();
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis])
            continue;
        const float min = b.min[axis] + delta[axis];
        const float max = b.max[axis] + delta[axis];
        if (min > v.min[axis] + 0.001f)
            offset[axis] = v.min[axis] - min;
        else if (max < v.max[axis] - 0.001f)
            offset[axis] = v.max[axis] - max;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    RectTransform* c = content.Get();
    if (c == nullptr)
        return;
    const Vector2 current = c->anchoredPosition();
    if (!horizontal)
        position.x = current.x;
    if (!vertical)
        position.y = current.y;
    if (position == current)
        return;
    c->SetAnchoredPosition(position);
    onValueChanged.Invoke(normalizedPosition());
}

bool ScrollRect::LocalPointInView(const Vector2& screen, Vector2& local)
{
    RectTransform* view = ViewRect();
    return view != nullptr && UI::ScreenPointToLocalPoint(*view, screen, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*data*/) { velocity = Vector2(0.0f); }

void ScrollRect::OnBeginDrag(PointerEventData& data)
{
    RectTransform* c = content.Get();
    if (!isActiveAndEnabled() || c == nullptr)
        return;
    // Measured from the press, not from where the drag threshold was crossed, so the content
    // stays under the finger.
    if (!LocalPointInView(data.pressPosition, pointerStartLocal))
        return;
    contentStartPosition = c->anchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data)
{
    RectTransform* c = content.Get();
    if (!dragging || c == nullptr)
        return;
    Vector2 local(0.0f);
    if (!LocalPointInView(data.position, local))
        return;
    Vector2 position = contentStartPosition + (local - pointerStartLocal);
    const Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Bounds v = ViewBounds();
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f)
                position[axis] -= RubberDelta(offset[axis], v.max[axis] - v.min[axis]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& /*data*/) { dragging = false; }

void ScrollRect::OnScroll(PointerEventData& data)
{
    RectTransform* c = content.Get();
    if (!isActiveAndEnabled() || c == nullptr)
        return;
    Vector2 delta = data.scrollDelta;
    // Wheel up moves the content down, as on every desktop.
    delta.y *= -1.0f;
    if (vertical && !horizontal && std::fabs(delta.x) > std::fabs(delta.y))
        delta.y = delta.x;
    if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x))
        delta.x = delta.y;
    Vector2 position = c->anchoredPosition() + delta * scrollSensitivity;
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate()
{
    RectTransform* c = content.Get();
    if (c == nullptr)
        return;
    const float dt = Time::unscaledDeltaTime;
    if (dt <= 0.0f)
        return;
    const Vector2 offset = CalculateOffset(Vector2(0.0f));
    if (!dragging && (offset != Vector2(0.0f) || velocity != Vector2(0.0f))) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity[axis];
                position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
                velocity[axis] = std::fabs(speed) < 1.0f ? 0.0f : speed;
            } else if (inertia) {
                velocity[axis] *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity[axis]) < 1.0f)
                    velocity[axis] = 0.0f;
                position[axis] += velocity[axis] * dt;
            } else {
                velocity[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging && inertia && hasPrev) {
        const Vector2 newVelocity = (c->anchoredPosition() - prevPosition) / dt;
        velocity = velocity + (newVelocity - velocity) * std::min(dt * 10.0f, 1.0f);
    }
    prevPosition = c->anchoredPosition();
    hasPrev = true;
}

void ScrollRect::OnDisable()
{
    dragging = false;
    velocity = Vector2(0.0f);
}

Vector2 ScrollRect::normalizedPosition()
{
    const Bounds v = ViewBounds();
    const Bounds b = ContentBounds();
    Vector2 result(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = (b.max[axis] - b.min[axis]) - (v.max[axis] - v.min[axis]);
        if (hidden <= 0.001f)
            result[axis] = v.min[axis] > b.min[axis] + 0.001f ? 1.0f : 0.0f;
        else
            result[axis] = (v.min[axis] - b.min[axis]) / hidden;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(const Vector2& value)
{
    RectTransform* c = content.Get();
    if (c == nullptr)
        return;
    const Bounds v = ViewBounds();
    const Bounds b = ContentBounds();
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = (b.max[axis] - b.min[axis]) - (v.max[axis] - v.min[axis]);
        const float wantedMin = v.min[axis] - value[axis] * hidden;
        position[axis] += wantedMin - b.min[axis];
    }
    SetContentAnchoredPosition(position);
    velocity = Vector2(0.0f);
}
