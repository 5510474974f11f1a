// The cloud client on its own: settings and their checks, and how every kind of failed call
// reaches the error callback (never the success one, never inside the call, never code 0),
// including a server that accepts and never answers.
#include "platform/cloud/CloudSettings.h"
#include "platform/cloud/PlayFabClientAPI.h"
#include "platform/core/Engine.h"
#include "tests/platform/cloud/CannedServer.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace PlayFab;

namespace {

// Checks the cloud client's settings and the way failed calls come back, using local CannedServer
// instances in place of the service. Callbacks arrive while the engine ticks, so PumpUntil ticks
// it, with a short sleep for network work, until the condition holds or the time runs out. The
// failure tests point PlayFabSettings at a server, start a call and pump until a callback has run.
// Session and settings are state shared by the whole client, which is why the fixture resets the
// client and the engine around each test.
bool PumpUntil(const std::function<bool()>& done, double seconds = 20.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Engine::Tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// ---- settings ----
struct SettingsCase {
    const char* name;
    const char* json;
    bool valid;
};

class CloudSettingsCheck : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(CloudSettingsCheck, AcceptsOnlySafeAddressesAndTitleIds)
{
    CloudSettings settings;
    // Merge is all or nothing: a refused document leaves the settings as they were, which the
    // default address below confirms.
    Result<void> merged = settings.Merge(GetParam().json, ".");
    EXPECT_EQ(merged.ok(), GetParam().valid) << merged.error();
    if (!merged.ok()) {
        EXPECT_EQ(settings.BaseUrl(), "https://C0BE1.playfabapi.com");  // nothing changed
    }
}

// Plain http is accepted for the loopback address and refused for another host. In the
// UserInfoTrick case the text before the @ is a user name, so the real host is the one after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudSettingsCheck,
    ::testing::Values(SettingsCase{"Loopback", R"({"backendUrl":"http://127.0.0.1:8123"})", true},
                      SettingsCase{"Https", R"({"backendUrl":"https://cloud.example.com"})", true},
                      SettingsCase{"PlainHttpElsewhere", R"({"backendUrl":"http://cloud.example.com"})", false},
                      SettingsCase{"UserInfoTrick", R"({"backendUrl":"http://127.0.0.1@evil.example.com"})", false},
                      SettingsCase{"WithPath", R"({"backendUrl":"https://cloud.example.com/x"})", false},
                      SettingsCase{"NotAnAddress", R"({"backendUrl":"ftp://x"})", false},
                      SettingsCase{"TitleIdWithDot", R"({"titleId":"evil.com#"})", false},
                      SettingsCase{"EmptyTitleId", R"({"titleId":""})", false},
                      SettingsCase{"ZeroTimeout", R"({"requestTimeoutSeconds":0})", false},
                      SettingsCase{"TimeoutAsText", R"({"requestTimeoutSeconds":"10"})", false},
                      SettingsCase{"NotJson", R"({"titleId":)", false},
                      SettingsCase{"IssuerNotObject", R"({"devIdentityIssuer":"x"})", false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CloudSettings, DefaultsToTheServicesAddressAndLayersOverrides)
{
    support::TempDir dir;
    CloudSettings settings;
    EXPECT_EQ(settings.BaseUrl(), "https://C0BE1.playfabapi.com");
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before MergeFile reads it.
    std::ofstream(dir.File("local.json")) << R"({"titleId":"AB12","devIdentityIssuer":{"issuer":"i","privateKeyFile":"k.pem"}})";
    ASSERT_TRUE(settings.MergeFile(dir.File("local.json")));
    EXPECT_EQ(settings.BaseUrl(), "https://AB12.playfabapi.com");
    EXPECT_EQ(settings.devIssuer.privateKeyFile, dir.File("k.pem"));  // relative to the file naming it
    // Arguments that are not cloud settings, such as --level, are passed over, and the address
    // loses its trailing slash.
    ASSERT_TRUE(settings.ApplyArguments({"--level", "101", "--backend-url", "http://127.0.0.1:9/"}));
    // An explicit backend address wins over the one built from the title id, which is still AB12
    // here.
    EXPECT_EQ(settings.BaseUrl(), "http://127.0.0.1:9");
    // An option without its value fails, and so does plain http to a host that is not loopback;
    // the address set before stays in force.
    EXPECT_FALSE(settings.ApplyArguments({"--title-id"}));
    EXPECT_FALSE(settings.ApplyArguments({"--backend-url", "http://10.0.0.2:80"}));
    EXPECT_EQ(settings.BaseUrl(), "http://127.0.0.1:9");
}

TEST(CloudSettings, TheGamesOwnSettingsFileIsValid)
{
    // This loads the real default file, so an edit there that breaks a settings rule fails here.
    CloudSettings settings;
    EXPECT_TRUE(settings.MergeFile(CloudSettings::DefaultFile()));
}

// ---- failed calls ----
class CloudClientFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Reset();
        PlayFabClientAPI::Reset();
    }
    void TearDown() override
    {
        PlayFabClientAPI::Reset();
        Engine::Reset();
    }

    // Logs in against `url` and answers the error (or fails the test on success).
    static PlayFabError LoginError(const std::string& url, float timeout = 5.0f)
    {
        CloudSettings settings;
        settings.backendUrl = url;
        settings.requestTimeoutSeconds = timeout;
        PlayFabSettings::Use(settings);
        PlayFabError error;
        int calls = 0;
        LoginWithAndroidDeviceIDRequest request;
        request.AndroidDeviceId = "device-1";
        request.CreateAccount = true;
        PlayFabClientAPI::LoginWithAndroidDeviceID(
            request,
            [&](const LoginResult&) {
                ++calls;
                ADD_FAILURE() << "login succeeded";
            },
            [&](const PlayFabError& e) {
                ++calls;
                error = e;
            });
        // The count must still be 0 here, since callbacks may run only from a later engine tick.
        // The checks are EXPECT because gtest's ASSERT macros need a function returning void.
        EXPECT_EQ(calls, 0) << "answered inside the call";
        EXPECT_TRUE(PumpUntil([&] { return calls > 0; }));
        // A few more ticks give a wrong second answer the chance to show up.
        Engine::Run(3);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(PlayFabClientAPI::IsClientLoggedIn());
        return error;
    }
};

TEST_F(CloudClientFailures, ASilentServerEndsTheCallWithServiceUnavailableAtTheTimeOut)
{
    cloudtest::CannedServer silent;
    const auto start = std::chrono::steady_clock::now();
    const PlayFabError error = LoginError(silent.url(), 1.0f);
    EXPECT_EQ(error.code(), 1123);
    EXPECT_EQ(error.errorName, "ServiceUnavailable");
    // The timeout is 1 s; the wide limit of 10 s keeps a slow machine from failing the test while
    // still catching a call that ignores its timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // A call that timed out must also leave the pending count, not just report its error.
    EXPECT_EQ(PlayFabClientAPI::PendingCalls(), 0);
}

TEST_F(CloudClientFailures, ARefusedConnectionIsServiceUnavailable)
{
    int port = 0;
    {
        // The inner scope destroys the server, so nothing listens on its port by the time of the
        // login.
        cloudtest::CannedServer closed;  // a port that was free a moment ago
        port = closed.port();
    }
    EXPECT_EQ(LoginError("http://127.0.0.1:" + std::to_string(port)).code(), 1123);
}

// The response is the whole HTTP answer, head included, and code is the error code the login must
// report for it.
struct AnswerCase {
    const char* name;
    std::string response;
    int code;
};

// Deriving from the fixture as well as the parameter interface gives these cases its resets and
// LoginError.
class CloudClientAnswers : public CloudClientFailures, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(CloudClientAnswers, EveryUnusableAnswerIsAnErrorWithARealCode)
{
    cloudtest::CannedServer server(GetParam().response);
    EXPECT_EQ(LoginError(server.url()).code(), GetParam().code);
}

// The entity token is needed: the NoEntityToken case below shows that a login answer without one
// is reported as error 1334.
const std::string goodLogin = R"({"code":200,"status":"OK","data":{"PlayFabId":"P1","SessionTicket":"T","NewlyCreated":true,)"
                              R"("EntityToken":{"EntityToken":"E","Entity":{"Id":"X","Type":"title_player_account"}}}})";

// Answers that can't be read as a proper envelope become 1123, even with HTTP status 200 as in
// EmptyBody. An error code sent by the service itself is passed through, as with 1004.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudClientAnswers,
    ::testing::Values(
        AnswerCase{"NotJson", cloudtest::CannedServer::Json("<html>busy</html>", 502), 1123},
        AnswerCase{"EmptyBody", cloudtest::CannedServer::Json("", 200), 1123},
        AnswerCase{"NoCode", cloudtest::CannedServer::Json(R"({"data":{}})"), 1123},
        AnswerCase{"ErrorWithoutErrorCode", cloudtest::CannedServer::Json(R"({"code":400,"status":"BadRequest"})", 400), 1123},
        AnswerCase{"WrongFieldType",
                   cloudtest::CannedServer::Json(R"({"code":200,"status":"OK","data":{"PlayFabId":7,"SessionTicket":"T"}})"),
                   1123},
        AnswerCase{"NoEntityToken",
                   cloudtest::CannedServer::Json(R"({"code":200,"status":"OK","data":{"PlayFabId":"P","SessionTicket":"T"}})"),
                   1334},
        AnswerCase{"ServiceError",
                   cloudtest::CannedServer::Json(
                       R"({"code":400,"status":"BadRequest","error":"InvalidTitleId","errorCode":1004,"errorMessage":"m"})"),
                   1004}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(CloudClientFailures, TheErrorEnvelopeIsReadWhole)
{
    cloudtest::CannedServer server(cloudtest::CannedServer::Json(
        R"({"code":400,"status":"BadRequest","error":"InvalidParams","errorCode":1000,"errorMessage":"Invalid input parameters",)"
        R"("errorDetails":{"AndroidDeviceId":["too long","bad characters"]}})"));
    const PlayFabError error = LoginError(server.url());
    // Json was called without a status, so the HTTP status line says 200; the 400 and BadRequest
    // come from the envelope in the body.
    EXPECT_EQ(error.httpCode, 400);
    EXPECT_EQ(error.httpStatus, "BadRequest");
    EXPECT_EQ(error.errorName, "InvalidParams");
    EXPECT_EQ(error.errorMessage, "Invalid input parameters");
    // The request id is not in the body: it comes from the X-RequestId header that
    // CannedServer::Json writes.
    EXPECT_EQ(error.requestId, "req-7");
    EXPECT_EQ(error.errorDetails.at("AndroidDeviceId"), (std::vector<std::string>{"too long", "bad characters"}));
    const std::string report = error.GenerateErrorReport();
    EXPECT_NE(report.find("InvalidParams (1000)"), std::string::npos);
    // Every message of a field is listed with the field's name, so the second one must appear too.
    EXPECT_NE(report.find("AndroidDeviceId: bad characters"), std::string::npos);
}

TEST_F(CloudClientFailures, ALoginKeepsTheTicketAndASessionErrorDropsIt)
{
    cloudtest::CannedServer login(cloudtest::CannedServer::Json(goodLogin));
    CloudSettings settings;
    settings.backendUrl = login.url();
    PlayFabSettings::Use(settings);
    // Either callback ends the wait, so a failed login stops at once instead of using up the
    // pump's 20 s; the login check after it tells the two apart.
    bool done = false;
    PlayFabClientAPI::LoginWithAndroidDeviceID(
        {}, [&](const LoginResult&) { done = true; }, [&](const PlayFabError&) { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    ASSERT_TRUE(PlayFabClientAPI::IsClientLoggedIn());
    EXPECT_EQ(PlayFabClientAPI::LoggedInEntity().Id, "X");

    cloudtest::CannedServer expired(cloudtest::CannedServer::Json(
        R"({"code":401,"status":"Unauthorized","error":"NotAuthenticated","errorCode":1074,"errorMessage":"expired"})"));
    settings.backendUrl = expired.url();
    PlayFabSettings::Use(settings);
    // 0 stands for no answer yet, -1 for a success, and anything else is the error's code. This
    // works because errors never carry code 0.
    int code = 0;
    PlayFabClientAPI::GetUserData(
        {}, [&](const GetUserDataResult&) { code = -1; }, [&](const PlayFabError& e) { code = e.code(); });
    ASSERT_TRUE(PumpUntil([&] { return code != 0; }));
    EXPECT_EQ(code, 1074);
    // The session error ends the login on the client's side as well, so a new login is needed
    // before further calls.
    EXPECT_FALSE(PlayFabClientAPI::IsClientLoggedIn());
}

TEST_F(CloudClientFailures, CallsWithoutASessionAreRefusedWithoutSending)
{
    CloudSettings settings;
    settings.backendUrl = "http://127.0.0.1:9";
    PlayFabSettings::Use(settings);
    int code = 0;
    PlayFabClientAPI::UpdateUserData(
        {}, [&](const UpdateUserDataResult&) { code = -1; }, [&](const PlayFabError& e) { code = e.code(); });
    EXPECT_EQ(code, 0);
    Engine::Run(2);
    // A refused connection would have given 1123, so 1074 shows that the call was turned down for
    // its missing session.
    EXPECT_EQ(code, 1074);
}

}  // namespace
