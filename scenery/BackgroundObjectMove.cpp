// Drifting background decorations; see the header.
#include "scenery/BackgroundObjectMove.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

// A flight is a routine that moves the object a little each frame and places it anew once it is
// farther from the centre than its start. Awake measures a first turning point, and enabling picks
// height and slope and launches the routine. startLoc serves both as the entry point and, by its
// absolute x, as the limit on the far side.
void BackgroundObjectMove::Awake()
{
    float turningX = static_cast<float>(travelDist);
    if (Camera* cam = Camera::Main()) {
        const float distance = Vec3::Distance(transform().position(), cam->transform().position());
        turningX = cam->ViewportToWorldPoint(Vector3(1.1f, 0.0f, distance)).x;
    }
    startLoc = Vector3(turningX, 0.0f, transform().localPosition.z);
    Face();
    moveDirection = Vector3(static_cast<float>(direction), 0.0f, 0.0f);
}

void BackgroundObjectMove::OnEnable()
{
    ResetPlacement();
    StartMove();
}

void BackgroundObjectMove::Start()
{
    // Enabling has usually started the flight already; a second routine would double the speed.
    if (move == 0 || !IsRoutineRunning(move))
        StartMove();
}

void BackgroundObjectMove::ResetPlacement()
{
    if (const RectTransform* area = screenRect.Get()) {
        // On the screen's first frame the canvas has not been fitted to the window yet.
        if (Canvas* canvas = area->gameObject().GetComponentInParent<Canvas>())
            if (Canvas* root = canvas->rootCanvas())
                root->UpdateScreenRect();
        const auto* own = dynamic_cast<const RectTransform*>(&transform());
        // Half the width plus a tenth, plus the object's own width: an area 1000 wide and a comet
        // 230 long give 780, so the comet enters and leaves out of sight.
        startLoc.x = area->rect().width * 0.5f * 1.1f + (own != nullptr ? own->rect().width : 0.0f);
    }
    transform().localPosition = Vector3(startLoc.x, startLoc.y + Random::Range(heightMin, heightMax), startLoc.z);
    moveDirection = Vector3(static_cast<float>(direction), Random::Range(-dirVariation, dirVariation), 0.0f);
    if (headStart > 0.0f) {
        // The whole way is twice startLoc.x: from 780 heading left, a head start of 0.3 moves it
        // 468, to x 312. The slope is applied too, so it lies on its proper path.
        transform().localPosition += moveDirection * (std::min(headStart, 1.0f) * 2.0f * std::fabs(startLoc.x));
        // Used up here, so later flights begin at the edge.
        headStart = 0.0f;
    }
}

void BackgroundObjectMove::StartMove()
{
    if (move != 0)
        StopRoutine(move);
    move = StartRoutine(Move());
}

void BackgroundObjectMove::Face()
{
    const Transform* target = lookAtTransform.Get();
    transform().LookAt(target != nullptr ? target->position() : Vector3(0.0f));
}

Routine BackgroundObjectMove::Move()
{
    while (true) {
        // Strictly greater, as a fresh flight stands exactly at the limit and would otherwise be
        // placed again forever.
        if (std::fabs(transform().localPosition.x) > std::fabs(startLoc.x)) {
            // Past the turning point: start over from the edge.
            ResetPlacement();
        } else {
            Face();
            transform().localPosition += moveDirection * speed * Time::deltaTime;
        }
        co_await Wait::NextFrame();
    }
}
