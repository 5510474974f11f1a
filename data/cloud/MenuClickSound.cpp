// The menu click hook; see MenuClickSound.h.
#include "data/cloud/MenuClickSound.h"

namespace MenuClickSound {
namespace {
std::function<void()>& Player()
{
    static std::function<void()> player;
    return player;
}
}  // namespace

void Set(std::function<void()> player) { Player() = std::move(player); }

void Play()
{
    if (Player())
        Player()();
}
}  // namespace MenuClickSound
