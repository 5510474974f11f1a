// Scenes held in content bundles: once a bundle with a scene entry is loaded, loading a scene of
// that name builds it from the entry, through the decoder registered for the entry's type
// ("level" for the level files). Scenes no loaded bundle holds go to the fallback source.
#pragma once
#include "platform/content/ContentBundle.h"
#include "platform/core/SceneManager.h"

#include <functional>
#include <string>

namespace BundleScenes {
using Decoder = std::function<Result<SceneBuilder>(const BundleAsset& scene)>;
void RegisterDecoder(const std::string& type, Decoder decoder);
void ClearDecoders();
// The builder of a bundled scene; an error when no loaded bundle has it or its type is unknown.
Result<SceneBuilder> Find(const std::string& sceneName);
// Makes bundled scenes loadable by name, ahead of `fallback` (which may be empty).
void Install(SceneSource fallback);
}  // namespace BundleScenes
