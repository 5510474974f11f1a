// SimulatedGlasses: the desktop's stand-in for the AR glasses and their wand, so glasses mode can
// be played and tested without the hardware. A key (G) plugs the glasses in and out; the wand
// hovers over the board above the point the mouse shows through the glasses camera, pointing
// down, so the pointer follows the mouse; the left button is the trigger, keys 1 and 2 the wand's
// buttons, W/A/S/D its stick.
#pragma once
#include "platform/render/Camera.h"
#include "platform/services/GlassesSdk.h"

class SimulatedGlasses : public GlassesSdk {
public:
    explicit SimulatedGlasses(bool connected = false) : connected(connected) {}

    std::optional<bool> GetGlassesAvailability() override { return connected; }
    float GetTrigger() const override;
    Vector2 GetStickTilt() const override;
    bool GetButtonDown(WandButton button) const override;
    ArPose WandPose() const override { return wand; }
    ArPose GlassesCameraPose() const override;
    void Update(float unscaledDeltaTime) override;

    void SetConnected(bool on) { connected = on; }
    // The camera the player sees the board through (the glasses rig's); the mouse is read
    // through it, so the wand hovers over what the mouse shows.
    void SetEyeCamera(Camera* camera) { eye = camera; }
    // How high the wand hovers over the point it shows.
    static constexpr float wandHeight = 3.0f;

private:
    bool connected;
    ArPose wand;
    Ref<Camera> eye;
};
