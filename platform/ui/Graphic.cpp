// Graphic: the shared parts of drawn UI elements.
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

// Works out a graphic's rectangle, nearest enabled canvas and final colour on each call from the
// current state, caching nothing between calls.
RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

Rect Graphic::DrawnRect() const
{
    const RectTransform* rt = rectTransform();
    return rt != nullptr ? rt->rect() : Rect{};
}

Canvas* Graphic::canvas() const
{
    // A disabled canvas is passed over, so the search carries on to one further up.
    for (const Transform* t = &transform(); t != nullptr; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c != nullptr && c->enabled())
            return c;
    return nullptr;
}

Color Graphic::drawColor() const
{
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    if (saturation < 1.0f) {
        const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
        const float s = std::max(saturation, 0.0f);
        // At saturation 0.5, pure red (1, 0, 0) has grey 0.3 and becomes (0.65, 0.15, 0.15); alpha
        // is kept.
        c = Color{grey + (c.r - grey) * s, grey + (c.g - grey) * s, grey + (c.b - grey) * s, c.a};
    }
    return material != nullptr ? material->Apply(c, Time::unscaledTime) : c;
}
