// DeviceActivity: devices still on their way after a twist (an elevator rising or coming down),
// whose arrival changes the roads. Level play does not wait for them; the replay does, before
// its next action, so a stored solution is played on the roads it was found on.
#pragma once

namespace DeviceActivity {
// Devices moving now; each adds one when it sets off and takes it back when it arrives or dies.
inline int moving = 0;
inline bool Busy() { return moving > 0; }
}  // namespace DeviceActivity
