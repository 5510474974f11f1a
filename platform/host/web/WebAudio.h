// WebAudio: the main mixer's sound through the page's Web Audio. Browsers let a page make sound
// only after the player touched, clicked or typed, so the audio context is made on the first
// such event (and resumed on later ones, and when the page is shown again). Where the page may
// use an AudioWorklet (a secure origin) the game mixes a few milliseconds ahead each frame and
// posts the blocks to it; elsewhere (plain http on a LAN address) a ScriptProcessor pulls from
// the mixer instead. Until then, and with no Web Audio at all, the mixer runs on its silent
// clock. No threads: the page's own thread mixes.
#pragma once

namespace WebAudio {
// Waits for the first gesture; idempotent.
void Install();
// Mixes as much as the worklet's queue is short of; call once a frame.
void Pump();
// The context's rate once sound runs; 0 before.
int sampleRate();
}  // namespace WebAudio
