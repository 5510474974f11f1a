// The menu click the online dialogs and buttons play. The screens' sound owner installs the
// player (the click of the menus); without one the click is silent.
#pragma once
#include <functional>

namespace MenuClickSound {
void Set(std::function<void()> player);
void Play();
}  // namespace MenuClickSound
