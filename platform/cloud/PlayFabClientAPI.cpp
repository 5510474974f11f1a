// The client calls over platform/net; see PlayFabClientAPI.h. Every call is registered with a
// deadline; a frame system ends the calls whose deadline passed with ServiceUnavailable, and the
// late answer of such a call is dropped, so callers never wait longer than the time-out.
#include "platform/cloud/PlayFabClientAPI.h"

#include "platform/cloud/PlayFabJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"

#include <chrono>
#include <memory>
#include <unordered_map>

using nlohmann::json;

namespace PlayFab {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* SdkName = "CubehoardCloud-1.0";

// The ticket authorises calls and the entity names who is logged in. Both are set together by
// Login and cleared together; an empty ticket means nobody is logged in.
struct Session {
    std::string ticket;
    EntityKey entity;
};

// A function-local static is built on first use, so code running during static initialisation can
// use it safely in any order.
Session& TheSession()
{
    static Session session;
    return session;
}

CloudSettings& TheSettings()
{
    static CloudSettings settings;
    return settings;
}

// One call between sending and its callback.
struct Pending {
    // The deadline uses the steady clock, so changing the system time neither ends calls early nor
    // keeps them waiting.
    Clock::time_point deadline;
    std::function<void(const HttpResponse&)> finish;
};

// Holding an entry here is the right to answer a call. Whoever removes it, the network answer or
// the deadline, runs `finish`, so a call is not answered twice.
std::unordered_map<uint64_t, Pending>& PendingTable()
{
    static std::unordered_map<uint64_t, Pending> table;
    return table;
}
// Ids keep counting across Reset, so a late answer to a dropped call cannot match a newer one.
uint64_t nextCallId = 1;
int watchSystem = -1;

// Runs once a frame. It ends overdue calls in two passes, because a callback may send new calls or
// call Reset, and either would disturb a loop still walking the table.
void WatchDeadlines()
{
    const Clock::time_point now = Clock::now();
    std::vector<uint64_t> late;
    for (const auto& [id, pending] : PendingTable())
        if (pending.deadline <= now)
            late.push_back(id);
    for (uint64_t id : late) {
        // Looked up again because an earlier callback in this loop may have emptied the table.
        auto it = PendingTable().find(id);
        if (it == PendingTable().end())
            continue;
        // The entry is moved out and erased before the callback runs, so the callback sees a table
        // without this call and may change it freely.
        std::function<void(const HttpResponse&)> finish = std::move(it->second.finish);
        PendingTable().erase(it);
        // An answer made up here takes the same route as a real one, so a time-out reaches the
        // error callback through ReadAnswer like other failures.
        HttpResponse timedOut;
        timedOut.transportError = "no answer within the time-out";
        finish(timedOut);
    }
}

// Checked on every call rather than once, so the watch is added again if the engine no longer has
// the system under the stored id.
void EnsureWatch()
{
    if (!Engine::HasSystem(watchSystem))
        watchSystem = Engine::AddSystem(Engine::Phase::EarlyUpdate, WatchDeadlines);
}

// These two codes mean the ticket itself was refused. Other failures leave the session alone.
bool IsSessionError(int code)
{
    return code == static_cast<int>(wire::ErrorCode::NotAuthenticated) ||
           code == static_cast<int>(wire::ErrorCode::InvalidSessionTicket);
}

// Reads the service's answer: data on success, otherwise the error object.
bool ReadAnswer(const HttpResponse& response, json& data, PlayFabError& error)
{
    // Without an answer there is no body to read, so the transport's own text goes into the
    // message.
    if (!response.reached()) {
        error = PlayFabError::ServiceUnavailable("cannot reach the service: " + response.transportError);
        return false;
    }
    // Parsed without exceptions; malformed text, such as a proxy's HTML page, is caught by the
    // test below.
    const json body = json::parse(response.body, nullptr, false);
    const auto requestId = response.headers.find(std::string(wire::header::RequestId));
    const std::string requestIdText = requestId != response.headers.end() ? requestId->second : "";
    if (body.is_discarded() || !body.is_object() || !body.contains(wire::envelope::Code) ||
        !body.at(wire::envelope::Code).is_number_integer()) {
        error = PlayFabError::ServiceUnavailable("the service's answer could not be read (HTTP " +
                                                 std::to_string(response.status) + ")");
        error.requestId = requestIdText;
        return false;
    }
    // Success is judged by the code inside the body, not by the HTTP status, which is only quoted
    // when the body cannot be read.
    const int code = body.at(wire::envelope::Code).get<int>();
    if (code == 200) {
        // Missing or non-object data becomes an empty object, so readers can rely on being given
        // an object.
        data = body.contains(wire::envelope::Data) && body.at(wire::envelope::Data).is_object() ? body.at(wire::envelope::Data)
                                                                                                : json::object();
        return true;
    }
    error = PlayFabError{};
    error.httpCode = code;
    error.requestId = requestIdText;
    // Gives an empty string for a missing or wrongly typed member, so a sloppy error answer still
    // produces an error and does not throw.
    auto text = [&body](std::string_view name) {
        auto it = body.find(std::string(name));
        return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    error.httpStatus = text(wire::envelope::Status);
    error.errorName = text(wire::envelope::Error);
    error.errorMessage = text(wire::envelope::ErrorMessage);
    auto errorCode = body.find(std::string(wire::envelope::ErrorCode));
    // A failure never reads as code 0: without the service's code it counts as unavailable.
    if (errorCode != body.end() && errorCode->is_number_integer() && errorCode->get<int64_t>() > 0 &&
        errorCode->get<int64_t>() < 1000000)
        error.error = static_cast<wire::ErrorCode>(errorCode->get<int>());
    else
        error.error = wire::ErrorCode::ServiceUnavailable;
    // Falls back to the name that belongs to the code, after the code itself has been settled
    // above.
    if (error.errorName.empty())
        error.errorName = std::string(wire::ErrorName(error.error));
    // Details map a field name to a list of problems: {"Email": ["bad", "taken"]} stores two
    // strings under "Email". Entries of another shape are skipped, as they only add explanation.
    auto details = body.find(std::string(wire::envelope::ErrorDetails));
    if (details != body.end() && details->is_object())
        for (const auto& [field, problems] : details->items()) {
            if (!problems.is_array())
                continue;
            for (const json& p : problems)
                if (p.is_string())
                    error.errorDetails[field].push_back(p.get<std::string>());
        }
    auto retry = body.find(std::string(wire::envelope::RetryAfterSeconds));
    if (retry != body.end() && retry->is_number_integer())
        error.retryAfterSeconds = retry->get<int>();
    return false;
}

// Sends one call. `read` turns the data into the typed result and delivers it; it answers
// false with `error` set when the data does not have the result's shape.
void Call(std::string_view operation, json body, bool needsSession,
          std::function<bool(const json& data, PlayFabError& error)> read, ErrorCallback onError)
{
    // Done before anything is sent, so no call waits in the table without a system to end it.
    EnsureWatch();
    // The error callback is optional. The lambda holds its own copy, so it can be used both by the
    // posted failure and by the pending call.
    auto fail = [onError](const PlayFabError& error) {
        if (onError)
            onError(error);
    };
    // Copied now, because the session may have changed by the time the answer arrives; the copy is
    // compared with the current ticket then.
    const std::string ticket = TheSession().ticket;
    if (needsSession && ticket.empty()) {
        // Answered in the next frame like every other outcome, never inside the call.
        PlayFabError error = PlayFabError::Client(wire::ErrorCode::NotAuthenticated, "Must be logged in to call this method");
        Engine::Post([fail, error] { fail(error); });
        return;
    }
    // Address and time-outs are read when the call is sent. Changing the settings later affects
    // only later calls.
    const CloudSettings& settings = TheSettings();
    HttpRequest request;
    request.method = "POST";
    request.url = settings.BaseUrl() + std::string(wire::ClientPathPrefix) + std::string(operation) + "?sdk=" + SdkName;
    request.body = body.dump();
    request.contentType = "application/json; charset=utf-8";
    request.headers.emplace_back("Accept", "application/json");
    request.headers.emplace_back("X-PlayFabSDK", SdkName);
    request.headers.emplace_back(std::string(wire::header::ReportErrorAsSuccess), "true");
    if (needsSession)
        request.headers.emplace_back(std::string(wire::header::Authorization), ticket);
    request.timeoutSeconds = settings.requestTimeoutSeconds;
    // Connecting may take at most 5 seconds of the total: a time-out of 10 gives 5, a time-out of
    // 3 gives 3.
    request.connectTimeoutSeconds = std::min(settings.requestTimeoutSeconds, 5.0f);

    const uint64_t id = nextCallId++;
    const std::string opName(operation);
    Pending pending;
    // Converted to whole milliseconds to keep fractions of a second: 2.5 becomes 2500. This
    // deadline holds even if the transport does not report its own time-out.
    pending.deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(settings.requestTimeoutSeconds * 1000.0f));
    // Runs at most once, with either the real answer or the made-up one from WatchDeadlines. It
    // ends in `read` delivering the result or in `fail`.
    pending.finish = [read = std::move(read), fail, ticket, opName](const HttpResponse& response) {
        json data;
        PlayFabError error;
        if (ReadAnswer(response, data, error)) {
            // True means the success callback has already been handled, so nothing more may be
            // reported.
            if (read(data, error))
                return;
            // The service reported success but the data was unusable. It is logged by operation
            // name, and the session stays as it is.
            Log::Warning(opName + ": " + error.errorMessage);
        } else if (IsSessionError(error.code()) && !ticket.empty() && TheSession().ticket == ticket) {
            // The session is gone on the service's side; a later login starts a new one.
            TheSession() = Session{};
        }
        fail(error);
    };
    // Stored before sending, so the entry exists however soon the answer comes.
    PendingTable().emplace(id, std::move(pending));
    // The handler captures only the id. The callbacks live in the table, so removing the entry is
    // enough to cancel delivery.
    Http::Send(std::move(request), [id](HttpResponse response) {
        auto it = PendingTable().find(id);
        if (it == PendingTable().end())
            return;  // already ended by its deadline (or dropped by Reset)
        // Same order as in WatchDeadlines: take the function, erase the entry, then run it, since
        // running it may change the table.
        std::function<void(const HttpResponse&)> finish = std::move(it->second.finish);
        PendingTable().erase(it);
        finish(response);
    });
}

// Wraps a typed reader and a typed success callback into Call's reader.
template <typename T>
std::function<bool(const json&, PlayFabError&)> Deliver(Result<T> (*reader)(const json&), ResultCallback<T> success)
{
    // The shape is checked before `success` runs, so callers receive only fully read results. A
    // bad shape returns false and Call reports the error. An empty `success` is allowed and still
    // counts as delivered.
    return [reader, success = std::move(success)](const json& data, PlayFabError& error) {
        Result<T> result = reader(data);
        if (!result) {
            error = PlayFabError::ServiceUnavailable("the service's answer has an unexpected shape: " + result.error());
            return false;
        }
        if (success)
            success(result.value());
        return true;
    };
}

// Takes the request by value, so the caller's object is not changed. A title id the caller filled
// in wins over the settings.
template <typename Request>
Request WithTitle(Request request)
{
    if (request.TitleId.empty())
        request.TitleId = TheSettings().titleId;
    return request;
}

// Shared by all the login variants. It sends no ticket and has its own reader instead of Deliver,
// because the session must be stored before the caller hears of success.
void Login(std::string_view operation, json body, ResultCallback<LoginResult> success, ErrorCallback error)
{
    auto read = [success = std::move(success)](const json& data, PlayFabError& failure) {
        // Both checks come before the session is touched, so an unusable login answer leaves an
        // existing session in place.
        Result<LoginResult> result = Json::ReadLoginResult(data);
        if (!result) {
            failure = PlayFabError::ServiceUnavailable("the login answer has an unexpected shape: " + result.error());
            return false;
        }
        // Without an entity the session is unusable; the service's own SDK refuses it too.
        if (!result->EntityToken.has_value() || !result->EntityToken->Entity.has_value()) {
            failure = PlayFabError::Client(wire::ErrorCode::EntityTokenMissing, "the login answer has no entity token");
            return false;
        }
        // Set before `success` runs, so that callback can immediately make calls that need a
        // session.
        TheSession().ticket = result->SessionTicket;
        TheSession().entity = *result->EntityToken->Entity;
        if (success)
            success(result.value());
        return true;
    };
    Call(operation, std::move(body), false, std::move(read), std::move(error));
}

}  // namespace

namespace PlayFabSettings {
CloudSettings& Current() { return TheSettings(); }
// Copies the settings in without checking them, so callers should pass values that have been
// through Validate.
void Use(const CloudSettings& settings) { TheSettings() = settings; }
}  // namespace PlayFabSettings

namespace PlayFabClientAPI {

bool IsClientLoggedIn() { return !TheSession().ticket.empty(); }
// Only the local session is dropped; the service is not told. Calls already in flight stay in the
// table and still report.
void ForgetAllCredentials() { TheSession() = Session{}; }
// The reference points into the live session, so its contents change at the next login or when the
// credentials are forgotten. Copy it to keep it.
const EntityKey& LoggedInEntity() { return TheSession().entity; }
int PendingCalls() { return static_cast<int>(PendingTable().size()); }

// Dropped calls get neither callback. Failures already posted for the next frame are not in the
// table and still arrive.
void Reset()
{
    TheSession() = Session{};
    PendingTable().clear();
}

// The request is turned into JSON before this returns, so it need not outlive the call. The same
// holds for the other operations below.
void LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request, ResultCallback<LoginResult> success,
                              ErrorCallback error)
{
    Login(wire::op::LoginWithAndroidDeviceID, Json::Write(WithTitle(request)), std::move(success), std::move(error));
}

void LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request, ResultCallback<LoginResult> success,
                            ErrorCallback error)
{
    Login(wire::op::LoginWithGoogleAccount, Json::Write(WithTitle(request)), std::move(success), std::move(error));
}

void LoginWithOpenIdConnect(const LoginWithOpenIdConnectRequest& request, ResultCallback<LoginResult> success,
                            ErrorCallback error)
{
    Login(wire::op::LoginWithOpenIdConnect, Json::Write(WithTitle(request)), std::move(success), std::move(error));
}

// Unlike the logins, this acts on the logged-in player: it needs a session, fills in no title id,
// and fails with NotAuthenticated in a later frame if there is no ticket.
void LinkOpenIdConnect(const LinkOpenIdConnectRequest& request, ResultCallback<EmptyResult> success, ErrorCallback error)
{
    Call(wire::op::LinkOpenIdConnect, Json::Write(request), true, Deliver(&Json::ReadEmptyResult, std::move(success)),
         std::move(error));
}

// Success only runs the callback; the local session and its ticket stay as they are.
void UnlinkAndroidDeviceID(const UnlinkAndroidDeviceIDRequest& request, ResultCallback<EmptyResult> success, ErrorCallback error)
{
    Call(wire::op::UnlinkAndroidDeviceID, Json::Write(request), true, Deliver(&Json::ReadEmptyResult, std::move(success)),
         std::move(error));
}

void UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request,
                                ResultCallback<UpdateUserTitleDisplayNameResult> success, ErrorCallback error)
{
    Call(wire::op::UpdateUserTitleDisplayName, Json::Write(request), true,
         Deliver(&Json::ReadUpdateUserTitleDisplayNameResult, std::move(success)), std::move(error));
}

void GetUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> success, ErrorCallback error)
{
    Call(wire::op::GetUserData, Json::Write(request), true, Deliver(&Json::ReadGetUserDataResult, std::move(success)),
         std::move(error));
}

void UpdateUserData(const UpdateUserDataRequest& request, ResultCallback<UpdateUserDataResult> success, ErrorCallback error)
{
    Call(wire::op::UpdateUserData, Json::Write(request), true, Deliver(&Json::ReadUpdateUserDataResult, std::move(success)),
         std::move(error));
}

// The answer carries no values back; to see the stored statistics, call GetPlayerStatistics
// afterwards.
void UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request, ResultCallback<EmptyResult> success,
                            ErrorCallback error)
{
    Call(wire::op::UpdatePlayerStatistics, Json::Write(request), true, Deliver(&Json::ReadEmptyResult, std::move(success)),
         std::move(error));
}

void GetPlayerStatistics(const GetPlayerStatisticsRequest& request, ResultCallback<GetPlayerStatisticsResult> success,
                         ErrorCallback error)
{
    Call(wire::op::GetPlayerStatistics, Json::Write(request), true,
         Deliver(&Json::ReadGetPlayerStatisticsResult, std::move(success)), std::move(error));
}

void GetLeaderboard(const GetLeaderboardRequest& request, ResultCallback<GetLeaderboardResult> success, ErrorCallback error)
{
    Call(wire::op::GetLeaderboard, Json::Write(request), true, Deliver(&Json::ReadGetLeaderboardResult, std::move(success)),
         std::move(error));
}

// Uses the same result type and reader as GetLeaderboard, so a change to that reader affects both.
void GetFriendLeaderboard(const GetFriendLeaderboardRequest& request, ResultCallback<GetLeaderboardResult> success,
                          ErrorCallback error)
{
    Call(wire::op::GetFriendLeaderboard, Json::Write(request), true, Deliver(&Json::ReadGetLeaderboardResult, std::move(success)),
         std::move(error));
}

void GetFriendsList(const GetFriendsListRequest& request, ResultCallback<GetFriendsListResult> success, ErrorCallback error)
{
    Call(wire::op::GetFriendsList, Json::Write(request), true, Deliver(&Json::ReadGetFriendsListResult, std::move(success)),
         std::move(error));
}

void AddFriend(const AddFriendRequest& request, ResultCallback<AddFriendResult> success, ErrorCallback error)
{
    Call(wire::op::AddFriend, Json::Write(request), true, Deliver(&Json::ReadAddFriendResult, std::move(success)),
         std::move(error));
}

void RemoveFriend(const RemoveFriendRequest& request, ResultCallback<EmptyResult> success, ErrorCallback error)
{
    Call(wire::op::RemoveFriend, Json::Write(request), true, Deliver(&Json::ReadEmptyResult, std::move(success)),
         std::move(error));
}

void GetContentDownloadUrl(const GetContentDownloadUrlRequest& request, ResultCallback<GetContentDownloadUrlResult> success,
                           ErrorCallback error)
{
    Call(wire::op::GetContentDownloadUrl, Json::Write(request), true,
         Deliver(&Json::ReadGetContentDownloadUrlResult, std::move(success)), std::move(error));
}

void AndroidDevicePushNotificationRegistration(const AndroidDevicePushNotificationRegistrationRequest& request,
                                               ResultCallback<EmptyResult> success, ErrorCallback error)
{
    Call(wire::op::AndroidDevicePushNotificationRegistration, Json::Write(request), true,
         Deliver(&Json::ReadEmptyResult, std::move(success)), std::move(error));
}

}  // namespace PlayFabClientAPI
}  // namespace PlayFab
