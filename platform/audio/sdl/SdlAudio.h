// SdlAudio: the SDL2 audio device as the main mixer's output. The device's thread pulls
// stereo float blocks from the mixer. When no device opens (a machine without a sound card)
// it logs once and the game runs silently; SDL_AUDIODRIVER=dummy gives a real-time device
// that plays nothing.
#pragma once

namespace SdlAudio {
// Opens the default device and makes it the output. False, silently running, when none opens.
bool Start();
// Closes the device (the mixer keeps going on the silent clock).
void Stop();
}  // namespace SdlAudio
