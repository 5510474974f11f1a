// The content bundles of a run: where each kind lives under the application's data folder, and
// the bundles start-up loaded, held for the whole run (the suits bundle is where suit and ship
// models are looked up by id, the level bundles hold the level scenes). Static only.
#pragma once
#include "platform/content/ContentBundle.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class StartUpBundles {
public:
    // The bundles were built for one platform; this game ships that one folder everywhere.
    static constexpr const char* platformFolder = "Android";
    static constexpr int levelBundlesAmount = 4;
    static constexpr const char* suitsName = "astrosuits";
    static constexpr const char* essentialScenesName = "essentialscenes";
    static constexpr const char* essentialsName = "essentials";
    // The index bundle's single asset: the list of bundles with their sizes and checksums.
    static constexpr const char* manifestAssetName = "AssetBundleManifest";

    // "AssetBundles/Android/" + name, relative to the application's data folder.
    static std::string RelativePath(const std::string& bundleName);
    static std::string FullPath(const std::string& bundleName);
    static std::string ManifestName() { return platformFolder; }
    static std::string LevelsName(int n) { return "levels" + std::to_string(n); }
    // Which level bundle (1..4) holds a level: planets 1 to 3 one each, planets 4 and 5 the last.
    static int LevelBundleOfLevel(int levelId);

    // Loaded by start-up; null while not loaded (or when the file was missing or damaged).
    static inline std::shared_ptr<ContentBundle> manifest;
    static inline std::shared_ptr<ContentBundle> suitsBundle;
    static inline std::shared_ptr<ContentBundle> essentialScenesBundle;
    static inline std::shared_ptr<ContentBundle> essentialBundle;
    // Absent until the first start-up; then levelBundlesAmount slots, empty where a load failed.
    static inline std::unique_ptr<std::vector<std::shared_ptr<ContentBundle>>> levels;

    // The suit or ship asset of an item id from the suits bundle; null when not there.
    static std::shared_ptr<BundleAsset> LoadItemAsset(const std::string& itemId);

    // Unloads every held bundle with its objects and forgets them (tests, a new run).
    static void Reset();
};
