// The loading scene "Loader": the destination planet's background and picture, which bobs
// gently and, at the end, spins away into the distance while the destination takes over.
#pragma once
#include <memory>

class AnimatorController;
class Image;
class Scene;

namespace LoaderScene {
constexpr const char* name = "Loader";
void Build(Scene& scene);
// The picture's two states: "idle" (a slow bob), and "end" after the trigger "end".
std::shared_ptr<const AnimatorController> PlanetController();
// Paints a planet's picture: a disc in the planet's colours with its ring of road.
void ShowPlanet(Image& image, int planet);
}  // namespace LoaderScene
