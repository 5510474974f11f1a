// DemoHud: anchors keep the pieces in the corners of any window; the canvas scales from a
// 1080x1920 phone layout.
#include "app/DemoHud.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/StandaloneInputModule.h"
#include "platform/ui/Text.h"
#include "scenery/models/Models.h"

#include <string>

namespace {
// Builds the demo's interface once, as a tree of objects under one canvas. MakeRect places each
// rectangle, and Panel and Label add a picture or a text to it; Build calls them from the outside
// in, since each piece needs its parent's transform. Nothing is kept or returned, so later changes
// must find the objects through the scene. The planet number picks both the accent colour and the
// name, and must be 1 to 5 because it indexes this table from 1.
const char* const planetNames[] = {"Moon", "Ice", "Jungle", "Lava", "Steam"};

// Both anchors sit on one point, so the size delta is the full size. Callers here mostly pass the
// same value as anchor and pivot, which makes the position a gap from that edge or corner: (48,
// -60) at the top left means 48 in and 60 down.
RectTransform& MakeRect(const std::string& name, Transform& parent, const Vector2& anchor, const Vector2& pivot,
                        const Vector2& position, const Vector2& size)
{
    GameObject& go = GameObject::Create(name, &parent);
    RectTransform& rt = go.UseTransform<RectTransform>();
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

Image& Panel(const std::string& name, Transform& parent, const Vector2& anchor, const Vector2& pivot, const Vector2& position,
             const Vector2& size, const Color& color)
{
    Image& image = MakeRect(name, parent, anchor, pivot, position, size).gameObject().AddComponent<Image>();
    // A radius of half the height turns the short ends into half circles: a panel 120 high gets
    // 60.
    image.sprite = Sprite::Rounded(size.y * 0.5f, 10.0f);
    image.color = color;
    image.shadowColor = Color(0, 0, 0, 0.35f);
    return image;
}

Text& Label(const std::string& name, Transform& parent, const std::string& text, int size, TextAnchor alignment)
{
    // The point anchors and zero size are placeholders; the next two calls stretch the rectangle
    // over its whole parent, so the alignment works against the parent's edges.
    RectTransform& rt = MakeRect(name, parent, Vector2(0.5f), Vector2(0.5f), Vector2(0.0f), Vector2(0.0f));
    rt.SetAnchors(Vector2(0.0f), Vector2(1.0f));
    rt.SetSizeDelta(Vector2(0.0f));
    Text& t = rt.gameObject().AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = alignment;
    t.color = Color(1, 1, 1, 1);
    return t;
}
}  // namespace

void DemoHud::Build(int planet, int starsTotal)
{
    const Models::Palette& palette = Models::PlanetPalette(planet);
    GameObject& root = GameObject::Create("HUD");
    root.UseTransform<RectTransform>();
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    Transform& ui = root.transform();

    // Stars collected: a dark pill with a gold star and the count.
    Image& stars =
        Panel("Stars", ui, Vector2(0, 1), Vector2(0, 1), Vector2(48, -60), Vector2(300, 120), Color(0.08f, 0.1f, 0.2f, 0.78f));
    Image& star = MakeRect("StarIcon", stars.transform(), Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(22, 0), Vector2(84, 84))
                      .gameObject()
                      .AddComponent<Image>();
    star.sprite = Sprite::Icon(IconKind::Star);
    star.color = Color::Hex(0xffc533);
    // The icon ends at 22 + 84 = 106, so the count starts 12 further on and ends at 278, inside
    // the pill's 300.
    Transform& countBox =
        MakeRect("Count", stars.transform(), Vector2(0, 0.5f), Vector2(0, 0.5f), Vector2(118, 0), Vector2(160, 100));
    Label("Text", countBox, "0 / " + std::to_string(starsTotal), 56, TextAnchor::MiddleLeft);

    // Pause: a round button with the darker lip of the interface's buttons.
    Image& pause = MakeRect("Pause", ui, Vector2(1, 1), Vector2(1, 1), Vector2(-48, -60), Vector2(130, 130))
                       .gameObject()
                       .AddComponent<Image>();
    // Half of the 130 side, which makes the square a circle; change both together.
    pause.sprite = Sprite::Rounded(65.0f, 12.0f);
    pause.color = palette.accent;
    pause.shadowColor = Color(0, 0, 0, 0.35f);
    pause.gameObject().AddComponent<Button>();
    Image& bars = MakeRect("Icon", pause.transform(), Vector2(0.5f), Vector2(0.5f), Vector2(0, 4), Vector2(60, 60))
                      .gameObject()
                      .AddComponent<Image>();
    bars.sprite = Sprite::Icon(IconKind::Pause);
    bars.color = Color(0.15f, 0.12f, 0.2f, 1);

    // The day's name.
    Image& day =
        Panel("Day", ui, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(0, 90), Vector2(520, 120), Color(0.08f, 0.1f, 0.2f, 0.78f));
    Label("Text", day.transform(), std::string(planetNames[planet - 1]) + " - Day 1", 52, TextAnchor::MiddleCenter);

    GameObject& events = GameObject::Create("EventSystem");
    events.AddComponent<StandaloneInputModule>();
    events.AddComponent<EventSystem>();
}
