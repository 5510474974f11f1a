// Statistics, leaderboards (overall and among friends) and friend lists.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

using nlohmann::json;
using support::ServerProcess;

namespace {
// Drives a running server through its HTTP operations: players log in by device id, post values,
// and read them back through the statistics, leaderboard and friend calls. The fixture gives each
// of its tests a server on a new database, so exact positions can be expected and device names
// reused. Its Post and Board helpers return the whole envelope, from which a check reads either
// data or errorCode. The tests outside the fixture start their own server because they need
// special settings or the path of the database.
class StatisticsTest : public testing::Test {
protected:
    // Declared before server, which takes its path from it; members are destroyed in reverse
    // order, so the folder also outlives the process using it.
    support::TempDir dir;
    ServerProcess server{dir.File("server.db")};

    struct Player {
        std::string id;
        std::string ticket;
    };
    // The first login with a device id creates the account, so a new device name means a new
    // player.
    Player Login(const std::string& device)
    {
        auto [id, ticket] = server.LoginDevice(device);
        return {id, ticket};
    }
    // Posts a single statistic. The value is an int, so tests of values outside 32 bits build
    // their request themselves.
    json Post(const Player& p, const std::string& name, int value)
    {
        return server.Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", name}, {"Value", value}}}}}, p.ticket)
            .body;
    }
    // The operation can be replaced because GetFriendLeaderboard takes the same request and
    // answers in the same shape.
    json Board(const Player& p, const json& body, const char* operation = "GetLeaderboard")
    {
        return server.Call(operation, body, p.ticket).body;
    }
    // Keeps the order of the board, so comparing the result with a list checks ranking and
    // membership together. The board must come from a successful call: it is read as const json,
    // where [] may not be used on a missing key.
    static std::vector<std::string> Ids(const json& board)
    {
        std::vector<std::string> ids;
        for (const json& e : board["data"]["Leaderboard"])
            ids.push_back(e["PlayFabId"]);
        return ids;
    }
};

TEST_F(StatisticsTest, WrittenStatisticsReadBackAtOnce)
{
    Player p = Login("device-a");
    // Two statistics travel in one call, and a Version of null is accepted like one left out.
    json posted = server
                      .Call("UpdatePlayerStatistics",
                            {{"Statistics",
                              {{{"StatisticName", "101"}, {"Value", -3045}},
                               {{"StatisticName", "102"}, {"Value", -9000}, {"Version", nullptr}}}}},
                            p.ticket)
                      .body;
    EXPECT_EQ(posted["code"], 200) << posted;
    EXPECT_TRUE(posted["data"].empty());
    EXPECT_EQ(Post(p, "101", -2000)["code"], 200);  // the default aggregation keeps the last value

    json all = server.Call("GetPlayerStatistics", json::object(), p.ticket).data()["Statistics"];
    ASSERT_EQ(all.size(), 2u);
    // Comparing the whole object also catches a field too many, not just a wrong value.
    EXPECT_EQ(all[0], json({{"StatisticName", "101"}, {"Value", -2000}, {"Version", 0}}));
    EXPECT_EQ(all[1]["Value"], -9000);
    // A name without a value, here 999, is left out of the answer instead of being an error or a
    // zero.
    json named = server.Call("GetPlayerStatistics", {{"StatisticNames", {"102", "999"}}}, p.ticket).data()["Statistics"];
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0]["StatisticName"], "102");
}

TEST_F(StatisticsTest, InvalidStatisticUpdatesChangeNothing)
{
    Player p = Login("device-a");
    // The value that must still stand after the refused updates.
    Post(p, "101", -5000);
    // The names 200 to 250 are all different and their values valid, so the number of updates is
    // the one thing wrong with this list.
    json fiftyOne = json::array();
    for (int i = 0; i < 51; ++i)
        fiftyOne.push_back({{"StatisticName", std::to_string(200 + i)}, {"Value", -1}});
    // Wraps a single entry in the list the operation expects, so a case shows just the faulty
    // entry.
    auto one = [](json entry) { return json{{"Statistics", {entry}}}; };
    struct Case {
        const char* what;
        json body;
        int errorCode;
    } cases[] = {
        {"same name twice",
         {{"Statistics", {{{"StatisticName", "101"}, {"Value", -1}}, {{"StatisticName", "101"}, {"Value", -2}}}}},
         1253},
        {"value past int32", one({{"StatisticName", "101"}, {"Value", 2147483648LL}}), 1000},
        {"fractional value", one({{"StatisticName", "101"}, {"Value", -1.5}}), 1000},
        {"value as text", one({{"StatisticName", "101"}, {"Value", "-1"}}), 1000},
        {"no name", one({{"Value", -1}}), 1000},
        {"name too long", one({{"StatisticName", std::string(129, '1')}, {"Value", -1}}), 1000},
        {"unknown version", one({{"StatisticName", "101"}, {"Value", -1}, {"Version", 3}}), 1198},
        {"51 updates", {{"Statistics", fiftyOne}}, 1000},
        {"no list", json::object(), 1000},
    };
    // The cases share one player and one server, which is sound as long as a refused update stores
    // nothing.
    for (const Case& c : cases)
        EXPECT_EQ(server.Call("UpdatePlayerStatistics", c.body, p.ticket).errorCode(), c.errorCode) << c.what;
    // A batch is refused as a whole: neither the -1 that opens the same-name batch nor the first
    // 50 of the 51 updates may have been stored.
    json all = server.Call("GetPlayerStatistics", json::object(), p.ticket).data()["Statistics"];
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["Value"], -5000);
}

TEST_F(StatisticsTest, LeaderboardRanksHighestFirstWithOverallPositions)
{
    std::vector<Player> players;
    for (int i = 0; i < 5; ++i)
        players.push_back(Login("device-" + std::to_string(i)));
    server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Ayla"}}, players[3].ticket);
    // Values: p0 -9000, p1 -3000, p2 -5000, p3 -1000, p4 -3000 (tied with p1, posted later).
    int values[] = {-9000, -3000, -5000, -1000, -3000};
    // Equal values rank by the time they were reached. The pause keeps the timestamps of p1 and p4
    // apart, so that p1, who posted -3000 first, surely stands ahead.
    for (int i = 0; i < 5; ++i) {
        Post(players[static_cast<size_t>(i)], "101", values[i]);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Player silent = Login("device-silent");  // no result: not listed

    json top = Board(silent, {{"StatisticName", "101"}, {"StartPosition", 0}});
    // By value: p3 at -1000, p1 and p4 at -3000 in posting order, p2 at -5000, p0 at -9000.
    std::vector<std::string> expected = {players[3].id, players[1].id, players[4].id, players[2].id, players[0].id};
    EXPECT_EQ(Ids(top), expected);
    const json& first = top["data"]["Leaderboard"][0];
    EXPECT_EQ(first["StatValue"], -1000);
    EXPECT_EQ(first["Position"], 0);
    EXPECT_EQ(first["DisplayName"], "Ayla");
    // A Profile is included when the request carries ProfileConstraints, as the later call does;
    // DisplayName is there without it.
    EXPECT_FALSE(first.contains("Profile"));
    EXPECT_EQ(top["data"]["Version"], 0);

    // Starting at 2 with two results gives p4 and p2. Position keeps counting from the top of the
    // board, so the first entry of this page says 2 and not 0.
    json page = Board(silent, {{"StatisticName", "101"}, {"StartPosition", 2}, {"MaxResultsCount", 2}});
    ASSERT_EQ(page["data"]["Leaderboard"].size(), 2u);
    EXPECT_EQ(page["data"]["Leaderboard"][0]["Position"], 2);
    EXPECT_EQ(page["data"]["Leaderboard"][1]["PlayFabId"], players[2].id);

    // Without a StartPosition the board starts at the top. ShowAvatarUrl is accepted here, whereas
    // ShowLocations is refused below.
    json best = Board(silent, {{"StatisticName", "101"},
                               {"MaxResultsCount", 1},
                               {"ProfileConstraints", {{"ShowDisplayName", true}, {"ShowAvatarUrl", true}}}});
    ASSERT_EQ(best["data"]["Leaderboard"].size(), 1u);
    EXPECT_EQ(best["data"]["Leaderboard"][0]["Profile"]["PlayerId"], players[3].id);
    EXPECT_EQ(best["data"]["Leaderboard"][0]["Profile"]["DisplayName"], "Ayla");

    // A statistic nobody has posted gives an empty board, not an error.
    EXPECT_TRUE(Board(silent, {{"StatisticName", "999"}})["data"]["Leaderboard"].empty());
    // Requests refused before a board is built: one result over the maximum of 100, a negative
    // start, no statistic name, and a profile field that is not allowed.
    struct Case {
        json body;
        int errorCode;
    } refused[] = {
        {{{"StatisticName", "101"}, {"MaxResultsCount", 101}}, 1000},
        {{{"StatisticName", "101"}, {"StartPosition", -1}}, 1000},
        {{{"MaxResultsCount", 1}}, 1000},
        {{{"StatisticName", "101"}, {"ProfileConstraints", {{"ShowLocations", true}}}}, 1303},
    };
    for (const Case& c : refused)
        EXPECT_EQ(Board(silent, c.body)["errorCode"], c.errorCode) << c.body;
}

TEST_F(StatisticsTest, FriendLeaderboardHoldsThePlayerAndTheirFriendsOnly)
{
    Player me = Login("device-me");
    Player friendA = Login("device-friend");
    Player stranger = Login("device-stranger");
    // The stranger's better value takes place 0 on the whole board, which leaves the friend at 1
    // and the caller at 2. Without it, places among friends and places overall would be the same
    // numbers and the check could not tell them apart.
    Post(stranger, "101", -1000);
    Post(friendA, "101", -2000);
    Post(me, "101", -4000);
    ASSERT_EQ(server.Call("AddFriend", {{"FriendPlayFabId", friendA.id}}, me.ticket).data()["Created"], true);

    json board = Board(me, {{"StatisticName", "101"}, {"MaxResultsCount", 10}}, "GetFriendLeaderboard");
    EXPECT_EQ(Ids(board), (std::vector<std::string>{friendA.id, me.id}));
    // Positions are places on the whole leaderboard.
    EXPECT_EQ(board["data"]["Leaderboard"][0]["Position"], 1);
    EXPECT_EQ(board["data"]["Leaderboard"][1]["Position"], 2);
    // The limit applies after the board is narrowed to the friends, so one result is the best of
    // them. The caller ranks lower and drops off their own board.
    json best = Board(me, {{"StatisticName", "101"}, {"MaxResultsCount", 1}}, "GetFriendLeaderboard");
    EXPECT_EQ(Ids(best), (std::vector<std::string>{friendA.id}));
    // Friendship is one-way: the friend's own board holds only themselves.
    EXPECT_EQ(Ids(Board(friendA, {{"StatisticName", "101"}}, "GetFriendLeaderboard")), (std::vector<std::string>{friendA.id}));
}

TEST_F(StatisticsTest, FriendsAreAddedListedAndRemoved)
{
    Player me = Login("device-me");
    Player rook = Login("device-rook");
    Player ayla = Login("device-ayla");
    server.Call("UpdateUserTitleDisplayName", {{"DisplayName", "Ayla"}}, ayla.ticket);
    // The order matters: the second entry is refused because the first has already added the same
    // player, and the display name finds Ayla because it was set above.
    struct Case {
        json body;
        int errorCode;
    } adds[] = {
        {{{"FriendPlayFabId", rook.id}}, 200},
        {{{"FriendPlayFabId", rook.id}}, 1183},
        {{{"FriendTitleDisplayName", "Ayla"}}, 200},
        {{{"FriendPlayFabId", me.id}}, 1000},
        {{{"FriendPlayFabId", "0000000000000000"}}, 1001},
        {{{"FriendTitleDisplayName", "Nobody"}}, 1001},
        {{{"FriendEmail", "a@example.com"}}, 1001},
        {json::object(), 1000},
    };
    for (const Case& c : adds) {
        support::ApiAnswer answer = server.Call("AddFriend", c.body, me.ticket);
        // A successful answer has no error code, so 200 stands for success in the table.
        EXPECT_EQ(answer.ok() ? 200 : answer.errorCode(), c.errorCode) << c.body;
    }
    json list = server.Call("GetFriendsList", {{"ProfileConstraints", {{"ShowDisplayName", true}}}}, me.ticket).data()["Friends"];
    // Two of the eight attempts succeeded, and the refused ones left nothing behind. The list is
    // in the order the friends were added.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["FriendPlayFabId"], rook.id);
    // Rook has set no display name; the field is then missing, not empty.
    EXPECT_FALSE(list[0].contains("TitleDisplayName"));
    EXPECT_EQ(list[1]["TitleDisplayName"], "Ayla");
    EXPECT_EQ(list[1]["Profile"]["DisplayName"], "Ayla");
    // Being added by someone does not change one's own list.
    EXPECT_TRUE(server.Call("GetFriendsList", json::object(), rook.ticket).data()["Friends"].empty());

    EXPECT_TRUE(server.Call("RemoveFriend", {{"FriendPlayFabId", rook.id}}, me.ticket).ok());
    // Removing the same player again is an error, so the first removal really took effect.
    EXPECT_EQ(server.Call("RemoveFriend", {{"FriendPlayFabId", rook.id}}, me.ticket).errorCode(), 1272);
    EXPECT_EQ(server.Call("GetFriendsList", json::object(), me.ticket).data()["Friends"].size(), 1u);
}

TEST(StatisticAggregationTest, TheSettingsChooseHowValuesCombine)
{
    support::TempDir dir;
    // The name "total" has its own rule, Sum, which goes before the "*" rule, Max, that covers the
    // other names.
    ServerProcess server(dir.File("server.db"), R"({"statisticAggregation": {"*": "Max", "total": "Sum"}})");
    auto [id, ticket] = server.LoginDevice("device-a");
    auto post = [&](const char* name, int64_t value) {
        return server.Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", name}, {"Value", value}}}}}, ticket);
    };
    post("101", -3000);
    // Under Max the later but lower -5000 leaves -3000 in place.
    post("101", -5000);
    post("total", 2000000000);
    // The sum would be 4000000000, above the 32-bit maximum of 2147483647. The post is refused and
    // the earlier total stays, instead of wrapping round or stopping at the maximum.
    EXPECT_EQ(post("total", 2000000000).errorCode(), 1308);
    json all = server.Call("GetPlayerStatistics", json::object(), ticket).data()["Statistics"];
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]["Value"], -3000);
    EXPECT_EQ(all[1]["Value"], 2000000000);
}

// A place on the friends' board, and where a page of the board starts, are read from counts of
// players by range of values, not from the whole board; they must still agree with the whole
// board: values on both sides of the ranges' edges, players tied on one value, values that move
// up and down across ranges, and players posting for the first time.
TEST(StatisticPlacesTest, PlacesAndPagesMatchTheWholeBoard)
{
    support::TempDir dir;
    // The test makes over two hundred calls in quick succession, so the request limits are raised
    // far beyond that; otherwise a refused call could look like a wrong place.
    ServerProcess server(dir.File("server.db"), R"({"limits": {"playerRequestsPerSecond": 1000000, "playerBurst": 1000000,
        "addressRequestsPerSecond": 1000000, "addressBurst": 1000000}})");
    // Holds neighbours on both sides of plus and minus 256, 65536 and 16777216, the two ends of
    // the 32-bit range, and ties of three on 0 and two on INT32_MAX.
    const std::vector<int64_t> values = {
        INT32_MIN, INT32_MIN + 1, -16777217, -16777216, -65537, -65536,   -257,     -256,          -1,        0,        0, 0,
        1,         255,           256,       65535,     65536,  16777215, 16777216, INT32_MAX - 1, INT32_MAX, INT32_MAX};
    std::vector<std::pair<std::string, std::string>> players;  // id, ticket
    // Takes an index into players, so the login must have been added first. The ASSERT leaves this
    // lambda only, not the test.
    auto post = [&](size_t player, int64_t value) {
        json body = {{"Statistics", {{{"StatisticName", "101"}, {"Value", value}}}}};
        ASSERT_TRUE(server.Call("UpdatePlayerStatistics", body, players[player].second).ok());
    };
    // Compares two ways of finding a place. The whole board gives the expected order; then each
    // player asks for their friend board, which holds just themselves as nobody here has friends,
    // and its Position must equal their index on the whole board.
    auto expectPlacesAgree = [&](const char* when) {
        // The maximum of 100 is above the 28 players the test ends with, so one call returns the
        // whole board.
        json board = server.Call("GetLeaderboard", {{"StatisticName", "101"}, {"MaxResultsCount", 100}}, players[0].second)
                         .data()["Leaderboard"];
        ASSERT_EQ(board.size(), players.size()) << when;
        for (size_t place = 0; place < board.size(); ++place) {
            const json& entry = board[place];
            std::string ticket;
            // The board gives ids, but asking as that player takes their ticket.
            for (const auto& [id, t] : players)
                if (id == entry["PlayFabId"])
                    ticket = t;
            json mine = server.Call("GetFriendLeaderboard", {{"StatisticName", "101"}}, ticket).data()["Leaderboard"];
            ASSERT_EQ(mine.size(), 1u) << when;
            EXPECT_EQ(mine[0]["Position"], place) << when << ": the player on " << entry["StatValue"];
            EXPECT_EQ(mine[0]["StatValue"], entry["StatValue"]) << when;
        }
        // A page from any start is that part of the whole board, found from the counts too.
        for (size_t start = 1; start <= board.size(); ++start) {
            json page = server
                            .Call("GetLeaderboard", {{"StatisticName", "101"}, {"StartPosition", start}, {"MaxResultsCount", 3}},
                                  players[0].second)
                            .data()["Leaderboard"];
            // Near the end a page is shorter than 3: with 22 players, start 20 leaves two entries
            // and start 22 none, which must be an empty page and not an error.
            ASSERT_EQ(page.size(), std::min<size_t>(3, board.size() - start)) << when << ", from " << start;
            for (size_t i = 0; i < page.size(); ++i)
                EXPECT_EQ(page[i], board[start + i]) << when << ", from " << start;
        }
    };
    for (size_t i = 0; i < values.size(); ++i) {
        players.push_back(server.LoginDevice("places-device-" + std::to_string(i)));
        post(i, values[i]);
    }
    expectPlacesAgree("first posts");
    // Everyone moves: some onto another player's value (joining a tie as its latest), some
    // across the edge of a range, some far up or down.
    for (size_t i = 0; i < values.size(); ++i) {
        // 7 and 22 have no common factor, so the index runs through the 22 values once each:
        // player 0 takes values[3], player 1 values[10], player 3 values[2].
        int64_t value = values[(i * 7 + 3) % values.size()];
        // Every third player goes one higher, unless that would pass the 32-bit maximum and be
        // refused. Player 3 gets -16777217 + 1 = -16777216 and so lands just across an edge.
        post(i, i % 3 == 0 && value < INT32_MAX ? value + 1 : value);
    }
    expectPlacesAgree("after moves");
    for (size_t i = 0; i < 6; ++i) {
        players.push_back(server.LoginDevice("places-late-device-" + std::to_string(i)));
        // The player just added is the last in the list. The values come from indexes 0, 3, 6, 9,
        // 12 and 15 and run from INT32_MIN up to 65535.
        post(players.size() - 1, values[i * 3]);
    }
    post(0, values[0]);  // back down to the bottom
    expectPlacesAgree("after new players");
}

// A database an older server left has statistics but no counts: the server counts them at start,
// and the places read from those counts are right, before and after new results.
TEST(StatisticPlacesTest, AnOlderDatabaseGetsItsCountsAtStart)
{
    support::TempDir dir;
    // Kept by name because the SQL further down must reach the same database as the server.
    std::string path = dir.File("server.db");
    ServerProcess server(path);
    std::vector<std::pair<std::string, std::string>> players;
    auto post = [&](size_t player, int64_t value) {
        json body = {{"Statistics", {{{"StatisticName", "101"}, {"Value", value}}}}};
        ASSERT_TRUE(server.Call("UpdatePlayerStatistics", body, players[player].second).ok());
    };
    // With no friends added, the friend board has one entry, the player's own, so entry 0 is
    // theirs and its Position is their overall place.
    auto place = [&](size_t player) {
        return server.Call("GetFriendLeaderboard", {{"StatisticName", "101"}}, players[player].second)
            .data()["Leaderboard"][0]["Position"]
            .get<int>();
    };
    for (int i = 0; i < 4; ++i)
        players.push_back(server.LoginDevice("older-device-" + std::to_string(i)));
    // The values 0, -1000, -2000 and -3000 make a player's index equal to their place.
    for (size_t i = 0; i < 4; ++i)
        post(i, -1000 * int64_t(i));
    // Puts the database back to the older state by dropping the counts and lowering the recorded
    // schema version. Both are needed: the version is what tells the server at start that the
    // counts are still to be made. PostgreSQL keeps that number in a table, SQLite in
    // user_version.
    support::Sql(path, support::OnPostgres() ? "DROP TABLE statistic_counts; UPDATE schema_version SET version = 1"
                                             : "DROP TABLE statistic_counts; PRAGMA user_version = 3");
    // The counts are made at start, so the running server would not bring them back; a new process
    // on the same database does.
    server.Restart();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(place(i), int(i));
    // The 5 beats the 0 of player 0, so the other three each move down one place. This shows that
    // the rebuilt counts are also kept up to date by later posts.
    post(3, 5);  // from last to first
    EXPECT_EQ(place(3), 0);
    EXPECT_EQ(place(0), 1);
    EXPECT_EQ(place(2), 3);
}
}  // namespace
