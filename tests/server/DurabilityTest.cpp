// An acknowledged write survives the server being killed outright, and the schema version is
// recorded and respected.
#include "server/SqliteDatabase.h"
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

using nlohmann::json;
using support::ServerProcess;

namespace {
int UserVersion(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr);
    int version = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int(q, 0) : -1;
    sqlite3_finalize(q);
    sqlite3_close(db);
    return version;
}

TEST(DurabilityTest, EveryAcknowledgedWriteSurvivesAKill)
{
    support::TempDir dir;
    ServerProcess server(dir.File("server.db"));
    auto [me, ticket] = server.LoginDevice("device-me");
    auto [other, otherTicket] = server.LoginDevice("device-other");
    ASSERT_TRUE(
        server.Call("UpdateUserData", {{"Data", {{"CharId", "astro3"}, {"101", R"({"objectives":[true]})"}}}}, ticket).ok());
    ASSERT_TRUE(
        server.Call("UpdateUserData", {{"Data", {{"HighestReleasedLevelPublic", "102"}}}, {"Permission", "Public"}}, ticket)
            .ok());
    ASSERT_TRUE(
        server.Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", "101"}, {"Value", -4021}}}}}, ticket).ok());
    ASSERT_TRUE(server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Ayla"}}, ticket).ok());
    ASSERT_TRUE(server.Call("AddFriend", {{"FriendPlayFabId", other}}, ticket).ok());

    server.Kill();
    server.Restart();

    // The session itself was acknowledged, so it lives on too.
    json data = server.Call("GetUserData", json::object(), ticket).data();
    EXPECT_EQ(data["DataVersion"], 2);
    EXPECT_EQ(data["Data"]["CharId"]["Value"], "astro3");
    EXPECT_EQ(data["Data"]["101"]["Value"], R"({"objectives":[true]})");
    EXPECT_EQ(data["Data"]["HighestReleasedLevelPublic"]["Permission"], "Public");
    json stats = server.Call("GetPlayerStatistics", json::object(), ticket).data()["Statistics"];
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0]["Value"], -4021);
    json board = server.Call("GetLeaderboard", {{"StatisticName", "101"}}, otherTicket).data()["Leaderboard"];
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]["DisplayName"], "Ayla");
    EXPECT_EQ(server.Call("GetFriendsList", json::object(), ticket).data()["Friends"][0]["FriendPlayFabId"], other);
    EXPECT_EQ(server.LoginDevice("device-me").first, me);
}

TEST(DurabilityTest, TheSchemaVersionIsRecordedAndANewerDatabaseIsRefused)
{
    if (support::OnPostgres())
        GTEST_SKIP() << "reads the SQLite file itself";
    support::TempDir dir;
    std::string path = dir.File("server.db");
    {
        ServerProcess server(path);
        EXPECT_EQ(UserVersion(path), 4);
    }
    {
        // Reopening an up-to-date database changes nothing.
        ServerProcess server(path);
        EXPECT_EQ(UserVersion(path), 4);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_THROW(ServerProcess server(path), std::runtime_error);
}
}  // namespace

namespace {
// The log is copied back into the database while writes go on, by the server's own thread
// instead of inside some unlucky write, so the log stops growing and every write stays.
TEST(DurabilityTest, TheLogIsCopiedBackWhileWritesGoOn)
{
    support::TempDir dir;
    std::string path = dir.File("log.db");
    Result<std::unique_ptr<Database>> opened = SqliteDatabase::Open(path, 8);
    ASSERT_TRUE(opened) << opened.error();
    Database& db = **opened;
    ASSERT_TRUE(
        db.Write<void>([](SqlConnection& c) { return c.Exec("CREATE TABLE blobs (id INTEGER PRIMARY KEY, body BLOB)"); }));
    // 8 writers x 200 writes of 16 KiB: more than 8,000 pages, four times the size past which the
    // log must start again.
    constexpr int Writers = 8;
    constexpr int EachWrites = 200;
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int w = 0; w < Writers; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < EachWrites; ++i) {
                Result<void> done = db.Write<void>([&](SqlConnection& c) -> Result<void> {
                    Result<Query> q = c.Prepare("INSERT INTO blobs (id, body) VALUES (?, zeroblob(16384))");
                    if (!q)
                        return q.TakeError();
                    return q->Bind(1, int64_t(w * EachWrites + i)).Run();
                });
                if (!done)
                    ++failures;
            }
        });
    }
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // Without the copying the log would hold all of it (over 33 MB) and the database almost nothing.
    EXPECT_LT(std::filesystem::file_size(path + "-wal"), 16u * 1024 * 1024);
    EXPECT_GT(std::filesystem::file_size(path), 12u * 1024 * 1024);
    Result<int64_t> rows = db.Read<int64_t>([](SqlConnection& c) -> Result<int64_t> {
        Result<Query> q = c.Prepare("SELECT COUNT(*) FROM blobs");
        if (!q)
            return q.TakeError();
        Result<bool> row = q->Step();
        if (!row)
            return row.TakeError();
        return q->Int(0);
    });
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, Writers * EachWrites);
}
}  // namespace
