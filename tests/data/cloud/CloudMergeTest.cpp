// The upload and merge rules without a server: which side wins each field and level (progress
// only grows; the suit and ship follow a pending local choice, else the cloud), what one upload
// carries, which level keys a download asks for, and cloud values that are unreadable or
// outside what the game knows.
#include "data/cloud/CloudMerge.h"
#include "data/store/RecordMerge.h"
#include "progression/CatalogueLoader.h"

#include <gtest/gtest.h>

namespace {

// Checks how a local GameSave is combined with cloud values, how uploads are built and how their
// answers are marked, all on records in memory. Tests usually start from AllSynced, change the
// fields in question, pass the cloud side as names and values, and compare the values and synced
// flags that result. A false flag means that the local side still has something to send. Scores
// are negative, so the one closer to zero is better, and 0 stands for no result.
GameSave AllSynced()
{
    GameSave save;
    // An empty list rather than an unset one, because Find and the tests dereference it without
    // checking. The synced flags keep their defaults, which the tests take to be true.
    save.le = std::vector<Level>{};
    return save;
}

// Takes the two flags in the order statistic, then data, and they are easy to swap: syncedStat
// belongs to the score and syncedData to the medal flags. By default the level has one medal, and
// it is earned.
Level MakeLevel(int id, int score, bool syncedStat, bool syncedData, std::vector<bool> flags = {true})
{
    Level level;
    level.levelId = id;
    level.score = score;
    level.syncedStat = syncedStat;
    level.syncedData = syncedData;
    level.levelData.objectives = std::move(flags);
    return level;
}

// Returns null for a level the record lacks. The pointer leads into the record's own list, so it
// must not be kept across a push_back or a merge.
const Level* Find(const GameSave& save, int id)
{
    for (const Level& l : *save.le)
        if (l.levelId == id)
            return &l;
    return nullptr;
}

// ---- global fields ----
struct GlobalCase {
    const char* name;
    bool pendingLocal;  // charSkinSynced false before the merge
    // No value means that the cloud has no such key at all.
    std::optional<std::string> cloudCharId;
    std::string expectedAcs;
    bool expectedSynced;
};

class GlobalFieldMerge : public ::testing::TestWithParam<GlobalCase> {};

TEST_P(GlobalFieldMerge, PendingLocalWinsOtherwiseCloudWinsAndAMissingKeyIsUploaded)
{
    const GlobalCase& c = GetParam();
    GameSave save = AllSynced();
    save.acs = "astro-local";
    save.charSkinSynced = !c.pendingLocal;
    std::map<std::string, std::string> cloud;
    // The key is left out entirely when there is no value, because a missing key has a rule of its
    // own: the local value stays and is marked for upload.
    if (c.cloudCharId.has_value())
        cloud["CharId"] = *c.cloudCharId;
    CloudMerge::MergeGlobalFields(save, cloud);
    EXPECT_EQ(save.acs, c.expectedAcs);
    EXPECT_EQ(save.charSkinSynced, c.expectedSynced);
}

// A suit has no larger or better value, so the flag decides. A synced record takes "astro-cloud",
// a pending one keeps "astro-local" and stays pending, and a missing key makes even a synced
// choice pending.
INSTANTIATE_TEST_SUITE_P(Cases, GlobalFieldMerge,
                         ::testing::Values(GlobalCase{"SyncedTakesCloud", false, "astro-cloud", "astro-cloud", true},
                                           GlobalCase{"PendingKeepsLocal", true, "astro-cloud", "astro-local", false},
                                           GlobalCase{"CloudLacksKeyMarksForUpload", false, std::nullopt, "astro-local", false},
                                           GlobalCase{"PendingAndCloudLacksKey", true, std::nullopt, "astro-local", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(CloudMergeGlobals, AFreshAccountTurnsAllSevenFlagsFalse)
{
    GameSave save = AllSynced();
    // An empty map is the case of every key missing at once, so each local value has to go up.
    CloudMerge::MergeGlobalFields(save, {});
    EXPECT_FALSE(save.charSkinSynced || save.shipSkinSynced || save.highestLevelSynced || save.objectivesSynced ||
                 save.unlocksSynced || save.collectionExpSynced || save.completedObjectivesSynced);
}

TEST(CloudMergeGlobals, EveryFieldTakesWhatTheCloudHoldsBeyondTheLocalRecord)
{
    GameSave save = AllSynced();
    CloudMerge::MergeGlobalFields(save, {{"CharId", "astro2"},
                                         {"ShipId", "ship3"},
                                         {"HighestReleasedLevel", "101"},
                                         {"CollectionExperience", "420"},
                                         {"Objectives", R"({"objectives":[{"key":1,"currentValue":12}]})"},
                                         {"CompletedObjectives", R"({"objectives":["Stars10"]})"},
                                         {"UnlockedItems", R"({"items":["astro1","astro2"]})"}});
    EXPECT_EQ(save.acs, std::string("astro2"));
    EXPECT_EQ(save.ass, std::string("ship3"));
    EXPECT_EQ(save.exp, 420);
    EXPECT_EQ(save.Objs, (std::vector<ObjectiveStruct>{{1, 12}}));
    EXPECT_EQ(save.ObjsCom, (std::vector<std::string>{"Stars10"}));
    // The union: the fresh record's ship stays, and the cloud lacks it, so the list goes up.
    EXPECT_EQ(save.iul, (std::vector<std::string>{"astro1", "ship1", "astro2"}));
    EXPECT_FALSE(save.unlocksSynced);
    // Same highest level as before: stays synchronised.
    EXPECT_TRUE(save.highestLevelSynced);
    // For these fields the merged value equals what the cloud sent, so nothing is left to upload.
    EXPECT_TRUE(save.collectionExpSynced && save.objectivesSynced && save.completedObjectivesSynced);
}

TEST(CloudMergeGlobals, ADifferentHighestLevelIsTakenAndMarkedForItsPublicCopy)
{
    GameSave save = AllSynced();
    // The cloud's 203 is larger than 105 and is taken, yet the flag turns false although the cloud
    // just supplied the value. The experience total behaves differently: taking the cloud's larger
    // number leaves it synchronised.
    save.hrl = 105;
    CloudMerge::MergeGlobalFields(save, {{"HighestReleasedLevel", "203"}});
    EXPECT_EQ(save.hrl, 203);
    EXPECT_FALSE(save.highestLevelSynced);
}

TEST(CloudMergeGlobals, UnreadableCloudValuesKeepTheLocalOnesAndMarkThemForUpload)
{
    GameSave save = AllSynced();
    save.exp = 77;
    save.hrl = 110;
    // Four ways to be unreadable: text after the digits, no number at all, an array where an
    // object belongs, and a list item of the wrong type. Each is reported once. The three keys
    // that are absent here add no problem, since absence is a normal state.
    const std::vector<std::string> problems = CloudMerge::MergeGlobalFields(save, {{"CollectionExperience", "12abc"},
                                                                                   {"HighestReleasedLevel", ""},
                                                                                   {"Objectives", "[1,2]"},
                                                                                   {"UnlockedItems", R"({"items":[3]})"}});
    EXPECT_EQ(save.exp, 77);
    EXPECT_EQ(save.hrl, 110);
    EXPECT_EQ(save.iul, (std::vector<std::string>{"astro1", "ship1"}));
    EXPECT_FALSE(save.collectionExpSynced);
    EXPECT_FALSE(save.highestLevelSynced);
    EXPECT_FALSE(save.objectivesSynced);
    EXPECT_FALSE(save.unlocksSynced);
    EXPECT_EQ(problems.size(), 4u);
}

// ---- level keys ----
TEST(CloudMergeLevels, KeysRunPlanetByPlanetUpToTheHighestLevel)
{
    // A level id is the planet times 100 plus a number from 1 to 20, so 120 is followed by 201.
    // For 203 that makes 20 keys of the first planet and 3 of the second.
    std::vector<int> expected;
    for (int id = 101; id <= 120; ++id)
        expected.push_back(id);
    expected.insert(expected.end(), {201, 202, 203});
    EXPECT_EQ(CloudMerge::LevelKeysUpTo(203), expected);
    EXPECT_EQ(CloudMerge::LevelKeysUpTo(101), std::vector<int>{101});
    EXPECT_TRUE(CloudMerge::LevelKeysUpTo(0).empty());
    // Five planets with 20 levels each give 100 keys, however high the number asked for.
    EXPECT_EQ(CloudMerge::LevelKeysUpTo(99999).size(), 100u);  // never past the last level
}

// ---- level data ----
struct LevelCase {
    const char* name;
    std::optional<Level> local;
    std::optional<std::string> cloud;
    // No value means that the merge must not create a record for the level.
    std::optional<Level> expected;
};

class LevelDataMerge : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelDataMerge, FlagsFollowTheLevelsPendingState)
{
    const LevelCase& c = GetParam();
    GameSave save = AllSynced();
    if (c.local.has_value())
        save.le->push_back(*c.local);
    std::map<std::string, std::string> cloud;
    if (c.cloud.has_value())
        cloud["101"] = *c.cloud;
    // Level 101 is named as asked for even when the map lacks it. That is how the merge can tell a
    // level the cloud doesn't hold from one that was never requested.
    CloudMerge::MergeLevelData(save, {101}, cloud);
    const Level* level = Find(save, 101);
    // Stops the test when only one of the two exists, so the expected value is never read while it
    // is empty.
    ASSERT_EQ(level != nullptr, c.expected.has_value());
    if (level != nullptr) {
        // Compares the whole level, so a merge of medal flags that touched the score would fail as
        // well.
        EXPECT_EQ(*level, *c.expected);
    }
}

// Medals are joined flag by flag. Pending {false, true, false} with the cloud's {true, true,
// false} gives {true, true, false}, which the cloud already holds, so syncedData becomes true
// while syncedStat stays false. Local {true, false} with the cloud's {false, true} gives {true,
// true}, more than the cloud holds, so syncedData becomes false. A synced level that the cloud
// lacks gets both flags cleared, but one whose data is already pending keeps its flags as they
// are.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDataMerge,
    ::testing::Values(LevelCase{"NewFromCloud", std::nullopt, R"({"objectives":[true,false,false]})",
                                MakeLevel(101, 0, true, true, {true, false, false})},
                      LevelCase{"SyncedTakesCloudFlags", MakeLevel(101, -3000, true, true, {false, false}),
                                R"({"objectives":[true,true]})", MakeLevel(101, -3000, true, true, {true, true})},
                      LevelCase{"PendingMedalsAreJoinedWithTheClouds", MakeLevel(101, -3000, false, false, {false, true, false}),
                                R"({"objectives":[true,true,false]})", MakeLevel(101, -3000, false, true, {true, true, false})},
                      LevelCase{"MedalsOnlyHereStayAndGoUp", MakeLevel(101, -3000, true, true, {true, false}),
                                R"({"objectives":[false,true]})", MakeLevel(101, -3000, true, false, {true, true})},
                      LevelCase{"MissingInCloudUploadsBoth", MakeLevel(101, -3000, true, true), std::nullopt,
                                MakeLevel(101, -3000, false, false)},
                      LevelCase{"MissingInCloudPendingLeftAlone", MakeLevel(101, -3000, true, false), std::nullopt,
                                MakeLevel(101, -3000, true, false)},
                      LevelCase{"UnreadableCloudIsUploadedAgain", MakeLevel(101, -3000, true, true), R"({"objectives":"x"})",
                                MakeLevel(101, -3000, false, false)},
                      LevelCase{"NeitherSide", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- statistics ----
struct StatCase {
    const char* name;
    std::optional<Level> local;
    int cloudValue;
    std::optional<Level> expected;
};

class StatisticMerge : public ::testing::TestWithParam<StatCase> {};

TEST_P(StatisticMerge, TheBetterResultStaysAndIsSynchronisedOnlyWhenTheCloudHoldsIt)
{
    const StatCase& c = GetParam();
    GameSave save = AllSynced();
    if (c.local.has_value())
        save.le->push_back(*c.local);
    // Statistics come as pairs of level id and score, apart from the level data, so this merge
    // decides syncedStat and leaves an existing level's syncedData alone.
    CloudMerge::MergeStatistics(save, {{"101", c.cloudValue}});
    const Level* level = Find(save, 101);
    ASSERT_EQ(level != nullptr, c.expected.has_value());
    if (level != nullptr) {
        EXPECT_EQ(*level, *c.expected);
    }
}

// The score closer to zero wins whatever the flag says: -2000 beats -5000 even when -5000 is
// pending. If the local score is the better one, syncedStat turns false so that it goes up. A
// local 0 is no result and gives way to -2000 although it is the larger number. A level known only
// from its statistic is added with syncedData false, because its medal flags were not part of the
// answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticMerge,
    ::testing::Values(
        StatCase{"BetterCloudReplacesSynced", MakeLevel(101, -5000, true, true), -2000, MakeLevel(101, -2000, true, true)},
        StatCase{"WorseCloudKeepsTheLocalBestForUpload", MakeLevel(101, -2000, true, false), -5000,
                 MakeLevel(101, -2000, false, false)},
        StatCase{"BetterCloudBeatsAPendingResult", MakeLevel(101, -5000, false, true), -2000, MakeLevel(101, -2000, true, true)},
        StatCase{"PendingWithoutResultTakesCloud", MakeLevel(101, 0, false, true), -2000, MakeLevel(101, -2000, true, true)},
        StatCase{"EqualResultsAreSynchronised", MakeLevel(101, -2000, false, true), -2000, MakeLevel(101, -2000, true, true)},
        StatCase{"NoLocalRecordIsKeptWithItsDataToUpload", std::nullopt, -2000, Level{101, -2000, true, false, LevelData{}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CloudMergeStatistics, NamesThatAreNotLevelIdsAreReportedAndSkipped)
{
    GameSave save = AllSynced();
    save.le->push_back(MakeLevel(101, -5000, true, true));
    // The whole name has to be a number. Reading just the leading digits of "101x" would touch
    // level 101, whose score is checked below.
    const auto problems = CloudMerge::MergeStatistics(save, {{"score", -1}, {"101x", -1}});
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_EQ(Find(save, 101)->score, -5000);
}

// ---- uploads ----
TEST(CloudUpload, AllGlobalsPendingAndTwelveLevelsCarrySevenKeysAndThreeLevels)
{
    GameSave save = AllSynced();
    save.charSkinSynced = save.shipSkinSynced = save.highestLevelSynced = save.objectivesSynced = false;
    save.unlocksSynced = save.collectionExpSynced = save.completedObjectivesSynced = false;
    std::vector<Level> levels;
    for (int day = 1; day <= 12; ++day)
        levels.push_back(MakeLevel(100 + day, -1000 * day, false, false));
    // The limit of 10 covers global fields and levels together. Seven pending globals leave room
    // for three levels, which are taken from the front of the list: 101, 102 and 103.
    const CloudMerge::DataUpload upload = CloudMerge::BuildDataUpload(save, levels, 10);
    EXPECT_EQ(upload.data.size(), 10u);
    EXPECT_EQ(upload.packageLevelIds, (std::vector<int>{101, 102, 103}));
    EXPECT_EQ(upload.data.at("HighestReleasedLevel"), "101");
    EXPECT_EQ(upload.data.at("UnlockedItems"), R"({"items":["astro1","ship1"]})");
    EXPECT_EQ(upload.data.at("101"), R"({"objectives":[true]})");
}

TEST(CloudUpload, OnlyLevelsPendingFillTheWholePackage)
{
    std::vector<Level> levels;
    for (int day = 1; day <= 12; ++day)
        levels.push_back(MakeLevel(100 + day, -1000, false, false));
    // With no global field pending, all ten places go to levels, and two of the twelve wait for a
    // later upload.
    const CloudMerge::DataUpload upload = CloudMerge::BuildDataUpload(AllSynced(), levels, 10);
    EXPECT_EQ(upload.data.size(), 10u);
    EXPECT_EQ(upload.packageLevelIds.size(), 10u);
    // With nothing pending the upload is empty; values that are already synchronised are not sent
    // along.
    EXPECT_TRUE(CloudMerge::BuildDataUpload(AllSynced(), {}, 10).data.empty());
}

TEST(CloudUpload, StatisticsSendOnlyResultsButMarkTheWholePackage)
{
    // Level 102 is pending but has no result to send. It is left out of the statistics yet listed
    // in the package, so that a successful answer can clear its flag too; otherwise it would stay
    // pending.
    std::vector<Level> levels = {MakeLevel(101, -3045, false, true), MakeLevel(102, 0, false, true)};
    const CloudMerge::StatsUpload upload = CloudMerge::BuildStatsUpload(levels, 10);
    EXPECT_EQ(upload.statistics, (std::vector<std::pair<std::string, int>>{{"101", -3045}}));
    EXPECT_EQ(upload.packageLevelIds, (std::vector<int>{101, 102}));
}

TEST(CloudUpload, ASuccessMarksOnlyWhatTheCloudNowHolds)
{
    GameSave save = AllSynced();
    save.charSkinSynced = save.unlocksSynced = false;
    save.le->push_back(MakeLevel(101, -3000, false, false, {true}));
    save.le->push_back(MakeLevel(102, -4000, false, false, {false}));
    // Both uploads keep what was sent at this moment. The marking further down compares that with
    // the record as it is by then, so changes made in between are not mistaken for uploaded ones.
    const CloudMerge::DataUpload upload = CloudMerge::BuildDataUpload(save, *save.le, 10);
    const CloudMerge::StatsUpload stats = CloudMerge::BuildStatsUpload(*save.le, 10);

    // While the uploads are on their way: a new suit, a new experience total, level 102 improved.
    save.acs = "astro7";
    save.exp = 50;
    save.collectionExpSynced = false;
    // Changes both the score and the medals of level 102, so neither its statistic nor its data
    // matches what was sent.
    save.le->at(1) = MakeLevel(102, -2000, false, false, {true});
    // The answer may find the record holding fewer levels (replaced meanwhile).
    CloudMerge::MarkDataUploaded(save, upload);
    // The scores run parallel to the package's level ids. Level 101 still has -3000 and is marked,
    // while 102 was sent with -4000 and now has -2000, so it stays pending.
    CloudMerge::MarkStatsUploaded(save, stats, {-3000, -4000});

    EXPECT_FALSE(save.charSkinSynced);       // sent "astro1", now "astro7": still pending
    EXPECT_TRUE(save.unlocksSynced);         // sent and unchanged
    EXPECT_FALSE(save.collectionExpSynced);  // not in this upload, changed meanwhile
    EXPECT_TRUE(save.shipSkinSynced);        // not in this upload, unchanged
    EXPECT_TRUE(Find(save, 101)->syncedData);
    EXPECT_TRUE(Find(save, 101)->syncedStat);
    EXPECT_FALSE(Find(save, 102)->syncedData);
    EXPECT_FALSE(Find(save, 102)->syncedStat);

    GameSave fewer = AllSynced();
    CloudMerge::MarkDataUploaded(fewer, upload);  // levels it no longer holds are skipped
    EXPECT_TRUE(fewer.le->empty());
}

TEST(CloudLevelData, JsonRoundTripAndShapeChecks)
{
    LevelData data;
    data.objectives = std::vector<bool>{true, false};
    EXPECT_EQ(CloudMerge::LevelDataJson(data), R"({"objectives":[true,false]})");
    EXPECT_EQ(CloudMerge::ParseLevelData(R"( { "objectives" : [ true , false ] } )"), data);
    // An explicit null is accepted and gives a LevelData as it is when newly made, while an object
    // without the key is refused below.
    EXPECT_EQ(CloudMerge::ParseLevelData(R"({"objectives":null})"), LevelData{});
    // Refused are empty text, an array, a number in place of a flag, an object without the key and
    // JSON that breaks off. The result is then empty, which callers can tell apart from a level
    // without medals.
    for (const char* bad : {"", "[]", R"({"objectives":[1]})", R"({"other":[]})", "{"})
        EXPECT_FALSE(CloudMerge::ParseLevelData(bad).has_value()) << bad;
}

// ---- progress only grows ----
struct GrowCase {
    const char* name;
    int localHrl, localExp;
    bool pending;  // the local values wait for upload
    int cloudHrl, cloudExp;
    int expectedHrl, expectedExp;
    bool hrlSynced, expSynced;
};

class ProgressMerge : public ::testing::TestWithParam<GrowCase> {};

TEST_P(ProgressMerge, HighestLevelAndExperienceTakeTheLargerAndAreSynchronisedOnlyWhenTheCloudHoldsIt)
{
    const GrowCase& c = GetParam();
    GameSave save = AllSynced();
    save.hrl = c.localHrl;
    save.exp = c.localExp;
    // One switch sets both flags, so a case describes a record that is either wholly pending or
    // wholly synchronised in these two fields.
    save.highestLevelSynced = save.collectionExpSynced = !c.pending;
    CloudMerge::MergeGlobalFields(
        save, {{"HighestReleasedLevel", std::to_string(c.cloudHrl)}, {"CollectionExperience", std::to_string(c.cloudExp)}});
    EXPECT_EQ(save.hrl, c.expectedHrl);
    EXPECT_EQ(save.exp, c.expectedExp);
    EXPECT_EQ(save.highestLevelSynced, c.hrlSynced);
    EXPECT_EQ(save.collectionExpSynced, c.expSynced);
}

// The larger number wins with or without a pending flag. Local 102 and 20 against the cloud's 310
// and 2500 become 310 and 2500: the experience is synchronised, while the highest level is marked
// because it changed. Local 203 and 900 against 110 and 300 stay and lose their flags, since the
// cloud holds less. When both sides are equal, a pending flag is cleared.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressMerge,
                         ::testing::Values(
                             // The reported loss: a fresh record (flags true) meets an account far ahead.
                             GrowCase{"FreshRecordMeetsAnAccountAhead", 102, 20, false, 310, 2500, 310, 2500, false, true},
                             GrowCase{"PendingRecordMeetsAnAccountAhead", 102, 20, true, 310, 2500, 310, 2500, false, true},
                             GrowCase{"LocalAheadOfTheCloudGoesUp", 203, 900, false, 110, 300, 203, 900, false, false},
                             GrowCase{"PendingEqualToTheCloudIsSynchronised", 115, 700, true, 115, 700, 115, 700, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(CloudMergeGlobals, ListsAreJoinedAndTotalsTakeTheLargerPerKind)
{
    GameSave save = AllSynced();
    // Totals are merged kind by kind. For key 1 the larger of 40 and 12 stays, key 8 exists only
    // here and is kept, and key 5 exists only in the cloud and is added at the end.
    save.Objs = std::vector<ObjectiveStruct>{{1, 40}, {8, 3}};
    save.ObjsCom = std::vector<std::string>{"StarsTotal10"};
    save.iul = std::vector<std::string>{"astro1", "ship1", "astro3"};
    save.objectivesSynced = save.completedObjectivesSynced = save.unlocksSynced = false;
    CloudMerge::MergeGlobalFields(save,
                                  {{"Objectives", R"({"objectives":[{"key":1,"currentValue":12},{"key":5,"currentValue":2}]})"},
                                   {"CompletedObjectives", R"({"objectives":["MedalsTotal10"]})"},
                                   {"UnlockedItems", R"({"items":["astro1","ship1","astro3","ship2"]})"}});
    EXPECT_EQ(save.Objs, (std::vector<ObjectiveStruct>{{1, 40}, {8, 3}, {5, 2}}));
    EXPECT_EQ(save.ObjsCom, (std::vector<std::string>{"StarsTotal10", "MedalsTotal10"}));
    EXPECT_EQ(save.iul, (std::vector<std::string>{"astro1", "ship1", "astro3", "ship2"}));
    EXPECT_FALSE(save.objectivesSynced);           // the cloud lacks 40 stars and the twists
    EXPECT_FALSE(save.completedObjectivesSynced);  // and StarsTotal10
    EXPECT_TRUE(save.unlocksSynced);               // the cloud already holds every item
}

// ---- cloud values outside what the game knows ----
class CloudChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only these names count as known while the fixture is active, so "astro99", "rocket9" and
        // "NoSuchObjective" fall outside. The merge tests above use names such as "astro-cloud"
        // and rely on no catalogue being set.
        catalogue.items = {{ItemType::Suit, "astro1"}, {ItemType::Suit, "astro2"}, {ItemType::Ship, "ship1"}};
        catalogue.objectives = {Objective{"StarsTotal10"}};
        // The hook is shared by the whole program and reaches into this fixture through the
        // captured pointer.
        CloudMerge::UseCatalogue([this] { return &catalogue; });
    }
    // Has to run before the fixture is destroyed. Otherwise the next merge would call into a
    // catalogue that no longer exists, and tests without a catalogue would suddenly have their
    // names checked.
    void TearDown() override { CloudMerge::UseCatalogue(nullptr); }
    ProgressionContent catalogue;
};

TEST_F(CloudChecks, InvalidValuesKeepTheLocalOnesAreReportedAndTheLocalOnesGoUp)
{
    struct Case {
        const char* key;
        const char* value;
        // A pointer to the member, so that one loop can check a different flag for each key.
        bool GameSave::*flag;
    };
    // The level numbers cover zero, 121 in the gap after a planet's last level, and 999 on a
    // planet that doesn't exist. The two totals fail for different reasons, one for its unknown
    // key and one for its negative value.
    const Case cases[] = {{"HighestReleasedLevel", "0", &GameSave::highestLevelSynced},
                          {"HighestReleasedLevel", "121", &GameSave::highestLevelSynced},
                          {"HighestReleasedLevel", "999", &GameSave::highestLevelSynced},
                          {"CollectionExperience", "-5", &GameSave::collectionExpSynced},
                          {"CharId", "astro99", &GameSave::charSkinSynced},
                          {"ShipId", "", &GameSave::shipSkinSynced},
                          {"Objectives", R"({"objectives":[{"key":99,"currentValue":4}]})", &GameSave::objectivesSynced},
                          {"Objectives", R"({"objectives":[{"key":1,"currentValue":-4}]})", &GameSave::objectivesSynced},
                          {"CompletedObjectives", R"({"objectives":["NoSuchObjective"]})", &GameSave::completedObjectivesSynced},
                          {"UnlockedItems", R"({"items":["astro1","rocket9"]})", &GameSave::unlocksSynced}};
    for (const Case& c : cases) {
        GameSave save = AllSynced();
        // Values unlike those of a fresh record, so that a merge which reset a field instead of
        // keeping it would be noticed.
        save.hrl = 110;
        save.exp = 70;
        save.Objs = std::vector<ObjectiveStruct>{{1, 3}};
        const GameSave before = save;
        const std::vector<std::string> problems = CloudMerge::MergeGlobalFields(save, {{c.key, c.value}});
        EXPECT_FALSE(problems.empty()) << c.key << " " << c.value;
        EXPECT_FALSE(save.*c.flag) << c.key << " " << c.value << ": the local value repairs the cloud's";
        // Nothing invalid entered the record.
        GameSave unflagged = save;
        // Each merge passes a single key, so the other fields count as missing from the cloud and
        // lose their flags too. Setting all seven back to true leaves just the values to compare
        // with the copy taken before.
        unflagged.charSkinSynced = unflagged.shipSkinSynced = unflagged.highestLevelSynced = true;
        unflagged.objectivesSynced = unflagged.unlocksSynced = unflagged.collectionExpSynced = true;
        unflagged.completedObjectivesSynced = true;
        EXPECT_EQ(unflagged, before) << c.key << " " << c.value;
    }
}

TEST_F(CloudChecks, AHighestLevelOfZeroNeverLocksTheFirstLevel)
{
    GameSave save = AllSynced();
    // A fresh record starts at 101, and the refused zero leaves it there.
    CloudMerge::MergeGlobalFields(save, {{"HighestReleasedLevel", "0"}});
    EXPECT_EQ(save.hrl, 101);
}

TEST_F(CloudChecks, StatisticsOfNoLevelOrWithoutAResultAreSkipped)
{
    GameSave save = AllSynced();
    save.le->push_back(MakeLevel(101, -5000, true, true));
    // The list may name a level twice, and each entry is judged by itself. 4000 is positive and 0
    // is no result, so neither is a score, while 999 and 121 are not levels. That makes four
    // problems.
    const auto problems = CloudMerge::MergeStatistics(save, {{"101", 4000}, {"999", -10}, {"121", -10}, {"101", 0}});
    EXPECT_EQ(problems.size(), 4u);
    // No record may appear for the two ids that are not levels.
    ASSERT_EQ(save.le->size(), 1u);
    EXPECT_EQ(Find(save, 101)->score, -5000);
    EXPECT_FALSE(Find(save, 101)->syncedStat) << "the cloud holds no valid result for it";
}

TEST_F(CloudChecks, AnUploadNeverCarriesAValueTheChecksRefuse)
{
    GameSave save = AllSynced();
    save.hrl = 0;
    save.exp = -3;
    save.acs = "astro99";
    save.iul = std::vector<std::string>{"astro1", "rocket9"};
    // Just the first total passes: key 42 is unknown and key 2 has a negative value. A list is
    // sent without its bad entries, whereas a bad single value, such as the highest level here,
    // leaves its key out of the upload.
    save.Objs = std::vector<ObjectiveStruct>{{1, 5}, {42, 1}, {2, -1}};
    save.charSkinSynced = save.highestLevelSynced = save.collectionExpSynced = false;
    save.unlocksSynced = save.objectivesSynced = false;
    std::vector<Level> levels = {MakeLevel(999, -1000, false, false), MakeLevel(102, -1000, false, false)};
    const CloudMerge::DataUpload upload = CloudMerge::BuildDataUpload(save, levels, 10);
    EXPECT_EQ(upload.data.count("HighestReleasedLevel"), 0u);
    EXPECT_EQ(upload.data.count("CollectionExperience"), 0u);
    EXPECT_EQ(upload.data.count("CharId"), 0u);
    EXPECT_EQ(upload.data.at("UnlockedItems"), R"({"items":["astro1"]})");
    // Compared as exact text. The JSON library sorts the names in an object, so "currentValue"
    // comes before "key".
    EXPECT_EQ(upload.data.at("Objectives"), R"({"objectives":[{"currentValue":5,"key":1}]})");
    // Level 999 is missing from the package as well as from the data, so it takes none of the ten
    // places and an answer can't mark it.
    EXPECT_EQ(upload.packageLevelIds, std::vector<int>{102});
    EXPECT_EQ(upload.problems.size(), 6u);
    EXPECT_EQ(CloudMerge::BuildStatsUpload(levels, 10).statistics, (std::vector<std::pair<std::string, int>>{{"102", -1000}}));

    // The refused fields stay pending: the answer to this upload does not mark them.
    CloudMerge::MarkDataUploaded(save, upload);
    EXPECT_FALSE(save.highestLevelSynced);
    EXPECT_FALSE(save.charSkinSynced);
    EXPECT_TRUE(save.unlocksSynced) << "what the checks allow of the list is what the cloud holds";
}

// ---- another record of this device ----
TEST(RecordMerge, ARecordKeptAsideMergesBackWithoutLosingEitherSide)
{
    GameSave mine = AllSynced();
    mine.hrl = 130;
    mine.exp = 300;
    mine.le->push_back(MakeLevel(101, -3000, true, true, {true, false, false}));
    GameSave kept = AllSynced();
    kept.hrl = 115;
    kept.exp = 450;
    kept.acs = "astro4";
    // The pending flag is what lets this suit win over the one in the other record; a suit alone
    // doesn't show which choice is newer.
    kept.charSkinSynced = false;
    kept.iul->push_back("astro4");
    kept.le->push_back(MakeLevel(101, -2500, false, false, {false, false, true}));
    kept.le->push_back(MakeLevel(110, -9000, false, false, {true}));

    // The merge changes its first argument in place, so a copy is needed to show that nothing of
    // the original was lost.
    const GameSave beforeMine = mine;
    EXPECT_TRUE(RecordMerge::MergeRecords(mine, kept));
    EXPECT_TRUE(RecordMerge::HoldsAllOf(mine, beforeMine));
    std::string missing;
    EXPECT_TRUE(RecordMerge::HoldsAllOf(mine, kept, &missing)) << missing;
    EXPECT_EQ(mine.acs, std::string("astro4")) << "the choice it never uploaded is the newer one";
    // {true, false, false} joined with {false, false, true} keeps both medals, and of the scores
    // -3000 and -2500 the second is better.
    EXPECT_EQ(Find(mine, 101)->levelData.objectives, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(Find(mine, 101)->score, -2500);
    // Level 101 was synchronised before. The merge gave it a medal and a score that the cloud may
    // not have, so both flags are cleared.
    EXPECT_FALSE(Find(mine, 101)->syncedData || Find(mine, 101)->syncedStat || Find(mine, 110)->syncedData);
    EXPECT_TRUE(mine.highestLevelSynced) << "its own higher level did not change";
    EXPECT_FALSE(mine.collectionExpSynced || mine.unlocksSynced || mine.charSkinSynced);
    // The return value tells whether anything changed, so merging the same record again must
    // report false.
    EXPECT_FALSE(RecordMerge::MergeRecords(mine, kept)) << "a second merge changes nothing";
}

TEST(RecordMerge, HoldsAllOfNamesWhatIsMissing)
{
    GameSave earned = AllSynced();
    // Both records hold the same score for level 104, so the medals are the only difference. Each
    // has one, but not the same one, and a medal in another place doesn't make up for the missing
    // one.
    earned.le->push_back(MakeLevel(104, -2000, false, false, {false, true}));
    GameSave record = AllSynced();
    record.le->push_back(MakeLevel(104, -2000, false, false, {true, false}));
    std::string missing;
    EXPECT_FALSE(RecordMerge::HoldsAllOf(record, earned, &missing));
    // Medals are counted from zero in this text, so "medal 1" is the second flag.
    EXPECT_EQ(missing, "level 104 medal 1");
}

}  // namespace
