/*
 * Turns meshes and sample buffers into finished parts and clips: Part and Glow differ only in the
 * material they request, and both move the mesh into shared ownership, so callers can pass a
 * temporary straight in.
 */
#include "mechanics/LookParts.h"

#include "scenery/models/Models.h"

namespace LookParts {
GameObject& Part(const std::string& name, Mesh mesh, const Color& color, Transform& parent)
{
    return Models::CreateMeshObject(name, std::make_shared<Mesh>(std::move(mesh)), Models::LitMaterial(name, color), &parent);
}

GameObject& Glow(const std::string& name, Mesh mesh, const Color& color, Transform& parent)
{
    return Models::CreateMeshObject(name, std::make_shared<Mesh>(std::move(mesh)), Models::GlowMaterial(name, color), &parent);
}

std::shared_ptr<AudioClip> Clip(const char* name, Synth::Buffer b)
{
    Synth::Normalize(b, 0.5f);
    return AudioClip::FromSamples(name, std::move(b), 1, Synth::sampleRate);
}
}  // namespace LookParts
