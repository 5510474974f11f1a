// The digit models "Numbers/0" ... "Numbers/9": chunky seven-segment digits in cream with a dark
// rim behind them, so a number stays readable on any picture it stands on.
#include "platform/core/Templates.h"
#include "platform/render/MeshBuilder.h"
#include "scenery/models/Models.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace Models {

namespace {
constexpr float width = 0.26f, height = 0.44f, stroke = 0.075f, depth = 0.07f;

// Segments a-g of the classic seven-segment layout: a top, b top right, c bottom right,
// d bottom, e bottom left, f top left, g middle.
constexpr std::array<unsigned, 10> segmentsOf = {0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
                                                 0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111};

Mesh DigitMesh(int digit)
{
    const Color face = Color::Hex(0xfff6e0), rim = Color::Hex(0x1b2040);
    struct Segment {
        float x, y;
        bool across;
    };
    const Segment segments[7] = {{0.0f, height / 2, true},  {width / 2, height / 4, false},   {width / 2, -height / 4, false},
                                 {0.0f, -height / 2, true}, {-width / 2, -height / 4, false}, {-width / 2, height / 4, false},
                                 {0.0f, 0.0f, true}};
    Mesh m;
    for (int layer = 0; layer < 2; ++layer) {
        const bool front = layer == 1;
        // The rim is a thicker copy set back behind the face.
        const float t = front ? stroke : stroke * 2.0f;
        const float z = front ? depth * 0.5f : -depth * 0.25f;
        for (int s = 0; s < 7; ++s) {
            if ((segmentsOf[static_cast<size_t>(digit)] & (1u << s)) == 0)
                continue;
            const Segment& seg = segments[s];
            const Vector3 size = seg.across ? Vector3(width + t, t, depth) : Vector3(t, height / 2 + t, depth);
            // The digit is read from +z (its right is -x).
            m.Append(MeshBuilder::Box(size, front ? face : rim), glm::translate(Matrix4(1.0f), Vector3(-seg.x, seg.y, z)));
        }
    }
    return m;
}
}  // namespace

GameObject& CreateDigit(int digit, Transform* parent)
{
    static std::array<MeshPtr, 10> meshes;
    const int d = std::clamp(digit, 0, 9);
    MeshPtr& mesh = meshes[static_cast<size_t>(d)];
    if (!mesh)
        mesh = std::make_shared<Mesh>(DigitMesh(d));
    return CreateMeshObject("Digit" + std::to_string(d), mesh, LitMaterial("Digit"), parent);
}

void RegisterDigitTemplates()
{
    for (int d = 0; d <= 9; ++d) {
        const std::string name = "Numbers/" + std::to_string(d);
        if (!Templates::Has(name))
            Templates::Register(name, [d](GameObject& root) { CreateDigit(d, &root.transform()); });
    }
}

}  // namespace Models
