// The shared builders of the interface.
#include "ui/Widgets.h"

#include "platform/core/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/StandaloneInputModule.h"

namespace Widgets {

// Builds interface objects in code, so that screens need only names, places and colours. Node
// makes an object with a RectTransform, Box and Fill place it, and the image, text, card, icon and
// button builders add components on top of those. The builders keep no state of their own and
// return references to what they made, which callers store or adjust further.
GameObject& Node(const std::string& name, Transform* parent)
{
    GameObject& go = GameObject::Create(name, parent);
    go.UseTransform<RectTransform>();
    return go;
}

// The cast is unchecked: it holds only for objects whose transform was made a RectTransform, as
// Node does.
RectTransform& Rt(GameObject& go) { return static_cast<RectTransform&>(go.transform()); }

GameObject& Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot)
{
    GameObject& go = Node(name, parent);
    RectTransform& rt = Rt(go);
    // With both anchors on one point the size delta is the size itself, and the position is the
    // pivot's offset from that point.
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return go;
}

GameObject& Fill(const std::string& name, Transform* parent, float margin)
{
    GameObject& go = Node(name, parent);
    RectTransform& rt = Rt(go);
    rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // The upper offsets are negative to move inwards: a margin of 40 in a 600 by 600 parent leaves
    // 520 by 520.
    rt.SetOffsetMin({margin, margin});
    rt.SetOffsetMax({-margin, -margin});
    return go;
}

void EnsureEventSystem(Scene& scene)
{
    // One event system serves all canvases, so a second MakeCanvas adds none.
    if (EventSystem::current.Get() != nullptr)
        return;
    GameObject& es = scene.CreateObject("EventSystem");
    es.AddComponent<EventSystem>();
    es.AddComponent<StandaloneInputModule>();
}

GameObject& MakeCanvas(Scene& scene, const std::string& name, int sortingOrder)
{
    EnsureEventSystem(scene);
    GameObject& go = scene.CreateObject(name);
    go.UseTransform<RectTransform>();
    Canvas& canvas = go.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    return go;
}

Image& AddImage(GameObject& go, const Sprite& sprite, const Color& color, bool raycast)
{
    Image& image = go.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    image.raycastTarget = raycast;
    return image;
}

Text& AddText(GameObject& go, const std::string& text, int size, TextAnchor align, const Color& color)
{
    Text& t = go.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    t.color = color;
    // Text takes no raycasts, so a click on a button's label reaches the button's face.
    t.raycastTarget = false;
    return t;
}

Text& Label(const std::string& name, Transform* parent, const std::string& text, int size, TextAnchor align, const Color& color)
{
    return AddText(Fill(name, parent), text, size, align, color);
}

Image& Card(GameObject& go, const Color& color, float radius)
{
    Image& image = AddImage(go, Sprite::Rounded(radius), color, true);
    image.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.35f);
    image.shadowOffset = Vector2(0.0f, -14.0f);
    image.shadowSoftness = 28.0f;
    return image;
}

Button& MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                   const std::string& label, IconKind icon, const Color& color, std::function<void()> onClick)
{
    GameObject& go = Box(name, parent, anchor, position, size);
    const float radius = std::min(size.x, size.y) * 0.3f;
    Image& face = AddImage(go, Sprite::Rounded(radius, 12.0f), color, true);
    face.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.25f);
    face.shadowOffset = Vector2(0.0f, -6.0f);
    face.shadowSoftness = 12.0f;
    Button& button = go.AddComponent<Button>();
    if (onClick)
        button.onClick.AddListener(std::move(onClick));
    const bool both = icon != IconKind::None && !label.empty();
    if (icon != IconKind::None) {
        // Sized from the shorter side: a 480 by 140 button gets a 77 unit icon. Beside a label its
        // centre is 66.5 from the left edge, which leaves 28 free.
        const float side = std::min(size.x, size.y) * 0.55f;
        GameObject& ic = Box("Icon", &go.transform(), both ? Vector2(0.0f, 0.5f) : Vector2(0.5f, 0.5f),
                             both ? Vector2(side * 0.5f + 28.0f, 4.0f) : Vector2(0.0f, 4.0f), {side, side});
        AddImage(ic, Sprite::Icon(icon), UiPalette::white);
    }
    if (!label.empty()) {
        GameObject& text = Fill("Label", &go.transform());
        // The label starts about where the icon ends: at 104 for a height of 140, with the icon's
        // right edge at 105.
        if (both)
            Rt(text).SetOffsetMin({std::min(size.x, size.y) * 0.6f + 20.0f, 0.0f});
        // Reaching 6 units over the top edge lifts the centred text by 3.
        Rt(text).SetOffsetMax({0.0f, 6.0f});
        // Height sets the font size up to a cap: 100 gives 42, while 140 would give 58 and is held
        // at 48.
        AddText(text, label, static_cast<int>(std::min(48.0f, size.y * 0.42f)), TextAnchor::MiddleCenter, UiPalette::white);
    }
    return button;
}

Image& Icon(const std::string& name, Transform* parent, IconKind icon, const Color& color, float margin)
{
    return AddImage(Fill(name, parent, margin), Sprite::Icon(icon), color);
}

GameObject* FindChild(const GameObject& root, const std::string& name)
{
    GameObject* found = nullptr;
    root.VisitSubtree(true, [&](const GameObject& go) {
        // The root is passed over even when its own name matches.
        if (&go != &root && go.name == name) {
            found = const_cast<GameObject*>(&go);
            return false;
        }
        return true;
    });
    return found;
}

std::string TwoDigits(int value)
{
    // 7 becomes "07", while 12 and 123 stay as they are; a minus sign counts as a character, so -5
    // stays "-5".
    const std::string s = std::to_string(value);
    return s.size() == 1 ? "0" + s : s;
}

}  // namespace Widgets
