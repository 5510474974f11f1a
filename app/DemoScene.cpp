// DemoScene: the showcase planet with its HUD and a camera that frames it.
#include "app/DemoScene.h"

#include "app/DemoHud.h"
#include "app/DemoPlanetControl.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "scenery/ShowcasePlanet.h"
#include "scenery/models/Models.h"

#include <string>

// Registers a builder under the demo's name and runs it only when that scene is loaded. The planet
// number is copied into the builder, so it outlives this call. Build then makes the stage, the
// planet and the HUD, and hands the planet to the camera's control.
void DemoScene::Register(int planet)
{
    SceneManager::RegisterScene(name, [planet](Scene& scene) { Build(scene, planet); });
}

int DemoScene::PlanetOfLevel(const std::string& level)
{
    if (level.size() != 3 || level.find_first_not_of("0123456789") != std::string::npos)
        return 1;
    const int planet = (level[0] - '0');
    // "305" gives 3, while "999" passes the digit check but falls back to 1.
    return planet >= 1 && planet <= 5 ? planet : 1;
}

void DemoScene::Build(Scene& scene, int planet)
{
    (void)scene;
    const Models::Palette& palette = Models::PlanetPalette(planet);

    Camera& cam = ShowcasePlanet::CreateStage(planet);
    GameObject& root = ShowcasePlanet::Create(planet).gameObject();

    DemoHud::Build(palette.planet, 3);

    auto& control = cam.gameObject().AddComponent<DemoPlanetControl>();
    control.planet = &root.transform();
    control.Update();  // framed from the first frame on
}
