// A level result taking a new score and medal flags: the better score stays, the medal list is
// replaced only when its count of medals differs, and each change clears its cloud flag.
#include "progression/LevelRecord.h"

#include <gtest/gtest.h>

namespace {

using Flags = std::optional<std::vector<bool>>;

// Each case builds a result, marks both cloud flags as synced, applies one update and looks at
// which flags were cleared. The score and the medal list are judged separately, so one table
// varies the score with fixed medals and the other varies the medals with a fixed score. Stored
// scores are negative, which makes the larger number the better one.
struct ScoreCase {
    const char* name;
    int stored;
    int incoming;  // already negated, as the store passes it
    int expected;
    bool statCleared;
};

TEST(LevelRecord, UpdateScoreKeepsTheBetterNegatedScore)
{
    // A stored 0 means no result yet and needs its own rule, since -5012 is less than 0 and would
    // lose a plain comparison. Otherwise -4030 beats -5012.
    const ScoreCase cases[] = {
        {"first result always taken", 0, -5012, -5012, true},
        {"better result replaces", -5012, -4030, -4030, true},
        {"worse result ignored", -4030, -6001, -4030, false},
        {"equal result ignored", -4030, -4030, -4030, false},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        Level level = LevelRecord::Make(101, c.stored, LevelData{std::vector<bool>{true}});
        // A new record starts with both flags false, so they are set here to make a clearing
        // visible.
        level.syncedStat = true;
        level.syncedData = true;
        LevelRecord::UpdateScore(level, c.incoming, std::vector<bool>{true});
        EXPECT_EQ(LevelRecord::GetScore(level), c.expected);
        EXPECT_EQ(level.syncedStat, !c.statCleared);
        EXPECT_TRUE(level.syncedData) << "same medals leave the data flag alone";
    }
}

// An absent optional means no medal list at all, which is not the same as a list without medals.
struct MedalCase {
    const char* name;
    Flags stored;
    Flags incoming;
    Flags expected;
    bool dataCleared;
};

TEST(LevelRecord, UpdateScoreTakesMedalListsThatCountDifferently)
{
    // What counts is the number of true entries and the length, not the positions. {true, false,
    // false} and {false, true, false} both hold one medal, so the stored list stays. {true} and
    // {true, false} also hold one each, but the lengths differ, so the new list is taken.
    const MedalCase cases[] = {
        {"same count in another order stays", std::vector<bool>{true, false, false}, std::vector<bool>{false, true, false},
         std::vector<bool>{true, false, false}, false},
        {"one more medal replaces", std::vector<bool>{true, false, false}, std::vector<bool>{true, true, false},
         std::vector<bool>{true, true, false}, true},
        {"another length replaces", std::vector<bool>{true}, std::vector<bool>{true, false}, std::vector<bool>{true, false},
         true},
        {"a record without flags takes the new list", std::nullopt, std::vector<bool>{false, true},
         std::vector<bool>{false, true}, true},
        {"no new list keeps the stored medals", std::vector<bool>{true, true}, std::nullopt, std::vector<bool>{true, true},
         false},
    };
    for (const MedalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Level level = LevelRecord::Make(203, -2000, LevelData{c.stored});
        level.syncedStat = true;
        level.syncedData = true;
        // The incoming -3000 is worse than the stored -2000, so the score and its flag must stay
        // as they are even when the medals change.
        LevelRecord::UpdateScore(level, -3000, c.incoming);
        EXPECT_EQ(LevelRecord::GetObjectiveResults(level), c.expected);
        EXPECT_EQ(level.syncedData, !c.dataCleared);
        EXPECT_TRUE(level.syncedStat);
    }
}

TEST(LevelRecord, ANewRecordWaitsForUpload)
{
    const Level level = LevelRecord::Make(305, -7007, LevelData{std::vector<bool>{false}});
    EXPECT_EQ(level.levelId, 305);
    EXPECT_FALSE(LevelRecord::GetSyncedStats(level));
    EXPECT_FALSE(LevelRecord::GetSyncedData(level));
    // The setters modify the record they are given, so they work on a copy of the const one.
    Level copy = level;
    LevelRecord::SyncedStats(copy, true);
    LevelRecord::SyncedData(copy, true);
    // The data is replaced after its flag was set, and the flag must still be true: SetData does
    // not clear it, unlike a medal change through UpdateScore.
    LevelRecord::SetData(copy, LevelData{});
    EXPECT_TRUE(copy.syncedStat && copy.syncedData);
    EXPECT_EQ(LevelRecord::GetObjectiveResults(copy), std::nullopt);
}

}  // namespace
