// Level-id arithmetic, the release rule (with its save), the debug switch that releases every
// level, the catalogue reference and the score hand-off to the store.
#include "progression/LevelManager.h"

#include "platform/core/Log.h"
#include "tests/progression/ProgressionFixture.h"

namespace {

using progressiontest::ProgressionTest;

// Level ids are stepped and taken apart without any player record, while releases and scores are
// checked through the record in memory and its copy on disk. Tables of this pair serve several
// tests: `from` is a level id in the stepping tests but a planet number in the highest-day test.
// Winning a level goes through GetNextLevelID, which may release the next level, save the record
// and raise a flag that a later call reads once. The catalogue is registered separately and looked
// up by level id.
struct IdCase {
    int from;
    int expected;
};

TEST(LevelIds, PlanetAndDayOfAnId)
{
    EXPECT_EQ(LevelManager::getPlanet(101), 1);
    EXPECT_EQ(LevelManager::getLevel(101), 1);
    EXPECT_EQ(LevelManager::getPlanet(520), 5);
    EXPECT_EQ(LevelManager::getLevel(520), 20);
    EXPECT_EQ(LevelManager::BuildLevelId(3, 7), 307);
    EXPECT_EQ(LevelManager::getMaxLevelId(), 520);
}

TEST(LevelIds, NextLevelIdCrossesPlanetsAndStopsAtTheLast)
{
    // An id is planet times 100 plus day, with days 1 to 20, so adding one is wrong at day 20: 120
    // goes to 201, not 121. The last id, 520, returns itself.
    const IdCase cases[] = {{101, 102}, {119, 120}, {120, 201}, {220, 301}, {420, 501}, {519, 520}, {520, 520}};
    for (const IdCase& c : cases)
        EXPECT_EQ(LevelManager::NextLevelId(c.from), c.expected) << c.from;
}

TEST(LevelIds, PreviousLevelIdGoesBackToDayTwentyOfThePlanetBefore)
{
    // Going back from day 1 lands on day 20 of the planet before, so 201 gives 120. The first id,
    // 101, returns itself.
    const IdCase cases[] = {{102, 101}, {101, 101}, {201, 120}, {301, 220}, {501, 420}, {520, 519}};
    for (const IdCase& c : cases)
        EXPECT_EQ(LevelManager::GetPreviousLevelID(c.from), c.expected) << c.from;
}

TEST_F(ProgressionTest, HighestDayPerPlanetFollowsTheHighestReleasedLevel)
{
    NewRecord().hrl = 305;
    // With 305 as the highest level, planets 1 and 2 are complete and planet 3 stops at day 5.
    // Planets not yet reached give 1, not 0, so this number alone does not mean that a level is
    // released; IsLevelReleased decides that.
    const IdCase perPlanet[] = {{1, 20}, {2, 20}, {3, 5}, {4, 1}, {5, 1}};
    for (const IdCase& c : perPlanet)
        EXPECT_EQ(LevelManager::GetHighestLevelOnPlanet(c.from), c.expected) << "planet " << c.from;
    EXPECT_TRUE(LevelManager::IsLevelReleased(305));
    EXPECT_FALSE(LevelManager::IsLevelReleased(306));
}

TEST_F(ProgressionTest, WinningTheHighestLevelReleasesAndOffersTheNext)
{
    NewRecord().hrl = 305;
    // Passing true means the level was won. As 305 is the highest released level, the call first
    // releases 306 and then offers it.
    EXPECT_EQ(LevelManager::GetNextLevelID(305, true), 306);
    EXPECT_EQ(SaveManager::HighestReleasedLevel(), 306);
    EXPECT_EQ(OnDisk().hrl, 306) << "the release is saved";
    // The new release has yet to reach the cloud, so its synced mark must be cleared.
    EXPECT_FALSE(Current().highestLevelSynced);
    EXPECT_TRUE(LevelManager::WasLevelReleased());
    EXPECT_FALSE(LevelManager::WasLevelReleased()) << "reading the flag clears it";
}

TEST_F(ProgressionTest, WinningAnOlderLevelReleasesNothing)
{
    NewRecord().hrl = 305;
    // Level 204 is already released, so it is offered without changing the record. The same holds
    // for 220, whose next level is 301 on the following planet.
    EXPECT_EQ(LevelManager::GetNextLevelID(203, true), 204);
    EXPECT_EQ(LevelManager::GetNextLevelID(220, true), 301);
    EXPECT_EQ(SaveManager::HighestReleasedLevel(), 305);
    EXPECT_FALSE(LevelManager::WasLevelReleased());
    // Level 306 is still locked and a lost game does not release it, so the same level is offered
    // again.
    EXPECT_EQ(LevelManager::GetNextLevelID(305, false), 305) << "nothing released, nothing beyond to offer";
}

TEST_F(ProgressionTest, ReleaseCrossesPlanetsAndStopsAtTheLastLevel)
{
    NewRecord().hrl = 120;
    LevelManager::ReleaseNextLevel();
    EXPECT_EQ(SaveManager::HighestReleasedLevel(), 201);

    // The record is moved on directly to reach the end of the range without playing through the
    // levels between.
    Current().hrl = 519;
    EXPECT_EQ(LevelManager::GetNextLevelID(519, true), 520);
    EXPECT_EQ(SaveManager::HighestReleasedLevel(), 520);
    EXPECT_TRUE(LevelManager::WasLevelReleased());

    // At the last level nothing changes, but the record is still saved.
    Current().exp = 77;
    EXPECT_EQ(LevelManager::GetNextLevelID(520, true), 520);
    EXPECT_EQ(SaveManager::HighestReleasedLevel(), 520);
    // The check after the previous release already cleared the flag, so a true here could only
    // come from the call for 520.
    EXPECT_FALSE(LevelManager::WasLevelReleased());
    // The 77 points were set in memory only, so finding them on disk proves that the call saved.
    EXPECT_EQ(OnDisk().exp, 77);
}

TEST_F(ProgressionTest, AllLevelsSwitchReleasesEverythingWithoutTouchingTheStore)
{
    NewRecord().hrl = 203;
    // The switch changes what reads report, while the stored level stays 203.
    SaveManager::allLevels = true;
    EXPECT_EQ(LevelManager::HighestLevel(), 520);
    EXPECT_TRUE(LevelManager::IsLevelReleased(520));
    for (int planet = 1; planet <= 5; ++planet)
        EXPECT_EQ(LevelManager::GetHighestLevelOnPlanet(planet), 20) << planet;

    // With the switch on, setting the highest level is ignored. The same call at the end of the
    // test, with the switch off, does store 410.
    LevelManager::HighestLevel(410);
    EXPECT_EQ(SaveManager::HighestReleasedLevel(), 203);
    // The release works on the stored value, not on the switch's 520.
    LevelManager::ReleaseNextLevel();
    EXPECT_EQ(SaveManager::HighestReleasedLevel(), 204);

    SaveManager::allLevels = false;
    EXPECT_EQ(LevelManager::HighestLevel(), 204);
    LevelManager::HighestLevel(410);
    EXPECT_EQ(SaveManager::HighestReleasedLevel(), 410);
}

// One planet with two levels, 101 and 102, of which only 102 has a challenge. Everything else in
// the game's range is therefore outside this catalogue.
Missions SmallCatalogue()
{
    Missions catalogue;
    MissionBlock moon;
    moon.missionName = "Moon";
    moon.missions.resize(2);
    moon.missions[1].challenges = {Challenge{ChallengeType::MaxTwists, 4, 10}};
    catalogue.missionBlocks.push_back(moon);
    return catalogue;
}

TEST_F(ProgressionTest, TheFirstCatalogueRegisteredStays)
{
    LogCapture log;
    // This test and the next both expect to start without a catalogue, so a registration must not
    // carry over between tests. A block lookup without one returns null quietly, whereas a mission
    // lookup logs an error.
    EXPECT_EQ(LevelManager::GetMissionBlockByLevelId(101), nullptr);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "catalogue")) << "no catalogue is normal inside a level scene";

    LevelManager::SetMissions(std::make_shared<const Missions>(SmallCatalogue()));
    Missions other;
    // The second catalogue has five unnamed blocks, so finding "Moon" afterwards shows that it did
    // not replace the first.
    other.missionBlocks.resize(5);
    LevelManager::SetMissions(std::make_shared<const Missions>(other));

    ASSERT_NE(LevelManager::GetMissionBlockByLevelId(102), nullptr);
    EXPECT_EQ(LevelManager::GetMissionBlockByLevelId(102)->missionName, "Moon");
    const MissionData* mission = LevelManager::GetMissionDataByLevelId(102);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->challenges, (std::vector<Challenge>{{ChallengeType::MaxTwists, 4, 10}}));
}

TEST_F(ProgressionTest, LevelsOutsideTheCatalogueAreErrorsNotCrashes)
{
    LogCapture log;
    EXPECT_EQ(LevelManager::GetMissionDataByLevelId(101), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no level catalogue"));

    LevelManager::SetMissions(std::make_shared<const Missions>(SmallCatalogue()));
    // These miss in different ways: 103 and 120 are past the planet's two days, 201 and 520 name
    // planets that are absent, and 100 and 0 have day 0, which would give index -1.
    const int outside[] = {103, 120, 201, 520, 100, 0};
    for (int id : outside) {
        // Without clearing, the message logged for one id would satisfy the check for the next.
        log.Clear();
        EXPECT_EQ(LevelManager::GetMissionDataByLevelId(id), nullptr) << id;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "catalogue has no")) << id;
    }
    EXPECT_EQ(LevelManager::GetMissionBlockByLevelId(201), nullptr);
}

TEST_F(ProgressionTest, ScoresGoToTheStoreNegatedAndComeBackPositive)
{
    NewRecord();
    // A level never played reads as score 0 and as no medal list, which differs from a list of
    // false values.
    EXPECT_EQ(LevelManager::GetScoreAtLevel(101), 0);
    EXPECT_EQ(LevelManager::GetObjectivesAtLevel(101), std::nullopt);

    LevelManager::SetScoreAtLevel(5012, 101, std::vector<bool>{true, false});
    EXPECT_EQ(OnDisk().le->at(0).score, -5012);
    // Callers pass positive scores where lower is better. After 5012, the 4030 is kept and the
    // later 6001 is ignored.
    LevelManager::SetScoreAtLevel(4030, 101, std::vector<bool>{true, false});
    LevelManager::SetScoreAtLevel(6001, 101, std::vector<bool>{true, false});
    EXPECT_EQ(LevelManager::GetScoreAtLevel(101), 4030);
    EXPECT_EQ(LevelManager::GetObjectivesAtLevel(101), (std::vector<bool>{true, false}));

    // A damaged file's score that cannot be negated still reads as a (very bad) result.
    Current().le->push_back(Level{102, std::numeric_limits<int>::min(), true, true, LevelData{}});
    // The smallest int, -2147483648, has no positive counterpart, and negating it would overflow.
    // It must read as 2147483647 instead.
    EXPECT_EQ(LevelManager::GetScoreAtLevel(102), std::numeric_limits<int>::max());
}

}  // namespace
