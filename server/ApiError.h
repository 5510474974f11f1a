// A failed call as the service reports it: error code, message and per-field details, plus the
// HTTP status that goes with it; and Reply, a handler's answer (result data or an ApiError).
#pragma once
#include "platform/cloud/Wire.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ApiError {
    wire::ErrorCode code = wire::ErrorCode::InvalidParams;
    std::string message;
    std::map<std::string, std::vector<std::string>> details;
    int retryAfterSeconds = 0;  // a throttled call

    static ApiError Make(wire::ErrorCode code, std::string message) { return ApiError{code, std::move(message), {}}; }
    // InvalidParams naming the offending field, as the service's errorDetails do.
    static ApiError Field(std::string_view field, const std::string& problem);
    // A store failure: logged by the caller; the client only learns the server failed.
    static ApiError Internal() { return Make(wire::ErrorCode::InternalServerError, "Internal server error"); }
    // Over a rate: 429, the throttling error and the wait, as the service answers.
    static ApiError Throttled(int retryAfterSeconds)
    {
        ApiError error = Make(wire::ErrorCode::APIClientRequestRateLimitExceeded, "The request rate limit was exceeded");
        error.retryAfterSeconds = retryAfterSeconds;
        return error;
    }
};

int HttpStatusFor(wire::ErrorCode code);
const char* HttpStatusText(int status);

class Reply {
public:
    Reply(nlohmann::json data) : data(std::move(data)) {}
    Reply(ApiError error) : error(std::move(error)) {}
    static Reply Empty() { return Reply(nlohmann::json::object()); }

    bool ok() const { return !error.has_value(); }
    nlohmann::json data;
    std::optional<ApiError> error;
};

// The error envelope body for an ApiError with the given HTTP status in "code".
nlohmann::json ErrorEnvelope(const ApiError& error);
nlohmann::json SuccessEnvelope(const nlohmann::json& data);
