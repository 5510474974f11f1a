// The upload and merge rules; see CloudMerge.h.
#include "data/cloud/CloudMerge.h"

#include "progression/LevelManager.h"
#include "progression/ObjectiveWrappers.h"
#include "progression/UnlockedItems.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace CloudMerge {

const std::vector<std::string> globalKeys = {"CharId", "ShipId", "HighestReleasedLevel", "Objectives",
    "UnlockedItems", "CollectionExperience", "CompletedObjectives"};

namespace {

std::optional<int> ParseInt(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

Level* FindLevel(GameSave& save, int levelId)
{
    if (!save.le.has_value())
        return nullptr;
    for (Level& level : *save.le)
        if (level.levelId == levelId)
            return &level;
    return nullptr;
}

} // namespace

std::string LevelDataJson(const LevelData& data)
{
    json out = json::object();
    out["objectives"] = data.objectives.has_value() ? json(*data.objectives) : json(nullptr);
    return out.dump();
}

std::optional<LevelData> ParseLevelData(const std::string& text)
{
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("objectives"))
        return std::nullopt;
    const json& list = root.at("objectives");
    LevelData data;
    if (list.is_null())
        return data;
    if (!list.is_array())
        return std::nullopt;
    std::vector<bool> flags;
    for (const json& flag : list) {
        if (!flag.is_boolean())
            return std::nullopt;
        flags.push_back(flag.get<bool>());
    }
    data.objectives = std::move(flags);
    return data;
}

DataUpload BuildDataUpload(const GameSave& save, const std::vector<Level>& levels, int maxEntries)
{
    DataUpload upload;
    if (!save.charSkinSynced)
        upload.data["CharId"] = save.acs.value_or("");
    if (!save.collectionExpSynced)
        upload.data["CollectionExperience"] = std::to_string(save.exp);
    if (!save.shipSkinSynced)
        upload.data["ShipId"] = save.ass.value_or("");
    if (!save.highestLevelSynced)
        upload.data["HighestReleasedLevel"] = std::to_string(save.hrl);
    if (!save.objectivesSynced)
        upload.data["Objectives"] = Objectives{save.Objs.value_or(std::vector<ObjectiveStruct>{})}.ToJson();
    if (!save.completedObjectivesSynced)
        upload.data["CompletedObjectives"] =
            UnlockedObjectivesData{save.ObjsCom.value_or(std::vector<std::string>{})}.ToJson();
    if (!save.unlocksSynced)
        upload.data["UnlockedItems"] = UnlockedItems{save.iul.value_or(std::vector<std::string>{})}.ToJson();
    const int room = std::max(0, maxEntries - static_cast<int>(upload.data.size()));
    const int n = std::min(room, static_cast<int>(levels.size()));
    for (int i = 0; i < n; ++i) {
        upload.data[std::to_string(levels[i].levelId)] = LevelDataJson(levels[i].levelData);
        upload.packageLevelIds.push_back(levels[i].levelId);
    }
    return upload;
}

StatsUpload BuildStatsUpload(const std::vector<Level>& levels, int maxEntries)
{
    StatsUpload upload;
    const int n = std::min(std::max(0, maxEntries), static_cast<int>(levels.size()));
    for (int i = 0; i < n; ++i) {
        if (levels[i].score < 0)
            upload.statistics.emplace_back(std::to_string(levels[i].levelId), levels[i].score);
        upload.packageLevelIds.push_back(levels[i].levelId);
    }
    return upload;
}

void MarkDataUploaded(GameSave& save, const DataUpload& upload)
{
    // The value each global key would carry now, to compare with what was sent.
    const GameSave pending = [&save] {
        GameSave all = save;
        all.charSkinSynced = all.shipSkinSynced = all.highestLevelSynced = all.objectivesSynced = false;
        all.unlocksSynced = all.collectionExpSynced = all.completedObjectivesSynced = false;
        return all;
    }();
    const std::map<std::string, std::string> now = BuildDataUpload(pending, {}, 1000).data;
    const std::pair<const char*, bool GameSave::*> flags[] = {{"CharId", &GameSave::charSkinSynced},
        {"CollectionExperience", &GameSave::collectionExpSynced}, {"ShipId", &GameSave::shipSkinSynced},
        {"HighestReleasedLevel", &GameSave::highestLevelSynced}, {"Objectives", &GameSave::objectivesSynced},
        {"CompletedObjectives", &GameSave::completedObjectivesSynced}, {"UnlockedItems", &GameSave::unlocksSynced}};
    for (const auto& [key, flag] : flags) {
        auto sent = upload.data.find(key);
        if (sent != upload.data.end())
            save.*flag = now.at(key) == sent->second;
    }
    for (int id : upload.packageLevelIds) {
        Level* level = FindLevel(save, id);
        auto sent = upload.data.find(std::to_string(id));
        if (level != nullptr && sent != upload.data.end())
            level->syncedData = LevelDataJson(level->levelData) == sent->second;
    }
}

void MarkStatsUploaded(GameSave& save, const StatsUpload& upload, const std::vector<int>& sentScores)
{
    for (size_t i = 0; i < upload.packageLevelIds.size() && i < sentScores.size(); ++i)
        if (Level* level = FindLevel(save, upload.packageLevelIds[i]))
            level->syncedStat = level->score == sentScores[i];
}

std::vector<std::string> MergeGlobalFields(GameSave& save, const std::map<std::string, std::string>& cloud)
{
    std::vector<std::string> problems;
    auto value = [&cloud](const char* key) -> const std::string* {
        auto it = cloud.find(key);
        return it == cloud.end() ? nullptr : &it->second;
    };
    // A field without a pending change takes the cloud's value; one the cloud lacks (or holds in
    // an unreadable form) is marked so the local value is uploaded.
    auto merge = [&](const char* key, bool& synced, auto&& apply) {
        if (!synced)
            return;
        const std::string* v = value(key);
        if (v == nullptr) {
            synced = false;
            return;
        }
        if (!apply(*v)) {
            problems.push_back(std::string(key) + ": the cloud value cannot be read, the local one will replace it");
            synced = false;
        }
    };
    merge("CharId", save.charSkinSynced, [&](const std::string& v) {
        save.acs = v;
        return true;
    });
    merge("CollectionExperience", save.collectionExpSynced, [&](const std::string& v) {
        std::optional<int> n = ParseInt(v);
        if (n.has_value())
            save.exp = *n;
        return n.has_value();
    });
    merge("ShipId", save.shipSkinSynced, [&](const std::string& v) {
        save.ass = v;
        return true;
    });
    merge("HighestReleasedLevel", save.highestLevelSynced, [&](const std::string& v) {
        std::optional<int> n = ParseInt(v);
        if (!n.has_value())
            return false;
        // The store's setter rule: a changed value is no longer the synchronised one.
        if (*n != save.hrl)
            save.highestLevelSynced = false;
        save.hrl = *n;
        return true;
    });
    merge("Objectives", save.objectivesSynced, [&](const std::string& v) {
        Result<Objectives> parsed = Objectives::FromJson(v);
        if (parsed)
            save.Objs = parsed->objectives;
        return parsed.ok();
    });
    merge("CompletedObjectives", save.completedObjectivesSynced, [&](const std::string& v) {
        Result<UnlockedObjectivesData> parsed = UnlockedObjectivesData::FromJson(v);
        if (parsed)
            save.ObjsCom = parsed->objectives;
        return parsed.ok();
    });
    merge("UnlockedItems", save.unlocksSynced, [&](const std::string& v) {
        Result<UnlockedItems> parsed = UnlockedItems::FromJson(v);
        if (parsed)
            save.iul = parsed->items;
        return parsed.ok();
    });
    return problems;
}

std::vector<int> LevelKeysUpTo(int highestReleasedLevel)
{
    std::vector<int> ids;
    const int last = std::min(highestReleasedLevel, LevelManager::getMaxLevelId());
    for (int id = 101; id <= last;) {
        ids.push_back(id);
        id = LevelManager::getLevel(id) >= LevelManager::maxLevelsEachPlanet
                 ? LevelManager::BuildLevelId(LevelManager::getPlanet(id) + 1, 1)
                 : id + 1;
    }
    return ids;
}

std::vector<std::string> MergeLevelData(GameSave& save, const std::vector<int>& levelIds,
    const std::map<std::string, std::string>& cloud)
{
    std::vector<std::string> problems;
    if (!save.le.has_value())
        save.le = std::vector<Level>{};
    for (int id : levelIds) {
        Level* local = FindLevel(save, id);
        auto it = cloud.find(std::to_string(id));
        std::optional<LevelData> data;
        if (it != cloud.end()) {
            data = ParseLevelData(it->second);
            if (!data.has_value())
                problems.push_back(std::to_string(id) + ": the cloud's level data cannot be read");
        }
        if (data.has_value()) {
            if (local == nullptr) {
                Level level;
                level.levelId = id;
                level.score = 0;
                level.levelData = *data;
                level.syncedStat = true;
                level.syncedData = true;
                save.le->push_back(std::move(level));
            } else if (local->syncedData) {
                local->levelData = *data;
            }
        } else if (local != nullptr && local->syncedData) {
            // Missing (or unreadable) in the cloud: upload both its data and its statistic again.
            local->syncedData = false;
            local->syncedStat = false;
        }
    }
    return problems;
}

std::vector<std::string> MergeStatistics(GameSave& save, const std::vector<std::pair<std::string, int>>& statistics)
{
    std::vector<std::string> problems;
    for (const auto& [name, value] : statistics) {
        std::optional<int> id = ParseInt(name);
        if (!id.has_value()) {
            problems.push_back("statistic \"" + name + "\" is not a level id");
            continue;
        }
        Level* local = FindLevel(save, *id);
        if (local == nullptr)
            continue;
        if (!local->syncedStat && local->score < 0)
            continue;  // a pending local result goes up at the next transition
        Level replaced;
        replaced.levelId = local->levelId;
        replaced.score = value;
        replaced.levelData = local->levelData;
        replaced.syncedStat = true;
        replaced.syncedData = local->syncedData;
        *local = std::move(replaced);
    }
    return problems;
}

} // namespace CloudMerge
