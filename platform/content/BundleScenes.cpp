// Bundled scenes as a scene source; see the header.
#include "platform/content/BundleScenes.h"

#include <map>

namespace {
std::map<std::string, BundleScenes::Decoder>& Decoders()
{
    static std::map<std::string, BundleScenes::Decoder> decoders;
    return decoders;
}
}  // namespace

namespace BundleScenes {
// A second registration for the same type replaces the first.
void RegisterDecoder(const std::string& type, Decoder decoder) { Decoders()[type] = std::move(decoder); }
void ClearDecoders() { Decoders().clear(); }

Result<SceneBuilder> Find(const std::string& sceneName)
{
    std::shared_ptr<ContentBundle> bundle = ContentBundle::FindBundleWithScene(sceneName);
    if (!bundle)
        return Error{"no loaded bundle holds a scene \"" + sceneName + "\""};
    std::shared_ptr<BundleAsset> scene = bundle->LoadScene(sceneName);
    if (!scene)
        return Error{"bundle " + bundle->name() + " could not hand out scene \"" + sceneName + "\""};
    // The decoder is looked up at each call, so one registered after the bundle was loaded still
    // counts.
    auto it = Decoders().find(scene->type);
    if (it == Decoders().end())
        return Error{"scene \"" + sceneName + "\" in bundle " + bundle->name() + " is of type \"" + scene->type +
                     "\", which nothing here can build"};
    return it->second(*scene);
}

void Install(SceneSource fallback)
{
    // The lambda keeps its own copy of `fallback`. Bundles are searched when a scene is asked for,
    // so those loaded after Install are found too. Once a bundle holds the name, Find's answer is
    // final: a missing decoder or a decoding error is returned and does not lead to the fallback.
    SceneManager::SetSceneSource([fallback](const std::string& name) -> Result<SceneBuilder> {
        if (ContentBundle::FindBundleWithScene(name))
            return Find(name);
        if (fallback)
            return fallback(name);
        return Error{"no scene named \"" + name + "\""};
    });
}
}  // namespace BundleScenes
