// Loaded bundles, their assets and the background loads; see the header.
#include "platform/content/ContentBundle.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <fstream>

namespace {
// One background load between frames. The request is shared with the caller, who watches it; the
// file and the bytes read so far belong to the load alone and go away with it.
struct PendingLoad {
    std::shared_ptr<BundleCreateRequest> request;
    std::ifstream file;
    std::vector<uint8_t> bytes;
    size_t total = 0;
    bool opened = false;
};

struct State {
    std::vector<std::shared_ptr<ContentBundle>> loaded;
    std::vector<std::unique_ptr<PendingLoad>> pending;
    int systemId = 0;
};
State& S()
{
    static State state;
    return state;
}

std::string BaseName(const std::string& path)
{
    // The bundle's name is the part after the last slash: "AssetBundles/levels" gives "levels",
    // and a path without a slash is returned whole. Files of the same name in different folders
    // therefore collide in LoadFromMemory.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A failed load also ends with isDone set and progress 1, so code waiting for either does not
// hang; the error text is what tells it from a success.
void Fail(BundleCreateRequest& request, const std::string& why)
{
    request.error = why;
    request.isDone = true;
    request.progress = 1.0f;
    Log::Error("Content bundle " + request.path + ": " + why);
}
}  // namespace

// Advances the background loads: a slice of each file per frame, then the check and the
// registration on the frame the last byte arrives.
class BundleLoads {
public:
    static void Install()
    {
        State& s = S();
        // Registers the step once and again if the engine no longer knows the id, so calling this
        // for every load does no harm.
        if (!Engine::HasSystem(s.systemId))
            s.systemId = Engine::AddSystem(Engine::Phase::EarlyUpdate, [] { Step(); });
    }

    static void Step()
    {
        State& s = S();
        // Index loop: finishing a load may start another from a callback-free caller later on.
        for (size_t i = 0; i < s.pending.size(); ++i)
            Advance(*s.pending[i]);
        // Removes finished and failed loads alike, and only after the loop, so that indices stay
        // valid while it runs. The caller's shared request survives.
        std::erase_if(s.pending, [](const std::unique_ptr<PendingLoad>& p) { return p->request->isDone; });
    }

    static void Advance(PendingLoad& load)
    {
        BundleCreateRequest& request = *load.request;
        // The file is opened on the load's first step, not in LoadFromFileAsync, so a missing file
        // shows up in the request on a later frame.
        if (!load.opened) {
            load.opened = true;
            // Opening at the end makes tellg return the file's size; seekg then goes back to the
            // start for reading.
            load.file.open(request.path, std::ios::binary | std::ios::ate);
            if (!load.file) {
                Fail(request, "no such file");
                return;
            }
            load.total = static_cast<size_t>(load.file.tellg());
            load.file.seekg(0);
            load.bytes.reserve(load.total);
        }
        // A slice size of 0 counts as 1, otherwise the load would never advance. With 1000 bytes
        // per frame, a file of 2500 bytes is read as 1000, 1000 and 500, showing progress 0.38 and
        // 0.76 before the last step.
        const size_t want = std::min(ContentBundle::bytesPerFrame == 0 ? size_t(1) : ContentBundle::bytesPerFrame,
                                     load.total - load.bytes.size());
        if (want > 0) {
            const size_t at = load.bytes.size();
            load.bytes.resize(at + want);
            load.file.read(reinterpret_cast<char*>(load.bytes.data() + at), static_cast<std::streamsize>(want));
            // Fewer bytes than asked for means the file shrank after its size was taken, or a read
            // error.
            if (static_cast<size_t>(load.file.gcount()) != want) {
                Fail(request, "the file could not be read to its end");
                return;
            }
        }
        // An empty file has total 0 and skips this branch, and with it the division; it goes on to
        // the format check, which refuses it as too short.
        if (load.bytes.size() < load.total) {
            // The last step (checking and registering) is part of the work: stay below 1.
            request.progress = 0.95f * float(load.bytes.size()) / float(load.total);
            return;
        }
        // Parsing and checksums for the whole file run within this one frame, however small the
        // slices were.
        Result<std::shared_ptr<ContentBundle>> bundle = ContentBundle::LoadFromMemory(BaseName(request.path), load.bytes);
        if (!bundle) {
            Fail(request, bundle.error());
            return;
        }
        // Set before isDone, so whoever sees the request done also finds the bundle.
        request.assetBundle = *bundle;
        request.progress = 1.0f;
        request.isDone = true;
    }
};

// Both loading paths end here. A taken name is refused before the costly parse, and the bundle
// enters the loaded list only once everything has been read, so a failure leaves the list as it
// was.
Result<std::shared_ptr<ContentBundle>> ContentBundle::LoadFromMemory(const std::string& name, const std::vector<uint8_t>& bytes)
{
    for (const auto& b : S().loaded)
        if (b->bundleName == name)
            return Error{"a bundle named \"" + name + "\" is already loaded; unload it first"};
    Result<std::vector<BundleFormat::Entry>> read = BundleFormat::Read(bytes);
    if (!read)
        return read.TakeError();
    std::shared_ptr<ContentBundle> bundle(new ContentBundle());
    bundle->bundleName = name;
    for (BundleFormat::Entry& e : *read) {
        // The map finds entries by name, while `order` remembers their sequence in the file for
        // the listing methods.
        bundle->order.push_back(e.name);
        // Copied first, because the entry that holds the name is moved away in the next statement.
        std::string key = e.name;
        bundle->entries.emplace(std::move(key), std::move(e));
    }
    // The list shares ownership, so the bundle stays loaded even if the caller drops its pointer,
    // until Unload removes it.
    S().loaded.push_back(bundle);
    return bundle;
}

// Reads and checks the whole file before returning, unlike LoadFromFileAsync, which spreads the
// reading over frames.
Result<std::shared_ptr<ContentBundle>> ContentBundle::LoadFromFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Error{path + ": no such file"};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Result<std::shared_ptr<ContentBundle>> bundle = LoadFromMemory(BaseName(path), bytes);
    if (!bundle)
        return Error{path + ": " + bundle.error()};
    return bundle;
}

std::shared_ptr<BundleCreateRequest> ContentBundle::LoadFromFileAsync(const std::string& path)
{
    auto load = std::make_unique<PendingLoad>();
    load->request = std::make_shared<BundleCreateRequest>();
    load->request->path = path;
    // Taken before the load is moved into the list, after which `load` is empty.
    std::shared_ptr<BundleCreateRequest> request = load->request;
    S().pending.push_back(std::move(load));
    BundleLoads::Install();
    return request;
}

std::vector<std::shared_ptr<ContentBundle>> ContentBundle::GetAllLoadedBundles() { return S().loaded; }

// Bundles are searched in the order they were loaded, so the earliest one wins when several hold
// the scene.
std::shared_ptr<ContentBundle> ContentBundle::FindBundleWithScene(const std::string& sceneName)
{
    for (const auto& b : S().loaded)
        if (b->HasScene(sceneName))
            return b;
    return nullptr;
}

void ContentBundle::UnloadAllBundles(bool unloadAllLoadedObjects)
{
    // Copy: each unload edits the list.
    for (const auto& b : GetAllLoadedBundles())
        b->Unload(unloadAllLoadedObjects);
}

void ContentBundle::ResetAll()
{
    // Unloads with true, so handed-out assets and tracked objects go as well. Clearing the pending
    // list then drops unfinished loads without marking their requests done.
    UnloadAllBundles(true);
    S().pending.clear();
}

bool ContentBundle::Contains(const std::string& entryName) const { return loaded && entries.count(entryName) > 0; }

std::vector<std::string> ContentBundle::GetAllAssetNames() const
{
    std::vector<std::string> names;
    if (loaded)
        for (const std::string& n : order)
            if (entries.at(n).kind == BundleFormat::EntryKind::Asset)
                names.push_back(n);
    return names;
}

std::vector<std::string> ContentBundle::GetAllScenePaths() const
{
    std::vector<std::string> names;
    if (loaded)
        for (const std::string& n : order)
            if (entries.at(n).kind == BundleFormat::EntryKind::Scene)
                names.push_back(n);
    return names;
}

bool ContentBundle::HasScene(const std::string& sceneName) const
{
    auto it = entries.find(sceneName);
    return loaded && it != entries.end() && it->second.kind == BundleFormat::EntryKind::Scene;
}

// Hands out one shared object per entry: asking twice returns the same pointer until the bundle is
// unloaded. That sharing lets Unload reach every holder. The cache needs only the name as its key,
// since names are unique across both kinds and the kind has been checked before the lookup.
std::shared_ptr<BundleAsset> ContentBundle::Take(const std::string& entryName, BundleFormat::EntryKind kind)
{
    const char* what = kind == BundleFormat::EntryKind::Scene ? "scene" : "asset";
    if (!loaded) {
        Log::Warning("Content bundle " + bundleName + " is unloaded: no " + what + " \"" + entryName + "\"");
        return nullptr;
    }
    auto it = entries.find(entryName);
    if (it == entries.end() || it->second.kind != kind) {
        Log::Warning("Content bundle " + bundleName + " has no " + what + " \"" + entryName + "\"");
        return nullptr;
    }
    if (auto cached = handedOut.find(entryName); cached != handedOut.end())
        return cached->second;
    auto asset = std::make_shared<BundleAsset>();
    asset->name = entryName;
    asset->kind = kind;
    asset->type = it->second.type;
    asset->data = it->second.data;
    handedOut[entryName] = asset;
    return asset;
}

std::shared_ptr<BundleAsset> ContentBundle::LoadAsset(const std::string& assetName)
{
    return Take(assetName, BundleFormat::EntryKind::Asset);
}

std::shared_ptr<BundleAsset> ContentBundle::LoadScene(const std::string& sceneName)
{
    return Take(sceneName, BundleFormat::EntryKind::Scene);
}

// Actions run in the order they were added, and only for Unload(true); Unload(false) discards
// them.
void ContentBundle::OnUnloadObjects(std::function<void()> action) { unloadActions.push_back(std::move(action)); }

void ContentBundle::TrackObject(GameObject& object) { trackedObjects.emplace_back(object); }

// Works once per bundle: `loaded` is cleared first, so a second call, or one made from an unload
// action, returns at once. With false, assets already handed out keep their bytes and tracked
// objects live on; the bundle merely lets go of them.
void ContentBundle::Unload(bool unloadAllLoadedObjects)
{
    if (!loaded)
        return;
    loaded = false;
    std::erase_if(S().loaded, [this](const std::shared_ptr<ContentBundle>& b) { return b.get() == this; });
    entries.clear();
    order.clear();
    if (unloadAllLoadedObjects) {
        // The assets are emptied in place, so callers still holding one see `unloaded` set and no
        // data instead of a dangling pointer.
        for (auto& [assetName, asset] : handedOut) {
            asset->data.clear();
            // clear() alone keeps the capacity; this asks for the memory back.
            asset->data.shrink_to_fit();
            asset->unloaded = true;
        }
        // Moved to a local list first, so an action that calls OnUnloadObjects cannot disturb the
        // loop. What it adds is not run and is cleared below.
        std::vector<std::function<void()>> actions = std::move(unloadActions);
        for (auto& action : actions)
            action();
        for (const Ref<GameObject>& object : trackedObjects)
            if (GameObject* go = object.Get())
                Destroy(go);
    }
    handedOut.clear();
    unloadActions.clear();
    trackedObjects.clear();
}
