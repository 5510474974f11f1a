// MenuScene: builds the "Menu" scene — the pages (level selection, collection, objectives,
// settings, and the developer page when asked for) in a snapping page view above the bottom bar. Register() makes the scene
// loadable by name and installs the level interface for level scenes; the boot calls it once.
#pragma once
#include <string>

class Scene;

namespace MenuScene {
inline constexpr const char* name = "Menu";
// Registers "Menu" with the scene manager and hooks the level interface (InLevelUi::Install).
void Register();
// The scene itself: the catalogue, the run-wide objective and experience managers when no
// earlier scene made them, and every page.
void Build(Scene& scene);
// Whether the menu has the developer page with its cheat switches (the game's --developer);
// players never see it.
inline bool showDeveloperPage = false;
// Where the catalogue and the link settings are read from (the content folder by default).
void SetContentDir(const std::string& dir);
}  // namespace MenuScene
