// UIIcons: the vector icons of the interface (pause bars, home, play, lock, medal, gear, star,
// ...), drawn in one colour from convex pieces and strokes, so they are sharp at any size.
#pragma once
#include "platform/ui/Sprite.h"
#include "platform/ui/UIPainter.h"

namespace UIIcons {
// Draws `kind` centred in the largest square that fits `box`.
void Draw(UIPainter& painter, IconKind kind, const Rect& box, const Color& color);
const char* Name(IconKind kind);
}  // namespace UIIcons
