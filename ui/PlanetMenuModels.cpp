// The planet menu's 3D planet; see the header.
#include "ui/PlanetMenuModels.h"

#include "platform/render/MeshBuilder.h"
#include "progression/LevelId.h"
#include "scenery/models/ModelBehaviours.h"
#include "scenery/models/Models.h"
#include "ui/LevelScroller.h"
#include "ui/LevelSelectionPlanet.h"
#include "ui/ModelGraphic.h"
#include "ui/PlanetMenuRotator.h"
#include "ui/PlanetPicture.h"
#include "ui/Widgets.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
// A round planet of radius 0.5 in the colours of its flat picture, with a few raised patches
// (craters, ice, moss, basalt, brass) that show it turning.
void BuildPlanet(int planet, Transform* parent)
{
    const PlanetPicture::Palette pal = PlanetPicture::PaletteOf(planet);
    Mesh m = MeshBuilder::Sphere(0.5f, pal.ground, 28, 18);
    const Vector3 spots[] = {{0.25f, 0.3f, 0.3f}, {-0.3f, -0.1f, 0.3f}, {0.1f, -0.35f, -0.3f}, {-0.2f, 0.3f, -0.35f}};
    int k = 0;
    for (const Vector3& s : spots) {
        const Vector3 at = Vec3::Normalized(s) * 0.47f;
        const float r = 0.1f + 0.04f * static_cast<float>(k % 2);
        m.Append(MeshBuilder::Sphere(r, k == 2 ? pal.accent : pal.shade, 12, 8), glm::translate(Matrix4(1.0f), at));
        ++k;
    }
    GameObject& child = GameObject::Create("Planet" + std::to_string(planet), parent);
    GameObject& model = Models::CreateMeshObject("Model", std::make_shared<Mesh>(std::move(m)), Models::LitMaterial("MenuPlanet"),
                                                 &child.transform());
    model.transform().localRotation = Rotation::Euler(20.0f, 0.0f, 0.0f);
    Spin& spin = model.AddComponent<Spin>();
    spin.degreesPerSecond = 14.0f;
    child.SetActive(false);
}
}  // namespace

void PlanetMenuModels::ShowPicture(LevelSelectionPlanet* card, bool show)
{
    if (card == nullptr)
        return;
    if (PlanetPicture* picture = card->planetButton.Get())
        picture->SetEnabled(show);
}

void PlanetMenuModels::Update()
{
    const LevelScroller* scroller = LevelScroller::instance.Get();
    LevelSelectionPlanet* focused = scroller != nullptr ? scroller->tempObject.Get() : nullptr;
    PlanetMenuRotator* slide = rotator.Get();
    ModelGraphic* graphic = view.Get();
    if (focused == nullptr || slide == nullptr || graphic == nullptr)
        return;
    const int planet = focused->planetId;
    if (shownPlanet == 0) {
        slide->SetStartPlanet(LevelId::Make(planet, 1));
    } else if (planet != shownPlanet) {
        // The cards move up when a later planet comes to the middle: so do the models.
        const int direction = planet > shownPlanet ? 1 : -1;
        if (Transform* incoming =
                planet - 1 < slide->transform().childCount() ? slide->transform().GetChild(planet - 1) : nullptr)
            incoming->localPosition.y = -slide->offScreenYPos * static_cast<float>(direction);
        slide->RotatePlanet(direction, planet, shownPlanet);
    }
    shownPlanet = planet;
    if (hiddenCard.Get() != focused) {
        ShowPicture(hiddenCard.Get(), true);
        hiddenCard = focused;
    }
    // A dragging finger moves the cards: their own pictures follow it, the model waits.
    const bool dragging = scroller->stop;
    graphic->SetEnabled(!dragging);
    ShowPicture(focused, dragging);
    // A locked planet's model wears the card's locked tint.
    if (const PlanetPicture* picture = focused->planetButton.Get())
        graphic->color = picture->color;
}

PlanetMenuModels& PlanetMenuModels::Build(Transform* carouselView)
{
    using namespace Widgets;
    // Where the focused card's picture stands once the card has snapped to the middle.
    GameObject& root = Box("PlanetModels", carouselView, {0.5f, 0.5f}, {0.0f, LevelSelectionPlanet::cardHeight * 0.5f - 200.0f},
                           {400.0f, 400.0f});
    root.transform().SetAsFirstSibling();
    PlanetMenuModels& models = root.AddComponent<PlanetMenuModels>();
    ModelGraphic& graphic = root.AddComponent<ModelGraphic>();
    graphic.unitsAcross = 1.16f;
    graphic.centreOnBounds = false;
    graphic.tiltDegrees = 0.0f;
    graphic.turnDegrees = 0.0f;
    models.view = &graphic;
    GameObject& planets = GameObject::Create("PlanetMenuRotator", &root.transform());
    PlanetMenuRotator& rotator = planets.AddComponent<PlanetMenuRotator>();
    for (int planet = 1; planet <= 5; ++planet)
        BuildPlanet(planet, &planets.transform());
    models.rotator = &rotator;
    return models;
}
