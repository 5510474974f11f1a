// Graphic: the base of everything the UI draws (images, text, lines). It has a colour, takes
// part in pointer ray casts when raycastTarget is on, and fills a painter with its shapes.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIMaterial.h"
#include "platform/ui/UIPainter.h"

#include <memory>

class Canvas;

class Graphic : public Behaviour {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Taps stop at this graphic (and go to its object's handlers) when on.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // A colour the object's selectable (a button's states) multiplies in, kept apart from
    // `color` so the game's own colour changes survive the press animation.
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    // 1 full colour, 0 grey; a button that is not interactable greys its graphic this way.
    float saturation = 1.0f;
    // An effect over the colour (a blink); none when null.
    std::shared_ptr<const UIMaterial> material;
    // colour x tint at the saturation, with the material's effect at this moment.
    Color drawColor() const;

    // Adds this graphic's shapes in local rectangle coordinates.
    virtual void Populate(UIPainter& painter) = 0;
    // Where the graphic draws, in its rectangle's local units: the rectangle, unless it draws
    // beyond it.
    virtual Rect DrawnRect() const;
    // Whether a world point counts as a hit, beyond being inside the rectangle.
    virtual bool IsRaycastLocationValid(const Vector3& /*world*/) const { return true; }
};
