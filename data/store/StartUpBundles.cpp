// The run's content bundles; see the header.
#include "data/store/StartUpBundles.h"

#include "platform/content/AppDataFolder.h"
#include "progression/LevelId.h"

// Builds the paths of bundle files, maps a level to its bundle, and looks up or releases the
// bundles kept in the class's static slots.
std::string StartUpBundles::RelativePath(const std::string& bundleName)
{
    return std::string("AssetBundles/") + platformFolder + "/" + bundleName;
}

std::string StartUpBundles::FullPath(const std::string& bundleName)
{
    return AppDataFolder::Path() + "/" + RelativePath(bundleName);
}

int StartUpBundles::LevelBundleOfLevel(int levelId)
{
    const int planet = LevelId::Planet(levelId);
    // Clamps to 1..levelBundlesAmount: planet 0 gives 1, planet 5 gives 4.
    if (planet < 1)
        return 1;
    return planet > levelBundlesAmount ? levelBundlesAmount : planet;
}

std::shared_ptr<BundleAsset> StartUpBundles::LoadItemAsset(const std::string& itemId)
{
    if (!suitsBundle || !suitsBundle->isLoaded())
        return nullptr;
    return suitsBundle->LoadAsset(itemId);
}

void StartUpBundles::Reset()
{
    for (std::shared_ptr<ContentBundle>* b : {&manifest, &suitsBundle, &essentialScenesBundle, &essentialBundle}) {
        // Unload comes before the reset, because dropping this pointer only gives up one reference
        // and another holder could keep the bundle alive.
        if (*b)
            (*b)->Unload(true);
        b->reset();
    }
    if (levels)
        for (auto& b : *levels)
            if (b)
                b->Unload(true);
    levels.reset();
}
