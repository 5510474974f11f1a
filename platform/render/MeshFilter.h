// MeshFilter: which mesh an object's MeshRenderer draws.
#pragma once
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr m) : sharedMesh(std::move(m)) {}
    MeshPtr sharedMesh;
    MeshPtr mesh() const { return sharedMesh; }
};
