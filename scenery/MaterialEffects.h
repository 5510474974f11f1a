// Material and texture animation: the tile glow under the astronaut (MaterialPS), an emission
// colour going back and forth (MaterialControl), two materials taking turns
// (AutomaticMaterialChange) and a scrolling texture (TextureScroll).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"

#include <vector>

class ParticleSystem;
class Renderer;

// On a tile: while the astronaut stands on it the tile glows (material 1, emission faded up to
// 1.5) and its particles play; when it leaves the glow fades out and the normal material returns.
class MaterialPS : public Behaviour {
public:
    std::vector<MaterialPtr> materials;  // 0 normal, 1 glowing
    Ref<Renderer> rend;
    Ref<ParticleSystem> particles;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    float Emission() const { return emission; }

private:
    Routine Fade(float start, float end, bool restore);
    RoutineId fading = 0;
    float emission = 0.0f;
};

class MaterialControl : public Behaviour {
public:
    MaterialPtr material;
    Color color1{0, 0, 0, 1}, color2{1, 1, 1, 1};
    float lerpTime = 1.0f, colorTime = 1.0f;
    float colorTimer = 0.0f, loopTime = 0.0f;
    Color curColor{0, 0, 0, 1};

    void Start() override;
    void Update() override;
};

class AutomaticMaterialChange : public Behaviour {
public:
    std::vector<MaterialPtr> materials;  // two
    Ref<Renderer> rend;
    float changeTime = 1.0f;
    int currentMaterial = 0;

    void Start() override;

private:
    Routine Alternate();
};

class TextureScroll : public Behaviour {
public:
    Vector2 direction{0.1f, 0.0f};
    Ref<Renderer> rend;
    Vector2 offset{0.0f, 0.0f};
    float updateRate = 0.033f;

    void Start() override;

private:
    Routine Scroll();
};
