// The astronaut: chibi proportions (the helmet is about 45 % of the height), white suit, a dark
// glossy visor with a highlight, a backpack and short arms, built from poseable parts.
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "scenery/models/Models.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Models {

namespace {
// Puts the astronaut together from simple shapes merged into one mesh a part. Each part's origin
// is its joint, so turning the part swings it there. Legs, body and shadow hang on the root;
// backpack, arms and head hang on the body, so posing the body carries them while the legs stay.
// The colours go into the meshes, which lets the suit parts share one white material.
const Color boot = Color::Hex(0x7f8799);
const Color visorColor = Color::Hex(0x141d36);

// Scales first, then turns, then moves, so the offset is neither scaled nor turned. The belt below
// is flattened to 0.88 in z and then raised by 0.035.
Matrix4 T(const Vector3& t, const Vector3& euler = Vector3(0.0f), const Vector3& s = Vector3(1.0f))
{
    return glm::translate(Matrix4(1.0f), t) * glm::mat4_cast(Rotation::Euler(euler)) * glm::scale(Matrix4(1.0f), s);
}

MeshPtr Share(Mesh m) { return std::make_shared<Mesh>(std::move(m)); }

// The pivot becomes the object's local position, so the mesh must be laid out around the joint,
// not around the parent. The renderer is used without a check: CreateMeshObject has to supply one.
GameObject& Part(const std::string& name, Mesh mesh, const MaterialPtr& material, Transform* parent, const Vector3& pivot)
{
    GameObject& go = CreateMeshObject(name, Share(std::move(mesh)), material, parent);
    go.transform().localPosition = pivot;
    auto* r = go.GetComponent<MeshRenderer>();
    r->xray = true;
    return go;
}

// A joint without a mesh of its own; the head uses it so that helmet, visor and highlight turn as
// one.
GameObject& EmptyPart(const std::string& name, Transform* parent, const Vector3& pivot)
{
    GameObject& go = GameObject::Create(name, parent);
    go.transform().localPosition = pivot;
    return go;
}
}  // namespace

GameObject& CreateAstronaut(Transform* parent) { return CreateAstronaut(parent, ItemLook{}); }

GameObject& CreateAstronaut(Transform* parent, const ItemLook& look)
{
    const Color suit = look.main, trim = look.trim, accent = look.accent;
    GameObject& root = GameObject::Create("Astronaut", parent);
    MaterialPtr suitMat = LitMaterial("Suit", Color(1, 1, 1, 1), true);
    suitMat->SetFloat("_Glossiness", 0.25f);
    MaterialPtr visorMat = LitMaterial("Visor", Color(1, 1, 1, 1), true);
    visorMat->SetFloat("_Glossiness", 1.0f);
    // Unlit, so the highlight does not darken when the visor is turned from the light.
    auto highlightMat = std::make_shared<Material>("VisorHighlight", ShaderKind::Unlit);
    highlightMat->SetFloat("_Fade", 1.0f);

    // Legs: pivots at the hips, boots on the ground.
    for (int side = -1; side <= 1; side += 2) {
        Mesh leg = MeshBuilder::Capsule(0.05f, 0.15f, suit, 12);
        Mesh m;
        m.Append(leg, T(Vector3(0, -0.065f, 0)));
        // The boot's centre is 0.118 below the hip and its half height 0.036, so the sole is 0.154
        // down, about the hip's height of 0.152 over the ground.
        m.Append(MeshBuilder::Ellipsoid(Vector3(0.056f, 0.036f, 0.072f), boot, 12, 8), T(Vector3(0, -0.118f, 0.012f)));
        Part(side < 0 ? "LegL" : "LegR", std::move(m), suitMat, &root.transform(), Vector3(side * 0.058f, 0.152f, 0));
    }

    // Body: pivot at the hip; everything above rides on it.
    Mesh body = MeshBuilder::Ellipsoid(Vector3(0.13f, 0.125f, 0.11f), suit, 18, 12);
    // Lifts the ellipsoid so that the hip pivot lies near its lower end. This must come before the
    // appends, whose offsets are already measured from the pivot.
    for (Vector3& v : body.vertices)
        v.y += 0.1f;
    body.Append(MeshBuilder::Torus(0.118f, 0.017f, trim, 20, 6), T(Vector3(0, 0.035f, 0), Vector3(0), Vector3(1, 1, 0.88f)));
    body.Append(MeshBuilder::RoundedBox(Vector3(0.085f, 0.055f, 0.03f), 0.01f, trim, 1),
                T(Vector3(0, 0.13f, 0.098f), Vector3(-12, 0, 0)));
    body.Append(MeshBuilder::Sphere(0.011f, accent, 8, 4), T(Vector3(-0.02f, 0.135f, 0.115f)));
    body.Append(MeshBuilder::Sphere(0.011f, Color::Hex(0x4fc3f7), 8, 4), T(Vector3(0.015f, 0.135f, 0.115f)));
    GameObject& bodyGo = Part("Body", std::move(body), suitMat, &root.transform(), Vector3(0, 0.152f, 0));
    Transform* bodyT = &bodyGo.transform();

    Mesh pack = MeshBuilder::RoundedBox(Vector3(0.19f, 0.2f, 0.085f), 0.03f, Color::Hex(0xdfe3ea), 2);
    pack.Append(MeshBuilder::Cylinder(0.022f, 0.03f, accent, 10), T(Vector3(-0.05f, 0.07f, -0.045f), Vector3(90, 0, 0)));
    pack.Append(MeshBuilder::Cylinder(0.022f, 0.03f, trim, 10), T(Vector3(0.05f, 0.07f, -0.045f), Vector3(90, 0, 0)));
    Part("Backpack", std::move(pack), suitMat, bodyT, Vector3(0, 0.12f, -0.12f));

    // Short arms hanging slightly outward; pivots at the shoulders.
    for (int side = -1; side <= 1; side += 2) {
        Mesh arm;
        // The side factor mirrors offset and tilt, so each arm leans away from the body and the
        // glove ends further out than the shoulder.
        arm.Append(MeshBuilder::Capsule(0.04f, 0.14f, suit, 10),
                   T(Vector3(side * 0.012f, -0.055f, 0), Vector3(0, 0, side * 12.0f)));
        arm.Append(MeshBuilder::Sphere(0.043f, trim, 10, 6), T(Vector3(side * 0.026f, -0.12f, 0.005f)));
        Part(side < 0 ? "ArmL" : "ArmR", std::move(arm), suitMat, bodyT, Vector3(side * 0.13f, 0.165f, 0));
    }

    // Head: pivot at the neck.
    GameObject& head = EmptyPart("Head", bodyT, Vector3(0, 0.215f, 0));
    Mesh helmet = MeshBuilder::Sphere(0.158f, suit, 24, 16);
    // Raises the sphere until its lowest point is 0.033 under the neck, inside the collar ring
    // added next at height 0.
    for (Vector3& v : helmet.vertices)
        v.y += 0.125f;
    helmet.Append(MeshBuilder::Torus(0.075f, 0.022f, trim, 18, 6), T(Vector3(0, 0.0f, 0)));
    for (int side = -1; side <= 1; side += 2)
        helmet.Append(MeshBuilder::Cylinder(0.038f, 0.035f, accent, 14), T(Vector3(side * 0.155f, 0.125f, 0), Vector3(0, 0, 90)));
    helmet.Append(MeshBuilder::Cylinder(0.007f, 0.08f, trim, 6), T(Vector3(0.075f, 0.3f, -0.03f), Vector3(0, 0, -14)));
    helmet.Append(MeshBuilder::Sphere(0.02f, accent, 10, 6), T(Vector3(0.085f, 0.34f, -0.03f)));
    Part("Helmet", std::move(helmet), suitMat, &head.transform(), Vector3(0.0f));
    // Reaches z = 0.088 + 0.078 = 0.166, just past the helmet's radius of 0.158, so the visor
    // bulges out of the shell.
    Part("Visor", MeshBuilder::Ellipsoid(Vector3(0.126f, 0.084f, 0.078f), visorColor, 22, 14), visorMat, &head.transform(),
         Vector3(0, 0.118f, 0.088f));
    Mesh shine = MeshBuilder::Ellipsoid(Vector3(0.032f, 0.016f, 0.01f), Color(1, 1, 1, 1), 10, 6);
    Mesh dot = MeshBuilder::Sphere(0.009f, Color(1, 1, 1, 1), 8, 4);
    shine.Append(dot, T(Vector3(0.04f, -0.012f, 0.0f)));
    // At this spot the visor's surface is at about z = 0.15, so a centre at 0.152 keeps the
    // highlight from sinking into it.
    GameObject& highlight =
        Part("VisorHighlight", std::move(shine), highlightMat, &head.transform(), Vector3(-0.045f, 0.16f, 0.152f));
    highlight.transform().localRotation = Rotation::Euler(-25, -18, 20);

    // On the root, not the body, so the shadow stays in place when the body is posed.
    GameObject& shadow = CreateBlobShadow(0.2f, &root.transform());
    shadow.name = "Shadow";
    return root;
}

}  // namespace Models
