// Mesh: triangles on the CPU (positions, normals, vertex colours, uvs, indices), shared by the
// renderers that draw it. The GL side uploads a mesh again whenever its version changes.
#pragma once
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;     // one per vertex, or empty (then RecalculateNormals)
    std::vector<Color> colors;        // one per vertex, or empty (white)
    std::vector<Vector2> uv;          // one per vertex, or empty (0, 0)
    std::vector<uint32_t> triangles;  // three indices per triangle, counter-clockwise seen from outside

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    // Bumped by MarkChanged: the GL side re-uploads when it differs from what it holds.
    uint32_t version() const { return meshVersion; }
    void MarkChanged() { meshVersion++; }

    // Face normals averaged per vertex (area weighted). Vertices that should look sharp must be
    // split by the builder; the builders here split at hard edges.
    void RecalculateNormals();
    // The box around every vertex, in the mesh's own space.
    Bounds bounds() const;
    // Appends `other` transformed by `m` (normals by its rotation part), tinted by `tint`.
    void Append(const Mesh& other, const Matrix4& m = Matrix4(1.0f), const Color& tint = Color(1, 1, 1, 1));
    // Every vertex colour set to `c` (filling the array when empty).
    void SetColor(const Color& c);
    void Clear();
    // Sizes of normals/colors/uv match the vertex count (or are empty) and indices are in range.
    bool IsValid() const;

private:
    uint32_t meshVersion = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;
