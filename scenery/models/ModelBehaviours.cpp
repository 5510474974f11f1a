// Decorative motions of the models.
#include "scenery/models/ModelBehaviours.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"

#include <cmath>

void Spin::Update() { transform().Rotate(axis, degreesPerSecond * Time::deltaTime, Space::Self); }

void Bob::Start() { rest = transform().localPosition; }

void Bob::Update()
{
    clock += Time::deltaTime;
    // The phase is a fraction of a cycle, so 0.25 starts at the top of the bob.
    const float t = (clock / period + phase) * 2.0f * Mathf::PI;
    // Rebuilt from rest on each update, so nothing drifts, but a localPosition set elsewhere after
    // Start is overwritten.
    transform().localPosition = rest + Vector3(0, std::sin(t) * height, 0);
}

void Billboard::LateUpdate()
{
    if (const Camera* cam = Camera::Main())
        transform().SetRotation(cam->transform().rotation());
}

void Pulse::Start() { rest = transform().localScale; }

void Pulse::Update()
{
    clock += Time::deltaTime;
    const float s = 0.5f + 0.5f * std::sin(clock / period * 2.0f * Mathf::PI);
    transform().localScale = rest * Mathf::Lerp(minScale, maxScale, s);
}

void Flicker::Start() { rest = transform().localScale; }

void Flicker::Update()
{
    clock += Time::deltaTime;
    // Two detuned waves read as a lively, irregular flame.
    const float k = std::sin(clock * 31.0f) * 0.6f + std::sin(clock * 17.3f + 1.3f) * 0.4f;
    // The wave weights add up to 1, so k stays within -1..1: at amount 0.25 the height runs from
    // 0.75 to 1.25 of rest while the width moves the opposite way by at most 0.1.
    transform().localScale =
        Vector3(rest.x * (1.0f - k * amount * 0.4f), rest.y * (1.0f + k * amount), rest.z * (1.0f - k * amount * 0.4f));
}
