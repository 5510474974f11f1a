// Material: how a renderer's surface is shaded, with named properties as the game sets them
// ("_Color", "_EmissionColor", "_Fade", "_MainTex" with its offset and scale). A property that
// was never set reads as its default; HasProperty tells which ones the shader knows.
#pragma once
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

#include <map>
#include <memory>
#include <string>

enum class ShaderKind {
    Lit,          // soft directional light + ambient, vertex colour x "_Color" + "_EmissionColor"
    Unlit,        // vertex colour x "_Color", no light
    Transparent,  // unlit, alpha blended, no depth write (blob shadows, smoke)
    Additive,     // glows: colour added to what is behind, no depth write (flames, sparkles, halos);
                  // "_SoftDot" = 1 shapes a quad's uv square into a soft round spot
};

class Material {
public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit);
    // A copy with the same properties (what Renderer::material() makes from the shared one).
    std::shared_ptr<Material> Clone() const;

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    // Drawn later within its pass when higher (transparent things sort back to front anyway).
    int renderQueue = 0;
    bool doubleSided = false;

    // "_Color"
    Color color() const { return GetColor("_Color"); }
    void SetColorValue(const Color& c) { SetColor("_Color", c); }

    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property) const;
    void SetColor(const std::string& property, const Color& value);
    Color GetColor(const std::string& property) const;
    void SetTexture(const std::string& property, TexturePtr texture);
    TexturePtr GetTexture(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vector2& offset);
    Vector2 GetTextureOffset(const std::string& property) const;
    void SetTextureScale(const std::string& property, const Vector2& scale);
    Vector2 GetTextureScale(const std::string& property) const;
    // Set on this material, or one the shader reads with a default ("_Color", "_EmissionColor",
    // "_Fade", "_MainTex", "_Glossiness", "_XrayColor").
    bool HasProperty(const std::string& property) const;

    // The see-through look: on while "_Fade" is above zero and the material opted in (every
    // material made by the astronaut and ship builders does). SetFloat("_Fade", 0) switches it off.
    bool SupportsXray() const { return floats.count("_Fade") != 0; }
    bool XrayActive() const { return SupportsXray() && GetFloat("_Fade") > 0.0f; }

private:
    struct TextureSlot {
        TexturePtr texture;
        Vector2 offset{0.0f};
        Vector2 scale{1.0f};
    };
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, TextureSlot> textures;
};

using MaterialPtr = std::shared_ptr<Material>;
