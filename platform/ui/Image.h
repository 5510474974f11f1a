// Image: shows a Sprite (shape, icon or texture) in its rectangle, tinted by its colour, with
// an optional soft drop shadow. Type Filled cuts it by fillAmount (progress bars fill
// horizontally, timers and medals radially).
#pragma once
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Sprite.h"

#include <vector>

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: Left, Right. Vertical: Bottom, Top. Radial360: Bottom, Right, Top, Left.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;  // clamped to 0..1 when drawn
    bool fillClockwise = true;
    // Keeps a texture's aspect ratio inside the rectangle (textures only).
    bool preserveAspect = false;

    // A soft shadow under the shape (cards and panels); alpha 0 turns it off.
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 shadowOffset{0.0f, -8.0f};
    float shadowSoftness = 16.0f;

    // Set by a button: 0 at rest, 1 fully pressed (the lip is squeezed flat).
    float pressAmount = 0.0f;
    // Set by a button that is not interactable: drawn without its lip.
    bool flat = false;

    void Populate(UIPainter& painter) override;
    void SetNativeSize();

    // The clip planes of the fill, as sets: each set is drawn once (a radial fill past half a
    // turn needs two). Empty when nothing is drawn; one empty set when nothing is cut.
    static std::vector<std::vector<UIHalfPlane>> FillPlanes(const Rect& r, FillMethod method, int origin, float amount,
                                                            bool clockwise);

    // Layout: a texture's native size is the preferred size.
    float LayoutSize(int axis, LayoutKind kind) override;

private:
    void DrawBody(UIPainter& painter, const Rect& r, const Color& c);
};
