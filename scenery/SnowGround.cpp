// SnowGround: the grid, its height and its trigger.
#include "scenery/SnowGround.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshFilter.h"

#include <algorithm>
#include <cmath>

// Builds the snow mesh once, in Awake: a grid whose vertices are lifted by the height map through
// SampleRed, put on the object together with a trigger box. The map, sizes and resolutions must be
// set before Awake runs, as nothing here rebuilds the grid later. Bumps makes a map that can serve
// as disp.
float SnowGround::SampleRed(float u, float v) const
{
    // A pixel buffer too short for its stated size counts as no map, so the reads below stay
    // inside it.
    if (!disp || disp->width <= 0 || disp->height <= 0 ||
        disp->pixels.size() < static_cast<size_t>(disp->width * disp->height * 4))
        return 0.0f;
    // Scaled to the last pixel, not the width: with 5 pixels, u = 0.6 gives x = 2.4, a blend of
    // 0.6 of pixel 2 and 0.4 of pixel 3.
    const float x = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(disp->width - 1);
    const float y = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(disp->height - 1);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    // At u or v = 1 there is no next pixel, so the edge pixel is blended with itself.
    const int x1 = std::min(x0 + 1, disp->width - 1), y1 = std::min(y0 + 1, disp->height - 1);
    auto red = [&](int px, int py) {
        return static_cast<float>(disp->pixels[static_cast<size_t>((py * disp->width + px) * 4)]) / 255.0f;
    };
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const float top = red(x0, y0) * (1 - fx) + red(x1, y0) * fx;
    const float bottom = red(x0, y1) * (1 - fx) + red(x1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
}

void SnowGround::Awake()
{
    mesh = std::make_shared<Mesh>();
    mesh->name = "Procedural Grid";
    MeshFilter* filter = GetComponent<MeshFilter>();
    if (filter == nullptr)
        filter = &gameObject().AddComponent<MeshFilter>();
    filter->sharedMesh = mesh;
    BoxCollider* existing = GetComponent<BoxCollider>();
    BoxCollider& volume = existing != nullptr ? *existing : gameObject().AddComponent<BoxCollider>();
    volume.isTrigger = true;
    // The trigger ends 0.08 inside the grid on each side: a ground of size 1 gets 0.84.
    volume.size = Vector3(xSize - 0.16f, 0.1f, zSize - 0.16f);

    // At least one cell each way, since the resolutions are divisors below.
    const int xr = std::max(1, xResolution), zr = std::max(1, zResolution);
    vertices.clear();
    mesh->uv.clear();
    for (int z = 0; z <= zr; ++z)
        for (int x = 0; x <= xr; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(xr);
            const float v = static_cast<float>(z) / static_cast<float>(zr);
            // Centred on the object: with 10 cells over size 1, column 3 lies at x = -0.2.
            vertices.emplace_back((static_cast<float>(x) - static_cast<float>(xr) * 0.5f) * xSize / static_cast<float>(xr),
                                  SampleRed(u, v) * heightVariation,
                                  zSize * (static_cast<float>(z) - static_cast<float>(zr) * 0.5f) / static_cast<float>(zr));
            mesh->uv.emplace_back(u * 0.5f, v * 0.5f);
        }
    mesh->triangles.clear();
    for (int z = 0; z < zr; ++z)
        for (int x = 0; x < xr; ++x) {
            const auto a = static_cast<uint32_t>(z * (xr + 1) + x);
            const auto row = static_cast<uint32_t>(xr + 1);
            // Two triangles a cell, wound so that their normals point up. With 10 cells a row, the
            // first cell gives 0, 11, 1 and 1, 11, 12.
            mesh->triangles.insert(mesh->triangles.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
        }
    // The normals are worked out from the positions and triangles, so both must be in the mesh
    // first.
    mesh->vertices = vertices;
    mesh->RecalculateNormals();
    mesh->MarkChanged();
}

TexturePtr SnowGround::Bumps(int size, unsigned seed)
{
    auto t = std::make_shared<Texture>();
    t->name = "SnowBumps";
    t->width = t->height = size;
    t->pixels.assign(static_cast<size_t>(size * size * 4), 255);
    // The seed counts only through these remainders, so the patterns repeat after 35 seeds.
    const float a = 0.7f + 0.13f * static_cast<float>(seed % 5), b = 1.3f + 0.11f * static_cast<float>(seed % 7);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(size),
                        fy = static_cast<float>(y) / static_cast<float>(size);
            // The waves keep h between 0.05 and 0.95. Only red is written; the other channels stay
            // 255.
            const float h = 0.5f + 0.25f * std::sin(6.28f * (a * fx + 0.3f)) * std::cos(6.28f * (b * fy + 0.1f)) +
                            0.2f * std::sin(6.28f * (2.7f * fx + 1.9f * fy));
            t->pixels[static_cast<size_t>((y * size + x) * 4)] = static_cast<uint8_t>(std::clamp(h, 0.0f, 1.0f) * 255.0f);
        }
    return t;
}
