// Building the planet background layer; see the header.
#include "scenery/BackdropLayer.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenery/BackdropCover.h"
#include "scenery/BackgroundManager.h"
#include "scenery/BackgroundObjectMove.h"
#include "scenery/ParallaxBackground.h"
#include "scenery/PlanetBackdrops.h"

#include <string>

namespace {
RectTransform& Area(const std::string& name, Transform& parent, float margin)
{
    GameObject& go = GameObject::Create(name, &parent);
    RectTransform& rt = go.UseTransform<RectTransform>();
    rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt.SetOffsetMin({margin, margin});
    rt.SetOffsetMax({-margin, -margin});
    return rt;
}

// Decoration only: never in the way of a tap.
Image& Picture(GameObject& go, std::shared_ptr<const UITexture> texture, const Color& color)
{
    Image& image = go.AddComponent<Image>();
    image.sprite = Sprite::FromTexture(std::move(texture));
    image.color = color;
    image.raycastTarget = false;
    return image;
}

struct CometLook {
    float length, speed, heightMin, heightMax, alpha, headStart;
};
// Slow and faint, at different heights and speeds so they never fly as a group, and two of
// them already under way when the screen opens.
constexpr CometLook comets[BackdropLayer::cometCount] = {
    {230.0f, 70.0f, 350.0f, 800.0f, 0.9f, 0.3f},
    {160.0f, 45.0f, -250.0f, 300.0f, 0.7f, 0.65f},
    {190.0f, 95.0f, -750.0f, -300.0f, 0.8f, 0.0f},
};
}  // namespace

namespace BackdropLayer {
BackgroundManager& Build(Transform& parent)
{
    RectTransform& root = Area("Backdrop", parent, 0.0f);
    root.SetAsFirstSibling();

    RectTransform& sky = Area("Sky", root, -overscan);
    ParallaxBackground& parallax = sky.gameObject().AddComponent<ParallaxBackground>();
    parallax.intense = 40.0f;
    parallax.moveSpeed = 2.0f;

    std::vector<Ref<Image>> pictures;
    for (int planet = 1; planet <= 5; ++planet) {
        GameObject& go = Area("PlanetBg" + std::to_string(planet), sky, 0.0f).gameObject();
        Image& image = Picture(go, PlanetBackdrops::Picture(planet), Color(1.0f, 1.0f, 1.0f, 0.0f));
        image.SetEnabled(false);
        pictures.emplace_back(image);
    }

    sky.gameObject().AddComponent<BackdropCover>().pictures = pictures;

    // The comets fly across the screen, not the overscan: the drift area is the screen itself.
    RectTransform& drift = Area("Drift", sky, overscan);
    // Far behind the screen, so facing it keeps the flat comets flat.
    GameObject& facing = GameObject::Create("DriftFacing", &root);
    facing.transform().localPosition = Vector3(0.0f, 0.0f, 1.0e6f);
    for (int i = 0; i < cometCount; ++i) {
        const CometLook& look = comets[i];
        GameObject& go = GameObject::Create("Comet" + std::to_string(i + 1), &drift);
        RectTransform& rt = go.UseTransform<RectTransform>();
        rt.SetSizeDelta({look.length, look.length / 5.0f});
        Picture(go, PlanetBackdrops::Comet(), Color(1.0f, 1.0f, 1.0f, look.alpha));
        BackgroundObjectMove& move = go.AddComponent<BackgroundObjectMove>();
        move.speed = look.speed;
        move.direction = -1;
        move.heightMin = look.heightMin;
        move.heightMax = look.heightMax;
        move.dirVariation = 0.06f;
        move.lookAtTransform = &facing.transform();
        move.screenRect = &drift;
        move.headStart = look.headStart;
    }

    GameObject& shade = Area("Gradient", root, 0.0f).gameObject();
    Picture(shade, PlanetBackdrops::Shade(), Color(1.0f, 1.0f, 1.0f, 1.0f));

    BackgroundManager& manager = root.gameObject().AddComponent<BackgroundManager>();
    manager.planetBgs = std::move(pictures);
    manager.gradient = &shade;
    return manager;
}
}  // namespace BackdropLayer
