// Light: the scene's directional light (the sun), shining along its object's +z, and
// RenderSettings: the soft ambient (a sky/ground hemisphere) and distance fog every lit
// material shares.
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

enum class LightType { Directional };

class Light : public Behaviour {
public:
    Light() = default;
    LightType type = LightType::Directional;
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1.0f;

    // The first active, enabled light in the loaded scenes, or nullptr (then a default sun).
    static Light* Main();
};

struct RenderSettings {
    // Ambient light from above and from below; lit surfaces blend between them by their normal.
    static inline Color ambientSkyColor{0.52f, 0.56f, 0.68f, 1.0f};
    static inline Color ambientGroundColor{0.30f, 0.28f, 0.32f, 1.0f};
    static inline float ambientIntensity = 1.0f;
    // Fades far geometry toward fogColor between fogStart and fogEnd (distance from the camera).
    static inline bool fog = false;
    static inline Color fogColor{0.1f, 0.1f, 0.2f, 1.0f};
    static inline float fogStart = 20.0f;
    static inline float fogEnd = 60.0f;
    // The colour the see-through look tints hidden parts with (a material's "_XrayColor" wins).
    static inline Color xrayColor{0.38f, 0.72f, 1.0f, 0.8f};
    static void Reset();
};
