// MeshRenderer: draws its object's MeshFilter mesh with the first material, at the object's
// world placement. Disabled renderers and inactive objects are skipped.
#pragma once
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr m) { SetSharedMaterial(std::move(m)); }
};
