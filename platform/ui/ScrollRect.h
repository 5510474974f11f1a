// ScrollRect: a scroll view. Dragging moves its content inside the viewport; released, the
// content glides on (inertia) and is pulled back inside (Elastic) or never leaves (Clamped).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    // The visible area; this object's rectangle when unset.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 20.0f;
    Vector2 velocity{0.0f};
    // Content position, each axis 0 (left / bottom) to 1 (right / top).
    UIEvent<Vector2> onValueChanged;

    bool isDragging() const { return dragging; }
    Vector2 normalizedPosition();
    void SetNormalizedPosition(const Vector2& value);
    void StopMovement() { velocity = Vector2(0.0f); }

    void LateUpdate() override;
    void OnDisable() override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    // Content bounds and view bounds in the viewport's local space.
    struct Bounds {
        Vector2 min{0.0f};
        Vector2 max{0.0f};
    };
    Bounds ContentBounds();
    Bounds ViewBounds();

private:
    RectTransform* ViewRect();
    // How far the content must move (after moving by `delta`) to sit inside the view.
    Vector2 CalculateOffset(const Vector2& delta);
    void SetContentAnchoredPosition(Vector2 position);
    bool LocalPointInView(const Vector2& screen, Vector2& local);

    bool dragging = false;
    Vector2 pointerStartLocal{0.0f};
    Vector2 contentStartPosition{0.0f};
    Vector2 prevPosition{0.0f};
    bool hasPrev = false;
};
