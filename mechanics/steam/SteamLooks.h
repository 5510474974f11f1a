// SteamLooks: the Steam planet's devices as the player sees and hears them — models made from a
// few primitives, the elevator's animator controller (with the road-block hooks on its states),
// and generated sounds: the generator's hum, the elevator's rise and fall, the panels' motor.
#pragma once
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

#include <memory>

class GameObject;
class Transform;

namespace SteamLooks {

inline constexpr const char* lampTemplate = "SteamLamp";
// Registers the lamp template (its first child is the lit bulb).
void RegisterTemplates();

// A brass boiler with a chimney and gauges.
GameObject& CreateGenerator(Transform& parent);
// A copper cable from the middle of side `a` to the middle of side `b` of a tile (face frame,
// y up), dark, with a glowing twin `lit` hidden under it.
GameObject& CreateCable(Transform& parent, int a, int b, GameObject*& lit);
// A spark burst at a connector (a particle system, hidden until the chain is live).
GameObject& CreateSparks(Transform& parent);
// The elevator's platform (named "Platform", moved by the animation) on its pistons.
GameObject& CreateElevator(Transform& parent);
// Down, Rising (blocks the road on entry), Up, Lowering (opens it on exit).
std::shared_ptr<const AnimatorController> ElevatorController();
// A round floor button.
GameObject& CreateButton(Transform& parent);
// A white wall across the tile and its small white cap.
GameObject& CreateWhiteWall(Transform& parent);
GameObject& CreateWallCap(Transform& parent);
// A gate arch for a path changer.
GameObject& CreateGate(Transform& parent);
// A laser beam across the tile, in the bank's units (a tile is `tileUnits` long).
GameObject& CreateLaserBeam(Transform& parent, float tileUnits);
// A laser emitter post pair for a bank along one side.
GameObject& CreateLaserPosts(Transform& parent);
// A solar panel on its stand.
GameObject& CreateSolarPanel(Transform& parent);

std::shared_ptr<AudioClip> HumSound();
std::shared_ptr<AudioClip> ElevatorUpSound();
std::shared_ptr<AudioClip> ElevatorDownSound();
std::shared_ptr<AudioClip> MotorSound();

// The middle of a side of a tile in the face frame: north +z, east +x.
Vector3 SideMiddle(int side);

}  // namespace SteamLooks
