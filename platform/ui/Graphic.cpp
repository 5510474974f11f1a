// Graphic: the shared parts of drawn UI elements.
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"

RectTransform* Graphic::rectTransform() const
{
    return dynamic_cast<RectTransform*>(&transform());
}

Canvas* Graphic::canvas() const
{
    for (const Transform* t = &transform(); t != nullptr; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c != nullptr && c->enabled())
            return c;
    return nullptr;
}

Color Graphic::drawColor() const
{
    const Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    return material != nullptr ? material->Apply(c, Time::unscaledTime) : c;
}
