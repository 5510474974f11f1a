// Reading and checking the authored progression data; see CatalogueLoader.h. Every error says
// which file and where in it ("missionBlocks[1].missions[4].challenges[0].value"), and nothing
// of a bad file is used.
#include "progression/CatalogueLoader.h"

#include "platform/storage/FileIO.h"
#include "progression/LevelManager.h"

#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

using nlohmann::json;

namespace {

// Turns the authored JSON into checked progression structures. A loader makes a Checker for its
// file, parses the text, refuses members it does not know and copies the rest into local values.
// Every step gives a Result, and the first failure is handed up with TakeError, so a caller gets
// either complete data or one error. Level files are treated more loosely: only their "challenges"
// member is looked at, and it replaces the catalogue's list for that level. LoadAll runs the four
// loaders in turn; they share no state, so each can also be called alone.
constexpr size_t maxChallengesPerLevel = 3;  // the panels have three slots

// Errors of one file, each prefixed with the file and the place inside it.
class Checker {
public:
    explicit Checker(std::string file) : file(std::move(file)) {}

    // Builds the one error format used here: file, place, reason. With an empty place, as for a
    // file that cannot be parsed, the middle part and its colon are dropped.
    Error Fail(const std::string& place, const std::string& what) const
    {
        return Error{file + ": " + (place.empty() ? "" : place + ": ") + what};
    }

    Result<json> ReadFile() const
    {
        Result<std::string> text = FileIO::ReadText(file);
        if (!text)
            return Fail("", "cannot be read: " + text.error());
        // json::parse reports bad syntax by throwing. The exception stops here and becomes an
        // ordinary error, so the loaders need only test their Results.
        try {
            return json::parse(*text);
        } catch (const json::exception& e) {
            return Fail("", std::string("not valid JSON: ") + e.what());
        }
    }

    // An object holding only the given members (a misspelt member is an error, not a default).
    Result<void> Object(const json& value, const std::string& place, std::initializer_list<const char*> allowed) const
    {
        if (!value.is_object())
            return Fail(place, "expected an object");
        for (auto it = value.begin(); it != value.end(); ++it) {
            bool known = false;
            // Compares the member with every allowed name, and case matters: "Value" is refused
            // where "value" is allowed. Missing members pass this test; the reader of each member
            // decides whether it is required. A new member must therefore be added to the caller's
            // list as well as read.
            for (const char* name : allowed)
                known = known || it.key() == name;
            if (!known)
                return Fail(place, "unknown member \"" + it.key() + "\"");
        }
        return Ok();
    }

    // Gives a pointer into the parsed document rather than a copy, so the caller must keep its
    // root json alive and unchanged while using the array. The loaders do so by holding root as a
    // local until they return.
    Result<const json*> Array(const json& object, const char* key, const std::string& place) const
    {
        if (!object.contains(key))
            return Fail(place, std::string("missing \"") + key + "\"");
        const json& value = object.at(key);
        if (!value.is_array())
            return Fail(Join(place, key), "expected an array");
        return &value;
    }

    // A string member; `fallback` when absent and not required.
    Result<std::string> String(const json& object, const char* key, const std::string& place, bool required,
                               bool nonEmpty = false) const
    {
        // An absent optional member and one written as "" both come back as an empty string. A
        // JSON null counts as present and fails the string test below.
        if (!object.contains(key)) {
            if (required)
                return Fail(place, std::string("missing \"") + key + "\"");
            return std::string();
        }
        const json& value = object.at(key);
        if (!value.is_string())
            return Fail(Join(place, key), "expected a string");
        std::string text = value.get<std::string>();
        if (nonEmpty && text.empty())
            return Fail(Join(place, key), "must not be empty");
        return text;
    }

    // Callers must keep min and max within the int32_t range, since the final cast relies on the
    // range test to lose nothing. A number written with a fraction, even 3.0, is not an integer
    // here.
    Result<int32_t> Int(const json& value, const std::string& place, int64_t min, int64_t max) const
    {
        if (!value.is_number_integer())
            return Fail(place, "expected an integer");
        // Large unsigned values are tested before the conversion to int64_t, which would turn
        // 18446744073709551615 into -1. The cast of max needs max to be zero or more.
        if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(max))
            return Fail(place, "out of range " + std::to_string(min) + ".." + std::to_string(max));
        const int64_t v = value.get<int64_t>();
        if (v < min || v > max)
            return Fail(place, "out of range " + std::to_string(min) + ".." + std::to_string(max));
        return static_cast<int32_t>(v);
    }

    // Adds the presence test to Int and extends the place by the key, so an error reads
    // "missionBlocks[1].missions[4].challenges[0].value".
    Result<int32_t> IntMember(const json& object, const char* key, const std::string& place, int64_t min, int64_t max) const
    {
        if (!object.contains(key))
            return Fail(place, std::string("missing \"") + key + "\"");
        return Int(object.at(key), Join(place, key), min, max);
    }

    // An enumeration written by name or by number.
    template <typename Enum, typename FromName>
    Result<Enum> EnumMember(const json& object, const char* key, const std::string& place, int count, FromName fromName) const
    {
        if (!object.contains(key))
            return Fail(place, std::string("missing \"") + key + "\"");
        const json& value = object.at(key);
        const std::string where = Join(place, key);
        // A string must be a name that fromName knows; a number inside quotes gets no second
        // chance as a number.
        if (value.is_string()) {
            std::optional<Enum> e = fromName(value.get<std::string>());
            if (!e.has_value())
                return Fail(where, "unknown value \"" + value.get<std::string>() + "\"");
            return *e;
        }
        // Numbers run from 0 to count - 1 and are cast directly, so the enum's values must be
        // contiguous from 0. With a count of 7, 6 is accepted and 7 is out of range.
        Result<int32_t> number = Int(value, where, 0, count - 1);
        if (!number)
            return number.TakeError();
        return static_cast<Enum>(*number);
    }

    // At the top of the file the place is empty, and the key stands alone without a leading dot.
    static std::string Join(const std::string& place, const std::string& key) { return place.empty() ? key : place + "." + key; }
    static std::string Index(const std::string& place, size_t i) { return place + "[" + std::to_string(i) + "]"; }

private:
    std::string file;
};

constexpr int32_t int32Max = std::numeric_limits<int32_t>::max();

std::optional<ChallengeType> ChallengeTypeFromName(const std::string& name)
{
    // The position in this table is the enum value: "EqualTwists" stands at index 4, which is
    // ChallengeType::EqualTwists. A new kind goes at the same position as its number, and the
    // count given to EnumMember in ReadChallenges grows with it.
    static const char* const names[] = {"MaxTime",     "Stars",           "MaxTwists", "MinTwists",
                                        "EqualTwists", "CrackedIceTiles", "UsePortals"};
    for (size_t i = 0; i < std::size(names); ++i)
        if (name == names[i])
            return static_cast<ChallengeType>(i);
    return std::nullopt;
}

// Serves both the catalogue and the level files. The Checker supplies the file name and `place`
// the path of the list, so errors point at whichever file held the list.
Result<std::vector<Challenge>> ReadChallenges(const Checker& check, const json& list, const std::string& place)
{
    if (!list.is_array())
        return check.Fail(place, "expected an array");
    // An empty list is valid and means a level without challenges. The message spells out the 3,
    // so it has to change together with maxChallengesPerLevel.
    if (list.size() > maxChallengesPerLevel)
        return check.Fail(place, "at most 3 challenges per level");
    std::vector<Challenge> challenges;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = Checker::Index(place, i);
        const json& entry = list[i];
        if (Result<void> shape = check.Object(entry, at, {"requirementType", "value", "expReward"}); !shape)
            return shape.TakeError();
        Result<ChallengeType> type = check.EnumMember<ChallengeType>(entry, "requirementType", at, 7, ChallengeTypeFromName);
        if (!type)
            return type.TakeError();
        Challenge challenge;
        challenge.requirementType = *type;
        // Stars ignores its value; every other kind needs one.
        if (*type == ChallengeType::Stars && !entry.contains("value")) {
            challenge.value = 0;
        } else {
            // A Stars entry that does carry a value also comes through here, so the number must
            // still be a valid one and is kept. For the other kinds a missing value is an error.
            Result<int32_t> value = check.IntMember(entry, "value", at, 0, int32Max);
            if (!value)
                return value.TakeError();
            challenge.value = *value;
        }
        Result<int32_t> reward = check.IntMember(entry, "expReward", at, 0, int32Max);
        if (!reward)
            return reward.TakeError();
        challenge.expReward = *reward;
        challenges.push_back(challenge);
    }
    return challenges;
}

// Replaces a level's challenges by the "challenges" array of its level file, when there is one.
Result<void> MergeLevelFile(const std::string& levelsFolder, int levelId, MissionData& mission)
{
    const std::string path = levelsFolder + "/" + std::to_string(levelId) + ".json";
    // A level without a file of its own keeps the catalogue's challenges; a file that exists but
    // cannot be read or parsed fails the whole load.
    if (!FileIO::Exists(path))
        return Ok();
    // A second Checker, so that errors name the level file and not the catalogue.
    Checker check(path);
    Result<json> root = check.ReadFile();
    if (!root)
        return root.TakeError();
    // Only the outer shape is tested, not the member names, because a level file may hold other
    // members that are no concern of this loader.
    if (!root->is_object())
        return check.Fail("", "expected an object");
    if (!root->contains("challenges"))
        return Ok();
    Result<std::vector<Challenge>> challenges = ReadChallenges(check, root->at("challenges"), "challenges");
    if (!challenges)
        return challenges.TakeError();
    // Assigned only after the whole list has been read, so a failure leaves the mission untouched.
    // An empty array replaces too: it removes the catalogue's challenges from the level.
    mission.challenges = std::move(*challenges);
    return Ok();
}

}  // namespace

namespace CatalogueLoader {

Result<Missions> LoadMissions(const std::string& file, const std::string& levelsFolder)
{
    Checker check(file);
    Result<json> root = check.ReadFile();
    if (!root)
        return root.TakeError();
    if (Result<void> shape = check.Object(*root, "", {"missionBlocks"}); !shape)
        return shape.TakeError();
    Result<const json*> blocks = check.Array(*root, "missionBlocks", "");
    if (!blocks)
        return blocks.TakeError();
    // The count must match exactly, because a block's position in the array is what decides its
    // planet number.
    if ((*blocks)->size() != static_cast<size_t>(LevelManager::maxPlanets))
        return check.Fail("missionBlocks", "expected " + std::to_string(LevelManager::maxPlanets) + " planets, found " +
                                               std::to_string((*blocks)->size()));
    Missions missions;
    for (size_t b = 0; b < (*blocks)->size(); ++b) {
        const json& entry = (**blocks)[b];
        const std::string at = Checker::Index("missionBlocks", b);
        if (Result<void> shape =
                check.Object(entry, at, {"missionName", "planetImage", "levelImage", "nameImage", "challengeImage", "missions"});
            !shape)
            return shape.TakeError();
        MissionBlock block;
        Result<std::string> name = check.String(entry, "missionName", at, true, true);
        if (!name)
            return name.TakeError();
        block.missionName = *name;
        // The two arrays run in step: pictures[p] receives the member named pictureKeys[p]. A new
        // picture needs an entry in both, at the same position, and in the allowed names above.
        // Pictures are optional and stay empty when absent.
        std::string* pictures[] = {&block.planetImage, &block.levelImage, &block.nameImage, &block.challengeImage};
        const char* pictureKeys[] = {"planetImage", "levelImage", "nameImage", "challengeImage"};
        for (size_t p = 0; p < std::size(pictures); ++p) {
            Result<std::string> picture = check.String(entry, pictureKeys[p], at, false);
            if (!picture)
                return picture.TakeError();
            *pictures[p] = *picture;
        }
        Result<const json*> levels = check.Array(entry, "missions", at);
        if (!levels)
            return levels.TakeError();
        if ((*levels)->size() != static_cast<size_t>(LevelManager::maxLevelsEachPlanet))
            return check.Fail(Checker::Join(at, "missions"), "expected " + std::to_string(LevelManager::maxLevelsEachPlanet) +
                                                                 " levels, found " + std::to_string((*levels)->size()));
        for (size_t d = 0; d < (*levels)->size(); ++d) {
            const json& level = (**levels)[d];
            const std::string levelAt = Checker::Index(Checker::Join(at, "missions"), d);
            if (Result<void> shape = check.Object(level, levelAt, {"challenges"}); !shape)
                return shape.TakeError();
            MissionData mission;
            // A level entry may be just {}, which gives it no challenges. A list written here is
            // checked in full even if the level file replaces it afterwards.
            if (level.contains("challenges")) {
                Result<std::vector<Challenge>> challenges =
                    ReadChallenges(check, level.at("challenges"), Checker::Join(levelAt, "challenges"));
                if (!challenges)
                    return challenges.TakeError();
                mission.challenges = std::move(*challenges);
            }
            if (!levelsFolder.empty()) {
                // Array positions start at 0, planets and days at 1: missionBlocks[1].missions[4]
                // is planet 2, day 5.
                const int levelId = LevelManager::BuildLevelId(static_cast<int>(b) + 1, static_cast<int>(d) + 1);
                if (Result<void> merged = MergeLevelFile(levelsFolder, levelId, mission); !merged)
                    return merged.TakeError();
            }
            block.missions.push_back(std::move(mission));
        }
        missions.missionBlocks.push_back(std::move(block));
    }
    return missions;
}

Result<std::vector<Objective>> LoadObjectives(const std::string& file)
{
    Checker check(file);
    Result<json> root = check.ReadFile();
    if (!root)
        return root.TakeError();
    if (Result<void> shape = check.Object(*root, "", {"objectives"}); !shape)
        return shape.TakeError();
    Result<const json*> list = check.Array(*root, "objectives", "");
    if (!list)
        return list.TakeError();
    std::vector<Objective> objectives;
    std::set<std::string> names;
    for (size_t i = 0; i < (*list)->size(); ++i) {
        const json& entry = (**list)[i];
        const std::string at = Checker::Index("objectives", i);
        if (Result<void> shape = check.Object(entry, at, {"name", "description", "objType", "targetValue", "expReward"}); !shape)
            return shape.TakeError();
        Objective objective;
        Result<std::string> name = check.String(entry, "name", at, true, true);
        if (!name)
            return name.TakeError();
        // Completion is saved by name: two objectives with one name would complete together.
        if (!names.insert(*name).second)
            return check.Fail(Checker::Join(at, "name"), "\"" + *name + "\" is used twice");
        objective.name = *name;
        // The description must be present but may be empty, unlike the name.
        Result<std::string> description = check.String(entry, "description", at, true);
        if (!description)
            return description.TakeError();
        objective.description = *description;
        Result<ObjectiveType> type = check.EnumMember<ObjectiveType>(
            entry, "objType", at, objectiveTypeCount, [](const std::string& n) { return ObjectiveTypeFromName(n); });
        if (!type)
            return type.TakeError();
        objective.objType = *type;
        Result<int32_t> target = check.IntMember(entry, "targetValue", at, 1, int32Max);
        if (!target)
            return target.TakeError();
        objective.targetValue = *target;
        Result<int32_t> reward = check.IntMember(entry, "expReward", at, 0, int32Max);
        if (!reward)
            return reward.TakeError();
        objective.expReward = *reward;
        objectives.push_back(std::move(objective));
    }
    return objectives;
}

Result<std::vector<OfflineStoreItem>> LoadItems(const std::string& file)
{
    Checker check(file);
    Result<json> root = check.ReadFile();
    if (!root)
        return root.TakeError();
    if (Result<void> shape = check.Object(*root, "", {"items"}); !shape)
        return shape.TakeError();
    Result<const json*> list = check.Array(*root, "items", "");
    if (!list)
        return list.TakeError();
    std::vector<OfflineStoreItem> items;
    std::set<std::string> ids;
    for (size_t i = 0; i < (*list)->size(); ++i) {
        const json& entry = (**list)[i];
        const std::string at = Checker::Index("items", i);
        if (Result<void> shape = check.Object(entry, at, {"type", "itemId", "itemName", "itemImage", "itemBgImage"}); !shape)
            return shape.TakeError();
        OfflineStoreItem item;
        // The first branch spells out std::optional<ItemType> so that both outcomes share one type
        // and the lambda can return nullopt for an unknown name. The 2 before it limits numeric
        // types to 0 and 1.
        Result<ItemType> type = check.EnumMember<ItemType>(entry, "type", at, 2, [](const std::string& n) {
            return n == "Suit"   ? std::optional<ItemType>(ItemType::Suit)
                   : n == "Ship" ? std::optional<ItemType>(ItemType::Ship)
                                 : std::nullopt;
        });
        if (!type)
            return type.TakeError();
        item.type = *type;
        Result<std::string> id = check.String(entry, "itemId", at, true, true);
        if (!id)
            return id.TakeError();
        // Unlocks are saved by itemId, so two items sharing one would unlock together.
        if (!ids.insert(*id).second)
            return check.Fail(Checker::Join(at, "itemId"), "\"" + *id + "\" is used twice");
        item.itemId = *id;
        Result<std::string> name = check.String(entry, "itemName", at, true, true);
        if (!name)
            return name.TakeError();
        item.itemName = *name;
        Result<std::string> image = check.String(entry, "itemImage", at, false);
        if (!image)
            return image.TakeError();
        item.itemImage = *image;
        Result<std::string> background = check.String(entry, "itemBgImage", at, false);
        if (!background)
            return background.TakeError();
        item.itemBgImage = *background;
        items.push_back(std::move(item));
    }
    return items;
}

Result<std::array<int32_t, 8>> LoadExpStages(const std::string& file)
{
    Checker check(file);
    Result<json> root = check.ReadFile();
    if (!root)
        return root.TakeError();
    if (Result<void> shape = check.Object(*root, "", {"expStages"}); !shape)
        return shape.TakeError();
    Result<const json*> list = check.Array(*root, "expStages", "");
    if (!list)
        return list.TakeError();
    std::array<int32_t, 8> stages{};
    // Tested before the loop, which takes its bound from the fixed array and reads the list
    // without a check of its own.
    if ((*list)->size() != stages.size())
        return check.Fail("expStages", "expected 8 thresholds, found " + std::to_string((*list)->size()));
    for (size_t i = 0; i < stages.size(); ++i) {
        const std::string at = Checker::Index("expStages", i);
        // The minimum of 1 keeps level 0 reachable: a total of 0 must lie below the first
        // threshold.
        Result<int32_t> value = check.Int((**list)[i], at, 1, int32Max);
        if (!value)
            return value.TakeError();
        // The player level is found by the first threshold above the total: they must rise.
        if (i > 0 && *value <= stages[i - 1])
            return check.Fail(at, "thresholds must rise from one level to the next");
        // Stored after the comparison, so the next round measures against it. With 50, 100, 100
        // the third value is refused at expStages[2], since no total could ever give level 2.
        stages[i] = *value;
    }
    return stages;
}

Result<ProgressionContent> LoadAll(const std::string& contentRoot)
{
    ProgressionContent content;
    const std::string catalogue = contentRoot + "/catalogue/";
    // The levels folder is passed here, so the level files' challenges are merged in; LoadMissions
    // called with a file alone reads the catalogue only.
    Result<Missions> missions = LoadMissions(catalogue + "missions.json", contentRoot + "/levels");
    if (!missions)
        return missions.TakeError();
    content.missions = std::move(*missions);
    Result<std::vector<Objective>> objectives = LoadObjectives(catalogue + "objectives.json");
    if (!objectives)
        return objectives.TakeError();
    content.objectives = std::move(*objectives);
    Result<std::vector<OfflineStoreItem>> items = LoadItems(catalogue + "items.json");
    if (!items)
        return items.TakeError();
    content.items = std::move(*items);
    Result<std::array<int32_t, 8>> stages = LoadExpStages(catalogue + "experience.json");
    if (!stages)
        return stages.TakeError();
    // Reached only when all four files were good. An earlier return drops the partly filled
    // content, so the caller never sees it.
    content.expStages = *stages;
    return content;
}

}  // namespace CatalogueLoader
