// GlassesSdk: what the AR glasses' SDK tells: whether glasses are connected and usable, and the
// primary wand's trigger, stick, buttons and pose, with the glasses camera's pose. A host installs
// one where glasses can be connected (a simulated pair on the desktop when asked for).
#pragma once
#include "platform/core/Math.h"
#include "platform/services/ArService.h"

#include <memory>
#include <optional>

enum class WandButton { One, Two };

class GlassesSdk {
public:
    virtual ~GlassesSdk() = default;
    // Glasses connected and usable; nothing when the query failed (the caller keeps its mode).
    virtual std::optional<bool> GetGlassesAvailability() = 0;
    virtual float GetTrigger() const = 0;  // 0 released .. 1 fully pulled
    virtual Vector2 GetStickTilt() const = 0;
    virtual bool GetButtonDown(WandButton button) const = 0;  // went down this frame
    // Poses in the game board's space.
    virtual ArPose WandPose() const = 0;
    virtual ArPose GlassesCameraPose() const = 0;
    // Once a frame, before anything reads it.
    virtual void Update(float /*unscaledDeltaTime*/) {}

    // The SDK, when the host has one.
    static inline std::shared_ptr<GlassesSdk> current;
};
