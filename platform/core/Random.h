// The game's random numbers: seedable, with the game's ranges (an integer range excludes its
// maximum, a float range includes it). One generator for the whole run, main thread only.
#pragma once
#include <cstdint>

namespace Random {
void InitState(uint32_t seed);
// [min, max); min when max <= min.
int Range(int min, int max);
// [min, max].
float Range(float min, float max);
// [0, 1].
float value();
}  // namespace Random
