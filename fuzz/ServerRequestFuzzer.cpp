// Fuzzes the server's request handling as a Client call meets it after HTTP: the operation
// name, the content type, the session ticket and the body go through the router (JSON parsing,
// session look-up) into the handlers and the stores, over a real SQLite database in a
// temporary folder. Two players are signed in once, so inputs reach the calls that need a
// session and the ones that read another player's data.
//
// Input: byte 0 picks the operation (past the list: a name taken from the input), byte 1 the
// ticket (player one, player two, none, unknown) and the content type; the rest is the body.
// Every answer must be a well-formed envelope: success with "data", or an error with a code.
#include "platform/cloud/Wire.h"
#include "platform/core/Log.h"
#include "server/AccountHandlers.h"
#include "server/ContentHandlers.h"
#include "server/DataHandlers.h"
#include "server/Router.h"
#include "server/ServerContext.h"
#include "server/SocialHandlers.h"
#include "server/StatisticHandlers.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* TitleId = "C0BE1";

const std::string_view operations[] = {wire::op::LoginWithAndroidDeviceID,
                                       wire::op::LoginWithGoogleAccount,
                                       wire::op::LoginWithOpenIdConnect,
                                       wire::op::LinkOpenIdConnect,
                                       wire::op::UnlinkAndroidDeviceID,
                                       wire::op::UpdateUserTitleDisplayName,
                                       wire::op::GetUserData,
                                       wire::op::UpdateUserData,
                                       wire::op::UpdatePlayerStatistics,
                                       wire::op::GetPlayerStatistics,
                                       wire::op::GetLeaderboard,
                                       wire::op::GetFriendLeaderboard,
                                       wire::op::GetFriendsList,
                                       wire::op::AddFriend,
                                       wire::op::RemoveFriend,
                                       wire::op::GetContentDownloadUrl,
                                       wire::op::AndroidDevicePushNotificationRegistration};
constexpr size_t operationCount = sizeof(operations) / sizeof(operations[0]);

// The database grows with what the inputs write; a new one every so many inputs keeps the run
// bounded in disk and time.
constexpr int inputsPerDatabase = 20000;

struct Served {
    std::filesystem::path folder;
    std::unique_ptr<ServerContext> ctx;
    std::unique_ptr<Router> router;
    std::string tickets[2];
    std::string playFabIds[2];
    int inputs = 0;

    ~Served()
    {
        router.reset();
        ctx.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

HttpAnswer Ask(Router& router, std::string_view op, const std::string& ticket, const std::string& body,
               std::string_view contentType = "application/json; charset=utf-8")
{
    return router.Handle(HttpRequestView{op, contentType, ticket, body});
}

std::unique_ptr<Served> Serve()
{
    auto served = std::make_unique<Served>();
    std::string pattern = (std::filesystem::temp_directory_path() / "cubehoard-fuzz-XXXXXX").string();
    Check(mkdtemp(pattern.data()) != nullptr);
    served->folder = pattern;
    ServerConfig config;
    config.aggregationByStatistic["101"] = Aggregation::Max;
    config.aggregationByStatistic["102"] = Aggregation::Sum;
    config.aggregationByStatistic["103"] = Aggregation::Min;
    Result<std::unique_ptr<ServerContext>> ctx =
        ServerContext::Create(TitleId, std::move(config), (served->folder / "fuzz.db").string());
    Check(ctx.ok());
    served->ctx = std::move(*ctx);
    served->ctx->baseUrl = "http://127.0.0.1:1";
    served->router = std::make_unique<Router>(*served->ctx);
    AccountHandlers::Register(*served->router, *served->ctx);
    DataHandlers::Register(*served->router, *served->ctx);
    StatisticHandlers::Register(*served->router, *served->ctx);
    SocialHandlers::Register(*served->router, *served->ctx);
    ContentHandlers::Register(*served->router, *served->ctx);
    for (int i = 0; i < 2; ++i) {
        const std::string body = std::string(R"({"TitleId":")") + TitleId + R"(","AndroidDeviceId":"fuzz-device-)" +
                                 std::to_string(i) + R"(","CreateAccount":true})";
        HttpAnswer login = Ask(*served->router, wire::op::LoginWithAndroidDeviceID, "", body);
        Check(login.status == 200);
        served->tickets[i] = login.body["data"]["SessionTicket"].get<std::string>();
        served->playFabIds[i] = login.body["data"]["PlayFabId"].get<std::string>();
    }
    return served;
}

std::unique_ptr<Served> served;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // The handlers' warnings are expected here; keep the fuzzer's own output readable.
    Log::AddSink([](LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    if (served == nullptr || served->inputs >= inputsPerDatabase)
        served = Serve();
    ++served->inputs;

    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string op;
    std::string body = rest;
    if (data[0] < operationCount) {
        op = std::string(operations[data[0]]);
    } else {
        // An operation name of the input's own, up to the first newline.
        const size_t newline = rest.find('\n');
        op = rest.substr(0, newline);
        body = newline == std::string::npos ? std::string() : rest.substr(newline + 1);
    }
    // Other players' ids are what the social calls and the reads of public data take.
    const std::string marker = "@other";
    for (size_t at = body.find(marker); at != std::string::npos; at = body.find(marker, at))
        body.replace(at, marker.size(), served->playFabIds[1]);

    const int ticketChoice = data[1] & 3;
    const std::string ticket = ticketChoice < 2    ? served->tickets[ticketChoice]
                               : ticketChoice == 2 ? std::string()
                                                   : std::string("not-a-ticket");
    const std::string_view contentType = (data[1] & 4) != 0 ? "text/plain" : "application/json";

    HttpAnswer answer = Ask(*served->router, op, ticket, body, contentType);
    Check(answer.body.is_object());
    Check(answer.body.contains("code") && answer.body["code"].is_number_integer());
    if (answer.status == 200) {
        Check(answer.body.contains("data") && answer.body["data"].is_object());
    } else {
        Check(answer.status >= 400 && answer.status < 600);
        Check(answer.body.contains("errorCode") && answer.body["errorCode"].is_number_integer());
        Check(answer.body.contains("errorMessage") && answer.body["errorMessage"].is_string());
    }
    // The answer must be text a client can read back.
    (void)answer.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    return 0;
}
