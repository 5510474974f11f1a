// The five planet palettes and the shared material helpers of the model builders.
#include "scenery/models/Models.h"

#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <array>

namespace Models {

namespace {
Color H(unsigned rgb) { return Color::Hex(rgb); }

std::array<Palette, 5> MakePalettes()
{
    std::array<Palette, 5> p{};
    // Roads and the ground beside them differ by brightness, not only by hue (at least 3:1 in
    // luminance contrast, also on the dimmer side faces), so they read in greyscale and for
    // players who cannot tell the hues apart: light roads on a darker ground, except on Ice,
    // whose ground is snow and whose roads are the clear blue ice beneath it.
    // 1 Moon: cool blue-tinted greys, pale sand roads, soft yellow, deep navy sky with stars.
    p[0] = {1,           H(0x4f5769), H(0x363c4b), H(0x14171f), H(0xf6e7c1),     H(0xb8925a), H(0xffd95a), H(0x8fa3c7),
            H(0x3a4152), H(0x050820), H(0x1f2d63), H(0xffffff), SkyStyle::Stars, H(0xfff4e0), H(0x8d9cc4), H(0x4a4660)};
    // 2 Ice: white and pale cyan (under snow), clear blue ice roads, teal and aurora green, night blue with aurora.
    p[1] = {2,           H(0xeef7fb), H(0x9fcfe2), H(0x1e3548), H(0x3f6fa6),      H(0x2a4f7e), H(0x22b3a6), H(0x6cf0b0),
            H(0xb6e8fb), H(0x040b26), H(0x12406a), H(0x6cf0b0), SkyStyle::Aurora, H(0xf2f8ff), H(0x93b6dc), H(0x5a7088)};
    // 3 Jungle: mossy greens, warm ochre roads, flower pink, teal-green haze.
    p[2] = {3,           H(0x365f26), H(0x24421a), H(0x10240f), H(0xf2cd7e),    H(0xa8742c), H(0xff7bb0), H(0xffd35c),
            H(0x5e9c45), H(0x0c4547), H(0x6fb596), H(0xd9f7df), SkyStyle::Haze, H(0xfff0d0), H(0x9cc9b0), H(0x4a5a36)};
    // 4 Lava: near-black basalt, ash roads, glowing orange-red, smoky crimson.
    p[3] = {4,           H(0x2e2729), H(0x1a1517), H(0x080606), H(0xc9c4bf),      H(0x6d6865), H(0xff5a1f), H(0xffb03a),
            H(0x3b3335), H(0x1e0406), H(0x86200f), H(0xff8a3a), SkyStyle::Embers, H(0xffd8b8), H(0x9a5a52), H(0x5a2418)};
    // 5 Steam: brass and copper, riveted steel roads, steam white and lamp amber, sepia dusk.
    p[4] = {5,           H(0x7a5530), H(0x553a20), H(0x24160d), H(0xdfe3e8),    H(0x7c848c), H(0xf4f1ea), H(0xffb84a),
            H(0x9c7a4a), H(0x3a2620), H(0xe0a86a), H(0xffd9a0), SkyStyle::Dusk, H(0xfff0d8), H(0xc8a888), H(0x5a4030)};
    return p;
}
}  // namespace

const Palette& PlanetPalette(int planet)
{
    static const std::array<Palette, 5> palettes = MakePalettes();
    return palettes[static_cast<size_t>(std::clamp(planet, 1, 5) - 1)];
}

MaterialPtr LitMaterial(const std::string& name, const Color& color, bool xray)
{
    auto m = std::make_shared<Material>(name, ShaderKind::Lit);
    m->SetColor("_Color", color);
    if (xray)
        m->SetFloat("_Fade", 1.0f);
    return m;
}

MaterialPtr GlowMaterial(const std::string& name, const Color& color)
{
    auto m = std::make_shared<Material>(name, ShaderKind::Additive);
    m->SetColor("_Color", color);
    return m;
}

GameObject& CreateMeshObject(const std::string& name, MeshPtr mesh, MaterialPtr material, Transform* parent)
{
    GameObject& go = GameObject::Create(name, parent);
    go.AddComponent<MeshFilter>(std::move(mesh));
    go.AddComponent<MeshRenderer>(std::move(material));
    return go;
}

void SetXrayFade(GameObject& root, float value)
{
    for (Renderer* r : root.GetComponentsInChildren<Renderer>(true))
        if (r->sharedMaterial())
            r->material()->SetFloat("_Fade", value);
}

}  // namespace Models
