// Sprite: a picture an Image shows. Every picture of the game is made in code: a plain or
// rounded shape, a vector icon, or a CPU texture (downloaded avatars), optionally filling a
// rounded shape. Sprites are small values; swapping an image's picture is an assignment.
#pragma once
#include "platform/input/Input.h"
#include "platform/ui/UIDrawList.h"

#include <memory>
#include <string>

enum class SpriteShape { Rectangle, RoundedRectangle, Circle, Icon };

enum class IconKind {
    None,
    Pause,
    Play,
    Home,
    Lock,
    Medal,
    Gear,
    Star,
    StarOutline,  // the same star, hollow: a star still to find reads apart without its colour
    Check,
    Cross,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    AR,
    Restart,
    Music,
    Sound,
    Plus,
    Bars,
    User,
    Next,
};

struct Sprite {
    SpriteShape shape = SpriteShape::Rectangle;
    // RoundedRectangle: the corner radius in the image's local units (clamped to half the
    // shorter side, so a large value makes a pill).
    float cornerRadius = 0.0f;
    IconKind icon = IconKind::None;
    // Fills the shape when set (ignored for icons); uv in texture space, origin top-left.
    std::shared_ptr<const UITexture> texture;
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    // A darker lower lip under the face, in local units: the game's buttons. A pressed button
    // compresses it (see Image::pressAmount).
    float lipHeight = 0.0f;
    std::string name;

    static Sprite Box() { return Sprite{}; }
    static Sprite Rounded(float radius, float lip = 0.0f)
    {
        Sprite s;
        s.shape = SpriteShape::RoundedRectangle;
        s.cornerRadius = radius;
        s.lipHeight = lip;
        return s;
    }
    static Sprite Circle()
    {
        Sprite s;
        s.shape = SpriteShape::Circle;
        return s;
    }
    static Sprite Icon(IconKind kind)
    {
        Sprite s;
        s.shape = SpriteShape::Icon;
        s.icon = kind;
        return s;
    }
    static Sprite FromTexture(std::shared_ptr<const UITexture> tex, SpriteShape shape = SpriteShape::Rectangle,
                              float radius = 0.0f)
    {
        Sprite s;
        s.shape = shape;
        s.cornerRadius = radius;
        s.texture = std::move(tex);
        return s;
    }
    // The picture's own size in pixels (textures), zero for shapes.
    Vector2 nativeSize() const
    {
        if (texture == nullptr)
            return Vector2(0.0f);
        return Vector2(float(texture->width) * uv.width, float(texture->height) * uv.height);
    }
};
