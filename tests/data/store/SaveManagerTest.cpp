// The player state store against a real save file: each change saved at once (read back through
// the file format), the cloud flags each operation clears (or keeps), level results, the save-file
// housekeeping, preferences across a restart and the review countdown.
#include "data/store/SaveManager.h"

#include "platform/core/Log.h"
#include "tests/data/store/SaveManagerFixture.h"

#include <functional>

using storetest::SessionBackend;
using storetest::StoreTest;

namespace {

using SyncedFlag = bool GameSave::*;

// One row of the table below. The operation runs against a fresh record, expect is handed the copy
// read back from the file rather than the one in memory, and clearedFlag names the single global
// flag that must be false afterwards.
struct StoreCase {
    const char* name;
    std::function<void()> operation;
    std::function<void(const GameSave&)> expect;
    SyncedFlag clearedFlag;  // null when no global flag may change
};

// Every row starts from its own new record, so rows do not depend on each other's order. The
// expected values build on that starting state: no experience, no objectives, and the items astro1
// and ship1 already unlocked.
const StoreCase savingCases[] = {
    {"GainCollectionExperience adds to exp",
     [] {
         // Two different gains show that the amount is added to what is there: 0 + 25 + 5 = 30,
         // where a plain assignment would leave 5.
         SaveManager::GainCollectionExperience(25);
         SaveManager::GainCollectionExperience(5);
     },
     [](const GameSave& s) { EXPECT_EQ(s.exp, 30); }, &GameSave::collectionExpSynced},
    {"SetSelectedCharId stores the suit", [] { SaveManager::SetSelectedCharId("astro3"); },
     [](const GameSave& s) { EXPECT_EQ(s.acs, "astro3"); }, &GameSave::charSkinSynced},
    {"SetSelectedCharId with the same suit still clears its flag", [] { SaveManager::SetSelectedCharId("astro1"); },
     [](const GameSave& s) { EXPECT_EQ(s.acs, "astro1"); }, &GameSave::charSkinSynced},
    {"SetSelectedShipId stores the ship", [] { SaveManager::SetSelectedShipId("ship4"); },
     [](const GameSave& s) { EXPECT_EQ(s.ass, "ship4"); }, &GameSave::shipSkinSynced},
    {"SetSelectedShipId with the same ship still clears its flag", [] { SaveManager::SetSelectedShipId("ship1"); },
     [](const GameSave& s) { EXPECT_EQ(s.ass, "ship1"); }, &GameSave::shipSkinSynced},
    {"UpdateObjectiveData appends, then replaces in place",
     [] {
         // The first two calls append {8, 3} and {7, 1}. The third finds type 8 already listed and
         // replaces its 3 with 9, so the list stays at two entries.
         SaveManager::UpdateObjectiveData(3, ObjectiveType::TwistPlanet);
         SaveManager::UpdateObjectiveData(1, ObjectiveType::UsePortals);
         SaveManager::UpdateObjectiveData(9, ObjectiveType::TwistPlanet);
     },
     [](const GameSave& s) {
         // Vector equality also checks the order: entries stay in the order their types first came
         // in, not sorted by type.
         EXPECT_EQ(s.Objs, (std::vector<ObjectiveStruct>{{8, 9}, {7, 1}}));
     },
     &GameSave::objectivesSynced},
    {"SaveCompletedObjective appends once",
     [] {
         SaveManager::SaveCompletedObjective("Stars10");
         SaveManager::SaveCompletedObjective("Stars10");
     },
     [](const GameSave& s) { EXPECT_EQ(s.ObjsCom, (std::vector<std::string>{"Stars10"})); },
     &GameSave::completedObjectivesSynced},
    {"SaveItemUnlocked appends a new id", [] { SaveManager::SaveItemUnlocked("ship2"); },
     [](const GameSave& s) {
         EXPECT_EQ(s.iul, (std::vector<std::string>{"astro1", "ship1", "ship2"}));
     },
     &GameSave::unlocksSynced},
    {"SaveItemUnlocked of an owned id keeps its flag but saves", [] { SaveManager::SaveItemUnlocked("ship1"); },
     [](const GameSave& s) {
         // The list is unchanged and no flag may drop, yet the row still has to pass the on-disk
         // marker check, so the save happens even when there is nothing new to store.
         EXPECT_EQ(s.iul, (std::vector<std::string>{"astro1", "ship1"}));
     },
     nullptr},
    {"SaveScoreForLevel adds a level record",
     [] {
         // The score goes in as 3045 and is stored negated as -3045, so a lower result becomes the
         // larger stored number.
         SaveManager::SaveScoreForLevel(101, 3045, std::vector<bool>{true, false, false});
     },
     [](const GameSave& s) {
         // A fatal assertion only leaves this lambda, which keeps at(0) from running on a list of
         // the wrong size; the test goes on to its flag checks.
         ASSERT_EQ(s.le->size(), 1u);
         // Both sync flags of the new level start false. A level's pending state lives in its own
         // record, which is why this row names no global flag.
         EXPECT_EQ(s.le->at(0), (Level{101, -3045, false, false, LevelData{std::vector<bool>{true, false, false}}}));
     },
     nullptr},
};

// Runs each table row as reset, mark, operate, read back. Comparing the whole disk record with the
// one in memory also catches a field that the file format fails to carry.
TEST_F(StoreTest, EachChangeIsSavedAtOnceAndClearsOnlyItsFlag)
{
    // A new global sync flag has to be added here and to the list in
    // InSyncWithCloudNeedsEveryFlag, or neither test will notice it.
    const SyncedFlag allFlags[] = {&GameSave::completedObjectivesSynced,
                                   &GameSave::collectionExpSynced,
                                   &GameSave::shipSkinSynced,
                                   &GameSave::charSkinSynced,
                                   &GameSave::highestLevelSynced,
                                   &GameSave::objectivesSynced,
                                   &GameSave::unlocksSynced};
    for (const StoreCase& c : savingCases) {
        SCOPED_TRACE(c.name);
        // Besides isolating the rows, this gives a record whose flags are all true, without which
        // a cleared flag could not be told from one that was never set.
        NewRecord();
        // Changed in memory only: finding it on disk afterwards proves the operation saved.
        Current().playerId = "unsaved-marker";
        c.operation();
        const GameSave disk = OnDisk();
        EXPECT_EQ(disk, Current());
        EXPECT_EQ(disk.playerId, "unsaved-marker");
        c.expect(disk);
        // The expected value is false just for the row's own flag. When clearedFlag is null no
        // member pointer equals it, so all the flags must still be true.
        for (SyncedFlag flag : allFlags)
            EXPECT_EQ(disk.*flag, flag != c.clearedFlag) << "flag index " << (&flag - allFlags);
    }
}

// The overload with an argument sets the level and the one without reads it. The setter does not
// save, so a caller that needs the value on disk must save afterwards.
TEST_F(StoreTest, HighestReleasedLevelClearsItsFlagOnlyOnChangeAndWaitsForTheNextSave)
{
    NewRecord();
    // A new record already holds 101, so this call is no change and must leave the flag set.
    SaveManager::HighestReleasedLevel(101);
    EXPECT_TRUE(Current().highestLevelSynced);
    SaveManager::HighestReleasedLevel(102);
    EXPECT_EQ(SaveManager::HighestReleasedLevel(), 102);
    EXPECT_FALSE(Current().highestLevelSynced);
    // Memory says 102 while the file still says 101, which shows that the setter wrote nothing.
    EXPECT_EQ(OnDisk().hrl, 101);
    // Going back to the value the file holds does not undo the pending mark.
    SaveManager::HighestReleasedLevel(101);
    EXPECT_FALSE(Current().highestLevelSynced) << "only a sync sets the flag again";
}

// Scores compare in their negated form, where larger is better: -2000 beats -3045, which beats
// -5000.
TEST_F(StoreTest, LevelResultsKeepTheBetterScoreAndTakeNewMedals)
{
    NewRecord();
    SaveManager::SaveScoreForLevel(101, 3045, std::vector<bool>{true, false, false});
    EXPECT_EQ(SaveManager::GetScoreForLevel(101), -3045);
    // Setting both flags by hand puts the level in the state of one already synced, so that a
    // later clearing can be seen. The reference is used only before the next save call, which may
    // change the list.
    Level& level = Current().le->at(0);
    level.syncedStat = true;
    level.syncedData = true;

    // 5000 becomes -5000, worse than -3045, and the medals are the same as before, so neither part
    // of the record has a reason to change.
    SaveManager::SaveScoreForLevel(101, 5000, std::vector<bool>{true, false, false});
    EXPECT_EQ(OnDisk().le->at(0).score, -3045);
    EXPECT_TRUE(Current().le->at(0).syncedStat) << "a worse result changes nothing";

    // This result improves the score and adds the second medal in one call, so both flags must
    // drop together; the test does not separate which change clears which flag.
    SaveManager::SaveScoreForLevel(101, 2000, std::vector<bool>{true, true, false});
    const Level onDisk = OnDisk().le->at(0);
    EXPECT_EQ(onDisk.score, -2000);
    EXPECT_FALSE(onDisk.syncedStat);
    EXPECT_FALSE(onDisk.syncedData);
    EXPECT_EQ(onDisk.levelData.objectives, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(Current().le->size(), 1u);

    // A level without a record answers 0 for the score, while stored results such as -2000 are
    // negative. Medals use an empty optional for the same case.
    EXPECT_EQ(SaveManager::GetScoreForLevel(102), 0);
    EXPECT_EQ(SaveManager::GetObjectiveResultsForLevel(102), std::nullopt);
}

TEST_F(StoreTest, ObjectiveResultsAreACopy)
{
    NewRecord();
    SaveManager::SaveScoreForLevel(205, 1010, std::vector<bool>{false, true});
    std::optional<std::vector<bool>> flags = SaveManager::GetObjectiveResultsForLevel(205);
    ASSERT_TRUE(flags.has_value());
    (*flags)[0] = true;
    // The flip above touched only the caller's vector, so asking again must still give false,
    // true.
    EXPECT_EQ(SaveManager::GetObjectiveResultsForLevel(205), (std::vector<bool>{false, true}));

    // A record without flags answers none.
    Current().le->push_back(Level{301, -1, true, true, LevelData{}});
    EXPECT_EQ(SaveManager::GetObjectiveResultsForLevel(301), std::nullopt);
}

// Both lists are optional in the record. An operation that finds its list absent has to create it
// before adding, or the player's change would be dropped.
TEST_F(StoreTest, ListsMissingFromTheFileAreCreatedRatherThanLosingTheChange)
{
    NewRecord();
    Current().le.reset();
    Current().iul.reset();
    SaveManager::SaveScoreForLevel(101, 1005, std::vector<bool>{true});
    SaveManager::SaveItemUnlocked("astro2");
    const GameSave disk = OnDisk();
    ASSERT_TRUE(disk.le.has_value());
    EXPECT_EQ(disk.le->size(), 1u);
    // The created list holds only the new id; the starting items astro1 and ship1 are not put
    // back.
    EXPECT_EQ(disk.iul, (std::vector<std::string>{"astro2"}));
    EXPECT_EQ(SaveManager::GetScoreForLevel(404), 0);
}

TEST_F(StoreTest, InSyncWithCloudNeedsEveryFlag)
{
    NewRecord();
    EXPECT_TRUE(SaveManager::IsInSyncWithCloud());

    const SyncedFlag flags[] = {&GameSave::completedObjectivesSynced,
                                &GameSave::collectionExpSynced,
                                &GameSave::shipSkinSynced,
                                &GameSave::charSkinSynced,
                                &GameSave::highestLevelSynced,
                                &GameSave::objectivesSynced,
                                &GameSave::unlocksSynced};
    for (SyncedFlag flag : flags) {
        // One flag is dropped at a time and restored before the next, so each false answer can
        // only come from the flag under test.
        Current().*flag = false;
        EXPECT_FALSE(SaveManager::IsInSyncWithCloud());
        Current().*flag = true;
    }
    // Level records count too. The three variants set one flag, then the other, then both, and
    // only the last is in sync.
    Current().le->push_back(Level{101, -1000, true, false, LevelData{}});
    EXPECT_FALSE(SaveManager::IsInSyncWithCloud());
    Current().le->back() = Level{101, -1000, false, true, LevelData{}};
    EXPECT_FALSE(SaveManager::IsInSyncWithCloud());
    Current().le->back() = Level{101, -1000, true, true, LevelData{}};
    EXPECT_TRUE(SaveManager::IsInSyncWithCloud());

    // A name already completed still counts as a pending change.
    SaveManager::SaveCompletedObjective("Twists50");
    // Clears the pending state left by the first call, so the false answer below can only come
    // from the repeated one.
    SaveManager::ResetSyncs();
    SaveManager::SaveCompletedObjective("Twists50");
    EXPECT_EQ(Current().ObjsCom->size(), 1u);
    EXPECT_FALSE(SaveManager::IsInSyncWithCloud());
}

TEST_F(StoreTest, ResetSyncsMarksEveryGlobalFieldAndSaves)
{
    NewRecord();
    SaveManager::GainCollectionExperience(1);
    SaveManager::SetSelectedShipId("ship2");
    // This setter does not save by itself, so finding 110 on disk below shows that ResetSyncs
    // wrote the record.
    SaveManager::HighestReleasedLevel(110);
    SaveManager::ResetSyncs();
    const GameSave disk = OnDisk();
    EXPECT_EQ(disk.hrl, 110);
    EXPECT_TRUE(disk.collectionExpSynced && disk.shipSkinSynced && disk.highestLevelSynced);
    EXPECT_TRUE(SaveManager::IsInSyncWithCloud());
}

TEST_F(StoreTest, CheckSavesCreatesAnUnclaimedRecordWhenOffline)
{
    ASSERT_FALSE(SaveLoad::SaveExist());
    SaveManager::CheckSaves();
    ASSERT_TRUE(SaveManager::CheckSavesLoaded());
    EXPECT_TRUE(SaveLoad::SaveExist());
    EXPECT_EQ(OnDisk().playerId, "empty");
    EXPECT_FALSE(SaveManager::CheckSavesPlayerClaimed());
    EXPECT_TRUE(SaveManager::CheckSavesCurrentPlayerLoaded(std::string("empty")));
}

TEST_F(StoreTest, CheckSavesClaimsANewRecordForTheLoggedInAccount)
{
    // The backend has to be installed before CheckSaves, because the new record takes its player
    // id from the session at the moment it is created.
    SaveManager::SetBackend(std::make_unique<SessionBackend>("A1B2C3"));
    SaveManager::CheckSaves();
    EXPECT_EQ(OnDisk().playerId, "A1B2C3");
    EXPECT_TRUE(SaveManager::CheckSavesPlayerClaimed());
    EXPECT_FALSE(SaveManager::CheckSavesCurrentPlayerLoaded(std::string("other")));
}

TEST_F(StoreTest, CheckSavesLoadsAnExistingFile)
{
    GameSave stored;
    stored.hrl = 307;
    stored.playerId = "P1";
    ASSERT_TRUE(SaveLoad::WriteRecord(stored).ok());
    // The session's id differs from the stored one on purpose: loading an existing file must keep
    // P1 and not claim the record for the current account.
    SaveManager::SetBackend(std::make_unique<SessionBackend>("someone-else"));
    SaveManager::CheckSaves();
    EXPECT_EQ(Current().hrl, 307);
    EXPECT_EQ(Current().playerId, "P1");
}

TEST_F(StoreTest, OverwriteSaveWithNewIdClaimsTheRecordOnDisk)
{
    NewRecord();
    // Experience earned before the id changes shows that only the id is replaced and the progress
    // is kept.
    SaveManager::GainCollectionExperience(40);
    SaveManager::OverwriteSaveWithNewId("ACCOUNT9");
    const GameSave disk = OnDisk();
    EXPECT_EQ(disk.playerId, "ACCOUNT9");
    EXPECT_EQ(disk.exp, 40);
}

TEST_F(StoreTest, DeleteLocalSaveLeavesNoFileAndAFreshRecordForTheNextAccount)
{
    NewRecord("OLD");
    SaveManager::SaveScoreForLevel(101, 1000, std::vector<bool>{true});
    SaveManager::SetSelectedCharId("astro2");

    SaveManager::DeleteLocalSave();
    EXPECT_FALSE(SaveLoad::SaveExist());
    // After the delete there is no file, but a fresh unclaimed record is in memory, so later calls
    // still have something to work on.
    ASSERT_TRUE(SaveManager::CheckSavesLoaded());
    EXPECT_FALSE(SaveManager::CheckSavesPlayerClaimed());
    EXPECT_TRUE(SaveManager::IsInSyncWithCloud());
    EXPECT_EQ(SaveManager::GetScoreForLevel(101), 0);

    // The restart after a switch of account creates that account's own record.
    SaveManager::SetBackend(std::make_unique<SessionBackend>("NEW"));
    // With no file to load, this creates and writes a record for NEW. The suit is astro1 again and
    // the level list is empty, so nothing of OLD's progress carries over.
    SaveManager::CheckSaves();
    const GameSave disk = OnDisk();
    EXPECT_EQ(disk.playerId, "NEW");
    EXPECT_EQ(disk.acs, "astro1");
    EXPECT_TRUE(disk.le->empty());
}

TEST_F(StoreTest, WithoutARecordOperationsLogAndAnswerNewPlayerValues)
{
    // The capture must exist before the calls whose messages are checked.
    LogCapture log;
    EXPECT_EQ(SaveManager::GetSelectedCharId(), "astro1");
    EXPECT_EQ(SaveManager::GetSelectedShipId(), "ship1");
    EXPECT_FALSE(log.Contains(LogLevel::Error, "no player record")) << "the selected ids are read before start-up";

    SaveManager::GainCollectionExperience(10);
    SaveManager::SaveScoreForLevel(101, 1, std::vector<bool>{true});
    SaveManager::HighestReleasedLevel(200);
    EXPECT_EQ(SaveManager::CollectionExperience(), 0);
    EXPECT_EQ(SaveManager::GetScoreForLevel(101), 0);
    // Even an item that a new record would own counts as locked while no record is loaded.
    EXPECT_FALSE(SaveManager::ItemUnlocked("astro1"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SaveManager::GainCollectionExperience: no player record is loaded"));
    EXPECT_FALSE(SaveLoad::SaveExist());
    EXPECT_FALSE(SaveManager::CheckSavesLoaded());
}

TEST_F(StoreTest, PreferencesDefaultToTheAskedValueAndSurviveARestart)
{
    // Reading a missing integer preference also stores the default, so a later read with another
    // default gets the first one. Float reads below do not store theirs.
    EXPECT_EQ(SaveManager::GetPref("music", 1), 1);
    EXPECT_TRUE(Prefs::HasKey("music")) << "the default is stored";
    SaveManager::SetPref("music", 0);
    SaveManager::SetPref("xray", 0);
    EXPECT_EQ(SaveManager::GetPrefFloat("volume", 0.5f), 0.5f);
    EXPECT_FALSE(Prefs::HasKey("volume")) << "a float default is not stored";
    SaveManager::SetPrefFloat("volume", 0.25f);

    // Stands in for a restart. The reads after it ask with defaults that differ from the values
    // set, so a lost value would show up as the default.
    Prefs::Reload();
    EXPECT_EQ(SaveManager::GetPref("music", 1), 0);
    EXPECT_EQ(SaveManager::GetPref("xray", 1), 0);
    EXPECT_EQ(SaveManager::GetPref("sfx", 1), 1);
    EXPECT_EQ(SaveManager::GetPrefFloat("volume", 0.5f), 0.25f);
}

TEST_F(StoreTest, ReviewIsOfferedOnTheFirstCallAndThenEverySixth)
{
    // True on calls 1, 7 and 13: the interval of 5 gives five refusals between two offers.
    const bool expected[] = {true, false, false, false, false, false, true, false, false, false, false, false, true};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(SaveManager::AskForReview(), expected[i]) << "call " << i + 1;
    EXPECT_EQ(SaveManager::ReviewQuestionAfter(), 110);
    // Call 13 was an offer, so the next one would be refused if the countdown had not been reset.
    SaveManager::Reset();
    EXPECT_TRUE(SaveManager::AskForReview()) << "each run starts the countdown again";
}

TEST_F(StoreTest, MarkNewsReadMarksTheFirstMatchOnly)
{
    // The id b appears twice so that stopping at the first match can be seen; the unknown id below
    // must leave all entries as they are.
    SaveManager::news = {NewsObject{"a"}, NewsObject{"b"}, NewsObject{"b"}};
    SaveManager::MarkNewsRead("b");
    SaveManager::MarkNewsRead("missing");
    EXPECT_FALSE(SaveManager::news[0].read);
    EXPECT_TRUE(SaveManager::news[1].read);
    EXPECT_FALSE(SaveManager::news[2].read);
}

TEST_F(StoreTest, RunValuesStartAsTheGameExpects)
{
    // Values are changed first so that Reset has something to put back.
    SaveManager::allLevels = true;
    SaveManager::news.push_back(NewsObject{"x"});
    SaveManager::Reset();
    EXPECT_FALSE(SaveManager::allLevels || SaveManager::freeTurns || SaveManager::freeItems || SaveManager::infiniteLive ||
                 SaveManager::fps);
    EXPECT_TRUE(SaveManager::news.empty());
    EXPECT_EQ(SaveManager::reviewQuestionInterval, 5);
    EXPECT_EQ(SaveManager::playerDataUpdateMax, 10);
    EXPECT_EQ(SaveManager::timeUserFriendsUpdate, 600);
    // The earliest possible time point lies before any real clock reading, so a comparison with
    // the current time finds the update already due.
    EXPECT_EQ(SaveManager::nextUpdateTimeFriends, std::chrono::system_clock::time_point::min());
    EXPECT_EQ(std::string(SaveManager::emptyId), "empty");
    EXPECT_EQ(SaveManager::levelBundlesAmount, 4);
}

TEST_F(StoreTest, BackendSeamsGoToTheInstalledBackendAndAreHarmlessOffline)
{
    NewRecord();
    LogCapture log;
    bool succeeded = false;
    SaveManager::GetStatisticsData([&] { succeeded = true; }, [](const BackendError&) { FAIL(); });
    // Checked straight after the call, so the offline backend has to run the success callback
    // before returning.
    EXPECT_TRUE(succeeded) << "offline, start-up goes on with the local record";
    SaveManager::SyncPlayFab();
    SaveManager::RegisterAndroidNotification(std::nullopt);
    EXPECT_TRUE(log.Contains("Push Token was null!"));

    auto backend = std::make_unique<SessionBackend>("X");
    // The raw pointer is taken before ownership moves to SaveManager, and is good only while that
    // backend stays installed.
    SessionBackend* session = backend.get();
    SaveManager::SetBackend(std::move(backend));
    SaveManager::SyncPlayFab();
    // The earlier offline call came before this backend was installed, so only the second call is
    // counted.
    EXPECT_EQ(session->syncs, 1);
}

TEST_F(StoreTest, FailAndIgnoreOnlyLogs)
{
    LogCapture log;
    SaveManager::FailAndIgnore(BackendError{1123, "Service Unavailable", ""});
    SaveManager::FailAndIgnore(BackendError{1000, "Bad", ""});
    EXPECT_TRUE(log.Contains("error: Service Unavailable"));
    EXPECT_TRUE(log.Contains("error: Bad"));
    // Both errors are logged with their message, but just one of the two codes also adds the
    // no-internet line.
    EXPECT_EQ(log.Count("fail no internet"), 1);
}

}  // namespace
