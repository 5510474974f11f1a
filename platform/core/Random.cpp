// Random: one mt19937 for the run.
#include "platform/core/Random.h"

#include <random>

namespace {
std::mt19937& Generator()
{
    static std::mt19937 generator(std::random_device{}());
    return generator;
}
}  // namespace

namespace Random {
void InitState(uint32_t seed) { Generator().seed(seed); }

int Range(int min, int max)
{
    if (max <= min)
        return min;
    // Computed in 64 bits: max - min can exceed INT_MAX.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return static_cast<int>(min + static_cast<int64_t>(d(Generator())));
}

float Range(float min, float max)
{
    // Reversed bounds work too: the value lies between them.
    return min + (max - min) * value();
}

float value()
{
    // 24 random bits over 2^24 - 1, so both 0 and 1 can occur.
    const uint32_t bits = Generator()() >> 8;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}
}  // namespace Random
