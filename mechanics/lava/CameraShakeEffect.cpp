// CameraShakeEffect: random knocks, then a smooth return to the rig's place.
#include "mechanics/lava/CameraShakeEffect.h"

#include "platform/core/Random.h"
#include "platform/time/Time.h"
#include "play/GameController.h"

#include <algorithm>

namespace {
// A point inside the unit sphere, drawn uniformly.
Vector3 InsideUnitSphere()
{
    // Points are drawn in the enclosing cube and those outside the sphere rejected, which keeps
    // the density even. About 52 percent pass, so the loop seldom runs long.
    for (;;) {
        const Vector3 p(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

// Without a game controller, play counts as going on.
bool PlayStopped()
{
    const GameController* gc = GameController::instance.Get();
    return gc != nullptr && gc->stop;
}
}  // namespace

void CameraShakeEffect::Awake() { instance = this; }

void CameraShakeEffect::Start() { startPos = transform().localPosition; }

void CameraShakeEffect::OnDestroy()
{
    // Only the registered object clears the slot, so a newer registration survives the destruction
    // of an older one.
    if (instance.Get() == this)
        instance = nullptr;
}

void CameraShakeEffect::Shake()
{
    // A new shake replaces the running routine, so two never push the rig at once. startPos still
    // dates from Start, so a restart in mid-shake does not shift the resting place.
    if (hasRoutine && IsRoutineRunning(current))
        StopRoutine(current);
    running = true;
    endTime = Time::time + shakeDuration;
    current = StartRoutine(Shaking());
    hasRoutine = true;
}

Routine CameraShakeEffect::Shaking()
{
    while (Time::time < endTime && !PlayStopped()) {
        transform().localPosition += InsideUnitSphere() * shakeIntense;
        co_await Wait::NextFrame();
    }
    // Speed left over from an interrupted return would otherwise carry into this one.
    velocity = Vector3(0.0f);
    for (int frame = 0; frame < settleFrames && transform().localPosition != startPos; ++frame) {
        transform().localPosition = SmoothDamp(transform().localPosition, startPos, velocity, smoothTime, Time::deltaTime);
        co_await Wait::NextFrame();
    }
    transform().localPosition = startPos;
    running = false;
}

Vector3 CameraShakeEffect::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                                      float dt)
{
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 change = current - target;
    const Vector3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    Vector3 out = target + (change + temp) * decay;
    // Never past the target.
    if (glm::dot(target - current, out - target) > 0.0f) {
        // A positive dot product means the result lies beyond the target as seen from the starting
        // point. Since out is set first, the velocity becomes zero.
        out = target;
        velocity = (out - target) / std::max(dt, 1e-6f);
    }
    return out;
}
