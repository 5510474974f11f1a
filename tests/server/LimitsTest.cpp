// The service's limits, as an attacker meets them: request rates per player and per address
// (429 with the throttling error and its wait), logins and account creations per address, a
// data quota, statistics only as the settings define them, a minimum device id length; and
// device ids kept only as keyed hashes in a database bound to its title.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using nlohmann::json;
using support::ServerProcess;
using support::Sql;

namespace {
json LoginBody(const std::string& device, bool create = true)
{
    return {{"TitleId", ServerProcess::TitleId}, {"AndroidDeviceId", device}, {"CreateAccount", create}};
}

// The defaults given to value(), an empty string and 0, turn a missing field into a failed
// expectation instead of an exception. The wait must be at least 1 second, so a 0 does not count
// as an answer.
void ExpectThrottled(const support::ApiAnswer& answer, const std::string& what)
{
    EXPECT_EQ(answer.httpStatus, 429) << what << answer.body;
    EXPECT_EQ(answer.errorCode(), 1199) << what;
    EXPECT_EQ(answer.body.value("error", ""), "APIClientRequestRateLimitExceeded") << what;
    EXPECT_GE(answer.body.value("retryAfterSeconds", 0), 1) << what;
}

class LimitsTest : public testing::Test {
protected:
    // The fixture holds just the directory because the tests start their servers with different
    // limits. A server local to a test is gone before the directory is removed.
    support::TempDir dir;
};

TEST_F(LimitsTest, APlayerOverItsRateIsThrottledAndOthersAreNot)
{
    // At 0.01 requests per second one call is regained after 100 seconds, so within the test the
    // burst of 5 is all the player has. The login is not charged to it: five reads still pass
    // afterwards.
    ServerProcess server(dir.File("server.db"), json{{"limits", {{"playerBurst", 5}, {"playerRequestsPerSecond", 0.01}}}}.dump());
    auto [greedy, ticket] = server.LoginDevice("greedy-device");
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(server.Call("GetUserData", json::object(), ticket).ok()) << i;
    // The sixth call is a write on purpose, so that the read further down can tell whether a
    // throttled request still took effect.
    support::ApiAnswer over = server.Call("UpdateUserData", {{"Data", {{"a", "b"}}}}, ticket);
    ExpectThrottled(over, "sixth call");
    httplib::Headers headers = {{"X-Authorization", ticket}};
    // Posted through the plain client because the Retry-After header is wanted here. A missing
    // header reads as an empty string, which atoi turns into 0, and the check for at least 1
    // fails.
    httplib::Result raw = server.Http().Post("/Client/GetUserData", headers, "{}", "application/json");
    ASSERT_TRUE(raw);
    EXPECT_GE(std::atoi(raw->get_header_value("Retry-After").c_str()), 1);
    // The throttled write changed nothing, and another player is served as usual.
    auto [other, otherTicket] = server.LoginDevice("patient-device");
    support::ApiAnswer read = server.Call("GetUserData", {{"PlayFabId", greedy}}, otherTicket);
    ASSERT_TRUE(read.ok()) << read.body;
    EXPECT_TRUE(read.data()["Data"].empty());
    // X-ReportErrorAsSuccess moves the 429 into the body as it does for every error.
    support::ApiAnswer reported = server.Call("GetUserData", json::object(), ticket, true);
    EXPECT_EQ(reported.httpStatus, 200);
    EXPECT_EQ(reported.body["code"], 429);
}

TEST_F(LimitsTest, AnAddressOverItsRateIsThrottledAndOtherAddressesAreNot)
{
    // Five logins from one address use up its burst of 5. They name different devices, so the
    // sixth is refused for its address and not for a repeated device id.
    ServerProcess server(dir.File("server.db"),
                         json{{"limits", {{"addressBurst", 5}, {"addressRequestsPerSecond", 0.01}}}}.dump());
    for (int i = 0; i < 5; ++i)
        server.Call("LoginWithAndroidDeviceID", LoginBody("address-device-" + std::to_string(i)));
    ExpectThrottled(server.Call("LoginWithAndroidDeviceID", LoginBody("address-device-9")), "sixth call");
    support::RawSocket elsewhere(server.port(), "127.0.0.7");
    std::string body = LoginBody("elsewhere-device").dump();
    // The request is written by hand, so Content-Length must match the body exactly. Connection:
    // close makes the server end the connection after its answer, which is what ClosedWithin waits
    // for.
    elsewhere.Send("POST /Client/LoginWithAndroidDeviceID HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                   "Connection: close\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_TRUE(elsewhere.ClosedWithin(3000));
    // rfind with position 0 can match at the very start alone, so this is a starts-with test on
    // the status line.
    EXPECT_EQ(elsewhere.received.rfind("HTTP/1.1 200", 0), 0u) << elsewhere.received;
}

TEST_F(LimitsTest, GuessingDeviceIdsIsSlowedPerAddress)
{
    // The victim's own login takes 1 of the 10 allowed per minute. That leaves 9 guesses that
    // reach the lookup and get 1001, and the remaining 21 of the 30 are throttled with 1199.
    // Failed logins therefore count as much as successful ones.
    ServerProcess server(dir.File("server.db"), json{{"limits", {{"loginsPerAddressPerMinute", 10}}}}.dump());
    auto [victim, ticket] = server.LoginDevice("victim-device-id");
    int notFound = 0;
    int throttled = 0;
    for (int i = 0; i < 30; ++i) {
        support::ApiAnswer guess =
            server.Call("LoginWithAndroidDeviceID", LoginBody("guess-" + std::to_string(i) + "-id", false));
        notFound += guess.errorCode() == 1001;
        throttled += guess.errorCode() == 1199;
    }
    EXPECT_EQ(notFound, 9);
    EXPECT_EQ(throttled, 21);
    // The login limit does not touch calls made with a ticket: the player signed in from the same
    // address is still served.
    EXPECT_TRUE(server.Call("GetUserData", json::object(), ticket).ok());
}

TEST_F(LimitsTest, AccountCreationIsRationedPerAddress)
{
    ServerProcess server(dir.File("server.db"), json{{"limits", {{"accountsPerAddressPerHour", 2}}}}.dump());
    EXPECT_TRUE(server.Call("LoginWithAndroidDeviceID", LoginBody("first-new-device")).ok());
    EXPECT_TRUE(server.Call("LoginWithAndroidDeviceID", LoginBody("second-new-device")).ok());
    // Two new accounts use up the hourly ration of 2, so the third device is refused although its
    // request is well formed.
    ExpectThrottled(server.Call("LoginWithAndroidDeviceID", LoginBody("third-new-device")), "third account");
    // An existing account still signs in, with CreateAccount as the game sends it.
    support::ApiAnswer again = server.Call("LoginWithAndroidDeviceID", LoginBody("first-new-device"));
    EXPECT_TRUE(again.ok()) << again.body;
    EXPECT_FALSE(again.data()["NewlyCreated"].get<bool>());
}

TEST_F(LimitsTest, ShortDeviceIdsAreRefused)
{
    ServerProcess server(dir.File("server.db"));
    // The second id has 7 characters and is refused, while the 8 characters below are accepted,
    // which puts the minimum at 8. The error details name the offending field.
    for (const char* id : {"d", "1234567"}) {
        support::ApiAnswer answer = server.Call("LoginWithAndroidDeviceID", LoginBody(id));
        EXPECT_EQ(answer.errorCode(), 1000) << id;
        EXPECT_TRUE(answer.body["errorDetails"].contains("AndroidDeviceId")) << id;
    }
    EXPECT_TRUE(server.Call("LoginWithAndroidDeviceID", LoginBody("12345678")).ok());
}

TEST_F(LimitsTest, UserDataStaysWithinThePlayersQuota)
{
    ServerProcess server(dir.File("server.db"), json{{"limits", {{"dataBytesPerPlayer", 1000}}}}.dump());
    auto [id, ticket] = server.LoginDevice("quota-device");
    // 900 bytes fit into the quota of 1000. Adding 200 more under another key would make at least
    // 1100, so the next update is refused as a whole.
    EXPECT_TRUE(server.Call("UpdateUserData", {{"Data", {{"a", std::string(900, 'x')}}}}, ticket).ok());
    support::ApiAnswer over = server.Call("UpdateUserData", {{"Data", {{"b", std::string(200, 'y')}}}}, ticket);
    EXPECT_EQ(over.errorCode(), 1186) << over.body;
    json data = server.Call("GetUserData", json::object(), ticket).data();
    // The version is still 1 from the first write: a refused update neither stores its key nor
    // counts as a change.
    EXPECT_EQ(data["DataVersion"], 1);
    EXPECT_FALSE(data["Data"].contains("b"));
    // Replacing a value with a smaller one, and removing keys, are always possible.
    EXPECT_TRUE(server.Call("UpdateUserData", {{"Data", {{"a", "small"}, {"b", std::string(200, 'y')}}}}, ticket).ok());
    EXPECT_TRUE(server.Call("UpdateUserData", {{"KeysToRemove", {"a", "b"}}}, ticket).ok());
}

TEST_F(LimitsTest, StatisticsAreTheSettingsNamesAndRanges)
{
    // A key such as 101..120 defines a whole range of numeric names with shared bounds, while
    // Stars defines a single name.
    ServerProcess server(
        dir.File("server.db"),
        json{{"statistics", {{"101..120", {{"min", -3600000}, {"max", 0}}}, {"Stars", {{"min", 0}, {"max", 300}}}}}}.dump());
    auto [id, ticket] = server.LoginDevice("stats-device");
    auto post = [&](const std::string& name, int64_t value) {
        return server.Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", name}, {"Value", value}}}}}, ticket);
    };
    // 1195 refuses a name the settings do not define, 1000 a value outside the bounds. Names must
    // match exactly, so 0101 and stars are refused. Bounds are inclusive: 120 with value 0 passes,
    // while -3600001 and 301 are each one step too far.
    struct Case {
        std::string name;
        int64_t value;
        int errorCode;  // 0: accepted
    } cases[] = {
        {"101", -4021, 0},  {"120", 0, 0},      {"Stars", 42, 0},          {"121", -1, 1195},       {"junk-name", 1, 1195},
        {"0101", -1, 1195}, {"stars", 1, 1195}, {"101", 2147483647, 1000}, {"101", -3600001, 1000}, {"Stars", 301, 1000},
    };
    for (const Case& c : cases) {
        support::ApiAnswer answer = post(c.name, c.value);
        if (c.errorCode == 0)
            EXPECT_TRUE(answer.ok()) << c.name << " " << c.value << answer.body;
        else
            EXPECT_EQ(answer.errorCode(), c.errorCode) << c.name << " " << c.value;
    }
    // The accepted names are 101, 120 and Stars, so three entries mean that none of the refused
    // names was stored.
    json stats = server.Call("GetPlayerStatistics", json::object(), ticket).data()["Statistics"];
    EXPECT_EQ(stats.size(), 3u);
}

// Reads raw bytes, so a search finds text wherever it lies in the file. A file that cannot be
// opened comes back as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(LimitsTest, DeviceIdsAreKeptOnlyAsKeyedHashes)
{
    if (support::OnPostgres())
        GTEST_SKIP() << "reads the SQLite file itself";
    std::string db = dir.File("server.db");
    std::string playFabId;
    {
        // The server lives in its own block so that it is gone before the files are examined, and
        // a second one can later start on the same database.
        ServerProcess server(db);
        playFabId = server.LoginDevice("plain-secret-device-id").first;
    }
    std::string secret = db + ".secret";
    struct stat info {};
    ASSERT_EQ(stat(secret.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_GE(ReadAll(secret).size(), 32u);
    // In WAL mode recent writes can still sit in the separate -wal file. The checkpoint moves them
    // into the main file; without it the search below could pass without having seen the identity
    // row.
    Sql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    EXPECT_EQ(ReadAll(db).find("plain-secret-device-id"), std::string::npos);
    {
        ServerProcess server(db);
        // The restarted server must derive the same hash from the stored secret, or the device
        // would not find its account again.
        EXPECT_EQ(server.LoginDevice("plain-secret-device-id").first, playFabId);
    }
    // Another secret would lock every device account out: the server refuses to start with it.
    std::string settings = json{{"secret", std::string(40, 's')}}.dump();
    EXPECT_THROW(ServerProcess server(db, settings), std::runtime_error);
    // A secret file others may read is refused.
    chmod(secret.c_str(), 0644);
    // The same start succeeded above with mode 0600, so the file's permissions are the one thing
    // that can cause the refusal here.
    EXPECT_THROW(ServerProcess server(db), std::runtime_error);
    chmod(secret.c_str(), 0600);
}

TEST_F(LimitsTest, ADatabaseFromBeforeHashingHasItsDeviceIdsHashedOnce)
{
    if (support::OnPostgres())
        GTEST_SKIP() << "reads the SQLite file itself";
    std::string db = dir.File("server.db");
    std::string playFabId;
    {
        ServerProcess server(db);
        playFabId = server.LoginDevice("older-device-id").first;
    }
    // As an older server left it: the id in the clear, no record of any hashing.
    Sql(db, "UPDATE identities SET subject = 'older-device-id' WHERE provider = 'AndroidDevice'; "
            "DELETE FROM server_meta WHERE key = 'id_key_check'");
    ServerProcess server(db);
    // Getting the old id back shows that the clear id was converted in place. Had the row been
    // missed, the hashed lookup would not have found this account.
    EXPECT_EQ(server.LoginDevice("older-device-id").first, playFabId);
    Sql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    // The search runs over the raw file and not through a query, so a copy of the clear id left
    // behind in freed space would fail it too.
    EXPECT_EQ(ReadAll(db).find("older-device-id"), std::string::npos);
}

TEST_F(LimitsTest, ADatabaseServesOnlyItsTitle)
{
    if (support::OnPostgres())
        GTEST_SKIP() << "reads the SQLite file itself";
    std::string db = dir.File("server.db");
    {
        ServerProcess server(db);
        server.LoginDevice("title-device-id");
    }
    // The same file under another title's server: refused at start, nothing changed.
    std::string copy = dir.File("copy.db");
    // copy_file takes the main file alone, so rows still in the -wal file would be missing from
    // the copy.
    Sql(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    std::filesystem::copy_file(db, copy);
    // The secret travels with the copy, so that a missing or different secret cannot be the reason
    // for the refused start. What differs is the stored title id.
    std::filesystem::copy_file(db + ".secret", copy + ".secret");
    Sql(copy, "UPDATE server_meta SET value = 'OTHER' WHERE key = 'title_id'");
    EXPECT_THROW(ServerProcess server(copy), std::runtime_error);
}
}  // namespace
