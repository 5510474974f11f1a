// ContentBundle: a loaded bundle file. Its assets and scenes are found by name; a bundle is
// loaded in the background (a little of the file each frame, progress 0 to 1) or at once, and
// unloaded either alone or together with everything the game made from it. A bundle of a name
// that is already loaded cannot be loaded again until it is unloaded, so repeated start-ups
// cannot pile up copies. Main thread only.
#pragma once
#include "platform/content/BundleFormat.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameObject;

// One asset (or scene) handed out by a bundle. Unloading its bundle with its objects empties
// it and marks it unloaded, so nobody keeps using content the game has let go of.
struct BundleAsset {
    std::string name;
    BundleFormat::EntryKind kind = BundleFormat::EntryKind::Asset;
    std::string type;
    std::vector<uint8_t> data;
    bool unloaded = false;

    std::string Text() const { return std::string(data.begin(), data.end()); }
};

class ContentBundle;

// A background load of a bundle file, polled each frame.
class BundleCreateRequest {
public:
    std::string path;
    float progress = 0.0f;
    bool isDone = false;
    // The bundle once done; null when the file is missing, damaged or already loaded.
    std::shared_ptr<ContentBundle> assetBundle;
    std::string error;
};

class ContentBundle {
public:
    // Bytes read per frame by background loads; small values make progress visible in tests.
    static inline size_t bytesPerFrame = 256 * 1024;

    // The bundle's name is the file name without its folder ("levels1").
    static Result<std::shared_ptr<ContentBundle>> LoadFromFile(const std::string& path);
    static std::shared_ptr<BundleCreateRequest> LoadFromFileAsync(const std::string& path);
    static Result<std::shared_ptr<ContentBundle>> LoadFromMemory(const std::string& name, const std::vector<uint8_t>& bytes);

    // Every loaded bundle, in load order.
    static std::vector<std::shared_ptr<ContentBundle>> GetAllLoadedBundles();
    // The first loaded bundle holding a scene of that name, or null.
    static std::shared_ptr<ContentBundle> FindBundleWithScene(const std::string& sceneName);
    static void UnloadAllBundles(bool unloadAllLoadedObjects);
    // Unloads everything and drops background loads (tests, a new run).
    static void ResetAll();

    const std::string& name() const { return bundleName; }
    bool isLoaded() const { return loaded; }
    bool Contains(const std::string& entryName) const;
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<std::string> GetAllScenePaths() const;
    bool HasScene(const std::string& sceneName) const;

    // The asset; null (with a warning naming it) when the bundle has none of that name or is
    // unloaded. The same object is handed out on every call.
    std::shared_ptr<BundleAsset> LoadAsset(const std::string& assetName);
    // The scene entry, for the decoder that builds it.
    std::shared_ptr<BundleAsset> LoadScene(const std::string& sceneName);

    // Things made from this bundle's assets that must go with it: actions run (and objects are
    // destroyed) when it is unloaded with its objects.
    void OnUnloadObjects(std::function<void()> action);
    void TrackObject(GameObject& object);

    // Frees the bundle; with `unloadAllLoadedObjects` also empties the assets it handed out,
    // runs the unload actions and destroys the tracked objects.
    void Unload(bool unloadAllLoadedObjects);

private:
    ContentBundle() = default;
    std::shared_ptr<BundleAsset> Take(const std::string& entryName, BundleFormat::EntryKind kind);

    std::string bundleName;
    bool loaded = true;
    std::map<std::string, BundleFormat::Entry> entries;
    std::vector<std::string> order;
    std::map<std::string, std::shared_ptr<BundleAsset>> handedOut;
    std::vector<std::function<void()>> unloadActions;
    std::vector<Ref<GameObject>> trackedObjects;

    friend class BundleLoads;
};
