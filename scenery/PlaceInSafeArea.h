// PlaceInSafeArea: fits an interface panel into the part of the screen that notches and
// rounded corners leave free, by setting its anchors to the safe area on the first frame.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

#include <utility>

struct Rect;

class PlaceInSafeArea : public Behaviour {
public:
    void Start() override;

    // The anchors (min, max) that cover `safeArea` of a screen `width` x `height` pixels.
    static std::pair<Vector2, Vector2> Anchors(const Rect& safeArea, int width, int height);
};
