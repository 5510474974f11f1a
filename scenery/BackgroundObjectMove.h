// BackgroundObjectMove: a decoration drifting across the background (a comet, a balloon): it
// enters at a random height, flies with a slight random slope, facing a point, and starts over
// once it has passed the turning point just beyond the screen's right edge.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

class BackgroundObjectMove : public Behaviour {
public:
    float speed = 1.0f;
    // What the object faces while it flies; the world origin when unset.
    Ref<Transform> lookAtTransform;
    float heightMin = 0.0f;
    float heightMax = 0.0f;
    float dirVariation = 0.0f;
    int direction = -1;  // +1 or -1 along x
    // The turning point's x when there is no main camera to measure the screen edge with.
    int travelDist = 10;
    // For a decoration on a screen canvas (no camera to measure with): the rectangle it flies
    // across, centred on its parent's origin. The turning point is then just beyond its right
    // edge plus the object's own width, measured again at each start over, so a window that
    // has changed size is crossed edge to edge.
    Ref<RectTransform> screenRect;
    // The share of the way across (0 to 1) the first flight starts at, so that a few
    // decorations are already in the sky when the screen opens; later flights start at the edge.
    float headStart = 0.0f;
    Vector3 moveDirection{0.0f};
    Vector3 startLoc{0.0f};

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    // Back to the start at a new random height and slope.
    void ResetPlacement();

private:
    Routine Move();
    void StartMove();
    void Face();

    RoutineId move = 0;
};
