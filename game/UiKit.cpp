// The screen builders; see the header.
#include "game/UiKit.h"

#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/StandaloneInputModule.h"

namespace UiKit {
// Builds interface objects in layers: MakeRect creates and places a child object, MakeImage and
// MakeText each add one component to such a rectangle, and MakeButton puts a label over an image.
Place Fill() { return {Vector2(0.0f), Vector2(1.0f), Vector2(0.0f), Vector2(0.0f)}; }

Canvas& MakeCanvas(const std::string& name, int sortingOrder)
{
    GameObject& go = GameObject::Create(name);
    go.UseTransform<RectTransform>();
    Canvas& canvas = go.AddComponent<Canvas>();
    // Higher orders draw on top: the scenes' canvases use 0, the dialogs 900 and the frame-rate
    // display 1000.
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

// Does not look for an existing one, so a second call adds a second event system.
void MakeEventSystem()
{
    GameObject& go = GameObject::Create("EventSystem");
    go.AddComponent<StandaloneInputModule>();
    go.AddComponent<EventSystem>();
}

RectTransform& MakeRect(const std::string& name, Transform& parent, const Place& place)
{
    GameObject& go = GameObject::Create(name, &parent);
    RectTransform& rt = go.UseTransform<RectTransform>();
    rt.SetAnchors(place.anchorMin, place.anchorMax);
    // With equal anchors sizeDelta is the size itself; with anchors 0 to 1 it is added to the
    // parent's, so -16 leaves 8 units free on each side around a centred pivot.
    rt.SetPivot(place.pivot);
    rt.SetSizeDelta(place.sizeDelta);
    rt.SetAnchoredPosition(place.anchoredPosition);
    return rt;
}

Image& MakeImage(const std::string& name, Transform& parent, const Place& place, const Sprite& sprite, const Color& color)
{
    Image& image = MakeRect(name, parent, place).gameObject().AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    image.raycastTarget = false;
    return image;
}

Text& MakeText(const std::string& name, Transform& parent, const Place& place, const std::string& text, int size,
               const Color& color)
{
    Text& label = MakeRect(name, parent, place).gameObject().AddComponent<Text>();
    label.text = text;
    label.fontSize = size;
    label.color = color;
    label.alignment = TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    return label;
}

Button& MakeButton(const std::string& name, Transform& parent, const Place& place, const std::string& label, const Color& color)
{
    // Takes sizeDelta.y as the height, so the place needs equal vertical anchors; a height of 110
    // gives a radius of 55 and label size 46 (46.2 cut).
    Image& face = MakeImage(name, parent, place, Sprite::Rounded(place.sizeDelta.y * 0.5f, 18.0f), color);
    // MakeImage turns pointer hits off; the face needs them for clicks, and the label above stays
    // out of the way.
    face.raycastTarget = true;
    face.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.35f);
    Button& button = face.gameObject().AddComponent<Button>();
    MakeText(name + "Label", face.transform(), Fill(), label, int(place.sizeDelta.y * 0.42f), Color(1, 1, 1, 1));
    return button;
}
}  // namespace UiKit
