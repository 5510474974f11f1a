// The shipped progression data loads and is complete; bad files give errors naming the file and
// the place; challenge lists in level files replace the catalogue's.
#include "progression/CatalogueLoader.h"

#include "platform/storage/FileIO.h"
#include "progression/ExperienceManager.h"
#include "progression/LevelManager.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// The loader is run first on the content folder under the source directory, then on small JSON
// files that each fixture test writes to its own temporary directory. Most bad inputs start from a
// valid text and change one thing, so the expected message can be tied to that change. A failed
// load is judged by its error text alone: the path followed by a colon, and a fragment giving the
// place. The level-file test passes a second argument, a folder of files named by level id, which
// is read together with the catalogue.
const std::string contentRoot = std::string(CUBEHOARD_SOURCE_DIR) + "/content";

TEST(CatalogueLoader, TheShippedDataIsComplete)
{
    // The result holds either the content or an error, so the fatal check has to come before any
    // use of `content->`.
    Result<ProgressionContent> content = CatalogueLoader::LoadAll(contentRoot);
    ASSERT_TRUE(content.ok()) << content.error();

    // Five planets of twenty days give the 100 level ids from 101 to 520. A fatal check is used
    // because the per-planet checks below mean little with the wrong number of blocks.
    ASSERT_EQ(content->missions.missionBlocks.size(), 5u);
    for (const MissionBlock& block : content->missions.missionBlocks) {
        EXPECT_FALSE(block.missionName.empty());
        ASSERT_EQ(block.missions.size(), 20u) << block.missionName;
        for (const MissionData& mission : block.missions) {
            EXPECT_GE(mission.challenges.size(), 1u) << block.missionName;
            EXPECT_LE(mission.challenges.size(), 3u) << block.missionName;
        }
    }

    // Every kind an event adds to has objectives; names are unique (loader-checked).
    std::set<ObjectiveType> kinds;
    for (const Objective& objective : content->objectives)
        kinds.insert(objective.objType);
    // The walk casts each number from 0 to objectiveTypeCount - 1 to a kind, so it relies on the
    // enum values being contiguous from zero.
    for (int k = 0; k < objectiveTypeCount; ++k) {
        const auto kind = static_cast<ObjectiveType>(k);
        // These two kinds must have no shipped objective at all. The set's count is 0 or 1, so the
        // check fails both when a counted kind has none and when one of these two gains one.
        const bool counted = kind != ObjectiveType::CompleteAllLevels && kind != ObjectiveType::TotalSteps;
        EXPECT_EQ(kinds.count(kind), counted ? 1u : 0u) << ObjectiveTypeName(kind);
    }

    int suits = 0;
    int ships = 0;
    std::set<std::string> ids;
    for (const OfflineStoreItem& item : content->items) {
        (item.type == ItemType::Suit ? suits : ships)++;
        ids.insert(item.itemId);
    }
    EXPECT_GE(suits, 6);
    EXPECT_GE(ships, 6);
    EXPECT_TRUE(ids.count("astro1") && ids.count("ship1")) << "the defaults a new player owns";

    // The data file and the built-in table must hold the same thresholds, so a change to one needs
    // the same change to the other.
    EXPECT_EQ(content->expStages, ExperienceManager::defaultExpStages);
}

class CatalogueFiles : public testing::Test {
protected:
    // Google Test builds a new fixture object for each test, so files written by one test are not
    // seen by the next. Within a test, writing the same name again replaces the earlier text, and
    // the case loops depend on that.
    support::TempDir dir;

    // Missing parent folders are created first, which lets callers pass names such as
    // "levels/102.json". The full path is returned because the error checks search for it. The
    // write is checked with EXPECT, as fatal assertions cannot be used in a function that returns
    // a value.
    std::string Put(const std::string& name, const std::string& text)
    {
        const std::string path = dir.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(FileIO::WriteAtomically(path, text).ok());
        return path;
    }

    // A valid catalogue of five planets, twenty levels each, every level with `challenges`.
    static std::string Catalogue(const std::string& challenges = R"([{"requirementType":"MaxTwists","value":3,"expReward":10}])",
                                 int planets = 5, int days = 20)
    {
        std::string text = R"({"missionBlocks":[)";
        for (int p = 0; p < planets; ++p) {
            // Planet names count from 1 while p counts from 0, so the first block is "P1". The
            // comma goes before every element but the first, which keeps the JSON valid for any
            // count.
            text += std::string(p ? "," : "") + R"({"missionName":"P)" + std::to_string(p + 1) + R"(","missions":[)";
            for (int d = 0; d < days; ++d)
                text += std::string(d ? "," : "") + R"({"challenges":)" + challenges + "}";
            text += "]}";
        }
        return text + "]}";
    }
    // The valid catalogue with planet 1's name member replaced by `member`.
    static std::string NameReplaced(const std::string& member)
    {
        std::string text = Catalogue();
        const std::string name = R"("missionName":"P1")";
        // The search needs the exact spelling that Catalogue writes. If that text changed, find
        // would return npos and replace would throw std::out_of_range.
        return text.replace(text.find(name), name.size(), member);
    }
};

TEST_F(CatalogueFiles, BadCataloguesNameTheFileAndThePlace)
{
    // `where` is a fragment of the expected message, not the whole of it, so some cases leave out
    // the leading missionBlocks[0].missions[0] part.
    struct BadCase {
        const char* name;
        std::string text;
        const char* where;
    };
    // Indexes in the messages count from 0. A kind may be given by name or by number, and 7 is the
    // first number past the range 0..6. The value 3000000000 is above 2147483647, the largest
    // signed 32-bit integer. The misspelt case also lacks expReward, yet the unknown member is
    // what must be reported.
    const BadCase cases[] = {
        {"not JSON", "{\"missionBlocks\": [", "not valid JSON"},
        {"four planets", Catalogue(R"([])", 4), "missionBlocks: expected 5 planets, found 4"},
        {"nineteen days", Catalogue(R"([])", 5, 19), "missionBlocks[0].missions: expected 20 levels, found 19"},
        {"four challenges",
         Catalogue(
             R"([{"requirementType":1,"expReward":1},{"requirementType":1,"expReward":1},{"requirementType":1,"expReward":1},{"requirementType":1,"expReward":1}])"),
         "missionBlocks[0].missions[0].challenges: at most 3"},
        {"unknown kind", Catalogue(R"([{"requirementType":"Fastest","value":1,"expReward":1}])"),
         "missionBlocks[0].missions[0].challenges[0].requirementType: unknown value \"Fastest\""},
        {"kind number out of range", Catalogue(R"([{"requirementType":7,"value":1,"expReward":1}])"),
         "challenges[0].requirementType: out of range 0..6"},
        {"value missing", Catalogue(R"([{"requirementType":"MaxTime","expReward":1}])"), "challenges[0]: missing \"value\""},
        {"value too big", Catalogue(R"([{"requirementType":"MaxTime","value":3000000000,"expReward":1}])"),
         "challenges[0].value: out of range"},
        {"negative reward", Catalogue(R"([{"requirementType":"MaxTime","value":30,"expReward":-4}])"),
         "challenges[0].expReward: out of range"},
        {"misspelt member", Catalogue(R"([{"requirementType":"MaxTime","value":30,"expRewrd":4}])"),
         "challenges[0]: unknown member \"expRewrd\""},
        {"name not a string", NameReplaced(R"("missionName":5)"), "missionBlocks[0].missionName: expected a string"},
        {"name missing", NameReplaced(R"("nameImage":"n")"), "missionBlocks[0]: missing \"missionName\""},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Put("missions.json", c.text);
        Result<Missions> loaded = CatalogueLoader::LoadMissions(path);
        // Being fatal, this ends the whole test at the first case that loads, since there would be
        // no error text to search.
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error().find(path + ": "), std::string::npos) << loaded.error();
        EXPECT_NE(loaded.error().find(c.where), std::string::npos) << loaded.error();
    }
    // This name is never written, so the path leads to no file. An unreadable file must be an
    // error, not an empty catalogue.
    Result<Missions> missing = CatalogueLoader::LoadMissions(dir.File("absent.json"));
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("absent.json: cannot be read"), std::string::npos) << missing.error();
}

TEST_F(CatalogueFiles, LevelFilesReplaceTheirLevelsChallenges)
{
    // The catalogue gets a folder of its own, apart from the level files. A file name maps to
    // indexes by planet and day less one: 102 is missionBlocks[0].missions[1], and 520 is
    // missionBlocks[4].missions[19].
    const std::string catalogue = Put("catalogue/missions.json", Catalogue());
    // Stars is given without a value and must read as 0. The extra "size" member must not make the
    // load fail.
    Put("levels/102.json", R"({"size":3,"challenges":[{"requirementType":"Stars","expReward":7},
                                                     {"requirementType":"EqualTwists","value":4,"expReward":9}]})");
    Put("levels/103.json", R"({"size":3})");
    // An empty list is still a list, so it removes the level's challenges, unlike 103.json, where
    // the member is absent.
    Put("levels/520.json", R"({"challenges":[]})");
    Result<Missions> loaded = CatalogueLoader::LoadMissions(catalogue, dir.File("levels"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const std::vector<MissionData>& moon = loaded->missionBlocks[0].missions;
    EXPECT_EQ(moon[1].challenges, (std::vector<Challenge>{{ChallengeType::Stars, 0, 7}, {ChallengeType::EqualTwists, 4, 9}}));
    EXPECT_EQ(moon[2].challenges, (std::vector<Challenge>{{ChallengeType::MaxTwists, 3, 10}})) << "no list: kept";
    EXPECT_TRUE(loaded->missionBlocks[4].missions[19].challenges.empty());

    // One bad level file fails the whole load, even though the catalogue and the other level files
    // are still good. The place is given within 205.json, not within the catalogue.
    Put("levels/205.json", R"({"challenges":[{"requirementType":"MaxTwists","value":"three","expReward":1}]})");
    Result<Missions> bad = CatalogueLoader::LoadMissions(catalogue, dir.File("levels"));
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().find("205.json: challenges[0].value: expected an integer"), std::string::npos) << bad.error();
}

TEST_F(CatalogueFiles, ObjectivesItemsAndThresholdsAreChecked)
{
    // The three loaders return different result types, so each is wrapped in a function from path
    // to error text and one table can hold them all.
    struct BadCase {
        const char* name;
        std::function<std::string(const std::string&)> load;
        std::string text;
        const char* where;
    };
    // An empty string stands for a successful load. It contains neither the path nor the place, so
    // a bad file that loads fails both checks in the loop.
    auto objectives = [](const std::string& p) {
        Result<std::vector<Objective>> r = CatalogueLoader::LoadObjectives(p);
        return r.ok() ? std::string() : r.error();
    };
    auto items = [](const std::string& p) {
        Result<std::vector<OfflineStoreItem>> r = CatalogueLoader::LoadItems(p);
        return r.ok() ? std::string() : r.error();
    };
    auto stages = [](const std::string& p) {
        Result<std::array<int32_t, 8>> r = CatalogueLoader::LoadExpStages(p);
        return r.ok() ? std::string() : r.error();
    };
    // Used twice in one list, this gives two entries with the same name. The error must point at
    // the second, objectives[1].
    const std::string one = R"({"name":"A","description":"d","objType":"TwistPlanet","targetValue":5,"expReward":1})";
    // Item ids must be unique across types: a suit and a ship may not both be "a". In the falling
    // case the last threshold, 7, comes after 8, so index 7 is blamed.
    const BadCase cases[] = {
        {"duplicate objective name", objectives, R"({"objectives":[)" + one + "," + one + "]}",
         "objectives[1].name: \"A\" is used twice"},
        {"unknown objective kind", objectives,
         R"({"objectives":[{"name":"A","description":"d","objType":"Jump","targetValue":5,"expReward":1}]})",
         "objectives[0].objType: unknown value \"Jump\""},
        {"zero target", objectives,
         R"({"objectives":[{"name":"A","description":"d","objType":8,"targetValue":0,"expReward":1}]})",
         "objectives[0].targetValue: out of range"},
        {"objectives not a list", objectives, R"({"objectives":{}})", "objectives: expected an array"},
        {"duplicate item id", items,
         R"({"items":[{"type":"Suit","itemId":"a","itemName":"A"},{"type":"Ship","itemId":"a","itemName":"B"}]})",
         "items[1].itemId: \"a\" is used twice"},
        {"unknown item type", items, R"({"items":[{"type":"Hat","itemId":"a","itemName":"A"}]})",
         "items[0].type: unknown value \"Hat\""},
        {"empty item id", items, R"({"items":[{"type":0,"itemId":"","itemName":"A"}]})", "items[0].itemId: must not be empty"},
        {"seven thresholds", stages, R"({"expStages":[1,2,3,4,5,6,7]})", "expected 8 thresholds, found 7"},
        {"falling thresholds", stages, R"({"expStages":[1,2,3,4,5,6,8,7]})", "expStages[7]: thresholds must rise"},
        {"root not an object", stages, R"([1,2])", "expected an object"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Put("data.json", c.text);
        const std::string error = c.load(path);
        EXPECT_NE(error.find(path + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }

    // The type is given as the number 1 and must read as Ship. The last field of the expected item
    // is absent from the file and must come back as an empty string.
    const std::string good = Put("items.json", R"({"items":[{"type":1,"itemId":"ship9","itemName":"Nine","itemImage":"i"}]})");
    Result<std::vector<OfflineStoreItem>> loaded = CatalogueLoader::LoadItems(good);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded->at(0), (OfflineStoreItem{ItemType::Ship, "ship9", "Nine", "i", ""}));
}

}  // namespace
