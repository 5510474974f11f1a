// Canvas: fitting a screen-space canvas to the window, and the list of canvases to draw.
#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/UI.h"

#include <algorithm>
#include <cmath>

namespace {
uint64_t nextCreationOrder = 1;
}  // namespace

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

bool Canvas::isRootCanvas() const
{
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c != nullptr && c->enabled())
            return false;
    return true;
}

Canvas* Canvas::rootCanvas()
{
    Canvas* root = this;
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c != nullptr && c->enabled())
            root = c;
    return root;
}

void Canvas::Awake()
{
    creationOrder = nextCreationOrder++;
    if (rectTransform() == nullptr)
        Log::Warning("Canvas on '" + name() + "' has no RectTransform; add it with UseTransform<RectTransform>() first");
    UI::Install();
}

void Canvas::OnEnable()
{
    // Not sized here: the render mode is often set just after the component is added, and a
    // world-space canvas must keep its own placement. The UI sizes canvases every frame.
    UI::Install();
}

void Canvas::OnDisable() {}

void Canvas::UpdateScreenRect()
{
    RectTransform* rt = rectTransform();
    if (rt == nullptr || renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas())
        return;
    const float w = float(std::max(Screen::width, 1));
    const float h = float(std::max(Screen::height, 1));
    float scale = 1.0f;
    if (scaleMode == ScaleMode::ConstantPixelSize) {
        scale = constantScaleFactor;
    } else if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f) {
        const float sx = w / referenceResolution.x;
        const float sy = h / referenceResolution.y;
        switch (screenMatchMode) {
        case ScreenMatchMode::Expand: scale = std::min(sx, sy); break;
        case ScreenMatchMode::Shrink: scale = std::max(sx, sy); break;
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blended in log space, so a screen twice as wide and half as tall stays at 1.
            const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            scale = std::pow(2.0f, std::log2(sx) * (1.0f - t) + std::log2(sy) * t);
            break;
        }
        }
    }
    if (!(scale > 1e-4f))
        scale = 1e-4f;
    currentScale = scale;
    // The canvas sits with its centre at the window's centre and one unit per 1/scale pixels,
    // so its world space is screen pixels.
    rt->localRotation = Rotation::identity;
    rt->localScale = Vector3(scale, scale, 1.0f);
    rt->SetAnchors(Vector2(0.0f), Vector2(0.0f));
    rt->SetPivot(Vector2(0.5f));
    rt->SetSizeDelta(Vector2(w / scale, h / scale));
    rt->SetAnchoredPosition(Vector2(w * 0.5f, h * 0.5f));
    rt->localPosition.z = 0.0f;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder()
{
    std::vector<Canvas*> roots;
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (c->enabled() && c->isRootCanvas() && c->rectTransform() != nullptr)
            roots.push_back(c);
    // World-space canvases sit in the scene, under every overlay.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const bool aw = a->renderMode == RenderMode::WorldSpace;
        const bool bw = b->renderMode == RenderMode::WorldSpace;
        if (aw != bw)
            return aw;
        if (a->sortingOrder != b->sortingOrder)
            return a->sortingOrder < b->sortingOrder;
        return a->creationOrder < b->creationOrder;
    });
    return roots;
}
