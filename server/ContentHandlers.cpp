// Content link and push registration calls; see ContentHandlers.h.
#include "server/ContentHandlers.h"

#include "platform/core/Log.h"
#include "server/ContentLinks.h"
#include "server/RequestReader.h"
#include "server/Router.h"
#include "server/ServerContext.h"

using nlohmann::json;
using wire::ErrorCode;
using Need = RequestReader::Need;

namespace {
// Checks the request, then signs a link for it; the file itself is not looked up, so a link can be
// issued for a key that has no file.
Reply GetContentDownloadUrl(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    std::optional<std::string> key = reader.String(wire::field::Key, 1024, Need::Required);
    std::optional<std::string> method = reader.String(wire::field::HttpMethod, 8);
    // The value is dropped: the link is the same whether or not the client asks for a CDN.
    reader.Bool(wire::field::ThruCDN);
    // Must come before key is dereferenced below, because a missing required field leaves it
    // empty.
    if (!reader.ok())
        return reader.Error();
    // An absent method means GET. The comparison is case-sensitive, so "get" is refused, and the
    // verb accepted here becomes part of what the link signs.
    std::string verb = method.value_or("GET");
    if (verb != "GET" && verb != "HEAD")
        return ApiError::Field(wire::field::HttpMethod, "HttpMethod must be GET or HEAD.");
    if (!ContentLinks::IsSafeKey(*key))
        return ApiError::Field(wire::field::Key, "Key must be a relative content path.");
    // Comes after the input checks, so a malformed request gets its field error even when no
    // content folder is set.
    if (ctx.config.contentFolder.empty())
        return ApiError::Make(ErrorCode::ContentS3OriginBucketNotConfigured, "No content is configured for this title");
    // Link expiry is in seconds while call times are in milliseconds: nowMs 10000500 with a
    // lifetime of 3600 gives 10000 + 3600 = 13600.
    int64_t expires = call.nowMs / 1000 + ctx.config.contentUrlLifetimeSeconds;
    return json{{wire::field::URL, ContentLinks::Make(ctx.baseUrl, ctx.contentLinkKey, *key, verb, expires)}};
}

// Stores the device token under the calling player's id. The two confirmation fields are read but
// not used afterwards, and a store error goes to the log while the client gets only the general
// server error.
Reply RegisterPush(ServerContext& ctx, const Call& call)
{
    RequestReader reader(call.body);
    std::optional<std::string> token = reader.String(wire::field::DeviceToken, 4096, Need::Required);
    reader.Bool(wire::field::SendPushNotificationConfirmation);
    reader.String(wire::field::ConfirmationMessage, 4096);
    if (!reader.ok())
        return reader.Error();
    if (Result<void> stored = ctx.accounts->RegisterPush(call.playFabId, *token, call.nowMs); !stored) {
        Log::Error("push registration failed: " + stored.error());
        return ApiError::Internal();
    }
    return Reply::Empty();
}
}  // namespace

namespace ContentHandlers {
// The handlers hold ctx by reference, so it must outlive every call the router makes to them.
void Register(Router& router, ServerContext& ctx)
{
    using Auth = Router::Auth;
    router.Add(wire::op::GetContentDownloadUrl, Auth::Session, [&ctx](const Call& c) { return GetContentDownloadUrl(ctx, c); });
    router.Add(wire::op::AndroidDevicePushNotificationRegistration, Auth::Session,
               [&ctx](const Call& c) { return RegisterPush(ctx, c); });
}
}  // namespace ContentHandlers
