// UI: the frame system, layout passes, drawing walk and ray casts over all canvases.
#include "platform/ui/UI.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIPainter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace {
// Runs the interface's frame: it settles the layout, lets the event system process pointers, emits
// geometry and answers hit tests. Drawing and hit testing share one recursive walk, which carries
// alpha, clipping, masks and button shift down the hierarchy, so hits are found in drawing order
// and then reversed. The ray casts do not run the layout themselves; they use the rectangles as
// last placed. Update therefore lays out before pointer events, and BuildDrawList does so again
// before painting.
int systemId = 0;
UI::ScreenRay screenRay;

// What a node inherits from its ancestors. Walk takes it by value, so a change made at one node
// reaches its subtree but not its siblings.
struct WalkState {
    // How far a pressed button's face has moved its content, in world units.
    Vector3 contentShift{0.0f};
    float alpha = 1.0f;
    bool blocks = true;
    bool clipEnabled = false;
    UIRectInt clip;
    std::vector<RectTransform*> masks;
};

// Rectangles that do not overlap give a size of 0, never a negative one: spans 0 to 10 and 20 to
// 30 give x0 = 20, x1 = 10 and width 0.
UIRectInt Intersect(const UIRectInt& a, const UIRectInt& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return UIRectInt{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Visits a node's own graphics before its children, and children in order, so later visits draw
// over earlier ones. An inactive node ends the walk for its whole subtree.
void Walk(Transform& t, WalkState state, bool isRoot, const std::function<void(const UI::GraphicVisit&)>& visit)
{
    GameObject& go = t.gameObject();
    if (go.IsDestroyPending() || !go.activeSelf())
        return;
    // A switched-off canvas inside another hides what it holds.
    if (!isRoot)
        if (Canvas* nested = go.GetComponent<Canvas>(); nested != nullptr && !nested->enabled())
            return;
    // Nested alphas multiply, so 0.5 inside 0.5 gives 0.25, and one group with blocking off
    // switches it off for everything below. Only ignoreParentGroups starts afresh, which also
    // discards what an earlier group on the same object set.
    for (CanvasGroup* group : go.GetComponents<CanvasGroup>()) {
        if (!group->enabled())
            continue;
        if (group->ignoreParentGroups) {
            state.alpha = group->alpha;
            state.blocks = group->blocksRaycasts;
        } else {
            state.alpha *= group->alpha;
            state.blocks = state.blocks && group->blocksRaycasts;
        }
    }
    auto* rt = dynamic_cast<RectTransform*>(&t);
    if (rt != nullptr)
        if (RectMask2D* mask = go.GetComponent<RectMask2D>(); mask != nullptr && mask->enabled()) {
            // Added before this object's graphics are visited, so a mask also applies to graphics
            // on its own object.
            state.masks.push_back(rt);
            const Rect r = rt->WorldRect();
            // Rounded outwards so that partly covered edge pixels stay visible: x 10.3 with width
            // 5.2 becomes pixels 10 to 16.
            const int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
            const UIRectInt own{x0, y0, int(std::ceil(r.x + r.width)) - x0, int(std::ceil(r.y + r.height)) - y0};
            state.clip = state.clipEnabled ? Intersect(state.clip, own) : own;
            state.clipEnabled = true;
        }
    for (Graphic* g : go.GetComponents<Graphic>()) {
        if (!g->enabled())
            continue;
        UI::GraphicVisit v;
        v.graphic = g;
        v.alpha = state.alpha;
        v.blocksRaycasts = state.blocks;
        v.clipEnabled = state.clipEnabled;
        v.clip = state.clip;
        // Points into this call's own state, so a visitor must not keep it after returning.
        v.masks = &state.masks;
        v.contentShift = state.contentShift;
        visit(v);
    }
    // What sits on a button with a lip rides on its face: centred on the raised face at rest,
    // pushed down with it when pressed.
    if (rt != nullptr)
        if (Image* face = go.GetComponent<Image>(); face != nullptr && face->enabled() && !face->flat &&
                                                    face->sprite.lipHeight > 0.0f && face->sprite.shape != SpriteShape::Icon) {
            const float lip = std::clamp(face->sprite.lipHeight, 0.0f, rt->rect().height * 0.5f);
            const float press = std::clamp(face->pressAmount, 0.0f, 1.0f);
            // Runs after this object's graphics were visited, so the face itself is not shifted,
            // only what is below it. A lip of 8 moves content up 4 at rest and down 4 when fully
            // pressed. Nested faces add up, in world units.
            state.contentShift += rt->TransformVector(Vector3(0.0f, lip * (0.5f - press), 0.0f));
        }
    // Index loop over a copy: a visit must not change the hierarchy, but be safe if it does.
    const std::vector<Transform*> children = t.Children();
    for (Transform* child : children)
        Walk(*child, state, false, visit);
}

// Parents come before their children, so reading the list backwards gives children before parents.
// Unlike Walk, this does not stop at a disabled nested canvas, so its contents are still laid out.
void CollectPreOrder(Transform& t, std::vector<GameObject*>& out)
{
    GameObject& go = t.gameObject();
    if (go.IsDestroyPending() || !go.activeSelf())
        return;
    out.push_back(&go);
    for (Transform* child : t.Children())
        CollectPreOrder(*child, out);
}

float PixelScale(const Matrix4& m)
{
    // The area factor of the local plane wherever it lies: a world-space canvas turned to lie
    // flat has no extent in the screen's x-y plane, yet its shapes and glyphs keep their size.
    const Vector3 x(m[0]), y(m[1]);
    // The cross product's length is the area of a transformed unit square, and its root is the
    // mean scale: axes scaled by 2 and 8 give 4.
    return std::sqrt(glm::length(glm::cross(x, y)));
}

bool RayPlanePoint(const RectTransform& rt, const Vector3& origin, const Vector3& direction, Vector3& world)
{
    const Vector3 normal = rt.forward();
    const float denom = glm::dot(normal, direction);
    // A ray almost parallel to the plane would divide by nearly zero.
    if (std::fabs(denom) < 1e-6f)
        return false;
    const float t = glm::dot(rt.position() - origin, normal) / denom;
    // The plane lies behind the ray's origin.
    if (t < 0.0f)
        return false;
    world = origin + direction * t;
    return true;
}

// World-space canvases are not cut at their masks' edges: a graphic that draws wholly outside
// one of its masks (a carousel's card scrolled past the view) is left out, one partly inside is
// drawn whole.
bool OutsideAMask(const Graphic& graphic, const RectTransform& rt, const std::vector<RectTransform*>& masks)
{
    const Rect d = graphic.DrawnRect();
    const Vector3 corners[4] = {rt.TransformPoint(Vector3(d.x, d.y, 0.0f)), rt.TransformPoint(Vector3(d.x + d.width, d.y, 0.0f)),
                                rt.TransformPoint(Vector3(d.x + d.width, d.y + d.height, 0.0f)),
                                rt.TransformPoint(Vector3(d.x, d.y + d.height, 0.0f))};
    for (const RectTransform* mask : masks) {
        const Rect m = mask->rect();
        Vector2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
        for (const Vector3& corner : corners) {
            // The corners go through world space into the mask's own space, where the mask is an
            // upright rectangle. A graphic rotated against the mask is judged by its bounding box
            // there, so it can be kept although no part of it is inside.
            const Vector3 p = mask->InverseTransformPoint(corner);
            low = glm::min(low, Vector2(p));
            high = glm::max(high, Vector2(p));
        }
        if (high.x < m.x || low.x > m.x + m.width || high.y < m.y || low.y > m.y + m.height)
            return true;
    }
    return false;
}

bool CanvasPlanePoint(const RectTransform& rt, const Vector2& screen, Vector3& world)
{
    if (!screenRay)
        return false;
    Vector3 origin(0.0f), direction(0.0f);
    if (!screenRay(screen, origin, direction))
        return false;
    return RayPlanePoint(rt, origin, direction, world);
}

// The graphics of one canvas under a world point, topmost first, appended to `results`.
void HitsInCanvas(Canvas& canvas, const Vector3& world, const Vector2& screenPosition, std::vector<RaycastResult>& results)
{
    std::vector<RaycastResult> hits;
    UI::VisitGraphics(canvas, [&](const UI::GraphicVisit& v) {
        Graphic* g = v.graphic;
        if (!g->raycastTarget || !v.blocksRaycasts)
            return;
        RectTransform* rt = g->rectTransform();
        if (rt == nullptr || !rt->ContainsWorldPoint(world))
            return;
        // The point must lie in every mask above the graphic, since each one can hide it.
        for (RectTransform* mask : *v.masks)
            if (!mask->ContainsWorldPoint(world))
                return;
        if (!g->IsRaycastLocationValid(world))
            return;
        RaycastResult hit;
        hit.gameObject = &g->gameObject();
        hit.graphic = g;
        hit.worldPosition = world;
        hit.screenPosition = screenPosition;
        hits.push_back(hit);
    });
    for (auto h = hits.rbegin(); h != hits.rend(); ++h) {
        // Numbering continues across canvases: if the first canvas gave three hits, the next one
        // starts at 3, and 0 is the topmost of all.
        h->order = int(results.size());
        results.push_back(*h);
    }
}

bool WorldPointForCanvas(Canvas& canvas, const Vector2& screen, Vector3& world)
{
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) {
        // Overlay canvases use screen pixels as world coordinates, so no camera ray is needed.
        world = Vector3(screen, 0.0f);
        return true;
    }
    RectTransform* rt = canvas.rectTransform();
    return rt != nullptr && CanvasPlanePoint(*rt, screen, world);
}
}  // namespace

namespace UI {

void Install()
{
    // Asks the engine rather than keeping a flag, so the system is added again if the engine no
    // longer has it.
    if (!Engine::HasSystem(systemId))
        systemId = Engine::AddSystem(Engine::Phase::LateFrame, [] { Update(); });
}

void SetScreenRayProvider(ScreenRay provider) { screenRay = std::move(provider); }

void UpdateLayout()
{
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        canvas->UpdateScreenRect();
        RectTransform* root = canvas->rectTransform();
        root->Place();
        root->PlaceChildren();
        std::vector<GameObject*> objects;
        CollectPreOrder(*root, objects);
        // The x axis is finished for the whole tree before y starts, because a wrapped text's
        // height is read from its final width.
        for (int axis = 0; axis < 2; ++axis) {
            // Backwards, so children have computed their sizes before a parent's calculation can
            // use them.
            for (auto it = objects.rbegin(); it != objects.rend(); ++it)
                for (const auto& component : (*it)->Components()) {
                    auto* element = dynamic_cast<ILayoutElement*>(component.get());
                    auto* behaviour = component->AsBehaviour();
                    if (element != nullptr && (behaviour == nullptr || behaviour->enabled()))
                        element->CalculateLayoutInput(axis);
                }
            // Forwards, so a parent has set its children's sizes before they arrange their own
            // contents.
            for (GameObject* go : objects)
                for (int pass = 0; pass < 2; ++pass)
                    for (const auto& component : go->Components()) {
                        auto* controller = dynamic_cast<ILayoutController*>(component.get());
                        // A component that is not a behaviour has no enabled switch and counts as
                        // enabled.
                        auto* behaviour = component->AsBehaviour();
                        if (controller == nullptr || (behaviour != nullptr && !behaviour->enabled()))
                            continue;
                        // Self-sizing controllers first: the groups place children in the final size.
                        if (controller->controlsSelf() == (pass == 0))
                            controller->SetLayout(axis);
                    }
        }
    }
}

void Update()
{
    UpdateLayout();
    EventSystem* system = EventSystem::current.Get();
    if (system != nullptr && system->isActiveAndEnabled())
        system->Process();
}

void VisitGraphics(Canvas& canvas, const std::function<void(const GraphicVisit&)>& visit)
{
    if (RectTransform* root = canvas.rectTransform())
        Walk(*root, WalkState{}, true, visit);
}

void BuildDrawList(UIDrawList& list)
{
    list.Clear();
    list.screenWidth = Screen::width;
    list.screenHeight = Screen::height;
    Font::BeginFrameAll();
    UpdateLayout();
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        const bool world = canvas->renderMode == RenderMode::WorldSpace;
        VisitGraphics(*canvas, [&](const GraphicVisit& v) {
            RectTransform* rt = v.graphic->rectTransform();
            if (rt == nullptr || v.alpha <= 0.0f)
                return;
            // Nothing can show through an empty clip. World-space canvases are not scissored, so
            // they use the mask test below instead.
            if (v.clipEnabled && !world && (v.clip.width <= 0 || v.clip.height <= 0))
                return;
            if (world && v.masks != nullptr && OutsideAMask(*v.graphic, *rt, *v.masks))
                return;
            Matrix4 m = rt->localToWorldMatrix();
            // Multiplied from the left, so the shift is applied after the local transform and
            // stays in world units; from the right it would be scaled and rotated.
            if (v.contentShift != Vector3(0.0f))
                m = glm::translate(Matrix4(1.0f), v.contentShift) * m;
            float scale = PixelScale(m);
            if (world)
                scale *= canvas->worldPixelsPerUnit;
            UIPainter painter(list, m, world ? UISpace::World : UISpace::Screen, scale, v.alpha, v.clipEnabled && !world, v.clip);
            v.graphic->Populate(painter);
        });
    }
    // Drop a trailing empty command left by a state change with nothing drawn after it.
    if (!list.commands.empty() && list.commands.back().indexCount == 0)
        list.commands.pop_back();
}

std::vector<RaycastResult> Raycast(const Vector2& screenPosition)
{
    std::vector<RaycastResult> results;
    auto canvases = Canvas::RootCanvasesInDrawOrder();
    // Canvases come bottom first, so going backwards puts the topmost canvas's hits first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Vector3 world(0.0f);
        if (WorldPointForCanvas(**it, screenPosition, world))
            HitsInCanvas(**it, world, screenPosition, results);
    }
    return results;
}

std::vector<RaycastResult> RaycastRay(const Vector3& origin, const Vector3& direction)
{
    std::vector<RaycastResult> results;
    auto canvases = Canvas::RootCanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        RectTransform* rt = canvas->rectTransform();
        Vector3 world(0.0f);
        // Hits are ordered by the canvases' drawing order, not by distance along the ray.
        if (canvas->renderMode == RenderMode::WorldSpace && rt != nullptr && RayPlanePoint(*rt, origin, direction, world))
            HitsInCanvas(*canvas, world, Vector2(0.0f), results);
    }
    return results;
}

bool ScreenPointToLocalPoint(const RectTransform& rect, const Vector2& screenPosition, Vector2& local)
{
    Canvas* canvas = nullptr;
    // Goes on to the top and overwrites earlier finds, so the outermost enabled canvas decides the
    // render mode.
    for (const Transform* t = &rect; t != nullptr; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c != nullptr && c->enabled())
            canvas = c;
    Vector3 world(screenPosition, 0.0f);
    // The ray meets the plane of this rectangle, not the canvas's, so a rectangle tilted within
    // its canvas is still mapped correctly. On failure `local` is left untouched.
    if (canvas != nullptr && canvas->renderMode == RenderMode::WorldSpace && !CanvasPlanePoint(rect, screenPosition, world))
        return false;
    rect.PlaceChain();
    const Vector3 p = rect.InverseTransformPoint(world);
    local = Vector2(p.x, p.y);
    return true;
}

}  // namespace UI
