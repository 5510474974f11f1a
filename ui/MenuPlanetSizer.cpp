// The planet card's scaling.
#include "ui/MenuPlanetSizer.h"

#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "play/GlassesMode.h"

#include <cmath>

// Turns a card's position into a uniform scale once per frame. Awake finds the root canvas, whose
// height in the world gives the middle of the screen; LateUpdate then picks the depth formula in
// glasses mode and the height formula otherwise. Both formulas are static and depend on their
// arguments alone.
float MenuPlanetSizer::ScaleAt(float y, float centre, float offset)
{
    // Guard the divisions: a zero-height window has no middle to measure from.
    if (y <= centre) {
        // With centre 960 and offset 40 the divisor is 920, so y = 460 gives 0.5 and a scale of
        // 0.7.
        const float below = centre - offset;
        return below > 0.0f ? Mathf::Lerp(smallest, 1.0f, y / below) : 1.0f;
    }
    // Above the middle the divisor is 1000: y = 1500 gives 1.5 - 1 = 0.5, again 0.7.
    const float above = centre + offset;
    return above > 0.0f ? Mathf::Lerp(1.0f, smallest, y / above - 1.0f) : smallest;
}

float MenuPlanetSizer::GlassesScaleAt(float z)
{
    // About 5.7 units of depth from the menu's plane take a card down to the smallest size.
    return Mathf::Lerp(1.0f, smallest, std::fabs(z) * 0.17543f);
}

void MenuPlanetSizer::Awake()
{
    rect = dynamic_cast<RectTransform*>(&transform());
    Canvas* canvas = nullptr;
    for (Transform* t = &transform(); t != nullptr && canvas == nullptr; t = t->parent())
        canvas = t->gameObject().GetComponent<Canvas>();
    if (canvas != nullptr)
        canvas = canvas->rootCanvas();
    canvasRect = canvas != nullptr ? canvas->rectTransform() : nullptr;
    if (RectTransform* c = canvasRect.Get()) {
        center = c->position().y;
        offsetForMaxSize = center * 0.053f;
    }
}

void MenuPlanetSizer::LateUpdate()
{
    RectTransform* r = rect.Get();
    if (r == nullptr)
        return;
    float scale = 1.0f;
    if (GlassesMode::IsOn()) {
        center = 0.0f;
        scale = GlassesScaleAt(r->position().z);
    } else {
        offsetForMaxSize = 40.0f;
        // Read every frame, so the centre follows a canvas that moves or is resized.
        if (RectTransform* c = canvasRect.Get())
            center = c->position().y;
        scale = ScaleAt(r->position().y, center, offsetForMaxSize);
    }
    r->localScale = Vector3(scale, scale, scale);
}
