// Sideways-sliding background decorations; see the header.
#include "scenery/BackgroundObjectMovement.h"

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"

// A single endless routine slides the object each frame and sets it back after the turn.
void BackgroundObjectMovement::Start() { StartRoutine(Move()); }

Routine BackgroundObjectMovement::Move()
{
    while (true) {
        Vector3& local = transform().localPosition;
        const float d = static_cast<float>(dir);
        // Multiplying by the direction lets one test serve both ways; at the defaults, x 10
        // becomes -20.
        if (local.x * d >= turnAt)
            local.x = startDist * -d - local.x;
        else
            transform().Translate(Vec3::right * (speed * Time::deltaTime * d), Space::Self);
        co_await Wait::NextFrame();
    }
}
