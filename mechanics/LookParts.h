// The small pieces the devices' looks are made of, shared by every planet's looks: a part lit or
// glowing in one colour, made from a mesh, and a synthesised sound normalised to one peak.
#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/synth/Synth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string>

namespace LookParts {
// A lit part, a child of `parent`.
GameObject& Part(const std::string& name, Mesh mesh, const Color& color, Transform& parent);
// A part that glows in its colour, unlit.
GameObject& Glow(const std::string& name, Mesh mesh, const Color& color, Transform& parent);
// A mono clip of the synth's samples, its loudest sample at half the full scale.
std::shared_ptr<AudioClip> Clip(const char* name, Synth::Buffer b);
// The eased 0..1 of an animation's progress `t` (clamped), for parts that grow, sink or turn.
inline float Smooth(float t) { return Mathf::SmoothStep(0.0f, 1.0f, t); }
}  // namespace LookParts
