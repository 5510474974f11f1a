// GetUserData and UpdateUserData: own data, Public versus Private across players, removals and
// the per-call limits.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using nlohmann::json;
using support::ServerProcess;

namespace {
// Writes and reads player data through a running server, with a new database for each test. Update
// returns the whole envelope, so error codes can be checked, while Read goes straight to its data
// part. DataVersion ties the tests together: it is 0 before the first write, goes up by one with a
// successful update and stays put on a refused one, so it shows whether anything was stored.
class UserDataTest : public testing::Test {
protected:
    // Must stay ahead of server, which is built from its path and has to be stopped before the
    // folder goes away.
    support::TempDir dir;
    ServerProcess server{dir.File("server.db")};

    json Update(const std::string& ticket, const json& body) { return server.Call("UpdateUserData", body, ticket).body; }
    json Read(const std::string& ticket, const json& body = json::object())
    {
        return server.Call("GetUserData", body, ticket).body["data"];
    }
};

TEST_F(UserDataTest, OwnDataRoundTripsWithPermissionsAndVersions)
{
    auto [id, ticket] = server.LoginDevice("device-a");
    // Two keys written in one call raise the version by one: it counts updates, not keys.
    json first = Update(ticket, {{"Data", {{"CharId", "astro2"}, {"HighestReleasedLevel", "104"}}}, {"Permission", "Private"}});
    EXPECT_EQ(first["data"]["DataVersion"], 1);
    json second = Update(ticket, {{"Data", {{"HighestReleasedLevelPublic", "104"}}}, {"Permission", "Public"}});
    EXPECT_EQ(second["data"]["DataVersion"], 2);

    json all = Read(ticket);
    EXPECT_EQ(all["DataVersion"], 2);
    // The second update added its key to the two already there; it did not replace them.
    ASSERT_EQ(all["Data"].size(), 3u);
    EXPECT_EQ(all["Data"]["CharId"]["Value"], "astro2");
    // The later Public update applies to the key it wrote and leaves the permission of CharId
    // alone.
    EXPECT_EQ(all["Data"]["CharId"]["Permission"], "Private");
    EXPECT_EQ(all["Data"]["HighestReleasedLevelPublic"]["Permission"], "Public");
    EXPECT_TRUE(all["Data"]["CharId"]["LastUpdated"].get<std::string>().ends_with("Z"));

    json some = Read(ticket, {{"Keys", {"CharId", "101"}}});
    // The key 101 was not stored, so it is left out and does not make the read fail.
    ASSERT_EQ(some["Data"].size(), 1u);
    EXPECT_TRUE(some["Data"].contains("CharId"));
    // Naming oneself is the same as naming nobody.
    EXPECT_EQ(Read(ticket, {{"PlayFabId", id}})["Data"].size(), 3u);
}

TEST_F(UserDataTest, AnotherPlayerSeesOnlyPublicKeysAndCannotWriteThem)
{
    auto [a, ticketA] = server.LoginDevice("device-a");
    auto [b, ticketB] = server.LoginDevice("device-b");
    // No Permission is given, and the reads by the other player show that such keys count as
    // private.
    Update(ticketA, {{"Data", {{"CharId", "astro2"}, {"Objectives", "{}"}}}});
    Update(ticketA, {{"Data", {{"HighestReleasedLevelPublic", "12"}}}, {"Permission", "Public"}});

    json seen = Read(ticketB, {{"PlayFabId", a}});
    ASSERT_EQ(seen["Data"].size(), 1u) << seen;
    EXPECT_EQ(seen["Data"]["HighestReleasedLevelPublic"]["Value"], "12");
    // Asking for private keys by name gives an empty result, the same as for keys that do not
    // exist, so the answer does not reveal them.
    EXPECT_TRUE(Read(ticketB, {{"PlayFabId", a}, {"Keys", {"CharId", "Objectives"}}})["Data"].empty());
    // Calls the server directly because Read drops the error code.
    EXPECT_EQ(server.Call("GetUserData", {{"PlayFabId", "0000000000000000"}}, ticketB).errorCode(), 1001);

    // A write names no owner but the caller: extra fields naming A are ignored.
    Update(ticketB, {{"PlayFabId", a}, {"Data", {{"CharId", "hijacked"}}}});
    // Both sides are read: A's value is unchanged, and the write went to B's own data.
    EXPECT_EQ(Read(ticketA)["Data"]["CharId"]["Value"], "astro2");
    EXPECT_EQ(Read(ticketB)["Data"]["CharId"]["Value"], "hijacked");
}

TEST_F(UserDataTest, KeysToRemoveAndNullValuesDelete)
{
    auto [id, ticket] = server.LoginDevice("device-a");
    Update(ticket, {{"Data", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"  d  ", "4"}}}});
    EXPECT_TRUE(Read(ticket)["Data"].contains("d")) << "keys are trimmed";
    // Deletes one key by a null value and one by KeysToRemove while adding another, all in one
    // call. Removing a key that does not exist is no error.
    json removed = Update(ticket, {{"Data", {{"a", nullptr}, {"e", "5"}}}, {"KeysToRemove", {"b", "missing"}}});
    EXPECT_EQ(removed["code"], 200) << removed;
    json left = Read(ticket)["Data"];
    EXPECT_FALSE(left.contains("a"));
    EXPECT_FALSE(left.contains("b"));
    EXPECT_TRUE(left.contains("c"));
    EXPECT_EQ(left["e"]["Value"], "5");
}

TEST_F(UserDataTest, ChangedSinceVersionAnswersOnlyTheVersionWhenNothingIsNewer)
{
    auto [id, ticket] = server.LoginDevice("device-a");
    Update(ticket, {{"Data", {{"a", "1"}}}});
    // The stored version is 1, which is not newer than the 1 the caller already has, so the data
    // is held back; asking with 0 below returns it.
    json same = Read(ticket, {{"IfChangedFromDataVersion", 1}});
    EXPECT_EQ(same["DataVersion"], 1);
    EXPECT_TRUE(same["Data"].empty());
    EXPECT_EQ(Read(ticket, {{"IfChangedFromDataVersion", 0}})["Data"].size(), 1u);
}

TEST_F(UserDataTest, RequestsOverTheLimitsAreRefusedWhole)
{
    auto [id, ticket] = server.LoginDevice("device-a");
    Update(ticket, {{"Data", {{"keep", "original"}}}});
    json elevenKeys = json::object();
    for (int i = 0; i < 11; ++i)
        elevenKeys["k" + std::to_string(i)] = "v";
    // Six writes and five removals make 11, though each list alone is within the limit of 10.
    // Since "keep" is among the removals, a request carried out in part would show up below.
    json sixPlusFiveRemovals = {{"Data", {{"a", "1"}, {"b", "1"}, {"c", "1"}, {"d", "1"}, {"e", "1"}, {"f", "1"}}},
                                {"KeysToRemove", {"keep", "g", "h", "i", "j"}}};
    struct Case {
        const char* what;
        json body;
        int errorCode;
    } cases[] = {
        {"11 keys", {{"Data", elevenKeys}}, 1147},
        {"keys plus removals over 10", sixPlusFiveRemovals, 1147},
        {"value over 300000 bytes", {{"Data", {{"keep", std::string(300001, 'x')}}}}, 1146},
        {"key over 256 bytes", {{"Data", {{std::string(257, 'k'), "v"}}}}, 1145},
        {"key starting with !", {{"Data", {{"!keep", "v"}}}}, 1000},
        {"blank key", {{"Data", {{"   ", "v"}}}}, 1000},
        {"unknown permission", {{"Data", {{"keep", "v"}}}, {"Permission", "Friends"}}, 1000},
        {"non-string removal", {{"KeysToRemove", {1}}}, 1000},
    };
    // The codes tell the limits apart: 1147 for too many keys, 1146 for a value too long, 1145 for
    // a key too long, and 1000 for malformed input.
    for (const Case& c : cases) {
        json answer = Update(ticket, c.body);
        EXPECT_EQ(answer["errorCode"], c.errorCode) << c.what << ": " << answer;
    }
    json after = Read(ticket);
    // Still the version of the first write, so none of the refused requests stored anything.
    EXPECT_EQ(after["DataVersion"], 1);
    ASSERT_EQ(after["Data"].size(), 1u);
    EXPECT_EQ(after["Data"]["keep"]["Value"], "original");

    // The limits themselves are allowed.
    json tenKeys = json::object();
    // Ten keys, the first with a value of exactly 300000 bytes, reach both limits at once without
    // passing them.
    for (int i = 0; i < 10; ++i)
        tenKeys["k" + std::to_string(i)] = i == 0 ? std::string(300000, 'x') : std::string("v");
    EXPECT_EQ(Update(ticket, {{"Data", tenKeys}})["code"], 200);
    // The full length comes back, so the longest value is not cut on the way in or out.
    EXPECT_EQ(Read(ticket, {{"Keys", {"k0"}}})["Data"]["k0"]["Value"].get<std::string>().size(), 300000u);
}

TEST_F(UserDataTest, AnOversizedBodyIsBodyTooLarge)
{
    auto [id, ticket] = server.LoginDevice("device-a");
    // Over 9 MiB in a single value, written out as text because Raw sends the body as given.
    std::string body = "{\"Data\": {\"a\": \"" + std::string(9 * 1024 * 1024, 'x') + "\"}}";
    support::ApiAnswer answer = server.Raw("UpdateUserData", body, "application/json", ticket);
    EXPECT_EQ(answer.httpStatus, 413);
    // The size of the body is what gets reported, not the 1146 for a value too long that a smaller
    // body would earn.
    EXPECT_EQ(answer.errorCode(), 1068);
    // This player has stored nothing, and the refused request has not changed that.
    EXPECT_EQ(Read(ticket)["DataVersion"], 0);
}
}  // namespace
