// Building the loading scene; see the header.
#include "game/LoaderScene.h"

#include "data/startup/LoadingScene.h"
#include "game/UiKit.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "scenery/BackdropLayer.h"
#include "scenery/models/Models.h"

#include <cmath>

using namespace UiKit;

namespace LoaderScene {
std::shared_ptr<const AnimatorController> PlanetController()
{
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto c = std::make_shared<AnimatorController>();
        c->name = "LoaderPlanet";
        c->AddTrigger("end");
        AnimationClip idle;
        idle.name = "idle";
        idle.length = 2.4f;
        idle.loop = true;
        idle.sample = [](float t, Pose& pose) {
            const float s = std::sin(t * 6.2831853f);
            pose["Planet"].localPosition = Vector3(0.0f, 18.0f * s, 0.0f);
            pose["Planet"].localRotation = Rotation::Euler(0.0f, 0.0f, 4.0f * s);
        };
        AnimationClip end;
        end.name = "end";
        end.length = 1.0f;
        end.sample = [](float t, Pose& pose) {
            // Eases out: the planet shrinks away with a turn, as if the ship set off for it.
            const float e = t * t * (3.0f - 2.0f * t);
            pose["Planet"].localScale = Vector3(1.0f - 0.92f * e);
            pose["Planet"].localRotation = Rotation::Euler(0.0f, 0.0f, -200.0f * e);
            pose["Planet"].localPosition = Vector3(0.0f, 260.0f * e, 0.0f);
        };
        c->AddState("idle", std::move(idle));
        c->AddState("end", std::move(end));
        c->FindState("idle")->AddTransition("end").If("end");
        return std::shared_ptr<const AnimatorController>(c);
    }();
    return shared;
}

void ShowPlanet(Image& image, int planet)
{
    const Models::Palette& p = Models::PlanetPalette(planet);
    image.sprite = Sprite::Circle();
    image.color = p.ground;
    image.shadowColor = Color(p.accent.r, p.accent.g, p.accent.b, 0.55f);
    image.shadowOffset = Vector2(0.0f);
    image.shadowSoftness = 60.0f;
    if (GameObject* ring = GameObject::Find("PlanetRoad"))
        if (Image* road = ring->GetComponent<Image>())
            road->color = p.road;
}

void Build(Scene& /*scene*/)
{
    Canvas& canvas = MakeCanvas("LoaderCanvas", 0);
    Transform& root = canvas.transform();

    // The same sky as the menu's, so the way into a planet and back looks like one place; the
    // loading controller picks the planet.
    BackdropLayer::Build(root);

    // The animator poses its child "Planet", so the picture moves inside a fixed frame.
    RectTransform& frame =
        MakeRect("PlanetFrame", root, {Vector2(0.5f, 0.55f), Vector2(0.5f, 0.55f), Vector2(0.0f), Vector2(560.0f, 560.0f)});
    Image& planet = MakeImage("Planet", frame, Fill(), Sprite::Circle(), Color(0.7f, 0.72f, 0.8f, 1.0f));
    MakeImage("PlanetRoad", planet.transform(), {Vector2(0.5f), Vector2(0.5f), Vector2(0.0f), Vector2(420.0f, 70.0f)},
              Sprite::Rounded(35.0f), Color(0.9f, 0.85f, 0.7f, 1.0f));
    Animator& anim = frame.gameObject().AddComponent<Animator>();
    anim.SetController(PlanetController());

    MakeText("LoadingText", root, {Vector2(0.5f, 0.2f), Vector2(0.5f, 0.2f), Vector2(0.0f), Vector2(800.0f, 80.0f)}, "Loading",
             48);

    GameObject& controllerObject = GameObject::Create("LoadingScene");
    LoadingScene& loading = controllerObject.AddComponent<LoadingScene>();
    loading.planetImage = planet;
    loading.planetAnim = anim;
}
}  // namespace LoaderScene
