// SaveLoad's operations on a real file in a fresh data folder per test, the repairs of records
// read with nulls, and the two ways a save must never be lost: a write that dies half way, and
// a file that cannot be read.
#include "data/store/SaveLoad.h"

#include "data/store/GameSaveFormat.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "tests/data/store/SaveFixtures.h"
#include "tests/support/FreshDataFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using savetest::FullRecord;

namespace {

// Drives SaveLoad through its static state: current, the record in memory, and lastLoadError, the
// note on the last unreadable file. A test typically puts a record in current or bytes at
// SaveLoad::Path(), runs an operation, and then compares memory, disk and captured log lines. The
// disk side is read through FileIO and GameSaveFormat directly, so checking it changes neither
// current nor the file. The parameterized suite at the end reuses the same fixture for files that
// can't be read.
class SaveLoadTest : public testing::Test {
protected:
    support::FreshDataFolder dir;

    void SetUp() override
    {
        // These are statics and outlive a test, so a record left by an earlier one would otherwise
        // leak in.
        SaveLoad::current.reset();
        SaveLoad::lastLoadError.reset();
    }
    void TearDown() override { SaveLoad::current.reset(); }

    static std::vector<uint8_t> FileBytes(const std::string& path)
    {
        Result<std::vector<uint8_t>> bytes = FileIO::ReadBytes(path);
        // EXPECT rather than ASSERT, because a fatal assertion can't return from a function with a
        // result. The failure is recorded and the caller goes on with an empty vector.
        EXPECT_TRUE(bytes.ok()) << bytes.error();
        return bytes.ok() ? *bytes : std::vector<uint8_t>{};
    }
    static GameSave OnDisk()
    {
        Result<GameSave> save = GameSaveFormat::Read(FileBytes(SaveLoad::Path()));
        EXPECT_TRUE(save.ok()) << save.error();
        return save.ok() ? *save : GameSave{};
    }
    static void PutFile(const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(FileIO::WriteAtomically(SaveLoad::Path(), bytes.data(), bytes.size()).ok());
    }
};

TEST_F(SaveLoadTest, PathIsTheDataFolderPlusTheFileName) { EXPECT_EQ(SaveLoad::Path(), dir.path() + "/Cubehoard.zaru"); }

TEST_F(SaveLoadTest, FreshInstallGetsAnUnclaimedDefaultRecord)
{
    EXPECT_FALSE(SaveLoad::SaveExist());
    EXPECT_FALSE(SaveLoad::IsLoaded());
    ASSERT_TRUE(SaveLoad::CreateNew(std::string("empty")).ok());
    EXPECT_TRUE(SaveLoad::SaveExist());
    ASSERT_TRUE(SaveLoad::IsLoaded());
    const GameSave& s = *SaveLoad::current;
    EXPECT_EQ(s.playerId, "empty");
    EXPECT_EQ(s.hrl, 101);
    EXPECT_EQ(s.exp, 0);
    EXPECT_EQ(s.acs, "astro1");
    EXPECT_EQ(s.ass, "ship1");
    EXPECT_EQ(s.iul, (std::vector<std::string>{"astro1", "ship1"}));
    EXPECT_TRUE(s.le->empty() && s.Objs->empty() && s.ObjsCom->empty());
    EXPECT_TRUE(s.completedObjectivesSynced && s.collectionExpSynced && s.shipSkinSynced && s.charSkinSynced &&
                s.highestLevelSynced && s.objectivesSynced && s.unlocksSynced);
    EXPECT_FALSE(SaveLoad::IsPlayerClaimed());
    EXPECT_EQ(OnDisk(), s);
}

TEST_F(SaveLoadTest, CreateNewWritesANewRecordNotTheCurrentOne)
{
    // Starting from a full record shows that CreateNew replaces it. The missing id ends up as an
    // empty string, not as null.
    SaveLoad::current = std::make_unique<GameSave>(FullRecord());
    ASSERT_TRUE(SaveLoad::CreateNew(std::nullopt).ok());
    EXPECT_EQ(*SaveLoad::current, GameSave{});
    EXPECT_EQ(SaveLoad::current->playerId, "");
    EXPECT_FALSE(SaveLoad::IsPlayerClaimed());
}

TEST_F(SaveLoadTest, ComparePlayerId)
{
    // With no record loaded none of these ids matches, not even null.
    for (const std::optional<std::string>& id :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("abc")})
        EXPECT_FALSE(SaveLoad::CompareCurrentLoadedPlayerId(id));
    SaveLoad::current = std::make_unique<GameSave>();
    SaveLoad::current->playerId = "abc";
    EXPECT_TRUE(SaveLoad::CompareCurrentLoadedPlayerId(std::string("abc")));
    EXPECT_FALSE(SaveLoad::CompareCurrentLoadedPlayerId(std::string("ABC")));
    EXPECT_FALSE(SaveLoad::CompareCurrentLoadedPlayerId(std::nullopt));
    // Null equals null once a record exists, but null and the empty string stay different.
    SaveLoad::current->playerId.reset();
    EXPECT_TRUE(SaveLoad::CompareCurrentLoadedPlayerId(std::nullopt));
    EXPECT_FALSE(SaveLoad::CompareCurrentLoadedPlayerId(std::string("")));
}

TEST_F(SaveLoadTest, IsPlayerClaimed)
{
    {
        LogCapture log;
        EXPECT_FALSE(SaveLoad::IsPlayerClaimed());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no save record loaded"));
    }
    SaveLoad::current = std::make_unique<GameSave>();
    // Null, the empty string and the exact lowercase word empty mean unclaimed. The comparison is
    // case sensitive, so Empty counts as a real player id.
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {std::nullopt, false}, {"", false}, {"empty", false}, {"Empty", true}, {"player-42", true}};
    for (const auto& [id, claimed] : cases) {
        SaveLoad::current->playerId = id;
        EXPECT_EQ(SaveLoad::IsPlayerClaimed(), claimed) << id.value_or("(null)");
    }
}

TEST_F(SaveLoadTest, WithoutARecordSavesDoNothing)
{
    LogCapture log;
    // Having nothing to save is a success, and SaveWithNewPlayerId doesn't create a record to hold
    // the id.
    EXPECT_TRUE(SaveLoad::Save().ok());
    EXPECT_TRUE(SaveLoad::SaveWithNewPlayerId(std::string("x")).ok());
    EXPECT_FALSE(SaveLoad::SaveExist());
    EXPECT_FALSE(SaveLoad::IsLoaded());
    EXPECT_FALSE(log.Contains("saved game"));
}

TEST_F(SaveLoadTest, SaveWritesTheRecordAndLogs)
{
    SaveLoad::current = std::make_unique<GameSave>(FullRecord());
    LogCapture log;
    ASSERT_TRUE(SaveLoad::Save().ok());
    EXPECT_EQ(log.Count("saved game"), 1);
    EXPECT_EQ(OnDisk(), FullRecord());
    // The write goes through a sibling .tmp file, which must be gone once the save is complete.
    EXPECT_FALSE(std::filesystem::exists(SaveLoad::Path() + ".tmp"));
}

TEST_F(SaveLoadTest, SaveWithNewPlayerIdWritesWithoutTheLogLine)
{
    SaveLoad::current = std::make_unique<GameSave>();
    LogCapture log;
    ASSERT_TRUE(SaveLoad::SaveWithNewPlayerId(std::string("acct-7")).ok());
    EXPECT_EQ(SaveLoad::current->playerId, "acct-7");
    EXPECT_EQ(OnDisk().playerId, "acct-7");
    EXPECT_FALSE(log.Contains("saved game"));
}

TEST_F(SaveLoadTest, DeleteKeepsTheRecordAndSaveRecreatesTheFile)
{
    ASSERT_TRUE(SaveLoad::CreateNew(std::string("p")).ok());
    ASSERT_TRUE(SaveLoad::Delete().ok());
    EXPECT_FALSE(SaveLoad::SaveExist());
    EXPECT_TRUE(SaveLoad::IsLoaded());
    EXPECT_TRUE(SaveLoad::Delete().ok());  // nothing to delete is fine
    // Changing a value shows that the new file comes from memory and not from the deleted one.
    SaveLoad::current->hrl = 305;
    ASSERT_TRUE(SaveLoad::Save().ok());
    EXPECT_TRUE(SaveLoad::SaveExist());
    EXPECT_EQ(OnDisk(), *SaveLoad::current);
}

TEST_F(SaveLoadTest, LoadWithoutAFileKeepsTheCurrentRecord)
{
    SaveLoad::current = std::make_unique<GameSave>(FullRecord());
    // A missing file is not an error: Load succeeds, leaves the record alone and creates nothing.
    ASSERT_TRUE(SaveLoad::Load().ok());
    EXPECT_EQ(*SaveLoad::current, FullRecord());
    EXPECT_FALSE(SaveLoad::lastLoadError);
    EXPECT_FALSE(SaveLoad::SaveExist());
}

TEST_F(SaveLoadTest, LoadReplacesTheRecordAndKeepsLevelsUnchanged)
{
    GameSave record = FullRecord();
    // Level 999 lies outside the ids FullRecord makes and has a zero score; Load must not drop,
    // move or change it.
    record.le->push_back(Level{999, 0, true, false, LevelData{}});
    PutFile(GameSaveFormat::Write(record));
    SaveLoad::current = std::make_unique<GameSave>();
    LogCapture log;
    ASSERT_TRUE(SaveLoad::Load().ok());
    EXPECT_EQ(*SaveLoad::current, record);
    EXPECT_FALSE(log.Contains("saved game"));  // nothing needed repair
}

TEST_F(SaveLoadTest, NullObjsIsRepairedAndSavedAtOnce)
{
    GameSave record;
    record.Objs.reset();
    // PutFile bypasses SaveLoad, so the one log line counted below can come only from the repair.
    PutFile(GameSaveFormat::Write(record));
    LogCapture log;
    ASSERT_TRUE(SaveLoad::Load().ok());
    EXPECT_EQ(SaveLoad::current->Objs, std::vector<ObjectiveStruct>{});
    EXPECT_EQ(log.Count("saved game"), 1);
    EXPECT_EQ(OnDisk().Objs, std::vector<ObjectiveStruct>{});
}

TEST_F(SaveLoadTest, RepairsOnlyTheFourMembersEachWithASave)
{
    GameSave record;
    record.Objs.reset();
    record.ObjsCom.reset();
    record.ass.reset();
    record.playerId.reset();
    record.acs.reset();
    record.le.reset();
    record.iul.reset();
    PutFile(GameSaveFormat::Write(record));
    LogCapture log;
    ASSERT_TRUE(SaveLoad::Load().ok());
    const GameSave& s = *SaveLoad::current;
    EXPECT_EQ(s.Objs, std::vector<ObjectiveStruct>{});
    EXPECT_EQ(s.ObjsCom, std::vector<std::string>{});
    EXPECT_EQ(s.ass, "ship1");
    EXPECT_EQ(s.playerId, "");
    // acs, le and iul are left null; the four members above are each repaired with a save of their
    // own, which gives the four log lines.
    EXPECT_EQ(s.acs, std::nullopt);
    EXPECT_EQ(s.le, std::nullopt);
    EXPECT_EQ(s.iul, std::nullopt);
    EXPECT_EQ(log.Count("saved game"), 4);
    EXPECT_EQ(OnDisk(), s);
}

TEST_F(SaveLoadTest, ATornTemporaryFileFromACrashLeavesTheSaveIntact)
{
    // A process that dies while writing leaves at most a partial sibling file; the save
    // itself still holds the last complete state, and the next save just replaces the sibling.
    SaveLoad::current = std::make_unique<GameSave>(FullRecord());
    ASSERT_TRUE(SaveLoad::Save().ok());
    std::vector<uint8_t> next = GameSaveFormat::Write(GameSave{});
    next.resize(next.size() / 2);
    {
        FILE* f = std::fopen((SaveLoad::Path() + ".tmp").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(next.data(), 1, next.size(), f);
        std::fclose(f);
    }
    SaveLoad::current.reset();  // the restart
    ASSERT_TRUE(SaveLoad::Load().ok());
    EXPECT_EQ(*SaveLoad::current, FullRecord());
    // A changed value proves the save got past the stale .tmp file.
    SaveLoad::current->hrl = 202;
    ASSERT_TRUE(SaveLoad::Save().ok());
    EXPECT_EQ(OnDisk().hrl, 202);
}

TEST_F(SaveLoadTest, AWriteThatFailsHalfWayKeepsTheOldFileAndReportsIt)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no file size limits under node";
#else
    SaveLoad::current = std::make_unique<GameSave>();
    ASSERT_TRUE(SaveLoad::Save().ok());
    const std::vector<uint8_t> before = FileBytes(SaveLoad::Path());
    // Let the kernel stop the write after 1000 bytes, as a full disk would.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Only the soft limit drops, so the process may raise it again afterwards. FullRecord holds a
    // string of 20000 characters and can't fit in 1000 bytes.
    small.rlim_cur = 1000;
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error that Save
    // can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    *SaveLoad::current = FullRecord();
    LogCapture log;
    Result<void> saved = SaveLoad::Save();
    // Restored before the assertions, since a failing ASSERT_FALSE leaves the test at once and the
    // limit would then hit the files of later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.error().find("cannot write"), std::string::npos) << saved.error();
    EXPECT_FALSE(log.Contains("saved game"));
    EXPECT_EQ(FileBytes(SaveLoad::Path()), before);
#endif
}

TEST_F(SaveLoadTest, AnUnwritableSaveIsReportedNotHidden)
{
    // A directory in the place of the temporary file makes opening it for writing fail.
    std::filesystem::create_directory(SaveLoad::Path() + ".tmp");
    SaveLoad::current = std::make_unique<GameSave>();
    Result<void> saved = SaveLoad::Save();
    EXPECT_FALSE(saved.ok());
    EXPECT_FALSE(SaveLoad::SaveExist());
}

// One kind of bad file. bytes is a function, so the content is built when the test runs and not
// while the suite is being registered; reason is a piece of text the load error must contain.
struct Unreadable {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    const char* reason;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const Unreadable& u, std::ostream* os) { *os << u.name; }

// SaveLoadTest already derives from testing::Test, so WithParamInterface adds the parameter
// without a second Test base.
class SaveLoadUnreadable : public SaveLoadTest, public testing::WithParamInterface<Unreadable> {};

// Loads three times. The first two meet the bad file, which is kept as .corrupt and then as
// .corrupt.1; the third reads the default record that the second left on disk.
TEST_P(SaveLoadUnreadable, IsKeptAsideAndANewRecordStarts)
{
    const std::vector<uint8_t> original = GetParam().bytes();
    PutFile(original);
    SaveLoad::current = std::make_unique<GameSave>(FullRecord());
    LogCapture log;
    ASSERT_TRUE(SaveLoad::Load().ok());

    const std::string kept = SaveLoad::Path() + ".corrupt";
    EXPECT_EQ(FileBytes(kept), original);
    ASSERT_TRUE(SaveLoad::lastLoadError);
    EXPECT_NE(SaveLoad::lastLoadError->find(GetParam().reason), std::string::npos) << *SaveLoad::lastLoadError;
    EXPECT_NE(SaveLoad::lastLoadError->find(kept), std::string::npos);
    // Exactly one line: writing the new record must not add a saved game line to the error.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    for (const std::string& part : {SaveLoad::Path(), std::string(GetParam().reason), kept})
        EXPECT_NE(log.lines[0].text.find(part), std::string::npos) << log.lines[0].text;
    // FullRecord was in memory before, so Load replaces it with defaults instead of saving it over
    // the bad file.
    EXPECT_EQ(*SaveLoad::current, GameSave{});
    EXPECT_EQ(OnDisk(), GameSave{});

    // A second bad file goes beside the first, which stays as it was.
    PutFile(original);
    ASSERT_TRUE(SaveLoad::Load().ok());
    EXPECT_EQ(FileBytes(kept + ".1"), original);
    EXPECT_EQ(FileBytes(kept), original);

    // A good load clears the note.
    ASSERT_TRUE(SaveLoad::Load().ok());
    EXPECT_FALSE(SaveLoad::lastLoadError);
}

// An empty file counts as unreadable, unlike a missing one. The last argument turns the names into
// test name suffixes, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveLoadUnreadable,
    testing::Values(Unreadable{"Empty", [] { return std::vector<uint8_t>{}; }, "save file: stream ends early at byte 0"},
                    Unreadable{"Garbage",
                               [] {
                                   return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'};
                               },
                               "not a BinaryFormatter stream"},
                    Unreadable{"Truncated",
                               [] {
                                   std::vector<uint8_t> b = GameSaveFormat::Write(FullRecord());
                                   b.resize(b.size() / 3);
                                   return b;
                               },
                               "bytes left"},
                    Unreadable{"OtherRootType", [] { return savetest::Stream("Settings", {}, {}, [](nrbf::NrbfWriter&) {}); },
                               "root object is a Settings, not a GameSave"}),
    [](const testing::TestParamInfo<Unreadable>& p) { return std::string(p.param.name); });

}  // namespace
