// The hook between the screens and the sound controller.
#include "ui/UiSounds.h"

namespace UiSounds {
namespace {
// Holds two replaceable callbacks, one for single sounds and one for looping ones, and forwards
// requests to them when installed. The slots are created on first use, so a call during static
// initialisation still finds a valid, empty one.
Player& PlayerSlot()
{
    static Player player;
    return player;
}
std::function<void(const std::string&, bool)>& LoopSlot()
{
    static std::function<void(const std::string&, bool)> loop;
    return loop;
}
}  // namespace

void SetPlayer(Player player) { PlayerSlot() = std::move(player); }
void Play(const std::string& sound, int argument)
{
    if (PlayerSlot())
        PlayerSlot()(sound, argument);
}
void SetLoop(std::function<void(const std::string&, bool)> loop) { LoopSlot() = std::move(loop); }
void Loop(const std::string& sound, bool on)
{
    if (LoopSlot())
        LoopSlot()(sound, on);
}
void Reset()
{
    // Emptying the slots also releases whatever the callbacks captured; later requests are then
    // ignored.
    PlayerSlot() = nullptr;
    LoopSlot() = nullptr;
}
}  // namespace UiSounds
