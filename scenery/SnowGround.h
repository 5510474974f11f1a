// SnowGround: a procedural grid mesh ("Procedural Grid") raised by a height map, with a box
// trigger over it so the astronaut's trail can be pressed in (MeshDeformer, on the same object).
#pragma once
#include "platform/core/Behaviour.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <vector>

class SnowGround : public Behaviour {
public:
    float xSize = 1.0f, zSize = 1.0f;
    int xResolution = 10, zResolution = 10;
    TexturePtr disp;  // height map: its red channel (0..1) times heightVariation
    float heightVariation = 0.02f;
    std::vector<Vector3> vertices;
    MeshPtr mesh;

    void Awake() override;
    // The red channel of `disp` at (u, v) in [0, 1], sampled bilinearly; 0 without a map.
    float SampleRed(float u, float v) const;
    // A small height map of soft bumps, for snow that should not look flat.
    static TexturePtr Bumps(int size, unsigned seed);
};
