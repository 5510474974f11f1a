// SaveJson: strict both ways, so a hand-edited file with a typo is refused, not half-read.
#include "tools/SaveJson.h"

using nlohmann::ordered_json;

namespace {

// Converts a save record to JSON and back. Writing copies the members into an ordered object and
// shows an absent string or list as null. Reading goes through a Parser whose checks return false
// at the first problem and leave its text in error, so one chain of && stops there and that text
// becomes the result. Null entries of the two string lists travel beside the record as runs of
// position and count: reading collects them, writing weaves them back in.
ordered_json Str(const std::optional<std::string>& s) { return s ? ordered_json(*s) : ordered_json(nullptr); }

// The list as the file holds it: the record's entries with the file's null entries between them.
ordered_json Strings(const std::optional<std::vector<std::string>>& list, const std::vector<GameSaveFormat::NullRun>& nulls)
{
    // An absent list is null whatever the runs say; a present list without entries stays an empty
    // array.
    if (!list)
        return nullptr;
    ordered_json a = ordered_json::array();
    size_t run = 0;
    // A run's position is an index into the finished array, nulls included, so it is compared with
    // the array's size so far. The index only moves forward, so the runs must come in ascending
    // order. With strings a, b and a run at 1 of count 2, nothing is due at size 0, a is added,
    // two nulls are due at size 1, then b follows: a, null, null, b.
    auto nullsDue = [&](bool all) {
        for (; run < nulls.size() && (all || nulls[run].at <= a.size()); ++run)
            for (uint32_t i = 0; i < nulls[run].count; ++i)
                a.push_back(nullptr);
    };
    for (const std::string& s : *list) {
        nullsDue(false);
        a.push_back(s);
    }
    // Writes the runs left over after the last string, which also covers a list holding nothing
    // but nulls.
    nullsDue(true);
    return a;
}

// Typed access to JSON members. The readers fill their out parameter and return true, or record
// what went wrong and return false; `where` is the path put in front of the message, such as
// record.le[2].
class Parser {
public:
    std::string error;

    bool Fail(const std::string& what)
    {
        // The first message wins, so a later failure on the way out can't hide the original cause.
        if (error.empty())
            error = what;
        // The constant false lets a caller record a message and leave with one return statement.
        return false;
    }
    // The pointer returned points into `o` and lives no longer than it. Null means the member is
    // absent and the error is already set, so callers just return false.
    const ordered_json* Member(const ordered_json& o, const char* key, const std::string& where)
    {
        auto it = o.find(key);
        if (it == o.end()) {
            Fail(where + ": missing \"" + key + "\"");
            return nullptr;
        }
        return &*it;
    }
    bool Int(const ordered_json& o, const char* key, const std::string& where, int& out)
    {
        const ordered_json* v = Member(o, key, where);
        if (v == nullptr)
            return false;
        // The range is checked on the JSON value before get<int>, which would narrow silently:
        // 2147483648 is refused instead of wrapping. A number written as 3.0 is a float and is
        // refused too.
        if (!v->is_number_integer() || *v < INT32_MIN || *v > INT32_MAX)
            return Fail(where + "." + key + " is not a 32-bit integer");
        out = v->get<int>();
        return true;
    }
    bool Bool(const ordered_json& o, const char* key, const std::string& where, bool& out)
    {
        const ordered_json* v = Member(o, key, where);
        if (v == nullptr)
            return false;
        if (!v->is_boolean())
            return Fail(where + "." + key + " is not a boolean");
        out = v->get<bool>();
        return true;
    }
    bool Str(const ordered_json& o, const char* key, const std::string& where, std::optional<std::string>& out)
    {
        const ordered_json* v = Member(o, key, where);
        if (v == nullptr)
            return false;
        // Null clears the value, which keeps an absent string distinct from an empty one.
        if (v->is_null()) {
            out.reset();
            return true;
        }
        if (!v->is_string())
            return Fail(where + "." + key + " is not a string or null");
        out = v->get<std::string>();
        return true;
    }
    // A list member: null, or an array whose entries `each` converts. With `nullRuns`, null
    // entries are allowed and noted there instead.
    template <typename T, typename F>
    bool List(const ordered_json& o, const char* key, const std::string& where, std::optional<std::vector<T>>& out, F each,
              std::vector<GameSaveFormat::NullRun>* nullRuns = nullptr)
    {
        const ordered_json* v = Member(o, key, where);
        if (v == nullptr)
            return false;
        if (v->is_null()) {
            out.reset();
            return true;
        }
        if (!v->is_array())
            return Fail(where + "." + key + " is not an array or null");
        // Makes the list present before any entry is read, so [] comes back as an empty list and
        // not as an absent one.
        out.emplace();
        for (size_t i = 0; i < v->size(); ++i) {
            // Without nullRuns a null entry goes on to `each`, whose type check refuses it.
            if (nullRuns != nullptr && (*v)[i].is_null()) {
                const auto at = static_cast<uint32_t>(i);
                // A null directly after the last run lengthens it; otherwise a new run starts.
                // With nulls at 1, 2 and 4 the first gives {1, 1}, the second meets 1 + 1 == 2 and
                // makes it {1, 2}, and the third finds 3 instead of 4 and adds {4, 1}.
                if (!nullRuns->empty() && nullRuns->back().at + nullRuns->back().count == at)
                    ++nullRuns->back().count;
                else
                    nullRuns->push_back({at, 1});
                continue;
            }
            // Converted into a local first, because the elements of a vector<bool> can't be bound
            // to a bool reference.
            T item{};
            if (!each((*v)[i], where + "." + key + "[" + std::to_string(i) + "]", item))
                return false;
            out->push_back(std::move(item));
        }
        return true;
    }
    bool Object(const ordered_json& v, const std::string& where) { return v.is_object() || Fail(where + " is not an object"); }
};

}  // namespace

ordered_json SaveJson::ToJson(const GameSave& save, const GameSaveFormat::StringListNulls& nulls)
{
    ordered_json j;
    j["hrl"] = save.hrl;
    j["exp"] = save.exp;
    j["acs"] = Str(save.acs);
    j["ass"] = Str(save.ass);
    if (save.le) {
        // Set to an array before the loop, so a list without levels is written as [] and reads
        // back as present.
        j["le"] = ordered_json::array();
        for (const Level& l : *save.le) {
            ordered_json level;
            level["levelId"] = l.levelId;
            level["score"] = l.score;
            level["syncedStat"] = l.syncedStat;
            level["syncedData"] = l.syncedData;
            ordered_json data;
            if (l.levelData.objectives) {
                data["objectives"] = ordered_json::array();
                for (bool b : *l.levelData.objectives)
                    data["objectives"].push_back(b);
            } else {
                data["objectives"] = nullptr;
            }
            level["levelData"] = data;
            j["le"].push_back(level);
        }
    } else {
        j["le"] = nullptr;
    }
    if (save.Objs) {
        j["Objs"] = ordered_json::array();
        for (const ObjectiveStruct& o : *save.Objs)
            j["Objs"].push_back(ordered_json{{"key", o.key}, {"currentValue", o.currentValue}});
    } else {
        j["Objs"] = nullptr;
    }
    j["ObjsCom"] = Strings(save.ObjsCom, nulls.ObjsCom);
    j["iul"] = Strings(save.iul, nulls.iul);
    j["playerId"] = Str(save.playerId);
    j["completedObjectivesSynced"] = save.completedObjectivesSynced;
    j["collectionExpSynced"] = save.collectionExpSynced;
    j["shipSkinSynced"] = save.shipSkinSynced;
    j["charSkinSynced"] = save.charSkinSynced;
    j["highestLevelSynced"] = save.highestLevelSynced;
    j["objectivesSynced"] = save.objectivesSynced;
    j["unlocksSynced"] = save.unlocksSynced;
    return j;
}

Result<GameSave> SaveJson::FromJson(const ordered_json& json, GameSaveFormat::StringListNulls* nulls)
{
    Parser p;
    // Filled in place of the caller's runs, so a failed read leaves those untouched.
    GameSaveFormat::StringListNulls found;
    GameSave s;
    const std::string root = "record";
    auto string = [&p](const ordered_json& v, const std::string& where, std::string& out) {
        if (!v.is_string())
            return p.Fail(where + " is not a string");
        out = v.get<std::string>();
        return true;
    };
    // The object check comes first so that a wrong type is reported as such and not as a missing
    // member.
    auto objective = [&p](const ordered_json& v, const std::string& where, ObjectiveStruct& out) {
        return p.Object(v, where) && p.Int(v, "key", where, out.key) && p.Int(v, "currentValue", where, out.currentValue);
    };
    auto level = [&p](const ordered_json& v, const std::string& where, Level& out) {
        if (!p.Object(v, where) || !p.Int(v, "levelId", where, out.levelId) || !p.Int(v, "score", where, out.score) ||
            !p.Bool(v, "syncedStat", where, out.syncedStat) || !p.Bool(v, "syncedData", where, out.syncedData))
            return false;
        const ordered_json* data = p.Member(v, "levelData", where);
        if (data == nullptr || !p.Object(*data, where + ".levelData"))
            return false;
        // The flags' converter is called with the entry's full path, so the message names the
        // index at fault.
        return p.List(*data, "objectives", where + ".levelData", out.levelData.objectives,
                      [&p](const ordered_json& b, const std::string& at, bool& flag) {
                          if (!b.is_boolean())
                              return p.Fail(at + " is not a boolean");
                          flag = b.get<bool>();
                          return true;
                      });
    };
    // The order of the chain decides which fault is reported when there are several. Passing null
    // for the runs makes List refuse null strings, which is how a caller without `nulls` gets the
    // strict reading.
    bool ok = p.Object(json, root) && p.Int(json, "hrl", root, s.hrl) && p.Int(json, "exp", root, s.exp) &&
              p.Str(json, "acs", root, s.acs) && p.Str(json, "ass", root, s.ass) && p.List(json, "le", root, s.le, level) &&
              p.List(json, "Objs", root, s.Objs, objective) &&
              p.List(json, "ObjsCom", root, s.ObjsCom, string, nulls != nullptr ? &found.ObjsCom : nullptr) &&
              p.List(json, "iul", root, s.iul, string, nulls != nullptr ? &found.iul : nullptr) &&
              p.Str(json, "playerId", root, s.playerId) &&
              p.Bool(json, "completedObjectivesSynced", root, s.completedObjectivesSynced) &&
              p.Bool(json, "collectionExpSynced", root, s.collectionExpSynced) &&
              p.Bool(json, "shipSkinSynced", root, s.shipSkinSynced) && p.Bool(json, "charSkinSynced", root, s.charSkinSynced) &&
              p.Bool(json, "highestLevelSynced", root, s.highestLevelSynced) &&
              p.Bool(json, "objectivesSynced", root, s.objectivesSynced) && p.Bool(json, "unlocksSynced", root, s.unlocksSynced);
    if (!ok)
        return Error{p.error};
    if (nulls != nullptr)
        *nulls = std::move(found);
    return s;
}
