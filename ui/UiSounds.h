// UiSounds: the sound effects the screens ask for, by the names the sound controller knows
// ("ButtonClickedSound", "WinSound", "MedalSound" with the medal's number, "EquipSuitSound",
// ...). The screens only name the sound; whoever owns the sounds installs the player. Without
// one the request is dropped, so menus and panels work with sound or without.
#pragma once
#include <functional>
#include <string>

namespace UiSounds {
// (sound name, argument: the medal number for "MedalSound", else 0)
using Player = std::function<void(const std::string& sound, int argument)>;
void SetPlayer(Player player);
void Play(const std::string& sound, int argument = 0);
// The bar's counting sound: started and stopped, so it can loop.
void SetLoop(std::function<void(const std::string& sound, bool on)> loop);
void Loop(const std::string& sound, bool on);
void Reset();
}  // namespace UiSounds
