// Device-id login, sessions, title checks, the error envelope and what the server logs.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

using nlohmann::json;
using support::ServerProcess;

namespace {
// The LastLoginTime of an account that has not signed in before; a later login must report
// something else.
constexpr const char* MinDate = "0001-01-01T00:00:00Z";

class LoginTest : public testing::Test {
protected:
    // Declared before the server because members are built in order and destroyed in reverse: the
    // directory exists when the server opens its database and outlives it.
    support::TempDir dir;
    ServerProcess server{dir.File("server.db")};

    // Returns just the body, which carries code and data on success and errorCode on failure. The
    // HTTP status is dropped, so tests that need it use Call or Raw directly.
    json DeviceLogin(const std::string& device, bool create = true)
    {
        return server
            .Call("LoginWithAndroidDeviceID",
                  {{"TitleId", ServerProcess::TitleId}, {"AndroidDeviceId", device}, {"CreateAccount", create}})
            .body;
    }
};

TEST_F(LoginTest, FirstLoginCreatesTheAccountAndTheSameDeviceReturnsToIt)
{
    json first = DeviceLogin("device-a");
    ASSERT_EQ(first["code"], 200) << first;
    // A reference into first, not a copy, so first has to stay unchanged for the rest of the test.
    const json& a = first["data"];
    EXPECT_TRUE(a["NewlyCreated"].get<bool>());
    EXPECT_EQ(a["LastLoginTime"], MinDate);
    EXPECT_EQ(a["PlayFabId"].get<std::string>().size(), 16u);
    EXPECT_GE(a["SessionTicket"].get<std::string>().size(), 32u);
    EXPECT_EQ(a["EntityToken"]["Entity"]["Type"], "title_player_account");
    EXPECT_FALSE(a["EntityToken"]["Entity"]["Id"].get<std::string>().empty());
    EXPECT_FALSE(a["SettingsForUser"]["GatherDeviceInfo"].get<bool>());

    json again = DeviceLogin("device-a")["data"];
    EXPECT_EQ(again["PlayFabId"], a["PlayFabId"]);
    EXPECT_FALSE(again["NewlyCreated"].get<bool>());
    EXPECT_NE(again["LastLoginTime"], MinDate);
    // A second login issues a new ticket instead of handing out the earlier one.
    EXPECT_NE(again["SessionTicket"], a["SessionTicket"]);
    // Both sessions stay usable.
    for (const json& login : {a, again})
        EXPECT_TRUE(server.Call("GetUserData", json::object(), login["SessionTicket"]).ok());

    EXPECT_NE(DeviceLogin("device-b")["data"]["PlayFabId"], a["PlayFabId"]);
}

TEST_F(LoginTest, UnknownDeviceWithoutCreateAccountIsAccountNotFound)
{
    // With CreateAccount false a login is a pure lookup, which is why it can be repeated below to
    // see whether the first attempt left an account behind.
    json answer = DeviceLogin("never-seen", false);
    EXPECT_EQ(answer["errorCode"], 1001);
    EXPECT_EQ(answer["error"], "AccountNotFound");
    // Nothing was created on the way.
    EXPECT_EQ(DeviceLogin("never-seen", false)["errorCode"], 1001);
}

TEST_F(LoginTest, LoginsMustNameThisServersTitle)
{
    // A title id of the wrong type, null or a number, is an invalid parameter (1000), while a
    // string naming another title gets 1004. The lower-case c0be1 is accepted, so the comparison
    // ignores case. Here 200 stands for success.
    struct Case {
        json titleId;
        int errorCode;
    } cases[] = {{"OTHER", 1004}, {nullptr, 1000}, {42, 1000}, {"c0be1", 200}};
    for (const Case& c : cases) {
        json body = {{"AndroidDeviceId", "device-title-check"}, {"CreateAccount", true}, {"TitleId", c.titleId}};
        json answer = server.Call("LoginWithAndroidDeviceID", body).body;
        // The two kinds of answer are read from different fields. The conditional touches just the
        // one that applies, because get<int> throws on a field that is absent.
        EXPECT_EQ(c.errorCode == 200 ? answer["code"].get<int>() : answer["errorCode"].get<int>(), c.errorCode) << c.titleId;
    }
}

TEST_F(LoginTest, MissingUnknownOrAlteredTicketsAreNotAuthenticated)
{
    auto [id, ticket] = server.LoginDevice("device-a");
    std::string altered = ticket;
    // Swapping the first character for a or b always yields a different ticket of the same length,
    // so it cannot be refused for its size.
    altered[0] = altered[0] == 'a' ? 'b' : 'a';
    // The bad tickets are an empty one, a made-up one, an altered one and the player's own
    // PlayFabId. They must be indistinguishable from outside: same status, same error.
    for (const std::string& bad : {std::string(), std::string("0123456789abcdef"), altered, id}) {
        support::ApiAnswer answer = server.Call("GetUserData", json::object(), bad);
        EXPECT_EQ(answer.httpStatus, 401) << bad;
        EXPECT_EQ(answer.errorCode(), 1074) << bad;
        EXPECT_EQ(answer.body["error"], "NotAuthenticated");
    }
}

TEST(LoginExpiryTest, AnExpiredTicketIsNotAuthenticatedUntilTheNextLogin)
{
    support::TempDir dir;
    // Needs a lifetime of its own and therefore its own server instead of the fixture's. The
    // update has to go through within this one second, and the sleep of 1300 ms then passes the
    // end with 300 ms to spare.
    ServerProcess server(dir.File("server.db"), R"({"ticketLifetimeSeconds": 1})");
    auto [id, ticket] = server.LoginDevice("device-a");
    ASSERT_TRUE(server.Call("UpdateUserData", {{"Data", {{"CharId", "astro2"}}}}, ticket).ok());
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(server.Call("GetUserData", json::object(), ticket).errorCode(), 1074);
    auto [sameId, fresh] = server.LoginDevice("device-a");
    EXPECT_EQ(sameId, id);
    support::ApiAnswer data = server.Call("GetUserData", json::object(), fresh);
    // The data belongs to the account and not to the session, so it is still there under the new
    // ticket.
    EXPECT_EQ(data.data()["Data"]["CharId"]["Value"], "astro2");
}

TEST_F(LoginTest, MalformedRequestsGetTheErrorEnvelopeAndChangeNothing)
{
    auto [id, ticket] = server.LoginDevice("device-a");
    // The ticket is valid throughout, so a refusal comes from the request itself. Broken JSON, a
    // body that is no object, a wrong content type and an unknown operation have their own codes;
    // a field of the wrong type is 1000.
    struct Case {
        const char* operation;
        const char* body;
        const char* contentType;
        int httpStatus;
        int errorCode;
    } cases[] = {
        {"UpdateUserData", "{\"Data\": {\"a\": \"1\"", "application/json", 400, 1200},
        {"UpdateUserData", "[{\"Data\": {\"a\": \"1\"}}]", "application/json", 400, 1071},
        {"UpdateUserData", "{\"Data\": {\"a\": \"1\"}}", "text/plain", 400, 1144},
        {"UpdateUserData", "{\"Data\": \"a=1\"}", "application/json", 400, 1000},
        {"UpdateUserData", "{\"Data\": {\"a\": 1}}", "application/json", 400, 1000},
        {"UpdateUserData", "{\"Data\": {\"a\": \"1\"}, \"KeysToRemove\": \"b\"}", "application/json", 400, 1000},
        {"UpdateUserData", "{\"Data\": {\"a\": \"1\"}, \"Permission\": true}", "application/json", 400, 1000},
        {"GetUserData", "{\"Keys\": [1, 2]}", "application/json", 400, 1000},
        {"UpdatePlayerStatistics", "{\"Statistics\": {\"101\": -5}}", "application/json", 400, 1000},
        {"UpdateUserDatas", "{}", "application/json", 404, 1131},
    };
    for (const Case& c : cases) {
        // Raw sends the text as it stands, which Call could not do here because it builds its body
        // from a json value.
        support::ApiAnswer answer = server.Raw(c.operation, c.body, c.contentType, ticket);
        // Adds the request body to the failure messages of this round, so a failing row can be
        // told from the others.
        SCOPED_TRACE(c.body);
        EXPECT_EQ(answer.httpStatus, c.httpStatus);
        EXPECT_EQ(answer.body["code"], c.httpStatus);
        EXPECT_EQ(answer.errorCode(), c.errorCode);
        EXPECT_TRUE(answer.body["error"].is_string());
        EXPECT_TRUE(answer.body["errorMessage"].is_string());
        EXPECT_TRUE(answer.body["status"].is_string());
    }
    support::ApiAnswer data = server.Call("GetUserData", json::object(), ticket);
    // Some refused bodies pair a valid Data entry with a bad second field. Version 0 shows that
    // they were rejected before anything was written, not applied halfway.
    EXPECT_EQ(data.data()["DataVersion"], 0);
    EXPECT_TRUE(data.data()["Data"].empty());
    EXPECT_TRUE(server.Call("GetPlayerStatistics", json::object(), ticket).data()["Statistics"].empty());
}

TEST_F(LoginTest, ReportErrorAsSuccessMovesTheStatusIntoTheBody)
{
    support::ApiAnswer plain = server.Call("GetUserData", json::object(), "");
    support::ApiAnswer reported = server.Call("GetUserData", json::object(), "", true);
    EXPECT_EQ(plain.httpStatus, 401);
    EXPECT_EQ(reported.httpStatus, 200);
    EXPECT_EQ(reported.body["code"], 401);
    EXPECT_EQ(reported.errorCode(), 1074);

    // The plain client is used to reach the response header. This request has no ticket, so the
    // request id is shown to be present on an error answer.
    httplib::Result res = server.Http().Post("/Client/GetUserData", "{}", "application/json");
    ASSERT_TRUE(res);
    EXPECT_FALSE(res->get_header_value("X-RequestId").empty());
}

TEST_F(LoginTest, GoogleSignInIsOffUnlessTheSettingsEnableIt)
{
    json answer = server
                      .Call("LoginWithGoogleAccount",
                            {{"TitleId", ServerProcess::TitleId}, {"ServerAuthCode", "4/0AbCdEf"}, {"CreateAccount", true}})
                      .body;
    // 1270 says that the feature is off for the title. It differs from the 1271 that an enabled
    // Google sign-in gives for a bad code.
    EXPECT_EQ(answer["errorCode"], 1270);
    EXPECT_EQ(answer["error"], "GoogleOAuthNotConfiguredForTitle");
}

TEST_F(LoginTest, DisplayNamesAreCheckedAndUniquePerTitle)
{
    auto [a, ticketA] = server.LoginDevice("device-a");
    auto [b, ticketB] = server.LoginDevice("device-b");
    // ayla is refused as taken because Ayla exists, so uniqueness ignores case. Names of 2 and 26
    // characters and a number are invalid. The last row shows that player B can still pick a free
    // name after the refusals.
    struct Case {
        // Points at ticketA or ticketB, which live as long as the loop that reads the table.
        const std::string* ticket;
        json name;
        int errorCode;
    } cases[] = {
        {&ticketA, "Ayla", 200},  {&ticketA, "Ayla", 200},  // keeping one's own name is no conflict
        {&ticketB, "ayla", 1058}, {&ticketB, "ab", 1000},  {&ticketB, std::string(26, 'x'), 1000},
        {&ticketB, 7, 1000},      {&ticketB, "Rook", 200},
    };
    for (const Case& c : cases) {
        support::ApiAnswer answer = server.Call("UpdateUserTitleDisplayName", {{"DisplayName", c.name}}, *c.ticket);
        EXPECT_EQ(answer.ok() ? 200 : answer.errorCode(), c.errorCode) << c.name;
        if (answer.ok()) {
            // The name comes back exactly as it was sent, capitals included, even though the
            // uniqueness check ignores them.
            EXPECT_EQ(answer.data()["DisplayName"], c.name);
        }
    }
}

TEST_F(LoginTest, UnlinkingTheDeviceDetachesItFromTheAccount)
{
    auto [id, ticket] = server.LoginDevice("device-a");
    // A device id that is not the one linked to this account is refused and leaves the link alone;
    // the next call still finds something to unlink.
    EXPECT_EQ(server.Call("UnlinkAndroidDeviceID", {{"AndroidDeviceId", "someone-elses"}}, ticket).errorCode(), 1120);
    // An empty body names no device and unlinks the one the account has.
    EXPECT_TRUE(server.Call("UnlinkAndroidDeviceID", json::object(), ticket).ok());
    // Must not create an account, or the login would succeed with a new one and hide whether the
    // device was detached.
    EXPECT_EQ(DeviceLogin("device-a", false)["errorCode"], 1001);
    // The ticket outlives the link: this call is still authenticated and fails with 1014 because
    // no device is left.
    EXPECT_EQ(server.Call("UnlinkAndroidDeviceID", json::object(), ticket).errorCode(), 1014);
}

TEST_F(LoginTest, TheLogHoldsNoTicketsDeviceIdsOrBodies)
{
    auto [id, ticket] = server.LoginDevice("secret-device-7f3a");
    ASSERT_TRUE(server.Call("UpdateUserData", {{"Data", {{"CharId", "value-9c1e"}}}}, ticket).ok());
    // The request line is logged after the answer goes out: give the server a moment.
    std::string log = server.Log();
    // Polls up to 200 times with 10 ms between tries, so it waits about 2 seconds at most and
    // stops as soon as the line appears.
    for (int i = 0; i < 200 && log.find("/Client/UpdateUserData 200") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        log = server.Log();
    }
    // Must hold before the search below means anything: a log that has not recorded the update yet
    // would trivially contain none of its contents.
    EXPECT_NE(log.find("/Client/UpdateUserData 200"), std::string::npos) << log;
    for (const std::string& secret : {ticket, std::string("secret-device-7f3a"), std::string("value-9c1e")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}
}  // namespace

namespace {
// The official SDK's encoding: pretty-printed, explicit nulls for every unset field, every
// profile flag written out, custom tags as an empty object.
TEST_F(LoginTest, BodiesInTheOfficialSdkEncodingAreAccepted)
{
    std::string login = R"({
   "AndroidDevice" : null,
   "AndroidDeviceId" : "sdk-device",
   "CreateAccount" : true,
   "CustomTags" : {},
   "EncryptedRequest" : null,
   "InfoRequestParameters" : null,
   "OS" : null,
   "PlayerSecret" : null,
   "TitleId" : "C0BE1"
})";
    // The content type carries a charset parameter, so the check must look at the media type and
    // not compare the whole header value.
    support::ApiAnswer answer = server.Raw("LoginWithAndroidDeviceID", login, "application/json; charset=utf-8");
    ASSERT_TRUE(answer.ok()) << answer.body;
    std::string ticket = answer.data()["SessionTicket"];
    json flags = json::object();
    for (const char* name : {"ShowAvatarUrl", "ShowBannedUntil", "ShowCampaignAttributions", "ShowContactEmailAddresses",
                             "ShowCreated", "ShowDisplayName", "ShowExperimentVariants", "ShowLastLogin", "ShowLinkedAccounts",
                             "ShowLocations", "ShowMemberships", "ShowOrigination", "ShowPushNotificationRegistrations",
                             "ShowStatistics", "ShowTags", "ShowTotalValueToDateInUsd", "ShowValuesToDate"})
        flags[name] = std::string(name) == "ShowAvatarUrl" || std::string(name) == "ShowDisplayName";
    // dump(3) spreads the body over indented lines like the client does, and the null Version has
    // to be read as not given.
    json board = {{"CustomTags", json::object()}, {"MaxResultsCount", 1},   {"ProfileConstraints", flags},
                  {"StartPosition", 0},           {"StatisticName", "101"}, {"Version", nullptr}};
    EXPECT_TRUE(server.Raw("GetFriendLeaderboard", board.dump(3), "application/json", ticket).ok());
    // A null inside Data is accepted next to a string, whereas the malformed-request test has a
    // number in the same place refused. Null for KeysToRemove and Permission counts as unset.
    json update = {{"CustomTags", json::object()},
                   {"Data", {{"CharId", "astro2"}, {"ShipId", nullptr}}},
                   {"KeysToRemove", nullptr},
                   {"Permission", nullptr}};
    EXPECT_TRUE(server.Raw("UpdateUserData", update.dump(3), "application/json", ticket).ok());
    json friends = {{"CustomTags", json::object()}, {"ExternalPlatformFriends", nullptr}, {"IncludeFacebookFriends", nullptr},
                    {"IncludeSteamFriends", true},  {"ProfileConstraints", flags},        {"XboxToken", nullptr}};
    EXPECT_TRUE(server.Raw("GetFriendsList", friends.dump(3), "application/json", ticket).ok());
}
}  // namespace
