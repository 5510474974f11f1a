// Request pipeline; see Router.h.
#include "server/Router.h"

#include "platform/core/Log.h"
#include "server/Clock.h"
#include "server/Crypto.h"
#include "server/ServerContext.h"

#include <cctype>

using nlohmann::json;
using wire::ErrorCode;

namespace {
// Parameters after the semicolon are ignored and case does not matter: "Application/JSON ;
// charset=utf-8" is accepted.
bool IsJsonContentType(std::string_view type)
{
    std::string_view media = type.substr(0, type.find(';'));
    while (!media.empty() && media.back() == ' ')
        media.remove_suffix(1);
    // "application/json" has 16 characters, so other lengths are turned away before the copy is
    // made.
    if (media.size() != 16)
        return false;
    std::string lower(media);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "application/json";
}
}  // namespace

HttpAnswer ErrorAnswer(const ApiError& error)
{
    return HttpAnswer{HttpStatusFor(error.code), ErrorEnvelope(error), error.retryAfterSeconds};
}

// Adding an operation again replaces its earlier route.
void Router::Add(std::string_view operation, Auth auth, Handler handler)
{
    routes[std::string(operation)] = Route{auth, std::move(handler)};
}

// The cheap checks come first: an unknown operation or wrong content type costs no token, and
// throttling comes before the session lookup and the parsing of the body.
HttpAnswer Router::Handle(const HttpRequestView& request)
{
    auto route = routes.find(request.operation);
    if (route == routes.end())
        return ErrorAnswer(ApiError::Make(ErrorCode::InvalidAPIEndpoint, "The API method does not exist"));
    if (!IsJsonContentType(request.contentType))
        return ErrorAnswer(ApiError::Make(ErrorCode::InvalidContentType, "Content-Type must be application/json"));
    int64_t now = Clock::NowMs();
    std::string address(request.clientAddress);
    // Take returns the seconds to wait, so a nonzero result is a refusal.
    if (int wait = ctx.throttles->address.Take(address, now))
        return ErrorAnswer(ApiError::Throttled(wait));
    // A login spends from two buckets, the general one for its address and this separate one for
    // logins.
    if (route->second.auth == Auth::Anonymous) {
        if (int wait = ctx.throttles->logins.Take(address, now))
            return ErrorAnswer(ApiError::Throttled(wait));
    }
    std::string caller;
    if (route->second.auth == Auth::Session) {
        if (request.ticket.empty())
            return ErrorAnswer(ApiError::Make(ErrorCode::NotAuthenticated, "This API method does not allow anonymous callers."));
        // The lookup is by the ticket's SHA-256 hash, so the ticket itself is not passed on to the
        // account store.
        Result<std::optional<std::string>> player = ctx.accounts->PlayerForSession(Crypto::Sha256Hex(request.ticket), now);
        // Two layers of result: a failed lookup is a server error and is logged, while an empty
        // optional means no live session and is the caller's to mend by logging in again.
        if (!player) {
            Log::Error("session lookup failed: " + player.error());
            return ErrorAnswer(ApiError::Internal());
        }
        if (!*player)
            return ErrorAnswer(ApiError::Make(ErrorCode::NotAuthenticated, "The session ticket is unknown or has expired"));
        caller = **player;
        // Counted by player as well, so one account calling from several addresses shares a single
        // allowance.
        if (int wait = ctx.throttles->player.Take(caller, now))
            return ErrorAnswer(ApiError::Throttled(wait));
    }
    json body;
    try {
        // The parser reports bad JSON by throwing, and this separate try keeps that apart from
        // type errors raised in the handler.
        body = json::parse(request.body);
    } catch (const json::exception&) {
        return ErrorAnswer(ApiError::Make(ErrorCode::InvalidJSONContent, "The request body is not valid JSON"));
    }
    if (!body.is_object())
        return ErrorAnswer(ApiError::Make(ErrorCode::InvalidRequest, "The request body must be a JSON object"));
    try {
        // Call refers to body without copying it, so a handler must not keep the Call after it
        // returns. caller is still empty for an anonymous route.
        Reply reply = route->second.handler(Call{body, caller, now, address});
        if (!reply.ok())
            return ErrorAnswer(*reply.error);
        return HttpAnswer{200, SuccessEnvelope(reply.data)};
    } catch (const json::exception& e) {
        // A handler read a field with the wrong type that validation let through.
        Log::Warning(std::string("request field of unexpected type: ") + e.what());
        return ErrorAnswer(ApiError::Make(ErrorCode::InvalidParams, "Invalid input parameters"));
    }
}
