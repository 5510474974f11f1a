// LevelId: a level's id is planet * 100 + day (planets 1 to 5, days 1 to 20: 101 to 520), and a
// level scene is named by its id in decimal ("103"). This is the one place that says so: the
// level files, the store, the loading scene, the sounds, the menus and the tools all ask here.
// Header-only, so that every layer of the game can, the level files and the store below
// progression included.
#pragma once
#include <string>

namespace LevelId {

inline constexpr int maxPlanets = 5;
inline constexpr int daysPerPlanet = 20;
inline constexpr int first = 101;
inline constexpr int last = maxPlanets * 100 + daysPerPlanet;

constexpr int Make(int planet, int day) { return planet * 100 + day; }
constexpr int Planet(int levelId) { return levelId / 100; }
constexpr int Day(int levelId) { return levelId % 100; }
// Whether the id names one of the game's levels (planet 1 to 5, day 1 to 20).
constexpr bool IsValid(int levelId)
{
    return Planet(levelId) >= 1 && Planet(levelId) <= maxPlanets && Day(levelId) >= 1 && Day(levelId) <= daysPerPlanet;
}

// The level id a scene's name spells in decimal ("103" is 103); 0 for any other name (the
// menus, start-up, the loading scene, a name that is not all digits). Names longer than six
// digits are not levels, so the number never overflows.
inline int FromSceneName(const std::string& name)
{
    if (name.empty() || name.size() > 6)
        return 0;
    int id = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            return 0;
        id = id * 10 + (c - '0');
    }
    return id;
}
inline bool IsLevelSceneName(const std::string& name) { return FromSceneName(name) != 0; }
// The name of the level's scene (and of its level file, without ".json").
inline std::string SceneName(int levelId) { return std::to_string(levelId); }

}  // namespace LevelId
