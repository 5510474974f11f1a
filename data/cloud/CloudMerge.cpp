// The upload and merge rules; see CloudMerge.h.
#include "data/cloud/CloudMerge.h"

#include "data/store/RecordMerge.h"

#include "progression/CatalogueLoader.h"
#include "progression/LevelId.h"
#include "progression/LevelManager.h"
#include "progression/ObjectiveType.h"
#include "progression/ObjectiveWrappers.h"
#include "progression/UnlockedItems.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <set>

using nlohmann::json;

namespace CloudMerge {

using namespace RecordMerge;

// Turns a save into the text entries and numbers that go to the cloud, and folds the cloud's
// answers back into the save. Both directions share the same checks. BuildDataUpload writes the
// pending fields, the caller sends them, and MarkDataUploaded rebuilds the same text to see which
// fields still match. On the way down, the merge functions check a value, combine it with the
// local one and set the flag that decides whether a later upload carries it. Apart from the
// installed catalogue source, nothing is kept here between calls; the progress lives in the
// GameSave passed in.
const std::vector<std::string> globalKeys = {
    "CharId", "ShipId", "HighestReleasedLevel", "Objectives", "UnlockedItems", "CollectionExperience", "CompletedObjectives"};

namespace {

// The source sits in a function-local static, so it is constructed on first use and can be
// installed or read even while other static objects are still being set up.
std::function<const ProgressionContent*()>& CatalogueSlot()
{
    static std::function<const ProgressionContent*()> catalogue;
    return catalogue;
}

const ProgressionContent* Catalogue()
{
    const auto& source = CatalogueSlot();
    // The source is asked again at every check, so a catalogue that loads later takes effect
    // without a new UseCatalogue call. No source and a null answer look the same to the callers.
    return source ? source() : nullptr;
}

// Accepts a whole decimal number and nothing else. from_chars takes no leading space or plus sign
// and reports overflow through `ec`, and the `ptr != end` test refuses trailing text: "105" gives
// 105, while "105x", " 105" and "99999999999" give nullopt.
std::optional<int> ParseInt(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

bool IsObjectiveEntry(const ObjectiveStruct& entry)
{
    // Kinds run from 0 to objectiveTypeCount - 1. A total of zero is valid; only a negative one is
    // refused.
    return entry.key >= 0 && entry.key < objectiveTypeCount && entry.currentValue >= 0;
}

// The checked part of a list of names, and whether anything had to be dropped.
std::vector<std::string> KnownNames(const std::vector<std::string>& names, bool (*known)(const std::string&), bool& dropped)
{
    std::vector<std::string> kept;
    for (const std::string& name : names) {
        // A repeated name counts as dropped just like an unknown one, so {"a", "a"} keeps one "a"
        // and sets the flag. `dropped` is only ever set to true here; a caller that reuses the
        // variable has to clear it first.
        if (known(name) && std::find(kept.begin(), kept.end(), name) == kept.end())
            kept.push_back(name);
        else
            dropped = true;
    }
    return kept;
}

std::vector<ObjectiveStruct> ValidTotals(const std::vector<ObjectiveStruct>& totals, bool& dropped)
{
    std::vector<ObjectiveStruct> kept;
    for (const ObjectiveStruct& entry : totals) {
        // The first valid entry of a kind wins. The search looks only at kept entries, so an
        // invalid entry does not block a valid one of the same kind that follows it: totals of -1
        // and then 5 for kind 2 keep the 5.
        const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const ObjectiveStruct& k) { return k.key == entry.key; });
        if (IsObjectiveEntry(entry) && !repeated)
            kept.push_back(entry);
        else
            dropped = true;
    }
    return kept;
}

}  // namespace

// Installing a new source replaces the previous one. The function is stored, not its result, so
// whatever it refers to must outlive the last check.
void UseCatalogue(std::function<const ProgressionContent*()> catalogue) { CatalogueSlot() = std::move(catalogue); }

bool IsLevelId(int levelId) { return LevelId::IsValid(levelId); }

bool IsKnownItem(const std::string& itemId)
{
    // An empty id is refused before the catalogue is consulted, so it fails even when no catalogue
    // is there to check against.
    if (itemId.empty())
        return false;
    const ProgressionContent* content = Catalogue();
    // An empty item list is treated like a missing catalogue. Otherwise every id would be refused
    // while the content is not there, and the lists would be uploaded without their entries.
    if (content == nullptr || content->items.empty())
        return true;
    return std::any_of(content->items.begin(), content->items.end(),
                       [&](const OfflineStoreItem& item) { return item.itemId == itemId; });
}

bool IsKnownObjective(const std::string& name)
{
    if (name.empty())
        return false;
    const ProgressionContent* content = Catalogue();
    // Follows the rule of IsKnownItem, but on the objective list: a catalogue with items and no
    // objectives checks item ids strictly and still lets any non-empty objective name pass.
    if (content == nullptr || content->objectives.empty())
        return true;
    return std::any_of(content->objectives.begin(), content->objectives.end(),
                       [&](const Objective& objective) { return objective.name == name; });
}

std::string LevelDataJson(const LevelData& data)
{
    json out = json::object();
    // Null and an empty array stay distinct, so a level without medal data reads back through
    // ParseLevelData as such. The same data gives the same text each time, which MarkDataUploaded
    // relies on when it compares strings.
    out["objectives"] = data.objectives.has_value() ? json(*data.objectives) : json(nullptr);
    return out.dump();
}

std::optional<LevelData> ParseLevelData(const std::string& text)
{
    // The third argument turns exceptions off, so malformed text arrives as a discarded value and
    // ends as nullopt like any other wrong shape. Further keys beside "objectives" are ignored.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("objectives"))
        return std::nullopt;
    const json& list = root.at("objectives");
    LevelData data;
    // Null is a valid answer, not an error: the result holds a LevelData without flags, which
    // callers must tell apart from nullopt.
    if (list.is_null())
        return data;
    if (!list.is_array())
        return std::nullopt;
    std::vector<bool> flags;
    for (const json& flag : list) {
        // One entry that is not a boolean refuses the whole list. Skipping it would shift the
        // later flags onto other medals.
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
    // A refused field gets a line in `problems` but no entry in `data`, so MarkDataUploaded finds
    // nothing sent for it and leaves its flag as it was.
    auto refuse = [&upload](const std::string& key, const std::string& why) {
        upload.problems.push_back(key + ": " + why + "; not uploaded");
    };
    if (!save.charSkinSynced) {
        if (IsKnownItem(save.acs.value_or("")))
            upload.data["CharId"] = *save.acs;
        else
            refuse("CharId", "\"" + save.acs.value_or("") + "\" is no known suit");
    }
    if (!save.collectionExpSynced) {
        if (save.exp >= 0)
            upload.data["CollectionExperience"] = std::to_string(save.exp);
        else
            refuse("CollectionExperience", "negative experience " + std::to_string(save.exp));
    }
    if (!save.shipSkinSynced) {
        if (IsKnownItem(save.ass.value_or("")))
            upload.data["ShipId"] = *save.ass;
        else
            refuse("ShipId", "\"" + save.ass.value_or("") + "\" is no known ship");
    }
    if (!save.highestLevelSynced) {
        if (IsLevelId(save.hrl))
            upload.data["HighestReleasedLevel"] = std::to_string(save.hrl);
        else
            refuse("HighestReleasedLevel", std::to_string(save.hrl) + " is no level");
    }
    // The lists go up without the entries that fail the checks (the record keeps them).
    bool dropped = false;
    if (!save.objectivesSynced) {
        // A missing list goes up as an empty one, and a list that loses entries still goes up with
        // the rest. Unlike the single values above, the lists are not refused as a whole.
        upload.data["Objectives"] = Objectives{ValidTotals(save.Objs.value_or(std::vector<ObjectiveStruct>{}), dropped)}.ToJson();
        if (dropped)
            upload.problems.push_back("Objectives: totals of unknown kinds or below zero left out");
    }
    // Cleared before each list, because the helpers only ever set it; otherwise one bad objective
    // total would also be reported against the names and items.
    dropped = false;
    if (!save.completedObjectivesSynced) {
        upload.data["CompletedObjectives"] =
            UnlockedObjectivesData{KnownNames(save.ObjsCom.value_or(std::vector<std::string>{}), IsKnownObjective, dropped)}
                .ToJson();
        if (dropped)
            upload.problems.push_back("CompletedObjectives: unknown objective names left out");
    }
    dropped = false;
    if (!save.unlocksSynced) {
        upload.data["UnlockedItems"] =
            UnlockedItems{KnownNames(save.iul.value_or(std::vector<std::string>{}), IsKnownItem, dropped)}.ToJson();
        if (dropped)
            upload.problems.push_back("UnlockedItems: unknown item ids left out");
    }
    for (const Level& level : levels) {
        // The limit counts the global fields already in `data`, which are not limited themselves.
        // With maxEntries 10 and 7 pending fields, 3 levels fit. Levels beyond that are absent
        // from packageLevelIds too, so they stay pending for another upload.
        if (static_cast<int>(upload.data.size()) >= maxEntries)
            break;
        if (!IsLevelId(level.levelId)) {
            refuse(std::to_string(level.levelId), "no level id");
            continue;
        }
        upload.data[std::to_string(level.levelId)] = LevelDataJson(level.levelData);
        // Recorded only for levels whose data is really in this upload, so a refused level is not
        // considered when the answer is marked.
        upload.packageLevelIds.push_back(level.levelId);
    }
    return upload;
}

StatsUpload BuildStatsUpload(const std::vector<Level>& levels, int maxEntries)
{
    StatsUpload upload;
    // A negative limit becomes 0, and a limit above the list's length is cut to it, so the loop
    // below stays within `levels`.
    const int n = std::min(std::max(0, maxEntries), static_cast<int>(levels.size()));
    for (int i = 0; i < n; ++i) {
        if (levels[i].score < 0 && IsLevelId(levels[i].levelId))
            upload.statistics.emplace_back(std::to_string(levels[i].levelId), levels[i].score);
        // Added for each of the first n levels, even those that give no statistic. The position
        // therefore matches the source list, which MarkStatsUploaded needs to pair ids with sent
        // scores, and a level without a result can be settled as well.
        upload.packageLevelIds.push_back(levels[i].levelId);
    }
    return upload;
}

void MarkDataUploaded(GameSave& save, const DataUpload& upload)
{
    // The value each global key would carry now, to compare with what was sent.
    const GameSave pending = [&save] {
        GameSave all = save;
        // With every flag cleared on this copy, BuildDataUpload writes all the global fields, not
        // just those pending in the real save.
        all.charSkinSynced = all.shipSkinSynced = all.highestLevelSynced = all.objectivesSynced = false;
        all.unlocksSynced = all.collectionExpSynced = all.completedObjectivesSynced = false;
        return all;
    }();
    // No levels are passed, so the limit of 1000 has no effect here. The current values pass
    // through the same filters as the sent ones, so an entry left out on both sides does not count
    // as a change.
    const std::map<std::string, std::string> now = BuildDataUpload(pending, {}, 1000).data;
    const std::pair<const char*, bool GameSave::*> flags[] = {
        {"CharId", &GameSave::charSkinSynced},       {"CollectionExperience", &GameSave::collectionExpSynced},
        {"ShipId", &GameSave::shipSkinSynced},       {"HighestReleasedLevel", &GameSave::highestLevelSynced},
        {"Objectives", &GameSave::objectivesSynced}, {"CompletedObjectives", &GameSave::completedObjectivesSynced},
        {"UnlockedItems", &GameSave::unlocksSynced}};
    for (const auto& [key, flag] : flags) {
        auto sent = upload.data.find(key);
        auto current = now.find(key);
        if (sent != upload.data.end())
            save.*flag = current != now.end() && current->second == sent->second;
    }
    for (int id : upload.packageLevelIds) {
        Level* level = FindLevel(save, id);
        auto sent = upload.data.find(std::to_string(id));
        // The level may be gone by the time the answer arrives, since the save can be a different
        // one by then; such an id is skipped.
        if (level != nullptr && sent != upload.data.end())
            level->syncedData = LevelDataJson(level->levelData) == sent->second;
    }
}

void MarkStatsUploaded(GameSave& save, const StatsUpload& upload, const std::vector<int>& sentScores)
{
    // The two lists are paired by position, so sentScores must follow the order of
    // packageLevelIds. Ids beyond the shorter list keep their flag.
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
    // `apply` merges a present value and answers whether the cloud now holds the field's value;
    // nullopt means the value was refused. A missing or refused value uploads the local one.
    auto merge = [&](const char* key, bool& synced, auto&& apply) {
        const std::string* v = value(key);
        if (v == nullptr) {
            synced = false;
            return;
        }
        std::optional<bool> held = apply(*v);
        if (!held.has_value()) {
            // Only the first 80 characters are quoted, so a damaged, very long value cannot flood
            // the log.
            problems.push_back(std::string(key) + ": the cloud's value \"" + v->substr(0, 80) +
                               "\" is not valid; the local one stays and will replace it");
            synced = false;
            return;
        }
        synced = *held;
    };
    // The equipped suit and ship: a pending local choice stays; otherwise the cloud's is taken.
    auto choice = [&](std::optional<std::string>& local, bool pending) {
        return [&local, pending](const std::string& v) -> std::optional<bool> {
            if (!IsKnownItem(v))
                return std::nullopt;
            // A pending choice returns false, not nullopt: the cloud's value is valid, merely
            // outvoted, so no problem is reported and the local choice goes up.
            if (pending)
                return false;
            local = v;
            return true;
        };
    };
    merge("CharId", save.charSkinSynced, choice(save.acs, !save.charSkinSynced));
    merge("CollectionExperience", save.collectionExpSynced, [&](const std::string& v) -> std::optional<bool> {
        std::optional<int> n = ParseInt(v);
        if (!n.has_value() || *n < 0)
            return std::nullopt;
        save.exp = std::max(save.exp, *n);
        // With 300 here and 500 in the cloud, the save takes 500 and counts as synchronised. With
        // 700 here it keeps 700, which differs from the cloud, so the field is uploaded.
        return save.exp == *n;
    });
    merge("ShipId", save.shipSkinSynced, choice(save.ass, !save.shipSkinSynced));
    merge("HighestReleasedLevel", save.highestLevelSynced, [&](const std::string& v) -> std::optional<bool> {
        std::optional<int> n = ParseInt(v);
        if (!n.has_value() || !IsLevelId(*n))
            return std::nullopt;
        // A raised value goes up once more, so the public copy friends read follows it.
        if (*n > save.hrl) {
            save.hrl = *n;
            return false;
        }
        // Reached only when the cloud is equal or lower. After 105 was raised to 110 the flag is
        // false; once the cloud has 110 again, the next merge lands here and returns true.
        return save.hrl == *n;
    });
    merge("Objectives", save.objectivesSynced, [&](const std::string& v) -> std::optional<bool> {
        Result<Objectives> parsed = Objectives::FromJson(v);
        if (!parsed)
            return std::nullopt;
        bool dropped = false;
        const std::vector<ObjectiveStruct> totals = ValidTotals(parsed->objectives, dropped);
        if (dropped)
            problems.push_back("Objectives: the cloud's totals of unknown kinds or below zero are left out");
        MaxPerKey(save.Objs, totals);
        // Dropped entries keep the field pending even when the remaining totals agree, because the
        // cloud still holds the bad ones and only an upload replaces them. The two lists below
        // follow the same rule.
        return !dropped && TotalsByKey(*save.Objs) == TotalsByKey(totals);
    });
    merge("CompletedObjectives", save.completedObjectivesSynced, [&](const std::string& v) -> std::optional<bool> {
        Result<UnlockedObjectivesData> parsed = UnlockedObjectivesData::FromJson(v);
        if (!parsed)
            return std::nullopt;
        bool dropped = false;
        const std::vector<std::string> names = KnownNames(parsed->objectives, IsKnownObjective, dropped);
        if (dropped)
            problems.push_back("CompletedObjectives: the cloud's unknown objective names are left out");
        UnionInto(save.ObjsCom, names);
        // False also when the save has names the cloud lacks: the union has grown past the cloud's
        // set and has to go up.
        return !dropped && SameSet(save.ObjsCom, names);
    });
    merge("UnlockedItems", save.unlocksSynced, [&](const std::string& v) -> std::optional<bool> {
        Result<UnlockedItems> parsed = UnlockedItems::FromJson(v);
        if (!parsed)
            return std::nullopt;
        bool dropped = false;
        const std::vector<std::string> items = KnownNames(parsed->items, IsKnownItem, dropped);
        if (dropped)
            problems.push_back("UnlockedItems: the cloud's unknown item ids are left out");
        UnionInto(save.iul, items);
        return !dropped && SameSet(save.iul, items);
    });
    return problems;
}

std::vector<int> LevelKeysUpTo(int highestReleasedLevel)
{
    std::vector<int> ids;
    // Capped at the last level that exists, so a highest level beyond it asks for no extra ids. A
    // value below 101 gives an empty list.
    const int last = std::min(highestReleasedLevel, LevelManager::getMaxLevelId());
    for (int id = 101; id <= last;) {
        ids.push_back(id);
        // Ids are not continuous across planets: after a planet's last level the next id is the
        // first level of the following planet, so adding 1 would produce ids that name no level.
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
    // Created up front, so the push_back below has a list to add to.
    if (!save.le.has_value())
        save.le = std::vector<Level>{};
    for (int id : levelIds) {
        // Looked up anew for each id, because adding a level to the list can move the existing
        // ones and leave an older pointer dangling.
        Level* local = FindLevel(save, id);
        auto it = cloud.find(std::to_string(id));
        std::optional<LevelData> data;
        if (it != cloud.end()) {
            data = ParseLevelData(it->second);
            if (!data.has_value())
                problems.push_back(std::to_string(id) + ": the cloud's level data cannot be read; the local one will replace it");
        }
        if (data.has_value()) {
            if (local == nullptr) {
                Level level;
                level.levelId = id;
                level.score = 0;
                level.levelData = *data;
                // There is no local result yet, so there is nothing to upload for the statistic;
                // MergeStatistics brings in the cloud's score if it has one.
                level.syncedStat = true;
                level.syncedData = true;
                save.le->push_back(std::move(level));
            } else {
                OrMedals(local->levelData.objectives, data->objectives);
                // Medals {true, false} here and {false, true} in the cloud become {true, true},
                // which differs from the cloud's copy, so the level is marked for upload.
                local->syncedData = local->levelData == *data;
            }
        } else if (local != nullptr && (local->syncedData || it != cloud.end())) {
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
    if (!save.le.has_value())
        save.le = std::vector<Level>{};
    // Collects the levels with a valid result in the cloud. Refused values are not entered, so the
    // last loop treats those levels as lacking a statistic.
    std::set<int> inCloud;
    for (const auto& [name, value] : statistics) {
        std::optional<int> id = ParseInt(name);
        if (!id.has_value() || !IsLevelId(*id)) {
            problems.push_back("statistic \"" + name.substr(0, 40) + "\" is not a level id");
            continue;
        }
        // Results are negative numbers, so zero or more cannot be one. Checking before the merge
        // keeps such a value away from the local score.
        if (value >= 0) {
            problems.push_back("statistic " + name + ": " + std::to_string(value) +
                               " is no result; the local one will replace it");
            continue;
        }
        inCloud.insert(*id);
        Level* local = FindLevel(save, *id);
        if (local == nullptr) {
            // A result with no medal data here (its data upload may have failed): kept, and its
            // data goes up.
            Level level;
            level.levelId = *id;
            level.score = value;
            level.syncedStat = true;
            level.syncedData = false;
            save.le->push_back(std::move(level));
            continue;
        }
        TakeBetterScore(local->score, value);
        // If the local score was the better one, it now differs from the cloud's value and the
        // level stays pending.
        local->syncedStat = local->score == value;
    }
    // Catches what the loop above cannot see: levels with a result that the cloud did not mention.
    // Levels still at 0 have nothing to send and keep their flag.
    for (Level& level : *save.le)
        if (level.score < 0 && inCloud.count(level.levelId) == 0)
            level.syncedStat = false;
    return problems;
}

}  // namespace CloudMerge
