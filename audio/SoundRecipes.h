// SoundRecipes: how each of the game's effects and music loops is synthesized. Each recipe
// returns a finished mono buffer at Synth::sampleRate, already at its playing level (effects
// peak around 0.5, footsteps and clicks lower, music lower still).
#pragma once
#include "platform/audio/synth/Synth.h"

namespace SoundRecipes {

// Planets by number: 1 moon, 2 ice, 3 jungle, 4 lava, 5 steam.
inline constexpr int planetCount = 5;
const char* PlanetName(int planet);

Synth::Buffer Click();
Synth::Buffer Swipe();
Synth::Buffer PlanetCycle();
Synth::Buffer Twist(int planet, int variant);
Synth::Buffer Step(int planet, int variant);
Synth::Buffer Star();
Synth::Buffer Medal(int rank);  // 0 bronze, 1 silver, 2 gold
Synth::Buffer EquipShip();
Synth::Buffer EquipSuit();
Synth::Buffer Chest();
Synth::Buffer Win();
Synth::Buffer Fail();
Synth::Buffer LevelUp();
Synth::Buffer Tick();
Synth::Buffer Launch();
Synth::Buffer Portal();
Synth::Buffer Lava();
Synth::Buffer IceCrack();
// A seamless loop: playing it end to start continues the music without a seam.
// Planet 0 is the menu's track.
Synth::Buffer Music(int planet);

}  // namespace SoundRecipes
