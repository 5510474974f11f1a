// SkyBackground: the backdrop a camera draws behind the scene when its clear flags are Skybox: a
// vertical gradient with a planet's decoration (stars, aurora bands, haze, embers, dusk glow),
// generated in the shader. Put it on the camera's object.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

enum class SkyStyle { Stars = 0, Aurora = 1, Haze = 2, Embers = 3, Dusk = 4 };

class SkyBackground : public Component {
public:
    SkyBackground() = default;
    Color top{0.02f, 0.03f, 0.10f, 1.0f};
    Color bottom{0.10f, 0.14f, 0.30f, 1.0f};
    Color accent{1.0f, 1.0f, 0.9f, 1.0f};  // star, aurora, ember or sun colour
    SkyStyle style = SkyStyle::Stars;
    float density = 1.0f;  // how much decoration
    float seed = 0.0f;
};
