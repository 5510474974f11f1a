// Panels inside the safe area; see the header.
#include "scenery/PlaceInSafeArea.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

std::pair<Vector2, Vector2> PlaceInSafeArea::Anchors(const Rect& safeArea, int width, int height)
{
    const Vector2 screen(static_cast<float>(width), static_cast<float>(height));
    const Vector2 position(safeArea.x, safeArea.y);
    const Vector2 size(safeArea.width, safeArea.height);
    return {position / screen, (position + size) / screen};
}

void PlaceInSafeArea::Start()
{
    auto* rect = dynamic_cast<RectTransform*>(&transform());
    if (rect == nullptr) {
        Log::Warning("PlaceInSafeArea: " + gameObject().name + " is not an interface rectangle");
        return;
    }
    // A screen of no size (a window being made) has no safe area to fit; keep the anchors.
    if (Screen::width <= 0 || Screen::height <= 0)
        return;
    const auto [min, max] = Anchors(Screen::safeArea, Screen::width, Screen::height);
    rect->SetAnchors(min, max);
}
