// Widgets: the few builders every screen is made of (rectangles, cards, labels, buttons with a lip,
// icons) and the interface palette, so the menu, the HUD and the panels look like one product.
#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>

namespace UiPalette {
inline constexpr Color night{0.06f, 0.08f, 0.18f, 1.0f};
inline constexpr Color card{0.97f, 0.96f, 0.93f, 1.0f};
inline constexpr Color cardShade{0.86f, 0.85f, 0.82f, 1.0f};
inline constexpr Color ink{0.16f, 0.18f, 0.28f, 1.0f};
inline constexpr Color inkSoft{0.42f, 0.45f, 0.56f, 1.0f};
inline constexpr Color white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color gold{1.0f, 0.78f, 0.22f, 1.0f};
inline constexpr Color silver{0.78f, 0.82f, 0.88f, 1.0f};
inline constexpr Color bronze{0.82f, 0.52f, 0.30f, 1.0f};
inline constexpr Color go{0.30f, 0.74f, 0.46f, 1.0f};
inline constexpr Color blue{0.27f, 0.55f, 0.95f, 1.0f};
inline constexpr Color coral{0.95f, 0.42f, 0.38f, 1.0f};
inline constexpr Color locked{0.45f, 0.47f, 0.55f, 1.0f};
inline constexpr Color dim{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr Color bar{0.12f, 0.15f, 0.30f, 0.92f};
}  // namespace UiPalette

namespace Widgets {

// A UI object under `parent` (a root object of the active scene when parent is null).
GameObject& Node(const std::string& name, Transform* parent);
RectTransform& Rt(GameObject& go);
// Anchored at `anchor` (both corners), pivot at the centre unless given.
GameObject& Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                Vector2 pivot = {0.5f, 0.5f});
// Stretched over the parent, with a margin on every side.
GameObject& Fill(const std::string& name, Transform* parent, float margin = 0.0f);
// A screen-space canvas root with its event system when none exists yet.
GameObject& MakeCanvas(Scene& scene, const std::string& name, int sortingOrder);
void EnsureEventSystem(Scene& scene);

Image& AddImage(GameObject& go, const Sprite& sprite, const Color& color, bool raycast = false);
Text& AddText(GameObject& go, const std::string& text, int size, TextAnchor align, const Color& color);
// A label filling `parent`.
Text& Label(const std::string& name, Transform* parent, const std::string& text, int size,
            TextAnchor align = TextAnchor::MiddleCenter, const Color& color = UiPalette::ink);
// A rounded card with a soft shadow.
Image& Card(GameObject& go, const Color& color = UiPalette::card, float radius = 48.0f);
// A lip button with a label and/or icon; `onClick` runs on a click.
Button& MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                   const std::string& label, IconKind icon, const Color& color, std::function<void()> onClick);
// An icon drawn in `color` filling `parent` with a margin.
Image& Icon(const std::string& name, Transform* parent, IconKind icon, const Color& color, float margin = 0.0f);

// The child object `name` anywhere below `root` (inactive included); null when none.
GameObject* FindChild(const GameObject& root, const std::string& name);

// The scene's single instance of T, cached in `cache`; logs an error naming `what` when none.
template <typename T>
T* FindInstance(Ref<T>& cache, const char* what, bool warnOnly = false)
{
    if (T* p = cache.Get())
        return p;
    T* found = FindObjectOfType<T>(true);
    if (found == nullptr) {
        if (warnOnly)
            Log::Warning(std::string(what) + ": none in this scene");
        else
            Log::Error(std::string(what) + ": none in this scene");
    }
    cache = found;
    return found;
}

// "0" before a single digit.
std::string TwoDigits(int value);

}  // namespace Widgets
