// SoundBank: the game's generated clips by name ("click", "star", "twist_lava_1", "music_ice"
// ...; platform/audio/README.md lists them all). Each clip is synthesized on first use and kept
// for the run. Unknown names log an error once and return null, so a typo is heard as
// silence, not a crash.
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Result.h"

#include <memory>
#include <string>
#include <vector>

namespace SoundBank {

std::shared_ptr<AudioClip> Get(const std::string& name);
// Every name Get knows, in a stable order.
const std::vector<std::string>& Names();
bool Has(const std::string& name);

// Lists the game's sound fields take, by planet (1 moon .. 5 steam).
std::vector<std::shared_ptr<AudioClip>> TwistClips(int planet);
std::vector<std::shared_ptr<AudioClip>> StepClips(int planet);
// Index 0 the menu track, 1..5 the planets' tracks.
std::vector<std::shared_ptr<AudioClip>> MusicTracks();
// Index 0 bronze, 1 silver, 2 gold.
std::vector<std::shared_ptr<AudioClip>> MedalClips();

// Writes a clip as a 16-bit PCM WAV file (listening and checking sounds outside the game).
Result<void> WriteWav(const AudioClip& clip, const std::string& path);
// Writes every clip of the bank into `folder` as NAME.wav.
Result<void> ExportAll(const std::string& folder);

}  // namespace SoundBank
