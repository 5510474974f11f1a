// Error and success envelopes; see ApiError.h.
#include "server/ApiError.h"

using nlohmann::json;
using wire::ErrorCode;

// Files the problem under the field's name, and a field can hold several problems. Field("Key",
// "Too long") ends up in the envelope's details as Key with a one-element list.
ApiError ApiError::Field(std::string_view field, const std::string& problem)
{
    ApiError error = Make(ErrorCode::InvalidParams, "Invalid input parameters");
    error.details[std::string(field)].push_back(problem);
    return error;
}

// The default makes a code without a case a 400, the client's mistake; InvalidParams and
// TooManyKeys get theirs this way. A new code that means a server failure needs its own case.
int HttpStatusFor(ErrorCode code)
{
    switch (code) {
    case ErrorCode::NotAuthenticated:
    case ErrorCode::InvalidSessionTicket: return 401;
    case ErrorCode::InvalidAPIEndpoint: return 404;
    case ErrorCode::BodyTooLarge: return 413;
    case ErrorCode::APIClientRequestRateLimitExceeded: return 429;
    case ErrorCode::InternalServerError: return 500;
    case ErrorCode::ServiceUnavailable: return 503;
    default: return 400;
    }
}

// Keep the cases in step with HttpStatusFor: a status added there but not here is reported as
// "BadRequest".
const char* HttpStatusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 401: return "Unauthorized";
    case 404: return "NotFound";
    case 413: return "RequestEntityTooLarge";
    case 429: return "TooManyRequests";
    case 500: return "InternalServerError";
    case 503: return "ServiceUnavailable";
    default: return "BadRequest";
    }
}

json ErrorEnvelope(const ApiError& error)
{
    // One status feeds both the number and its text, so the two cannot disagree within a body.
    int status = HttpStatusFor(error.code);
    json body = {
        {wire::envelope::Code, status},
        {wire::envelope::Status, HttpStatusText(status)},
        {wire::envelope::Error, std::string(wire::ErrorName(error.code))},
        {wire::envelope::ErrorCode, static_cast<int>(error.code)},
        {wire::envelope::ErrorMessage, error.message},
    };
    // Details and wait are left out when empty or zero, so a client sees those fields only when
    // they carry something.
    if (!error.details.empty())
        body[wire::envelope::ErrorDetails] = error.details;
    if (error.retryAfterSeconds > 0)
        body[wire::envelope::RetryAfterSeconds] = error.retryAfterSeconds;
    return body;
}

json SuccessEnvelope(const json& data)
{
    return json{{wire::envelope::Code, 200}, {wire::envelope::Status, "OK"}, {wire::envelope::Data, data}};
}
