// The start-up scene "Start": the planet backdrop, the game's name, the loading bar with its
// status text, and the start screen (hidden until loading ends) whose button opens "Menu".
#pragma once

class Scene;

namespace StartScene {
constexpr const char* name = "Start";
constexpr const char* menuSceneName = "Menu";
void Build(Scene& scene);
}  // namespace StartScene
