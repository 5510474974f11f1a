// MeshBuilder: the primitives every model is made of, generated in code. Each returns a mesh
// centred as documented, with outward normals, counter-clockwise triangles seen from outside
// and one vertex colour. Hard edges are split so flat faces shade flat.
#pragma once
#include "platform/nav/RoadShape.h"
#include "platform/render/Mesh.h"

namespace MeshBuilder {
// A box of `size`, centred; edges rounded by `bevel` (world units) with `segments` steps.
Mesh RoundedBox(const Vector3& size, float bevel, const Color& color, int segments = 2);
Mesh Box(const Vector3& size, const Color& color);
// Axis along y, centred, capped at both ends.
Mesh Cylinder(float radius, float height, const Color& color, int segments = 20);
// Base on y = 0, tip at y = height.
Mesh Cone(float radius, float height, const Color& color, int segments = 20);
// Axis along y, centred; `height` includes the round ends.
Mesh Capsule(float radius, float height, const Color& color, int segments = 16);
Mesh Sphere(float radius, const Color& color, int segments = 20, int rings = 12);
// Scaled sphere (an ellipsoid) with radii per axis.
Mesh Ellipsoid(const Vector3& radii, const Color& color, int segments = 20, int rings = 12);
// A surface of revolution about y through the profile points (radius, height), bottom to top;
// smooth normals from the profile's slope, ends left open (close them with a zero radius).
Mesh Lathe(const std::vector<Vector2>& profile, const Color& color, int segments = 24);
// A chunky five-pointed star standing in the xy plane (points up along +y), `thickness` along z,
// bevelled toward its centre so it catches the light.
Mesh Star(float outerRadius, float innerRadius, float thickness, const Color& color);
// Ring in the xz plane about the y axis.
Mesh Torus(float majorRadius, float minorRadius, const Color& color, int segments = 32, int sides = 10);
// A flat disc in the xz plane facing +y; colour fades from `center` to `edge` (blob shadows, glows).
Mesh Disc(float radius, const Color& center, const Color& edge, int segments = 24);
// A unit quad in the xy plane facing -z (toward a camera that looks along +z at it), centred.
Mesh Quad(float width, float height, const Color& color);
// A rounded flat slab lying in the xz plane: top at y = height, bottom at y = 0.
Mesh RoundedPlate(float width, float depth, float height, float cornerRadius, const Color& color);
// The road of a tile of `tileSize` in its shape for turn 0 (S north-south, C north-east,
// T east-south-west, X all four, D north; north is +z), lying on y = 0 with its top at `height`:
// strips of `width` from the centre to each open edge with a round hub and rounded ends.
Mesh RoadStrip(RoadShape shape, float tileSize, float width, float height, const Color& color);
}  // namespace MeshBuilder
