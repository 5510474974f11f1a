// The monotonic merge of two records; see RecordMerge.h.
#include "data/store/RecordMerge.h"

#include <algorithm>
#include <set>

namespace RecordMerge {

Level* FindLevel(GameSave& save, int levelId)
{
    if (!save.le.has_value())
        return nullptr;
    for (Level& level : *save.le)
        if (level.levelId == levelId)
            return &level;
    return nullptr;
}

const Level* FindLevel(const GameSave& save, int levelId)
{
    if (!save.le.has_value())
        return nullptr;
    for (const Level& level : *save.le)
        if (level.levelId == levelId)
            return &level;
    return nullptr;
}

bool UnionInto(std::optional<std::vector<std::string>>& local, const std::vector<std::string>& other)
{
    if (!local.has_value())
        local.emplace();
    bool changed = false;
    for (const std::string& name : other) {
        if (std::find(local->begin(), local->end(), name) == local->end()) {
            local->push_back(name);
            changed = true;
        }
    }
    return changed;
}

bool SameSet(const std::optional<std::vector<std::string>>& a, const std::vector<std::string>& b)
{
    const std::vector<std::string> none;
    const std::vector<std::string>& list = a.has_value() ? *a : none;
    return std::set<std::string>(list.begin(), list.end()) == std::set<std::string>(b.begin(), b.end());
}

bool MaxPerKey(std::optional<std::vector<ObjectiveStruct>>& local, const std::vector<ObjectiveStruct>& other)
{
    if (!local.has_value())
        local.emplace();
    bool changed = false;
    for (const ObjectiveStruct& entry : other) {
        auto mine = std::find_if(local->begin(), local->end(), [&](const ObjectiveStruct& s) { return s.key == entry.key; });
        if (mine == local->end()) {
            local->push_back(entry);
            changed = true;
        } else if (mine->currentValue < entry.currentValue) {
            mine->currentValue = entry.currentValue;
            changed = true;
        }
    }
    return changed;
}

std::map<int, int> TotalsByKey(const std::vector<ObjectiveStruct>& totals)
{
    std::map<int, int> byKey;
    for (const ObjectiveStruct& entry : totals)
        byKey[entry.key] = std::max(byKey[entry.key], entry.currentValue);
    return byKey;
}

bool OrMedals(std::optional<std::vector<bool>>& local, const std::optional<std::vector<bool>>& other)
{
    if (!other.has_value())
        return false;
    if (!local.has_value()) {
        local = other;
        return true;
    }
    bool changed = false;
    if (local->size() < other->size()) {
        local->resize(other->size(), false);
        changed = true;
    }
    for (size_t i = 0; i < other->size(); ++i) {
        if ((*other)[i] && !(*local)[i]) {
            (*local)[i] = true;
            changed = true;
        }
    }
    return changed;
}

// Scores are stored negated: the larger is the better; 0 means no result and always gives way.
bool TakeBetterScore(int& local, int other)
{
    if (other >= 0 || (local != 0 && local >= other))
        return false;
    local = other;
    return true;
}

bool MergeRecords(GameSave& into, const GameSave& other)
{
    bool changed = false;
    auto mark = [&changed](bool fieldChanged, bool& synced) {
        if (fieldChanged) {
            synced = false;
            changed = true;
        }
    };
    mark(other.hrl > into.hrl, into.highestLevelSynced);
    into.hrl = std::max(into.hrl, other.hrl);
    mark(other.exp > into.exp, into.collectionExpSynced);
    into.exp = std::max(into.exp, other.exp);
    // A choice the other record made and never uploaded is the newer one.
    if (!other.charSkinSynced && other.acs.has_value() && other.acs != into.acs) {
        into.acs = other.acs;
        mark(true, into.charSkinSynced);
    }
    if (!other.shipSkinSynced && other.ass.has_value() && other.ass != into.ass) {
        into.ass = other.ass;
        mark(true, into.shipSkinSynced);
    }
    if (other.Objs.has_value())
        mark(MaxPerKey(into.Objs, *other.Objs), into.objectivesSynced);
    if (other.ObjsCom.has_value())
        mark(UnionInto(into.ObjsCom, *other.ObjsCom), into.completedObjectivesSynced);
    if (other.iul.has_value())
        mark(UnionInto(into.iul, *other.iul), into.unlocksSynced);
    if (other.le.has_value()) {
        if (!into.le.has_value())
            into.le.emplace();
        for (const Level& theirs : *other.le) {
            Level* mine = FindLevel(into, theirs.levelId);
            if (mine == nullptr) {
                Level copy = theirs;
                copy.syncedData = false;
                copy.syncedStat = false;
                into.le->push_back(std::move(copy));
                changed = true;
                continue;
            }
            if (OrMedals(mine->levelData.objectives, theirs.levelData.objectives)) {
                mine->syncedData = false;
                changed = true;
            }
            if (TakeBetterScore(mine->score, theirs.score)) {
                mine->syncedStat = false;
                changed = true;
            }
        }
    }
    return changed;
}

bool HoldsAllOf(const GameSave& record, const GameSave& earned, std::string* missing)
{
    auto fail = [missing](const std::string& what) {
        if (missing != nullptr)
            *missing = what;
        return false;
    };
    if (record.hrl < earned.hrl)
        return fail("highest level " + std::to_string(record.hrl) + " < " + std::to_string(earned.hrl));
    if (record.exp < earned.exp)
        return fail("experience " + std::to_string(record.exp) + " < " + std::to_string(earned.exp));
    auto holdsNames = [](const std::optional<std::vector<std::string>>& have, const std::optional<std::vector<std::string>>& want,
                         std::string& lacking) {
        for (const std::string& name : want.value_or(std::vector<std::string>{})) {
            if (!have.has_value() || std::find(have->begin(), have->end(), name) == have->end()) {
                lacking = name;
                return false;
            }
        }
        return true;
    };
    std::string lacking;
    if (!holdsNames(record.iul, earned.iul, lacking))
        return fail("unlocked item " + lacking);
    if (!holdsNames(record.ObjsCom, earned.ObjsCom, lacking))
        return fail("completed objective " + lacking);
    const std::map<int, int> have = TotalsByKey(record.Objs.value_or(std::vector<ObjectiveStruct>{}));
    for (const auto& [key, value] : TotalsByKey(earned.Objs.value_or(std::vector<ObjectiveStruct>{}))) {
        auto it = have.find(key);
        if (value > 0 && (it == have.end() || it->second < value))
            return fail("objective total " + std::to_string(key) + " below " + std::to_string(value));
    }
    for (const Level& want : earned.le.value_or(std::vector<Level>{})) {
        const Level* got = FindLevel(record, want.levelId);
        const bool anyMedal = want.levelData.objectives.has_value() &&
                              std::find(want.levelData.objectives->begin(), want.levelData.objectives->end(), true) !=
                                  want.levelData.objectives->end();
        if (got == nullptr) {
            if (want.score != 0 || anyMedal)
                return fail("level " + std::to_string(want.levelId));
            continue;
        }
        if (want.score != 0 && (got->score == 0 || got->score < want.score))
            return fail("level " + std::to_string(want.levelId) + " result " + std::to_string(got->score) + " worse than " +
                        std::to_string(want.score));
        const std::vector<bool>& wantMedals = want.levelData.objectives.value_or(std::vector<bool>{});
        const std::vector<bool> gotMedals = got->levelData.objectives.value_or(std::vector<bool>{});
        for (size_t i = 0; i < wantMedals.size(); ++i)
            if (wantMedals[i] && (i >= gotMedals.size() || !gotMedals[i]))
                return fail("level " + std::to_string(want.levelId) + " medal " + std::to_string(i));
    }
    return true;
}

}  // namespace RecordMerge
