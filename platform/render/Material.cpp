// Material: named properties with the defaults the shaders assume.
#include "platform/render/Material.h"

#include <array>
#include <string_view>

namespace {
// Properties every shader reads, so HasProperty answers true for them even when unset.
constexpr std::array<std::string_view, 6> known{"_Color", "_EmissionColor", "_MainTex", "_Glossiness", "_XrayColor", "_Cutoff"};
}  // namespace

// Keeps properties in separate maps for floats, colors and texture slots, each keyed by name.
// Setters create entries on demand, while getters fall back to a default when the name is absent.
Material::Material(std::string name_, ShaderKind shader_) : name(std::move(name_)), shader(shader_) {}

std::shared_ptr<Material> Material::Clone() const
{
    // The property maps are copied, so later changes to the clone's values leave this material
    // alone. Cloning a clone appends the suffix again.
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

void Material::SetFloat(const std::string& property, float value) { floats[property] = value; }

float Material::GetFloat(const std::string& property) const
{
    // Looking up with find leaves the map untouched; an entry added by reading "_Fade" would make
    // SupportsXray answer true.
    auto it = floats.find(property);
    return it != floats.end() ? it->second : 0.0f;
}

void Material::SetColor(const std::string& property, const Color& value) { colors[property] = value; }

Color Material::GetColor(const std::string& property) const
{
    auto it = colors.find(property);
    if (it != colors.end())
        return it->second;
    // Unset emission is black (no glow); every other colour defaults to white.
    if (property == "_EmissionColor")
        return Color(0, 0, 0, 1);
    return Color(1, 1, 1, 1);
}

// Replacing the texture keeps the slot's offset and scale, whichever was set first.
void Material::SetTexture(const std::string& property, TexturePtr texture) { textures[property].texture = std::move(texture); }

TexturePtr Material::GetTexture(const std::string& property) const
{
    auto it = textures.find(property);
    return it != textures.end() ? it->second.texture : nullptr;
}

// Setting an offset before any texture creates a slot with a null texture and scale 1, and
// HasProperty then answers true for the name.
void Material::SetTextureOffset(const std::string& property, const Vector2& offset) { textures[property].offset = offset; }

Vector2 Material::GetTextureOffset(const std::string& property) const
{
    auto it = textures.find(property);
    return it != textures.end() ? it->second.offset : Vector2(0.0f);
}

void Material::SetTextureScale(const std::string& property, const Vector2& scale) { textures[property].scale = scale; }

Vector2 Material::GetTextureScale(const std::string& property) const
{
    auto it = textures.find(property);
    // The default is one rather than zero, so an unset scale leaves texture coordinates unchanged.
    return it != textures.end() ? it->second.scale : Vector2(1.0f);
}

bool Material::HasProperty(const std::string& property) const
{
    if (floats.count(property) || colors.count(property) || textures.count(property))
        return true;
    for (std::string_view k : known)
        if (k == property)
            return true;
    return false;
}
